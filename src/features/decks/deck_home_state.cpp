/*
 * Keeps the choices of the deck home and turns them into the decks to show, while the lists
 * themselves stay in the DeckListSync it owns. Each changed() of that object passes through
 * syncChanged(), which refreshes the tablet's chips before it tells the views. Work that waits for
 * the network or the database runs in coroutines, which check a QPointer before touching members
 * again, because the object can be destroyed while they are suspended. A successful folder edit
 * loads the folders again; a deleted or archived deck is taken out of the list.
 */
#include "features/decks/deck_home_state.h"

#include "features/decks/deck_record.h"
#include "features/decks/deck_removal.h"
#include "features/decks/deck_reorder.h"
#include "features/decks/folder_service.h"
#include "services/box_order.h"
#include "services/database.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Boxes] ");

// A theme is skipped when it is empty, the text "null" or in the list already, which also covers
// the two fixed chips. Decks with the themes Math, "", Art and Math give kArchive, kAll, Math,
// Art.
QStringList panelCategoriesOf(const QList<QJsonObject> &ordered)
{
    QStringList out{DeckReorder::kArchive, DeckReorder::kAll};
    for (const QJsonObject &deck : ordered) {
        const QString theme = DeckRecord::text(deck, "box_theme");
        if (theme.isEmpty() || theme == QLatin1String("null") || out.contains(theme))
            continue;
        out << theme;
    }
    return out;
}

} // namespace

DeckHomeState::DeckHomeState(QObject *parent)
    : QObject(parent)
    , m_sync(new DeckListSync(DeckListSync::Feedback::overlayAndToasts, this))
    , m_category(DeckReorder::kAll)
    , m_panelCategories{DeckReorder::kArchive, DeckReorder::kAll}
{
    connect(m_sync, &DeckListSync::changed, this, &DeckHomeState::syncChanged);
}

void DeckHomeState::syncChanged()
{
    // While stored decks stand in after a failed load, the chips stay. The flag is needed besides
    // lastRunFailed(), which a new run resets at its start, before it has loaded anything.
    if (!m_storedShown && !m_sync->lastRunFailed())
        m_panelCategories = panelCategoriesOf(m_sync->boxes());
    Q_EMIT changed();
}

QList<QJsonObject> DeckHomeState::shownDecks() const
{
    // The folder filter does not apply here: archived decks show whatever folder is chosen.
    if (m_category == DeckReorder::kArchive)
        return m_sync->archivedBoxes();
    return DeckReorder::shown(m_sync->boxes(), m_category, m_folder);
}

bool DeckHomeState::isWholeList() const
{
    return m_category == DeckReorder::kAll && m_folder.isEmpty();
}

void DeckHomeState::selectCategory(const QString &category)
{
    m_category = category;
    if (category == DeckReorder::kArchive)
        Detached::start(fetchArchivedBoxes(), kTag);
    Q_EMIT changed();
}

void DeckHomeState::selectFolder(const QString &folderUgid)
{
    m_folder = folderUgid;
    Q_EMIT changed();
}

QCoro::Task<> DeckHomeState::fetchBoxes(bool showSyncMessage)
{
    co_await m_sync->fetchBoxes(showSyncMessage);
}

QCoro::Task<> DeckHomeState::fetchArchivedBoxes()
{
    co_await m_sync->fetchArchivedBoxes();
}

QCoro::Task<> DeckHomeState::fetchPanelBoxes()
{
    QPointer<DeckHomeState> self(this);
    co_await m_sync->fetchBoxes(false);
    if (!self)
        co_return;
    if (!m_sync->lastRunFailed()) {
        // The run may have sent its changed() while the flag was still set, which kept the old
        // chips. Clearing it and calling syncChanged() builds them from the new list.
        m_storedShown = false;
        syncChanged();
        co_return;
    }
    // The decks as stored (newest first), neither filtered nor in the saved order.
    QList<QJsonObject> stored;
    try {
        stored = co_await DatabaseService::instance().getBoxes();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("local decks not read: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    // Set before showStored(), whose changed() reaches syncChanged() at once and must find the
    // flag.
    m_storedShown = true;
    m_sync->showStored(std::move(stored));
}

void DeckHomeState::refresh()
{
    m_sync->setLoading();
    Detached::start(fetchBoxes(false), kTag);
    if (m_category == DeckReorder::kArchive)
        Detached::start(fetchArchivedBoxes(), kTag);
}

QCoro::Task<> DeckHomeState::loadFolders()
{
    QPointer<DeckHomeState> self(this);
    try {
        QList<Folder> folders = co_await FolderService::getFolders();
        if (!self)
            co_return;
        m_folders = std::move(folders);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("loading folders failed: ") + Detached::describe(std::current_exception()));
    }
    if (self)
        Q_EMIT self->changed();
}

// Answers the new folder even when the reload after it fails, since loadFolders() keeps its errors
// to itself. The texts are taken by value because the coroutine may outlive the caller's strings.
QCoro::Task<std::optional<Folder>> DeckHomeState::createFolder(QString name, QString color)
{
    QPointer<DeckHomeState> self(this);
    std::optional<Folder> made;
    try {
        made = co_await FolderService::createFolder(name, color);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("creating a folder failed: ") + Detached::describe(std::current_exception()));
        co_return std::nullopt;
    }
    if (made && self)
        co_await self->loadFolders();
    co_return made;
}

QCoro::Task<bool> DeckHomeState::updateFolder(QString folderUgid, QString name, QString color)
{
    QPointer<DeckHomeState> self(this);
    bool ok = false;
    try {
        ok = co_await FolderService::updateFolder(folderUgid, name, color);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("updating a folder failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
    if (ok && self)
        co_await self->loadFolders();
    co_return ok;
}

QCoro::Task<bool> DeckHomeState::deleteFolder(QString folderUgid)
{
    QPointer<DeckHomeState> self(this);
    bool ok = false;
    try {
        ok = co_await FolderService::deleteFolder(folderUgid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("deleting a folder failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
    if (!ok || !self)
        co_return ok;
    // The filter goes first; left as it was, it would keep narrowing the list to a folder that is
    // gone.
    if (m_folder == folderUgid)
        selectFolder(QString());
    co_await loadFolders();
    if (!self)
        co_return ok;
    co_await fetchBoxes(false);
    co_return ok;
}

QCoro::Task<bool> DeckHomeState::moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid)
{
    QPointer<DeckHomeState> self(this);
    bool ok = false;
    try {
        ok = co_await FolderService::moveBoxToFolder(boxUgid, folderUgid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("moving a deck failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
    if (!ok)
        co_return false;
    // No run that read the list before the move writes the old folder back.
    DeckListSync::noteLocalChange();
    // The count above is raised before this check because it is shared by every DeckListSync and
    // matters even when this object is gone.
    if (!self)
        co_return ok;
    m_sync->setFolderOf(boxUgid, folderUgid);
    co_await loadFolders();
    co_return ok;
}

QCoro::Task<bool> DeckHomeState::reorderDrop(int from, int to)
{
    const std::optional<QList<QJsonObject>> order = DeckReorder::drop(m_sync->boxes(), shownDecks(), from, to);
    if (!order) {
        Q_EMIT changed();
        co_return false;
    }
    m_sync->setOrder(*order);
    // The list already shows the new order while this saves. No member is read afterwards, so no
    // QPointer is needed.
    co_await BoxOrderService::saveOrder(DeckReorder::orderOf(*order));
    co_return true;
}

void DeckHomeState::dropFromList(const QString &boxUgid)
{
    QList<QJsonObject> rest = m_sync->boxes();
    rest.removeIf([&boxUgid](const QJsonObject &deck) { return DeckRecord::text(deck, "box_ugid") == boxUgid; });
    // Equal sizes mean the deck was not listed, so no needless changed() goes out.
    if (rest.size() != m_sync->boxes().size())
        m_sync->setOrder(std::move(rest));
}

QCoro::Task<bool> DeckHomeState::deleteDeck(QString boxUgid)
{
    QPointer<DeckHomeState> self(this);
    const bool taken = co_await DeckRemoval::deleteDeck(boxUgid);
    if (taken && self)
        self->dropFromList(boxUgid);
    co_return taken;
}

QCoro::Task<bool> DeckHomeState::archiveDeck(QString boxUgid)
{
    QPointer<DeckHomeState> self(this);
    const bool taken = co_await DeckRemoval::archiveDeck(boxUgid);
    if (taken && self)
        self->dropFromList(boxUgid);
    co_return taken;
}

QCoro::Task<bool> DeckHomeState::unarchiveDeck(QString boxUgid)
{
    // Passes the answer on and, unlike the two above, leaves the lists here as they are.
    co_return co_await DeckRemoval::unarchiveDeck(boxUgid);
}
