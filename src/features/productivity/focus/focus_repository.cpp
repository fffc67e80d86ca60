/*
 * Keeps the focus timer's data in one INI file, as JSON texts and plain values under fixed keys.
 * Callers hand over jobs, which a process-wide Store passes to a single serial worker; runOnWorker
 * opens the file on demand and gives it to the job, so file access needs no lock of its own. The
 * path and the write hook can be set from other threads and are guarded by the store's mutex.
 * Writes and removals go through FocusStoreFile::write and remove, which ask the hook first, sync
 * at once and leave the outcome in m_lastError for the caller to log.
 */
#include "features/productivity/focus/focus_repository.h"

#include "models/json_read.h"
#include "platform/directories.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"
#include "utils/serial_worker.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <mutex>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

QString describe(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not readable");
    case QSettings::NoError:
        break;
    }
    return QStringLiteral("no error");
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The members of a JSON object's text in the order written (Qt's objects sort their keys), or
// none when the text is no object.
std::optional<QList<QPair<QString, QJsonValue>>> orderedMembers(const QString &text)
{
    // Qt parses the text and supplies the values; the walk below only recovers the order of the
    // names. For {"b":1,"a":2} the object lists a before b, while the result here is b, then a.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    QList<QPair<QString, QJsonValue>> out;
    // Walk the top level: a member name is a string that follows "{" or "," outside any
    // nested value.
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            // Strings are skipped whole, so braces and commas inside them never change the depth.
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end) != u'"')
                end += text.at(end) == u'\\' ? 2 : 1;
            if (depth == 1 && expectKey) {
                // The name is decoded with its quotes, so one written with escapes still matches
                // the key Qt decoded.
                const std::optional<QJsonValue> key = JsonRead::decode(text.mid(i, end - i + 1));
                if (key && key->isString() && object.contains(key->toString()))
                    out.append({key->toString(), object.value(key->toString())});
                expectKey = false;
            }
            i = end;
        } else if (c == u'{' || c == u'[') {
            ++depth;
            // Only the opening of the outermost object expects a name next. A nested object or
            // array clears the flag, and after it closes a comma at depth 1 sets it again.
            expectKey = depth == 1;
        } else if (c == u'}' || c == u']') {
            --depth;
        } else if (c == u',' && depth == 1) {
            expectKey = true;
        }
    }
    // A name written twice is found twice here but is held once by the object, so {"a":1,"a":2}
    // gives 2 against 1 and counts as having no usable order.
    if (out.size() != object.size())
        return std::nullopt;
    return out;
}

// The text is joined by hand because passing the members through a QJsonObject would sort them and
// lose the order orderedMembers reads back.
QString orderedObjectText(const QList<QPair<QString, QJsonValue>> &members)
{
    QStringList parts;
    for (const auto &[key, value] : members)
        parts << JsonRead::jsonText(QJsonValue(key)) + u':' + JsonRead::jsonText(value);
    return u'{' + parts.join(u',') + u'}';
}

// State shared by the whole process. The mutex guards the path, the hook and the creation of the
// worker; the file and filePath have no lock and rely on being used from jobs alone.
struct Store {
    std::mutex mutex;
    QString path;
    std::function<bool(const QString &)> hook;
    std::unique_ptr<SerialWorker> worker;
    // Only the worker touches these.
    std::unique_ptr<FocusStoreFile> file;
    QString filePath;

    // The worker is made on first use, under the lock, so two threads arriving together still
    // share one lane and one order of jobs.
    SerialWorker &lane()
    {
        std::lock_guard lock(mutex);
        if (!worker)
            worker = std::make_unique<SerialWorker>(QStringLiteral("focus store"));
        return *worker;
    }
    // Takes the mutex, which is not recursive, so it must not be called with the lock already
    // held. An empty path stands for the default one.
    QString currentPath()
    {
        std::lock_guard lock(mutex);
        return path.isEmpty() ? FocusRepository::defaultPath() : path;
    }
    // The path is compared each time a job starts, so a changed path replaces the open file
    // between jobs and never in the middle of one. Call it only on the worker.
    FocusStoreFile &open()
    {
        const QString wanted = currentPath();
        if (!file || filePath != wanted) {
            file = std::make_unique<FocusStoreFile>(wanted);
            filePath = wanted;
        }
        return *file;
    }
};

Store &store()
{
    static Store s;
    // A function-local static, so the reset task is registered once, on the first use of the
    // store.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::addTask(ResetRegistry::Stage::store, QStringLiteral("FocusRepository"), []() -> QCoro::Task<> {
            Store &st = store();
            // The file goes with the folders the tests empty; the next job opens it afresh.
            FocusRepository::Job drop = [](FocusStoreFile &) { store().file.reset(); };
            // Dropping the file as a job lets everything queued earlier finish with the old path
            // and hook. The lock is taken only after this wait; holding it across the wait would
            // block the worker, which needs the same mutex to open the file.
            co_await FocusRepository::Detail::runJob(std::move(drop));
            std::lock_guard lock(st.mutex);
            st.path.clear();
            st.hook = nullptr;
        });
    return s;
}

// Exceptions end here, whether from opening the file or from the job, so one failing job is logged
// and does not escape into the worker.
void runOnWorker(const FocusRepository::Job &job)
{
    try {
        job(store().open());
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("store job failed: ") + describe(e));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("store job failed"));
    }
}

} // namespace

FocusStoreFile::FocusStoreFile(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    if (m_settings->status() != QSettings::NoError)
        Diag::line(kTag + QStringLiteral("prefs unavailable: ") + statusText(m_settings->status()));
}

// Defined here because the header only declares QSettings, and destroying the unique_ptr needs the
// complete type.
FocusStoreFile::~FocusStoreFile() = default;

// Tells a missing key (none) from a key stored with an empty text. Callers that see no difference
// test for both.
std::optional<QString> FocusStoreFile::readText(const QString &key)
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<QString> FocusStoreFile::text(const QString &key)
{
    return readText(key);
}

namespace {

// Whether the disk (or the test standing in for it) takes a write of `key`.
bool diskTakes(const QString &key)
{
    std::function<bool(const QString &)> hook;
    {
        // The hook is copied under the lock and called after it is released, so a hook that holds
        // up the worker does not also block threads that set the path or queue jobs.
        std::lock_guard lock(store().mutex);
        hook = store().hook;
    }
    return !hook || hook(key);
}

} // namespace

// setValue alone only changes memory; sync brings the change to the file, so the status read
// afterwards reflects this write. m_lastError is overwritten by each call, also on success, and
// has to be read before the next one.
bool FocusStoreFile::write(const QString &key, const QVariant &value)
{
    if (!diskTakes(key)) {
        m_lastError = QStringLiteral("the disk refused the write");
        return false;
    }
    m_settings->setValue(key, value);
    m_settings->sync();
    m_lastError = statusText(m_settings->status());
    return m_settings->status() == QSettings::NoError;
}

bool FocusStoreFile::remove(const QString &key)
{
    if (!diskTakes(key)) {
        m_lastError = QStringLiteral("the disk refused the write");
        return false;
    }
    m_settings->remove(key);
    m_settings->sync();
    m_lastError = statusText(m_settings->status());
    return m_settings->status() == QSettings::NoError;
}

FocusCache FocusStoreFile::loadCache()
{
    const std::optional<QString> raw = readText(FocusRepository::kCacheKey);
    if (!raw || raw->isEmpty())
        return {};
    // A text that is no JSON object and a standard exception from fromJson end in the same
    // handler: the reason is logged and the caller goes on with an empty cache. The stored text is
    // left as it is.
    try {
        const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
        if (!doc.isObject())
            throw FocusFormatError("not a JSON object");
        return FocusCache::fromJson(doc.object());
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("cache read failed: ") + describe(e));
        return {};
    }
}

void FocusStoreFile::saveCache(const FocusCache &cache)
{
    if (!write(FocusRepository::kCacheKey, compact(cache.toJson())))
        Diag::line(kTag + QStringLiteral("cache write failed: ") + m_lastError);
}

FocusLabelCache FocusStoreFile::loadLabels()
{
    const std::optional<QString> raw = readText(FocusRepository::kLabelsKey);
    if (!raw || raw->isEmpty())
        return {};
    try {
        const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
        if (!doc.isObject())
            throw FocusFormatError("not a JSON object");
        return FocusLabelCache::fromJson(doc.object());
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("labels read failed: ") + describe(e));
        return {};
    }
}

void FocusStoreFile::saveLabels(const FocusLabelCache &labels)
{
    if (!write(FocusRepository::kLabelsKey, compact(labels.toJson())))
        Diag::line(kTag + QStringLiteral("labels write failed: ") + m_lastError);
}

// Shared by the pending and the held sessions; `what` only names the list in the log. A missing or
// empty text is an ordinary empty list and is not logged, unlike a text that is not an array.
QList<FocusSession> FocusStoreFile::loadSessions(const QString &key, const QString &what)
{
    const std::optional<QString> raw = readText(key);
    if (!raw || raw->isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
    if (!doc.isArray()) {
        Diag::line(kTag + what + QStringLiteral(" read failed: not a JSON array"));
        return {};
    }
    return focusSessionsFromJson(doc.array());
}

QList<FocusSession> FocusStoreFile::loadPendingSessions()
{
    return loadSessions(FocusRepository::kPendingKey, QStringLiteral("pending sessions"));
}

void FocusStoreFile::savePendingSessions(const QList<FocusSession> &sessions)
{
    // The cut is made at the front, so "newest" rests on callers keeping the list oldest first.
    // With 5003 sessions, mid(3) drops the first three; with 5000 or fewer, the list is stored
    // unchanged.
    const QList<FocusSession> kept = sessions.size() > FocusRepository::kMaxPendingStored
                                         ? sessions.mid(sessions.size() - FocusRepository::kMaxPendingStored)
                                         : sessions;
    if (!write(FocusRepository::kPendingKey, compact(focusSessionsToJson(kept))))
        Diag::line(kTag + QStringLiteral("pending sessions write failed: ") + m_lastError);
}

QList<FocusSession> FocusStoreFile::loadHeldSessions()
{
    return loadSessions(FocusRepository::kHeldKey, QStringLiteral("held sessions"));
}

void FocusStoreFile::saveHeldSessions(const QList<FocusSession> &sessions)
{
    // After the key is removed, loadHeldSessions finds nothing and answers an empty list, just as
    // it would for a stored empty array.
    const bool ok = sessions.isEmpty() ? remove(FocusRepository::kHeldKey)
                                       : write(FocusRepository::kHeldKey, compact(focusSessionsToJson(sessions)));
    if (!ok)
        Diag::line(kTag + QStringLiteral("held sessions write failed: ") + m_lastError);
}

void FocusStoreFile::saveRecentSessions(const QList<FocusSession> &sessions)
{
    if (!write(FocusRepository::kRecentKey, compact(focusSessionsToJson(sessions))))
        Diag::line(kTag + QStringLiteral("recent sessions write failed: ") + m_lastError);
}

// Ranges share one JSON object, with "from|to" as the member name, so both texts must match those
// given to saveStats exactly. None means nothing usable is stored, which stays distinct from an
// empty stats object.
std::optional<QJsonObject> FocusStoreFile::loadStats(const QString &from, const QString &to)
{
    const std::optional<QString> raw = readText(FocusRepository::kStatsKey);
    if (!raw)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue member = doc.object().value(from + u'|' + to);
    if (!member.isObject())
        return std::nullopt;
    return member.toObject();
}

void FocusStoreFile::saveStats(const QString &from, const QString &to, const QJsonObject &stats)
{
    // The order of members in the stored text is the record of age, oldest first. When that order
    // cannot be read, saving starts again from an empty list, and the other ranges are dropped.
    QList<QPair<QString, QJsonValue>> members =
        orderedMembers(readText(FocusRepository::kStatsKey).value_or(QString())).value_or(QList<QPair<QString, QJsonValue>>());
    const QString key = from + u'|' + to;
    // Removing the range before appending it moves it to the newest place. With A to F stored,
    // saving C gives A, B, D, E, F, C; saving G then makes seven, and A is removed below.
    members.removeIf([&key](const QPair<QString, QJsonValue> &m) { return m.first == key; });
    members.append({key, stats});
    while (members.size() > FocusRepository::kMaxStatsRanges)
        members.removeFirst();
    if (!write(FocusRepository::kStatsKey, orderedObjectText(members)))
        Diag::line(kTag + QStringLiteral("stats write failed: ") + m_lastError);
}

void FocusStoreFile::clearStatsCaches()
{
    if (remove(FocusRepository::kStatsKey))
        remove(FocusRepository::kRecentKey);
}

qint64 FocusStoreFile::loadHistoryClearedBefore()
{
    bool ok = false;
    // A missing key and a text that is no whole number both leave ok false and give 0.
    const qint64 ms = m_settings->value(FocusRepository::kHistoryKey).toLongLong(&ok);
    return ok ? ms : 0;
}

void FocusStoreFile::saveHistoryClearedBefore(qint64 ms)
{
    write(FocusRepository::kHistoryKey, ms);
}

bool FocusStoreFile::loadKeepScreenOn()
{
    // An INI file holds a bool as text, so after a reopen the value is a string, while one set in
    // this run may still be a bool. Both turn into "true" here, and a missing key reads as false.
    return m_settings->value(FocusRepository::kKeepScreenOnKey).toString() == QLatin1String("true");
}

void FocusStoreFile::saveKeepScreenOn(bool on)
{
    write(FocusRepository::kKeepScreenOnKey, on);
}

bool FocusStoreFile::notificationAsked()
{
    return m_settings->value(FocusRepository::kNotifAskedKey).toString() == QLatin1String("true");
}

void FocusStoreFile::markNotificationAsked()
{
    write(FocusRepository::kNotifAskedKey, true);
}

std::optional<QString> FocusStoreFile::loadOwner()
{
    const std::optional<QString> owner = readText(FocusRepository::kOwnerKey);
    // An empty stored owner counts as no owner, so callers have only one such case to handle.
    if (!owner || owner->isEmpty())
        return std::nullopt;
    return owner;
}

void FocusStoreFile::saveOwner(const QString &account)
{
    if (!write(FocusRepository::kOwnerKey, account))
        Diag::line(kTag + QStringLiteral("owner write failed: ") + m_lastError);
}

bool FocusStoreFile::clearAll()
{
    using namespace FocusRepository;
    // This list is written out by hand: a key added to FocusRepository must be added here too, or
    // it survives the clearing.
    const QString keys[] = {kCacheKey,    kPendingKey,      kLabelsKey,     kHeldKey,    kStatsKey,
                            kRecentKey,   kKeepScreenOnKey, kNotifAskedKey, kHistoryKey, kOwnerKey};
    // Each key is tried whatever became of the others: a key left behind would be loaded by
    // the next account.
    bool all = true;
    for (const QString &key : keys) {
        if (!remove(key)) {
            all = false;
            Diag::line(kTag + QStringLiteral("clear failed for ") + key + QStringLiteral(": ")
                       + m_lastError);
        }
    }
    return all;
}

namespace FocusRepository {

QString defaultPath()
{
    return QDir(Directories::config()).filePath(QStringLiteral("focus.ini"));
}

// Jobs look up the path when they start, so those already queued but not yet begun use the new
// file as well.
void setPath(const QString &path)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    s.path = path;
}

QString path()
{
    return store().currentPath();
}

// The hook is looked up at each write, so a change also reaches jobs already queued. An empty
// function lets every write through again.
void setWriteHook(std::function<bool(const QString &key)> hook)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    s.hook = std::move(hook);
}

void enqueue(Job job)
{
    store().lane().post([job = std::move(job)] { runOnWorker(job); });
}

namespace Detail {

// The job is taken by value, so the coroutine owns it however long it waits for its turn, even
// after the caller's own object is gone.
QCoro::Task<> runJob(Job job)
{
    std::function<void()> task = [job = std::move(job)] { runOnWorker(job); };
    co_await store().lane().run(std::move(task));
}

} // namespace Detail

QCoro::Task<> flush()
{
    // The empty job takes its place behind those already queued, so its completion shows that they
    // have run. Jobs queued later are not waited for.
    Job nothing = [](FocusStoreFile &) {};
    co_await Detail::runJob(std::move(nothing));
}

QCoro::Task<> clearAll()
{
    // The wipe keeps its place in the queue: saves queued earlier are written first and then
    // removed, while saves queued later stay. The answer of the file's clearAll is not passed on;
    // keys that could not be removed appear only in the log.
    Job wipe = [](FocusStoreFile &file) { file.clearAll(); };
    co_await Detail::runJob(std::move(wipe));
}

} // namespace FocusRepository
