#pragma once

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"

#include <QCoroTask>
#include <QVariant>
#include <QWidget>

#include <optional>

class FocusLabelPicker;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QLabel;
class QSpinBox;
class QToolButton;

enum class FocusDeleteChoice { keepTime, withTime };

// Every secondary focus view opens the same way: a centred dialog of at most 440 × 620 on a
// tablet-sized window, else a bottom sheet; Escape or the scrim closes it with nothing.
QCoro::Task<QVariant> showFocusSheet(QWidget *context, const FocusPalette &palette, QWidget *content,
                                     QSize dialogMax = QSize(440, 620));

// The small question before focus history is deleted: the title, the message, the shared
// Cancel and the action's text in red. True only when the action was pressed.
QCoro::Task<bool> showFocusConfirm(QWidget *context, QString action, QString message, FocusPalette palette, QString title);

// The two-way choice of a delete: keep the recorded time (the default) or delete it too.
class FocusDeleteChoiceDialog : public QWidget
{
    Q_OBJECT
public:
    FocusDeleteChoiceDialog(const QString &name, const QString &title, const FocusPalette &palette, QWidget *parent = nullptr);
    FocusDeleteChoice selected() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    FocusPalette m_palette;
    QButtonGroup *m_group;
};
QCoro::Task<std::optional<FocusDeleteChoice>> showFocusDeleteChoice(QWidget *context, QString name, FocusPalette palette,
                                                                    QString title);
// Deletes `timer` after asking; with its time too, the server clears its sessions first and a
// failed clear keeps the timer. True when the timer was deleted.
QCoro::Task<bool> deleteFocusTimerAsking(QWidget *context, FocusPalette palette, FocusTimer timer);

// Which label a stopped run's focus time belongs to; whatever the answer, the time is filed.
class FocusAskSheet : public QWidget
{
    Q_OBJECT
public:
    FocusAskSheet(FocusUnfiled unfiled, const QString &timerName, const FocusPalette &palette, QWidget *parent = nullptr);

    FocusLabelPicker *picker() const { return m_picker; }

private:
    FocusUnfiled m_unfiled;
    FocusLabelPicker *m_picker;
    bool m_closing = false;
};
QCoro::Task<> askFocusLabel(QWidget *context, FocusUnfiled unfiled, QString timerName);

// Deletes `label` after asking; with its time too, the server clears its sessions first and a
// failed clear keeps the label. True when the label was deleted.
QCoro::Task<bool> deleteFocusLabelAsking(QWidget *context, FocusPalette palette, FocusLabel label);

// Renames and recolours one label; a name another label has is refused on the field.
class FocusLabelEditor : public QWidget
{
    Q_OBJECT
public:
    FocusLabelEditor(FocusLabel label, const FocusPalette &palette, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void restyle();
    FocusLabel m_label;
    FocusPalette m_palette;
    std::optional<QString> m_color;
    QLineEdit *m_name;
    QLabel *m_error;
    QList<QToolButton *> m_swatches;
};
QCoro::Task<> editFocusLabel(QWidget *context, FocusLabel label);

QCoro::Task<> showFocusSettingsSheet(QWidget *context);
QCoro::Task<> showFocusTimerManager(QWidget *context);
QCoro::Task<> showFocusLabelManager(QWidget *context);
