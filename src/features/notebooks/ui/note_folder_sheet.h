#pragma once

#include "models/note_folder.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QToolButton;
class ArcSpinner;

// What the folder sheet does with its answers; the tab hands it the notes' state operations.
struct NoteFolderOperations {
    std::function<QCoro::Task<std::optional<NoteFolder>>(QString name, QString color)> create;
    std::function<QCoro::Task<bool>(QString folderUgid, QString name, QString color)> update;
    std::function<QCoro::Task<bool>(QString folderUgid)> remove;

    // NoteProvider's createFolder, updateFolder and deleteFolder.
    static NoteFolderOperations ofNotes();
};

// The sheet that makes a note folder, or renames, recolours or deletes one: a name, the ten
// colours and a save button in the chosen colour. A refused request keeps the sheet open (the
// REST client has said why).
class NoteFolderSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "noteFolderSheet";
    static constexpr const char *kConfirmRouteName = "noteFolderDeleteConfirm";

    // The created or edited folder; none when cancelled, dismissed or deleted.
    static QCoro::Task<std::optional<NoteFolder>> show(QWidget *context, NoteFolderOperations operations,
                                                       std::optional<NoteFolder> folder = std::nullopt);

    NoteFolderSheet(NoteFolderOperations operations, std::optional<NoteFolder> folder, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    // The save button's opacity as painted: faded without a name, easing between the two.
    qreal saveOpacity() const;
    QPushButton *cancelButton() const { return m_cancel; }
    // Only while editing.
    QToolButton *deleteButton() const { return m_delete; }
    const QList<QAbstractButton *> &colorCircles() const { return m_circles; }
    // The palette entry shown chosen; -1 for a colour outside the palette.
    int chosenIndex() const;
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    static QCoro::Task<> handleSave(QPointer<NoteFolderSheet> self);
    static QCoro::Task<> handleDelete(QPointer<NoteFolderSheet> self);

    NoteFolderOperations m_operations;
    std::optional<NoteFolder> m_folder;
    QRgb m_selected;
    bool m_saving = false;
    bool m_deleting = false;
    bool m_focused = false;
    QLineEdit *m_name;
    QList<QAbstractButton *> m_circles;
    QPushButton *m_cancel;
    QToolButton *m_delete = nullptr;
    ArcSpinner *m_deleteSpinner = nullptr;
    QPushButton *m_save;
    ArcSpinner *m_saveSpinner;
};
