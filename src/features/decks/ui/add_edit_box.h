#pragma once

#include "features/decks/add_edit_box_state.h"
#include "features/decks/ui/subject_picker.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class CategoryPills;
class DeckPreviewCard;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;

// The full-screen deck editor: a title and a subject, created with POST /v1/box or changed
// with PUT /v1/box. Phones get one column; tablets a form panel with a preview beside the
// subjects. It closes with the result map after a save, without one after Back.
class AddEditBox : public QWidget
{
    Q_OBJECT
public:
    explicit AddEditBox(std::optional<QJsonObject> boxData = std::nullopt, QWidget *parent = nullptr);

    AddEditBoxState &state() { return *m_state; }
    bool isTabletLayout() const { return m_tablet; }

    // What a test drives, as a user would.
    QAbstractButton *backButton() const { return m_back; }
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *gridToggle() const { return m_gridToggle; }
    QAbstractButton *listToggle() const { return m_listToggle; }
    QLineEdit *titleField() const { return m_title; }
    CategoryPills *pills() const { return m_pills; }
    SubjectPicker *picker() const { return m_picker; }
    DeckPreviewCard *preview() const { return m_preview; }
    QLabel *titleHeading() const { return m_titleHeading; }
    QLabel *subjectHeading() const { return m_subjectHeading; }
    // The save button's words and whether it sends the user to the subjects instead.
    QString saveButtonText() const;
    bool saveButtonGuides() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QWidget *buildPhone();
    QWidget *buildTablet();
    QWidget *buildBackRow(QWidget *parent, bool withToggle, bool withHeading);
    QWidget *buildTitleField(QWidget *parent);
    QWidget *buildPickerArea(QWidget *parent);
    CategoryPills *buildPills(QWidget *parent, bool tablet);
    void fillPicker();
    void sync();
    void onSaveTapped();
    static QCoro::Task<> runSave(QPointer<AddEditBox> self);

    AddEditBoxState *m_state;
    DeckEditorPalette m_palette;
    bool m_tablet = false;
    bool m_built = false;
    bool m_shownOnce = false;
    QString m_pickerShape;
    QWidget *m_body = nullptr;
    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_gridToggle = nullptr;
    QAbstractButton *m_listToggle = nullptr;
    QLineEdit *m_title = nullptr;
    QLabel *m_titleHeading = nullptr;
    QLabel *m_subjectHeading = nullptr;
    CategoryPills *m_pills = nullptr;
    SubjectPicker *m_picker = nullptr;
    QScrollArea *m_pickerScroll = nullptr;
    DeckPreviewCard *m_preview = nullptr;
};

// How the deck list opens the editor. Each completes with true when the deck was saved, so
// that the caller reloads its decks; false after Back.
namespace DeckEditor {

QCoro::Task<bool> showCreate(QWidget *context);
// `box` is the deck's record (its "box_ugid", "box_title" and "box_image" are read).
QCoro::Task<bool> showEdit(QWidget *context, QJsonObject box);

} // namespace DeckEditor
