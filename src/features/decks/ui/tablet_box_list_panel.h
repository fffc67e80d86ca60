#pragma once

#include "features/decks/folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class DeckListSync;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;
class TabletDeckList;

// The deck list of the tablet layout, a 350 px column beside the open deck: the header (New
// Deck, the menu arrow), the category chips and folders under the menu, and the deck list.
// It reports the deck the user picks; the home screen owns the open deck and hands it back.
// Its decks come from a DeckListSync run without the overlay and the toasts.
class TabletBoxListPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    using Selected = std::function<void(std::optional<QJsonObject> deck)>;

    TabletBoxListPanel(std::optional<QJsonObject> selectedBox, Selected onBoxSelected, std::function<void()> onBoxesChanged,
                       std::function<void()> onBoxUpdated, QWidget *parent = nullptr);

    void setSelected(std::optional<QJsonObject> selectedBox);
    // Reloads the decks and folders (and the archived decks on the archive view); returns at once.
    void refresh();

    const QList<QJsonObject> &boxes() const { return m_boxes; }
    const QList<QJsonObject> &archivedBoxes() const { return m_archivedBoxes; }
    const QStringList &categories() const { return m_categories; }
    const QList<Folder> &folders() const { return m_folders; }
    QString selectedCategory() const { return m_selectedCategory; }
    std::optional<QString> selectedFolderUgid() const { return m_selectedFolderUgid; }
    bool isLoading() const { return m_isLoading; }
    bool isCategoryMenuOpen() const { return m_isCategoryMenuOpen; }
    DeckListSync *sync() const { return m_sync; }

    TabletDeckList *list() const { return m_list; }
    QAbstractButton *newDeckButton() const { return m_newDeck; }
    QAbstractButton *menuButton() const { return m_menuButton; }
    QAbstractButton *categoryChip(const QString &key) const;
    // A folder's chip; none for the show-all chip.
    QWidget *folderChip(const std::optional<QString> &folderUgid) const;
    QAbstractButton *newFolderButton() const { return m_newFolder; }

    void _toggleCategoryMenu();
    void selectCategory(const QString &key);
    void selectFolder(std::optional<QString> folderUgid);

    QCoro::Task<> _fetchBoxes();
    QCoro::Task<> _fetchArchivedBoxes();
    QCoro::Task<> _loadFolders();
    // What a pull on the list does: the decks, then the folders without waiting, then the
    // home screen is told.
    QCoro::Task<> pullToRefresh();

    QCoro::Task<std::optional<Folder>> _handleCreateFolder(QString name, QString color);
    QCoro::Task<bool> _handleUpdateFolder(QString folderUgid, QString name, QString color);
    QCoro::Task<bool> _handleDeleteFolder(QString folderUgid);

    // The deck actions; each works on the record it was started with.
    void _showBoxMenu(const QJsonObject &deck, QPoint globalPosition);
    QCoro::Task<> _editBox(QJsonObject deck);
    QCoro::Task<> _showMoveToFolderDialog(QJsonObject deck);
    QCoro::Task<> _archiveBox(QJsonObject deck);
    QCoro::Task<> _deleteBox(QJsonObject deck);
    QCoro::Task<> _handleUnarchive(QString boxUgid);
    void _onBoxGone(const QJsonObject &deck);
    bool _isSelected(const QJsonObject &deck) const;

    QSize sizeHint() const override { return QSize(kWidth, 600); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader(QHBoxLayout *row);
    void rebuildChips();
    void rebuildFolders();
    void showList();
    void restyle();
    QCoro::Task<> createBox();
    QCoro::Task<> openFolderSheet(std::optional<Folder> folder);
    QCoro::Task<> saveOrder(int oldIndex, int newIndex);

    std::optional<QJsonObject> m_selectedBox;
    Selected m_onBoxSelected;
    std::function<void()> m_onBoxesChanged;
    std::function<void()> m_onBoxUpdated;
    DeckListSync *m_sync;

    QList<QJsonObject> m_boxes;
    QList<QJsonObject> m_archivedBoxes;
    QStringList m_categories;
    bool m_isLoading = true;
    QString m_selectedCategory;
    bool m_isCategoryMenuOpen = false;
    QList<Folder> m_folders;
    std::optional<QString> m_selectedFolderUgid;
    // The selection the folder chips were last built for: a chip that changed eases to its look.
    std::optional<QString> m_chipsBuiltFor;
    bool m_chipsBuilt = false;

    QAbstractButton *m_newDeck = nullptr;
    QAbstractButton *m_menuButton = nullptr;
    AnimationController *m_arrow = nullptr;
    QWidget *m_menuSection = nullptr;
    QVariantAnimation *m_menuGrow = nullptr;
    QWidget *m_chipRow = nullptr;
    QWidget *m_folderRow = nullptr;
    QAbstractButton *m_newFolder = nullptr;
    QStackedLayout *m_body = nullptr;
    QWidget *m_spinner = nullptr;
    TabletDeckList *m_list = nullptr;
};
