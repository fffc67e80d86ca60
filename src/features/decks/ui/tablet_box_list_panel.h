#pragma once

#include "models/folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class DeckHomeState;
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
// Its decks, folders and filters are the deck home's state, shared with the phone tab; its
// loads run without the overlay and the toasts.
class TabletBoxListPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    using Selected = std::function<void(std::optional<QJsonObject> deck)>;

    // `state` is the deck home's, which outlives the panel; none makes the panel its own.
    // `onOpenLibrary` shows the shared library, as the add sheet's "Ready-made Decks" asks.
    TabletBoxListPanel(DeckHomeState *state, std::optional<QJsonObject> selectedBox, Selected onBoxSelected,
                       std::function<void()> onBoxesChanged, std::function<void()> onBoxUpdated,
                       std::function<void()> onOpenLibrary, QWidget *parent = nullptr);
    TabletBoxListPanel(std::optional<QJsonObject> selectedBox, Selected onBoxSelected, std::function<void()> onBoxesChanged,
                       std::function<void()> onBoxUpdated, QWidget *parent = nullptr);

    void setSelected(std::optional<QJsonObject> selectedBox);
    // Reloads the decks and folders (and the archived decks on the archive view); returns at once.
    void refresh();

    DeckHomeState *state() const { return m_state; }
    const QList<QJsonObject> &boxes() const;
    const QList<QJsonObject> &archivedBoxes() const;
    const QStringList &categories() const;
    const QList<Folder> &folders() const;
    QString selectedCategory() const;
    std::optional<QString> selectedFolderUgid() const;
    bool isLoading() const { return m_isLoading; }
    bool isCategoryMenuOpen() const { return m_isCategoryMenuOpen; }
    DeckListSync *sync() const;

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
    void stateChanged();

    DeckHomeState *m_state;
    std::optional<QJsonObject> m_selectedBox;
    Selected m_onBoxSelected;
    std::function<void()> m_onBoxesChanged;
    std::function<void()> m_onBoxUpdated;
    std::function<void()> m_onOpenLibrary;

    bool m_isLoading = true;
    bool m_isCategoryMenuOpen = false;
    // The chips and folders the rows were last built for.
    QStringList m_builtChips;
    QString m_builtChipsFor;
    QList<Folder> m_builtFolders;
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
