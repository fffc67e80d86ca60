/*
 * Keeps local copies of cloud files in one flat folder, each named by file id, upload time and
 * extension, so a newer upload looks for another name and the old copy stops matching. syncAll()
 * guards a run and mirror() does it: it reads the rows, picks those that fit the cap, deletes
 * files that are not expected, then downloads what is missing one by one until it is done or has
 * to stop. Downloads are written under a hidden name and renamed when whole. What earlier runs
 * learned is kept in Memory, which a session reset clears.
 */
#include "features/cloud_files/cloud_file_cache_service.h"

#include "features/cloud_files/file_folder_service.h"
#include "platform/directories.h"
#include "services/api.h"
#include "services/database.h"
#include "services/database/database_sql.h"
#include "services/outbox.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/iso_time.h"
#include "utils/reset_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStorageInfo>

#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[CloudCache] ");

// What the runs of this process remember.
struct Memory {
    QSet<QString> failed;            // answered 404 or 410
    QHash<QString, qint64> failedAt; // another failure, when
    QSet<QString> downloadedSizes;   // "<id>_<size>"
    bool running = false;
    CloudFileCacheService::Limits limits;
};

// The reset is registered with the first call. It puts everything back to defaults, the limits and
// the running mark included, while wipeAll() keeps those two. The pending count lives outside
// Memory and is zeroed apart.
Memory &memory()
{
    static Memory m;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("CloudFileCacheService"), [] {
        memory() = Memory();
        CloudFileCacheService::pendingCount().set(0);
    });
    return m;
}

// A limits.freeBytes function, when set, answers in place of the real volume.
qint64 freeBytesOf(const QString &dir)
{
    const Memory &m = memory();
    if (m.limits.freeBytes)
        return m.limits.freeBytes(dir);
    return QStorageInfo(dir).bytesAvailable();
}

// Free space on the cache's volume for one run. Asking the volume costs a walk of the mount
// table, so it is asked at the start, after every kAskAgainBytes written, and before a
// download is refused; in between, what the run wrote is taken off.
class FreeSpace
{
public:
    static constexpr qint64 kAskAgainBytes = qint64(64) * 1024 * 1024;

    explicit FreeSpace(QString dir)
        : m_dir(std::move(dir))
    {
        ask();
    }
    // Believes the running figure when it says yes, but asks the volume before saying no. With 500
    // MB free and a floor of 200, a file of 250 passes at once; one of 350 would leave 150, so the
    // volume is asked and its answer decides.
    bool allows(qint64 size, qint64 floor)
    {
        if (m_written < kAskAgainBytes && m_free - size >= floor)
            return true;
        ask();
        return m_free - size >= floor;
    }
    // Takes the size the row lists, not the bytes on disk. Previews are not reported here and show
    // up at the next ask().
    void wrote(qint64 size)
    {
        m_free -= size;
        m_written += size;
    }

private:
    void ask()
    {
        m_free = freeBytesOf(m_dir);
        m_written = 0;
    }

    QString m_dir;
    qint64 m_free = 0;
    qint64 m_written = 0;
};

// The rows the mirror keeps copies of, newest first: those without a queued operation, with
// only the columns it reads. Read in one statement without the generic row maps, since a run
// over a large drive spends most of its time here otherwise.
QList<CloudFile> mirroredRows(SQLite::Database &db)
{
    // A missing table gives an empty list, not an error.
    QList<CloudFile> out;
    if (!DbSql::tableExists(db, DbSql::Table::cloud_file))
        return out;
    SQLite::Statement query(db, "SELECT file_ugid, original_filename, file_size_bytes, file_type, time_uploaded "
                                "FROM cloud_file WHERE pending_op IS NULL ORDER BY time_uploaded DESC");
    auto text = [&query](int i) { return query.getColumn(i).isNull() ? QString() : DbSql::text(query.getColumn(i)); };
    while (query.executeStep()) {
        CloudFile f;
        f.fileUgid = text(0);
        f.originalFilename = text(1);
        const SQLite::Column size = query.getColumn(2);
        // A size of another type ends the whole read. If the row were merely skipped, mirror()
        // would not expect its copy and would delete it. A null size keeps the field's default.
        if (size.isInteger())
            f.fileSizeBytes = size.getInt64();
        else if (!size.isNull())
            throw StorageException(QStringLiteral("Column file_size_bytes does not hold an integer"));
        f.fileType = text(3);
        // A time that is not text leaves timeUploaded as it was made, and epochMsOf() turns an
        // unset one into 0 for the key.
        const SQLite::Column uploaded = query.getColumn(4);
        if (uploaded.isText())
            f.timeUploaded = IsoTime::parse(DbSql::text(uploaded));
        out.append(std::move(f));
    }
    return out;
}

// Whether `name` is a cached copy named `prefix`, the upload time and the extension: another
// file whose identifier merely starts with the same text is not.
bool isCopyNamed(const QString &name, const QString &prefix)
{
    // With the prefix ab_, both ab_1700.pdf and ab_1700.preview.pdf match, while ab_c_1700.pdf
    // does not, because no digit follows the prefix.
    if (!name.startsWith(prefix))
        return false;
    qsizetype i = prefix.size();
    // An upload time before 1970 is a negative number in the key.
    if (i < name.size() && name.at(i) == u'-')
        ++i;
    const qsizetype digits = i;
    while (i < name.size() && name.at(i) >= u'0' && name.at(i) <= u'9')
        ++i;
    // The digits must run to the end or to a dot: ab_17_1700.pdf belongs to the id ab_17 and fails
    // here at the underscore.
    return i > digits && (i == name.size() || name.at(i) == u'.');
}

void ensureInside(const QString &path)
{
    if (!CloudFileCacheService::_insideCache(path))
        throw std::runtime_error("a cache path left the cache folder");
}

// Renames over whatever has the target's name (a link is replaced, never followed).
bool replaceInto(const QString &from, const QString &to)
{
    // QFile::rename() refuses a name that is taken. The system call replaces it in one step, so a
    // reader finds the old file or the new one.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

qint64 epochMsOf(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return 0;
    // A time in local time keeps its clock reading but is taken as UTC, so the key does not depend
    // on the machine's time zone: 1970-01-01 00:00:01 gives 1000 anywhere.
    QDateTime t = *time;
    if (t.timeSpec() == Qt::LocalTime)
        t = QDateTime(t.date(), t.time(), Qt::UTC);
    return t.toMSecsSinceEpoch();
}

} // namespace

void CachePendingCount::set(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT changed(value);
}

CachePendingCount &CloudFileCacheService::pendingCount()
{
    static CachePendingCount count;
    return count;
}

void CloudFileCacheService::_setLimits(Limits limits)
{
    memory().limits = std::move(limits);
}

const CloudFileCacheService::Limits &CloudFileCacheService::limits()
{
    return memory().limits;
}

// Makes the folder when it is missing, so a path built from it has a parent, and throws when it
// cannot. getCachedPath() and getCachedPreviewPath() let that exception through; evictContent(),
// adoptFile() and _download() log it instead.
QString CloudFileCacheService::_cacheDir()
{
    const QString dir = QDir(Directories::appSupport()).filePath(QStringLiteral("cloud_cache"));
    if (!Directories::ensure(dir))
        throw std::runtime_error("cloud cache folder cannot be made");
    return dir;
}

// Gives the text from the last dot on, in lower case, if one to ten letters a-z or digits follow
// the dot, else nothing. Report.PDF gives .pdf and archive.tar.gz gives .gz; a.x-y gives nothing.
// The result goes into a file name, so a slash must not get through.
QString CloudFileCacheService::_ext(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    const QString ext = name.mid(dot).toLower();
    if (ext.size() < 2 || ext.size() > 11)
        return QString();
    for (qsizetype i = 1; i < ext.size(); ++i) {
        const QChar c = ext.at(i);
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return QString();
    }
    return ext;
}

// An id fit for a file name is used as it is. An empty one, one over 128 characters or one with
// other characters becomes "h" and the first 40 hex digits of its SHA-256. Neither form holds a
// dot or a slash, so an id cannot lead to another folder. A change to this rule would leave
// existing copies and annotations unfound.
QString CloudFileCacheService::_idPart(const QString &fileUgid)
{
    // Checked by hand: the mirror names every row on each run.
    bool plain = !fileUgid.isEmpty() && fileUgid.size() <= 128;
    for (qsizetype i = 0; plain && i < fileUgid.size(); ++i) {
        const QChar c = fileUgid.at(i);
        plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
    }
    if (plain)
        return fileUgid;
    return QStringLiteral("h")
        + QString::fromLatin1(QCryptographicHash::hash(fileUgid.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
}

// The id abc, uploaded at 1700000000000 ms as Report.PDF, gives abc_1700000000000.pdf. Once the
// row has a new upload time, mirror() no longer expects the old name and removes that copy.
QString CloudFileCacheService::_key(const CloudFile &file)
{
    return _idPart(file.fileUgid) + QLatin1Char('_') + QString::number(epochMsOf(file.timeUploaded)) + _ext(file.originalFilename);
}

// Cannot collide with _key(), whose extension holds a single dot. isCopyNamed() matches this name
// as well, so evictContent() removes the preview along with the copy.
QString CloudFileCacheService::_previewKey(const CloudFile &file)
{
    return _idPart(file.fileUgid) + QLatin1Char('_') + QString::number(epochMsOf(file.timeUploaded))
        + QStringLiteral(".preview.pdf");
}

// Named by the id alone, so annotations stay with the file when its upload time changes. The
// subfolder keeps them out of evictContent() and of mirror()'s clean-up, which list files directly
// in the cache folder.
QString CloudFileCacheService::_annotationsFile(const QString &fileUgid)
{
    return QDir(_cacheDir()).filePath(QStringLiteral("annotations/") + _idPart(fileUgid) + QStringLiteral(".json"));
}

// Judges the folder that holds the entry, so the entry itself may be missing or a link. Empty and
// dot names are refused because they would stand for a folder.
bool CloudFileCacheService::_insideCache(const QString &path)
{
    const QFileInfo entry(path);
    const QString name = entry.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString folder = entry.absolutePath();
    // Named by the cache folder's own path, the parent is the folder (made by _cacheDir);
    // only another spelling needs both resolved.
    const QString cache = _cacheDir();
    if (QDir::cleanPath(folder) == QDir::cleanPath(cache))
        return true;
    // canonicalFilePath() is empty for a folder that does not exist, and two empty paths must not
    // count as equal.
    const QString parent = QFileInfo(folder).canonicalFilePath();
    return !parent.isEmpty() && parent == QFileInfo(cache).canonicalFilePath();
}

std::optional<QString> CloudFileCacheService::getCachedPath(const CloudFile &file)
{
    // Ids starting with local_ are answered without a look at the folder; replaceCached() passes
    // over them too.
    if (file.fileUgid.startsWith(QLatin1String("local_")))
        return std::nullopt;
    const QString path = QDir(_cacheDir()).filePath(_key(file));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> CloudFileCacheService::getCachedPreviewPath(const CloudFile &file)
{
    const QString path = QDir(_cacheDir()).filePath(_previewKey(file));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QCoro::Task<> CloudFileCacheService::evict(QString fileUgid)
{
    co_await evictContent(fileUgid);
    co_await evictAnnotations(fileUgid);
}

// Removes the copies of one file for whatever upload times are there, previews included. A copy
// that cannot be deleted is passed over without a word.
QCoro::Task<> CloudFileCacheService::evictContent(QString fileUgid)
{
    try {
        const QDir dir(_cacheDir());
        const QString prefix = _idPart(fileUgid) + QLatin1Char('_');
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (isCopyNamed(entry.fileName(), prefix) && _insideCache(entry.filePath()))
                QFile::remove(entry.filePath());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("evict failed: ") + Detached::describe(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> CloudFileCacheService::evictAnnotations(QString fileUgid)
{
    try {
        const QString path = _annotationsFile(fileUgid);
        // A missing file counts as done; a failed delete is logged below and not passed on.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error("cannot delete the annotations file");
    } catch (...) {
        Diag::line(kTag + QStringLiteral("evict annotations failed: ") + Detached::describe(std::current_exception()));
    }
    co_return;
}

// Makes a local file the cached copy for the key. Failures are logged and not thrown, so the
// caller cannot tell them from success.
QCoro::Task<> CloudFileCacheService::adoptFile(CloudFile file, QString localFile, bool keepSource)
{
    try {
        const QDir dir(_cacheDir());
        const QString target = dir.filePath(_key(file));
        const QString temp = dir.filePath(QLatin1Char('.') + _key(file) + QStringLiteral(".adopt"));
        ensureInside(target);
        ensureInside(temp);
        // The same key means the same id and upload time, so the copy already there stays, and the
        // source goes unless it is to be kept.
        if (QFileInfo::exists(target)) {
            if (!keepSource)
                QFile::remove(localFile);
            co_return;
        }
        // When the move fails, the copy below is tried instead.
        if (!keepSource && QFile::rename(localFile, target))
            co_return;
        // A copy is made under the hidden name, so a crash never leaves half a file under
        // the key.
        QFile::remove(temp);
        // QFile::copy() refuses a name that is taken, which is why a leftover temp file has to go
        // first.
        if (!QFile::copy(localFile, temp) || !replaceInto(temp, target)) {
            QFile::remove(temp);
            throw std::runtime_error("copy into the cache failed");
        }
        // The source goes last, once the copy has its final name, so a failed copy leaves it in
        // place.
        if (!keepSource)
            QFile::remove(localFile);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("adopt failed: ") + Detached::describe(std::current_exception()));
    }
}

// One bad value rejects the whole file: the caller gets the full list or an exception, never a
// shortened list. readAnnotations() turns that exception into no value.
QCoro::Task<QList<PdfAnnotation>> CloudFileCacheService::decodeAnnotationsFile(QString localFile)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("annotations file cannot be read");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw std::runtime_error("annotations file is not a JSON list");
    QList<PdfAnnotation> out;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            throw std::runtime_error("annotations file holds a value that is not an annotation");
        out.append(PdfAnnotation::fromJson(item.toObject()));
    }
    co_return out;
}

namespace {

// A cache name that is one plain path component: joined to a folder it names an entry
// directly in that folder, whatever the folder's own path resolves to.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(QChar(0));
}

// One download into `folder`, the cache folder as the caller resolved it: the run resolves it
// once, so each file costs no walk of its path. The bytes go to a hidden partial name and
// take the cache name only whole.
QCoro::Task<CloudFileCacheService::DownloadResult> downloadInto(CloudFile file, bool preview, QString folder)
{
    using C = CloudFileCacheService;
    try {
        QUrl url = FileFolderService::getFileProxyUrl(file.fileUgid);
        if (preview)
            url.setQuery(QStringLiteral("preview=pdf"));
        const QString name = preview ? C::_previewKey(file) : C::_key(file);
        if (!isPlainName(name))
            throw std::runtime_error("a cache path left the cache folder");
        const QString target = folder + QLatin1Char('/') + name;
        const QString part = folder + QStringLiteral("/.") + name + QStringLiteral(".part");
        const int status = co_await FileFolderService::streamToFile(url, part, C::kHeadTimeoutMs);
        // The status is checked before the bytes take the cache name, so an error page does not
        // become a copy. For 404 and 410 mirror() stops asking; after other bad answers it tries
        // again later.
        if (status == 404 || status == 410)
            co_return C::DownloadResult::gone;
        if (status < 200 || status > 299)
            co_return C::DownloadResult::failed;
        if (!replaceInto(part, target)) {
            QFile::remove(part);
            throw std::runtime_error("the download cannot take its name");
        }
        co_return C::DownloadResult::ok;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        Diag::line(kTag + QStringLiteral("download ") + file.fileUgid + QStringLiteral(" failed: ") + Detached::describe(error));
        // Rethrown to tell the types apart: an unreachable server becomes `offline`, which
        // mirror() does not hold against the file.
        try {
            std::rethrow_exception(error);
        } catch (const ApiException &e) {
            if (e.isUnreachable())
                co_return C::DownloadResult::offline;
        } catch (...) {
        }
    }
    co_return C::DownloadResult::failed;
}

} // namespace

// Fetches a single file outside a run. It leaves no failure mark and no downloaded size in Memory,
// as mirror() would.
QCoro::Task<CloudFileCacheService::DownloadResult> CloudFileCacheService::_download(CloudFile file, bool preview)
{
    QString folder;
    try {
        folder = _cacheDir();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("download ") + file.fileUgid + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
        co_return DownloadResult::failed;
    }
    const DownloadResult result = co_await downloadInto(std::move(file), preview, std::move(folder));
    co_return result;
}

// Compares the copy's size on disk with the listed one, for PDFs of a known size. A file with a
// queued edit is left out, since its copy may differ from the server's and must not be fetched
// over.
bool CloudFileCacheService::_pdfSizeChanged(const CloudFile &file, const QString &cachedPath, const QSet<QString> &pendingEdits)
{
    if (file.fileType.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0 || file.fileSizeBytes <= 0 || pendingEdits.contains(file.fileUgid))
        return false;
    // Once fetched at this listed size, the file is left alone until Memory is cleared. With 2000
    // listed and 1500 on disk it is downloaded once, not on each run; a newly listed 2100 is
    // compared afresh.
    if (memory().downloadedSizes.contains(file.fileUgid + QLatin1Char('_') + QString::number(file.fileSizeBytes)))
        return false;
    const QFileInfo info(cachedPath);
    if (!info.exists())
        return false;
    return info.size() != file.fileSizeBytes;
}

// Files with queued edits are kept whatever the cap, yet count towards it, and lead the result, so
// they are downloaded first. The rest follows newest first, and a file that does not fit is
// skipped without ending the search. With a cap of 100 and an edit of 30, the sizes 50, 40 and 20
// keep 50 (80 in all), pass over 40 and take 20 (100).
QList<CloudFile> CloudFileCacheService::_withinCap(const QList<CloudFile> &newestFirst, const QSet<QString> &pendingEdits,
                                                   qint64 capBytes)
{
    QList<CloudFile> kept;
    kept.reserve(newestFirst.size());
    qint64 total = 0;
    for (const CloudFile &f : newestFirst)
        if (pendingEdits.contains(f.fileUgid)) {
            total += std::max<qint64>(0, f.fileSizeBytes);
            kept.append(f);
        }
    for (const CloudFile &f : newestFirst) {
        if (pendingEdits.contains(f.fileUgid))
            continue;
        const qint64 size = std::max<qint64>(0, f.fileSizeBytes);
        if (total + size > capBytes)
            continue;
        total += size;
        kept.append(f);
    }
    return kept;
}

namespace {

// The run's body; its caller keeps the running mark and the count.
QCoro::Task<> mirror(CloudFileCacheService::Progress onProgress)
{
    using C = CloudFileCacheService;
    Memory &m = memory();
    const QDir dir(C::_cacheDir());
    QList<CloudFile> records;
    try {
        auto read = [](SQLite::Database &db) { return mirroredRows(db); };
        // A failed read has to end the run here. Going on without records would leave nothing
        // expected, and the clean-up would delete the copies.
        records = co_await DatabaseService::instance().run(std::move(read));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("db read failed, skipping sync: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    const QSet<QString> edits = co_await OutboxService::pendingEditUgids();
    const QList<CloudFile> kept = C::_withinCap(records, edits, m.limits.capBytes);

    // Runs parallel to `kept`: the plan below reads keys.at(i) as the name of kept.at(i).
    QStringList keys;
    keys.reserve(kept.size());
    // Holds two names for each kept file. The preview's is put in whether or not one exists, so an
    // existing preview survives the clean-up.
    QSet<QString> expected;
    expected.reserve(2 * kept.size());
    for (const CloudFile &f : kept) {
        keys << C::_key(f);
        expected << keys.constLast() << C::_previewKey(f);
    }
    // One listing serves the clean-up and the plan; the folder is resolved once, and each
    // entry is a plain name inside it.
    const QString canonical = QFileInfo(dir.path()).canonicalFilePath();
    QSet<QString> present;
    // Hidden names are listed so that partial files left by a crash are removed too; they start
    // with a dot and are never expected. Folders are not listed, so the annotations stay.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (expected.contains(name)) {
            present.insert(name);
            continue;
        }
        const QString path = dir.filePath(name);
        if (!canonical.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == canonical)
            QFile::remove(path);
    }

    const qint64 now = Clock::instance().nowMs();
    QList<CloudFile> planned;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const CloudFile &f = kept.at(i);
        // A file that is gone is not asked for again until Memory is cleared; one that failed
        // otherwise waits kRetryAfterMs.
        if (m.failed.contains(f.fileUgid))
            continue;
        if (m.failedAt.contains(f.fileUgid) && now - m.failedAt.value(f.fileUgid) < C::kRetryAfterMs)
            continue;
        // Looks at the main copy alone, so a missing preview does not bring a file back into the
        // plan.
        if (present.contains(keys.at(i)) && !C::_pdfSizeChanged(f, dir.filePath(keys.at(i)), edits))
            continue;
        planned.append(f);
    }
    C::pendingCount().set(int(planned.size()));
    FreeSpace space(dir.path());
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const CloudFile &f = planned.at(i);
        if (onProgress)
            onProgress(QStringLiteral("Downloading file %1/%2").arg(i + 1).arg(planned.size()));
        const qint64 size = std::max<qint64>(0, f.fileSizeBytes);
        // Ends the run; smaller files further on are not tried.
        if (!space.allows(size, m.limits.floorBytes)) {
            Diag::line(kTag + QStringLiteral("free space below the floor, mirror stopped"));
            break;
        }
        const C::DownloadResult result = co_await downloadInto(f, false, dir.path());
        // No mark is left, so the next run may try this file at once.
        if (result == C::DownloadResult::offline)
            break;
        // The mark makes the next run pass over this file until the wait is over, so one bad file
        // does not keep holding up those behind it.
        if (result == C::DownloadResult::failed) {
            m.failedAt.insert(f.fileUgid, Clock::instance().nowMs());
            break;
        }
        if (result == C::DownloadResult::ok) {
            space.wrote(size);
            m.downloadedSizes.insert(f.fileUgid + QLatin1Char('_') + QString::number(f.fileSizeBytes));
            // The preview's result is not looked at: the main copy is in place and the file counts
            // as done.
            if (f.usesDocPreview())
                co_await downloadInto(f, true, dir.path());
        } else {
            m.failed.insert(f.fileUgid);
        }
        // Lowered for stored and gone files alike. A run that breaks off leaves the rest to
        // syncAll(), which sets the count to 0.
        C::pendingCount().set(C::pendingCount().value() - 1);
    }
    if (!planned.isEmpty() && onProgress)
        onProgress(QStringLiteral("Downloads complete"));
}

} // namespace

QCoro::Task<> CloudFileCacheService::syncAll(Progress onProgress)
{
    Memory &m = memory();
    // A call during a run returns at once and does not queue another. No wait lies between this
    // test and the mark below, so a second call on the same thread cannot slip in.
    if (Session::token().value_or(QString()).isEmpty() || m.running)
        co_return;
    m.running = true;
    try {
        co_await mirror(std::move(onProgress));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("syncAll failed: ") + Detached::describe(std::current_exception()));
    }
    // Reached after a failure too, since the catch swallows it; otherwise the mark would stay set
    // and keep later runs out.
    pendingCount().set(0);
    memory().running = false;
}

QCoro::Task<> CloudFileCacheService::wipeAll()
{
    try {
        // Built by hand because _cacheDir() would make the folder that is about to be deleted. The
        // annotations go with it.
        const QString dir = QDir(Directories::appSupport()).filePath(QStringLiteral("cloud_cache"));
        if (QFileInfo::exists(dir) && !QDir(dir).removeRecursively())
            throw std::runtime_error("the cache folder could not be deleted");
    } catch (...) {
        Diag::line(kTag + QStringLiteral("wipeAll failed: ") + Detached::describe(std::current_exception()));
    }
    // Cleared even when the deletion failed. The running mark is carried over so that a run still
    // under way keeps a second one out, and the limits because they are settings, not something a
    // run learned.
    Memory &m = memory();
    const Limits limits = m.limits;
    const bool running = m.running;
    m = Memory();
    m.limits = limits;
    m.running = running;
    pendingCount().set(0);
    co_return;
}
