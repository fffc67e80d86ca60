#pragma once

#include "models/folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class BusySpinner;
class DeckHomeState;
class DeckListSync;
class DeckTileList;
class PullToRefresh;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class SwipePager;

// The deck tab of the phone layout over the deck home's state (shared with the tablet panel):
// the action bar (New Deck and the category menu, or Done in reorder mode), the category and
// folder bars while the menu is open, and one page per category holding the deck tiles of the
// chosen category and folder under pull-to-refresh. Tiles open a deck, slide to edit, archive
// or delete, and a long press or a secondary click opens the deck's options.
class HomeMainWidget : public QWidget
{
    Q_OBJECT
public:
    // The height of the phone home's floating menu (its ModernMenu) over the tab's foot.
    static constexpr int kMenuClearance = 115;
    static constexpr int kCategoryBarHeight = 50;
    static constexpr int kFolderBarHeight = 40;
    static constexpr int kBarsMs = 300;
    static constexpr int kScrollUpMs = 300;
    static constexpr int kPageSlideMs = 300;

    // `state` is the deck home's, which outlives the tab; none makes the tab its own.
    HomeMainWidget(DeckHomeState *state, std::function<void()> openLibrary, QWidget *parent = nullptr);
    explicit HomeMainWidget(std::function<void()> openLibrary, QWidget *parent = nullptr);
    ~HomeMainWidget() override;

    DeckHomeState *state() const { return m_state; }
    DeckListSync *sync() const;
    DeckTileList *list() const { return m_list; }
    DeckTileList *archivedList() const { return m_archived; }
    SwipePager *pager() const { return m_pager; }
    PullToRefresh *pull() const { return m_pull; }
    QAbstractButton *addButton() const;
    QAbstractButton *menuButton() const;
    QAbstractButton *doneButton() const;
    QScrollArea *categoryBar() const { return m_categoryBar; }
    QScrollArea *folderBar() const { return m_folderBar; }

    // The tab's state.
    const QList<QJsonObject> &boxes() const;
    QString selectedCategory() const;
    QString selectedFolderUgid() const;
    bool isCategoryMenuOpen() const { return m_menuOpen; }
    bool isReorderMode() const { return m_reorder; }
    const QList<Folder> &folders() const;
    // The decks the list shows: the category's, then the folder's, in the order of `boxes`.
    QList<QJsonObject> shownDecks() const;

    void onCategorySelected(const QString &category);
    // Empty for all decks.
    void selectFolder(const QString &folderUgid);
    void toggleCategoryMenu();
    // After a deck screen reported a change: the list eases back to its top over 300 ms.
    void scrollListToTop();
    void setReorderMode(bool on);
    // After a delete, archive or unarchive.
    void onRefresh();
    // The pull-to-refresh action.
    QCoro::Task<> handleRefresh();
    QCoro::Task<> loadFolders();
    QCoro::Task<std::optional<Folder>> createFolder(QString name, QString color);
    QCoro::Task<bool> updateFolder(QString folderUgid, QString name, QString color);
    QCoro::Task<bool> deleteFolder(QString folderUgid);
    QCoro::Task<bool> moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid);
    // A drop in the reorder list; saves the whole order unless the deck has gone.
    QCoro::Task<> reorderDrop(int from, int to);

    void onBoxTap(const QJsonObject &deck);
    QCoro::Task<> onEditBox(QJsonObject deck);
    void showBoxOptions(const QJsonObject &deck);
    QCoro::Task<> showMoveToFolder(QJsonObject deck);
    QCoro::Task<> showAddOptions();
    QCoro::Task<> showFolderEditDialog(Folder folder);

Q_SIGNALS:
    // The tab laid itself out again.
    void rebuilt();
    // A drop's order was saved.
    void reorderSaved();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void rebuildActionBar();
    void rebuildCategoryBar();
    void rebuildFolderBar();
    void rebuildPages();
    void placeBars();
    void stateChanged();
    void pageChanged(int page);
    void restartFetch();
    QCoro::Task<> openFolderSheet(std::optional<Folder> folder);
    void startDelete(QJsonObject deck, std::function<void()> closeOptions);
    void startArchive(QJsonObject deck, std::function<void()> closeOptions);

    std::function<void()> m_openLibrary;
    DeckHomeState *m_state;
    // The categories the pages were built for.
    QStringList m_categories;
    bool m_menuOpen = false;
    bool m_reorder = false;

    QWidget *m_actionBar;
    QHBoxLayout *m_actionRow;
    QPushButton *m_add = nullptr;
    QToolButton *m_menu = nullptr;
    QPushButton *m_done = nullptr;
    QVariantAnimation *m_arrow;
    qreal m_arrowTurn = 0;
    int m_builtBar = -1; // the action bar built: 0 normal, 1 reorder
    AnimationController *m_barsGrow = nullptr;
    QVariantAnimation *m_scrollUp = nullptr;
    QScrollArea *m_categoryBar;
    QScrollArea *m_folderBar;
    // The folder the folder bar was last built for: a chip whose selection changed eases to it.
    bool m_folderBarBuilt = false;
    QString m_folderBarBuiltFor;
    QStackedWidget *m_area;
    BusySpinner *m_spinner;
    SwipePager *m_pager;
    QStackedWidget *m_lists;
    DeckTileList *m_list;
    DeckTileList *m_archived;
    PullToRefresh *m_pull;
    PullToRefresh *m_archivedPull;
};
