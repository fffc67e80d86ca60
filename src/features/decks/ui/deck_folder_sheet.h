#pragma once

#include "models/folder.h"

#include <QCoroTask>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPushButton;

// What the folder sheet calls; the screen that opens it talks to the server and reloads its
// folder bar. A failed call answers none or false (the REST client has shown its toast).
struct FolderSheetHandlers {
    std::function<QCoro::Task<std::optional<Folder>>(QString name, QString color)> create;
    std::function<QCoro::Task<bool>(QString folderUgid)> remove;
    std::function<QCoro::Task<bool>(QString folderUgid, QString name, QString color)> update;
};

// The sheet that creates a deck folder, or renames, recolours or deletes one.
class DeckFolderSheet : public QWidget
{
    Q_OBJECT
public:
    DeckFolderSheet(FolderSheetHandlers handlers, std::optional<Folder> folder, QWidget *parent = nullptr);

    bool isEditMode() const { return m_folder.has_value(); }
    QColor selectedColor() const { return m_selectedColor; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }

    QLineEdit *nameField() const { return m_name; }
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *deleteButton() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancel; }
    QAbstractButton *colorButton(int index) const { return m_circles.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void selectColor(int index);
    void refresh();
    static QCoro::Task<> handleSave(QPointer<DeckFolderSheet> self);
    static QCoro::Task<> handleDelete(QPointer<DeckFolderSheet> self);

    FolderSheetHandlers m_handlers;
    std::optional<Folder> m_folder;
    QColor m_selectedColor;
    bool m_saving = false;
    bool m_deleting = false;
    bool m_papercraft = false;
    QLineEdit *m_name = nullptr;
    QList<QAbstractButton *> m_circles;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_delete = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The question before a folder is deleted: closes with true for Delete, false for Cancel.
class DeckFolderDeleteDialog : public QWidget
{
    Q_OBJECT
public:
    explicit DeckFolderDeleteDialog(QWidget *parent = nullptr);
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QSize sizeHint() const override { return {320, QWidget::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_papercraft = false;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

namespace DeckFolders {

// Opens the folder sheet over `context`'s screen; `folder` to edit, none to create. Completes
// with the new or edited folder, or none when cancelled, dismissed or after a delete.
QCoro::Task<std::optional<Folder>> showFolderDialog(QWidget *context, FolderSheetHandlers handlers,
                                                    std::optional<Folder> folder = std::nullopt);

// Handlers over FolderService that turn its failures into none and false.
FolderSheetHandlers serviceHandlers();

} // namespace DeckFolders

Q_DECLARE_METATYPE(Folder)
