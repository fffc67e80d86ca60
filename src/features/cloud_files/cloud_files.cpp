/*
 * Keeps the drive's folders, files, path, selection and queue state in memory and refreshes them
 * from the local tables, then from the server. A refresh fills the lists from the database, runs
 * three server loads side by side, signals `changed` and then starts the queue and the cache sync
 * in the background. Browsing moves along the breadcrumbs, whose last step decides which folder is
 * loaded and listed. Nearly every coroutine here can outlive the object, so a QPointer is tested
 * after a wait before members are touched. Edits to the file list go through `editFiles`, because
 * the filtered list is cached.
 */
#include "features/cloud_files/cloud_files.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/outbox.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");
const QString kStorageKey = QStringLiteral("cloud_storage_info");

// The top level can arrive as none or as an empty string; both become none, so that folder
// comparisons with `==` treat them alike.
std::optional<QString> normalised(const std::optional<QString> &folder)
{
    if (folder && folder->isEmpty())
        return std::nullopt;
    return folder;
}

// The last saved storage figures, or none when nothing was saved or the text does not parse to a
// JSON object.
std::optional<StorageInfo> storedStorage()
{
    const std::optional<QString> text = Preferences::instance().getString(kStorageKey);
    if (!text)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return StorageInfo::fromJson(doc.object());
}

} // namespace

CloudFilesProvider::CloudFilesProvider(QObject *parent)
    : QObject(parent)
    , m_outboxDebounce(Clock::instance().createTimer(this))
{
    m_outboxDebounce->setSingleShot(true);
    // A queue change can alter the edits, the failed uploads and the lists, so all three are
    // refreshed. They are started separately, so one that fails does not hold back the others.
    connect(m_outboxDebounce, &ClockTimer::timeout, this, [this] {
        Detached::start(refreshPendingEdits(), kTag);
        Detached::start(refreshFailedUploads(), kTag);
        Detached::start(refreshAll(), kTag);
    });
    // The queue's link goes with this object.
    connect(&OutboxService::changes(), &IntNotifier::valueChanged, this, [this](int) { onOutboxChanged(); });
}

CloudFilesProvider::~CloudFilesProvider()
{
    m_outboxDebounce->stop();
}

QCoro::Task<> CloudFilesProvider::initialize()
{
    // Started without being awaited, so the first refresh does not wait for the pruning.
    Detached::start(CloudFileCacheService::pruneDragExports(), kTag);
    co_await refreshAll();
}

// Runs passes in a loop while `m_refreshing` is set. Calls arriving meanwhile only raise a flag
// and return at once, before newer data is there: three calls during one pass lead to a single
// further pass.
QCoro::Task<> CloudFilesProvider::refreshAll()
{
    if (m_refreshing) {
        Diag::line(kTag + QStringLiteral("refreshAll skipped (already running)"));
        // Asked for after the running one read its data: it runs once more when that ends.
        m_refreshAgain = true;
        co_return;
    }
    m_refreshing = true;
    QPointer<CloudFilesProvider> self(this);
    std::exception_ptr error;
    do {
        // Cleared before the pass, not after it, so that a request made while the pass runs
        // survives until the loop condition reads it.
        m_refreshAgain = false;
        try {
            co_await refreshAllInner();
        } catch (...) {
            // Held until the flags are reset below; leaving with `m_refreshing` still set would
            // make later calls skip for good.
            error = std::current_exception();
        }
        if (!self)
            co_return;
    } while (m_refreshAgain && !error);
    m_refreshing = false;
    m_refreshAgain = false;
    if (error)
        std::rethrow_exception(error);
}

// Local data first, then the network. A failed server load is only logged, so the rows read from
// the database stay on show and the loading state still ends.
QCoro::Task<> CloudFilesProvider::refreshAllInner()
{
    QPointer<CloudFilesProvider> self(this);
    co_await hydrateFromDb();
    if (!self)
        co_return;
    // The loading state is shown only when there is nothing at all to display; otherwise the
    // refresh happens behind the known rows.
    if (m_folders.isEmpty() && m_files.isEmpty()) {
        m_isLoading = true;
        Q_EMIT changed();
    }
    try {
        // The three loads run together; each writes only its own field.
        QCoro::Task<> folders = loadFolders();
        QCoro::Task<> files = loadFiles();
        QCoro::Task<> storage = loadStorageInfo();
        // A QCoro task begins running when it is called, so awaiting them one by one costs about
        // the time of the slowest, not the sum.
        co_await folders;
        co_await files;
        co_await storage;
        if (self)
            Diag::line(kTag + QStringLiteral("network refresh ok: %1 folders, %2 files").arg(m_folders.size()).arg(m_files.size()));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("network refresh FAILED: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    m_isLoading = false;
    Q_EMIT changed();
    kickBackgroundSync();
}

QCoro::Task<> CloudFilesProvider::hydrateFromDb()
{
    QPointer<CloudFilesProvider> self(this);
    try {
        Diag::line(kTag + QStringLiteral("_hydrateFromDb: calling getFileFolders..."));
        const QList<FileFolder> folders = co_await DatabaseService::instance().getFileFolders();
        const QList<CloudFile> files = co_await DatabaseService::instance().getCloudFiles();
        if (!self)
            co_return;
        // Two empty tables leave the lists in memory as they are, instead of blanking them.
        if (!folders.isEmpty() || !files.isEmpty()) {
            m_folders = folders;
            editFiles() = files;
            m_isLoading = false;
        }
        // The saved figures only fill a gap; figures already held are not replaced by them.
        if (!m_storageInfo)
            m_storageInfo = storedStorage();
        Diag::line(kTag + QStringLiteral("db hydrate: %1 folders, %2 files").arg(folders.size()).arg(files.size()));
        Q_EMIT changed();
        co_await refreshPendingEdits();
        co_await refreshFailedUploads();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("db hydrate FAILED: ") + Detached::describe(std::current_exception()));
    }
}

// Replaces the folder list with the server's answer plus local folders that have a pending
// operation and are absent from it, such as one made offline. A local folder with no pending
// operation that the server no longer lists disappears.
QCoro::Task<> CloudFilesProvider::loadFolders()
{
    QPointer<CloudFilesProvider> self(this);
    const QList<FileFolder> server = co_await FileFolderService::getFolders();
    QSet<QString> ids;
    for (const FileFolder &f : server)
        ids.insert(f.folderUgid);
    const QList<FileFolder> local = co_await DatabaseService::instance().getFileFolders();
    if (!self)
        co_return;
    QList<FileFolder> out = server;
    for (const FileFolder &f : local)
        if (f.pendingOp && !ids.contains(f.folderUgid))
            out.append(f);
    m_folders = out;
}

// Reloads the current folder only. Rows of other folders stay, this folder's rows are replaced by
// the server's, and local rows with a pending operation are added when the server did not list
// them. With 5 files elsewhere, 3 from the server and 1 pending, the list ends with 9.
QCoro::Task<> CloudFilesProvider::loadFiles()
{
    QPointer<CloudFilesProvider> self(this);
    const std::optional<QString> folder = currentFolderUgid();
    const QList<CloudFile> server = co_await FileFolderService::getFiles(folder);
    QSet<QString> ids;
    for (const CloudFile &f : server)
        ids.insert(f.fileUgid);
    const QList<CloudFile> local = co_await DatabaseService::instance().getCloudFiles(folder);
    // The user may have moved on during the waits. An answer for a folder no longer shown is
    // dropped.
    if (!self || currentFolderUgid() != folder)
        co_return;
    QList<CloudFile> out;
    for (const CloudFile &f : m_files)
        if (normalised(f.folderUgid) != folder)
            out.append(f);
    out += server;
    for (const CloudFile &f : local)
        if (f.pendingOp && normalised(f.folderUgid) == folder && !ids.contains(f.fileUgid))
            out.append(f);
    editFiles() = out;
}

QCoro::Task<> CloudFilesProvider::loadStorageInfo()
{
    QPointer<CloudFilesProvider> self(this);
    const std::optional<StorageInfo> info = co_await FileFolderService::getStorageInfo();
    if (!self)
        co_return;
    if (info) {
        m_storageInfo = info;
        Preferences::instance().setString(kStorageKey, QString::fromUtf8(QJsonDocument(info->toJson()).toJson(QJsonDocument::Compact)));
    } else if (!m_storageInfo) {
        // Without an answer, the figures in memory win over the saved ones, which serve only when
        // there are none.
        m_storageInfo = storedStorage();
    }
}

void CloudFilesProvider::kickBackgroundSync()
{
    // The lambda captures nothing, so the coroutine may run on after both the lambda and this
    // object are gone. The queue is processed before the cache is synced.
    auto sync = []() -> QCoro::Task<> {
        co_await OutboxService::process();
        co_await CloudFileCacheService::syncAll();
    };
    Detached::start(sync(), kTag);
}

void CloudFilesProvider::onOutboxChanged()
{
    m_outboxDebounce->start(kOutboxDebounceMs);
}

QCoro::Task<> CloudFilesProvider::refreshPendingEdits()
{
    QPointer<CloudFilesProvider> self(this);
    const QSet<QString> edits = co_await OutboxService::pendingEditUgids();
    if (!self || edits == m_pendingEditUgids)
        co_return;
    m_pendingEditUgids = edits;
    Q_EMIT changed();
}

QCoro::Task<> CloudFilesProvider::refreshFailedUploads()
{
    QPointer<CloudFilesProvider> self(this);
    const QList<OutboxService::QueuedOp> ops = co_await OutboxService::queuedOps();
    QHash<QString, FailedUpload> failed;
    // Keyed by item, so if two failed uploads name the same item the later one in the queue's
    // order is kept.
    for (const OutboxService::QueuedOp &op : ops)
        if (op.opType == OutboxOp::upload && op.failure)
            failed.insert(op.item(), FailedUpload{*op.failure, op.payload.value(QStringLiteral("filename")).toString(),
                                                  op.localFilePath.value_or(QString())});
    if (!self)
        co_return;
    // The sizes must be compared too: going from failures {a, b} to {a}, each new key is found
    // unchanged, and only the count shows that b is gone.
    bool same = failed.size() == m_failedUploads.size();
    for (auto it = failed.cbegin(); same && it != failed.cend(); ++it) {
        const auto known = m_failedUploads.constFind(it.key());
        same = known != m_failedUploads.cend() && known->reason == it->reason && known->stagedPath == it->stagedPath;
    }
    if (same)
        co_return;
    m_failedUploads = std::move(failed);
    Q_EMIT changed();
}

// `last()` needs a non-empty list: the path starts with the top-level step, going back keeps that
// step, and signing out puts a fresh one in place.
std::optional<QString> CloudFilesProvider::currentFolderUgid() const
{
    return m_breadcrumbs.last().folderUgid;
}

// The cache is dropped before the caller edits, so use the reference at once: calling
// `filteredFiles` between taking it and changing the list would cache the old rows.
QList<CloudFile> &CloudFilesProvider::editFiles()
{
    m_filtered.reset();
    return m_files;
}

// The folder, filter and sort are stored beside the result and compared on each call. Changes to
// the rows themselves are not compared; they count only because `editFiles` empties the cache.
QList<CloudFile> CloudFilesProvider::filteredFiles() const
{
    const std::optional<QString> folder = currentFolderUgid();
    if (!m_filtered || m_filtered->folder != folder || m_filtered->filter != m_filterType || m_filtered->sort != m_sortBy)
        m_filtered = Filtered{folder, m_filterType, m_sortBy, buildFilteredFiles()};
    return m_filtered->files;
}

QList<CloudFile> CloudFilesProvider::buildFilteredFiles() const
{
    const std::optional<QString> folder = currentFolderUgid();
    // A file can appear twice in the list, for example under rows from different loads; the first
    // row for this folder wins.
    QSet<QString> seen;
    QList<CloudFile> out;
    for (const CloudFile &f : m_files) {
        if (normalised(f.folderUgid) != folder || seen.contains(f.fileUgid))
            continue;
        seen.insert(f.fileUgid);
        if (m_filterType) {
            const QString category = f.fileCategory();
            const bool textLike = category == QLatin1String("text") || f.usesDocPreview();
            // The "text" filter is wider than its category: it also takes files that use the
            // document preview. Such a file still matches the filter of its own category as well.
            if (*m_filterType == QLatin1String("text") ? !textLike : category != *m_filterType)
                continue;
        }
        out.append(f);
    }
    switch (m_sortBy) {
    case FileSortBy::date: {
        // A file without an upload time counts as the start of year 0: it comes last.
        auto ms = [](const CloudFile &f) {
            return f.timeUploaded && f.timeUploaded->isValid() ? f.timeUploaded->toMSecsSinceEpoch()
                                                               : std::numeric_limits<qint64>::min();
        };
        std::sort(out.begin(), out.end(), [&](const CloudFile &a, const CloudFile &b) { return ms(a) > ms(b); });
        break;
    }
    case FileSortBy::name:
        std::sort(out.begin(), out.end(), [](const CloudFile &a, const CloudFile &b) {
            return a.originalFilename.toLower() < b.originalFilename.toLower();
        });
        break;
    case FileSortBy::size:
        std::sort(out.begin(), out.end(), [](const CloudFile &a, const CloudFile &b) { return a.fileSizeBytes > b.fileSizeBytes; });
        break;
    }
    return out;
}

QList<FileFolder> CloudFilesProvider::childFolders() const
{
    const std::optional<QString> folder = currentFolderUgid();
    QList<FileFolder> out;
    for (const FileFolder &f : m_folders)
        if (normalised(f.parentFolderUgid) == folder)
            out.append(f);
    return out;
}

// Walks up from the target to the top level, looking for the folder being moved. With A holding B
// and B holding C, moving A into C visits C, B, A and answers true; moving C into A visits only A
// and answers false. A folder moved into itself is caught at the first step.
bool CloudFilesProvider::wouldNestInsideItself(const QString &folderUgid, const std::optional<QString> &targetUgid) const
{
    std::optional<QString> at = normalised(targetUgid);
    QSet<QString> walked;
    // The visited set ends the walk if the parent links form a loop. An unknown folder has no
    // parent here and ends it too.
    while (at && !walked.contains(*at)) {
        if (*at == folderUgid)
            return true;
        walked.insert(*at);
        std::optional<QString> parent;
        for (const FileFolder &f : m_folders)
            if (f.folderUgid == *at) {
                parent = normalised(f.parentFolderUgid);
                break;
            }
        at = parent;
    }
    return false;
}

std::optional<CloudFile> CloudFilesProvider::fileById(const QString &fileUgid) const
{
    for (const CloudFile &f : m_files)
        if (f.fileUgid == fileUgid)
            return f;
    return std::nullopt;
}

// The first signal shows the new folder with the rows already in memory; the second follows the
// load, even a failed one, which is only logged.
QCoro::Task<> CloudFilesProvider::afterNavigation()
{
    QPointer<CloudFilesProvider> self(this);
    Q_EMIT changed();
    try {
        co_await loadFiles();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("folder load failed: ") + Detached::describe(std::current_exception()));
    }
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<> CloudFilesProvider::navigateToFolder(QString folderUgid, QString folderName)
{
    m_selected.clear();
    m_breadcrumbs.append(BreadcrumbItem{folderUgid, folderName});
    co_await afterNavigation();
}

QCoro::Task<> CloudFilesProvider::navigateBack()
{
    if (m_breadcrumbs.size() <= 1)
        co_return;
    m_selected.clear();
    m_breadcrumbs.removeLast();
    co_await afterNavigation();
}

QCoro::Task<> CloudFilesProvider::navigateToBreadcrumb(int index)
{
    // The last step is the folder already shown, so it is ignored like an index out of range. With
    // four steps, index 1 keeps the first two.
    if (index < 0 || index >= m_breadcrumbs.size() - 1)
        co_return;
    m_selected.clear();
    m_breadcrumbs.resize(index + 1);
    co_await afterNavigation();
}

void CloudFilesProvider::setSortBy(FileSortBy sortBy)
{
    if (m_sortBy == sortBy)
        return;
    m_sortBy = sortBy;
    Q_EMIT changed();
}

void CloudFilesProvider::setFilterType(std::optional<QString> filterType)
{
    if (m_filterType == filterType)
        return;
    m_filterType = std::move(filterType);
    Q_EMIT changed();
}

void CloudFilesProvider::setSelection(const QStringList &fileUgids)
{
    m_selected.clear();
    for (const QString &id : fileUgids)
        if (!m_selected.contains(id))
            m_selected.append(id);
    Q_EMIT changed();
}

void CloudFilesProvider::toggleSelected(const QString &fileUgid)
{
    // A file selected again after being removed goes to the end, which keeps the list in order of
    // selection.
    if (!m_selected.removeOne(fileUgid))
        m_selected.append(fileUgid);
    Q_EMIT changed();
}

void CloudFilesProvider::clearSelection()
{
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    Q_EMIT changed();
}

// None means that no upload is running, since `isUploading` tests only whether a value is present.
void CloudFilesProvider::setProgress(std::optional<double> progress)
{
    m_uploadProgress = progress;
    Q_EMIT changed();
}

// Clears what belongs to the account, while the sort order stays.
void CloudFilesProvider::resetForLogout()
{
    editFiles().clear();
    m_folders.clear();
    m_selected.clear();
    m_pendingEditUgids.clear();
    m_failedUploads.clear();
    m_inFlightUploads.clear();
    m_storageInfo.reset();
    m_filterType.reset();
    m_uploadProgress.reset();
    m_breadcrumbs = {BreadcrumbItem{}};
    m_isLoading = false;
    // Marks upload batches queued before the sign-out as outdated, so that they answer an empty
    // list.
    ++m_generation;
    Q_EMIT changed();
}
