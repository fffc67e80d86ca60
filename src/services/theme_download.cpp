/*
 * Downloads a theme's pictures and clips one at a time into a staging folder and moves them into
 * the pack once enough have arrived. downloadTheme claims the single download slot of the shared
 * instance and awaits runDownload, which passes each name through fetch and writeStaged, then
 * calls moveIn and sets the preference flag last. stopDownload raises m_stopping, aborts the reply
 * held in m_inFlight and waits until m_isDownloading drops; deleteTheme relies on that before it
 * removes a pack being downloaded. Progress and status reach listeners through change signals.
 */
#include "services/theme_download.h"

#include "platform/app_config.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/reply_wait.h"

#include <QCoroSignal>
#include <QDir>

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString kTag = QStringLiteral("[Themes] ");

QString themesRoot() { return Directories::documents() + QStringLiteral("/themes"); }

// Staging lies beside the packs under the same root, so moving a file in is a rename within one
// tree. The prefix keeps its name apart from the pack folders.
QString stagingPath(const QString &theme) { return themesRoot() + QStringLiteral("/.staging-") + theme; }

bool isClip(const QString &fileName) { return fileName.endsWith(QLatin1String(".mp4")); }

// An MP4 file is a chain of boxes (32-bit size, type; size 1: a 64-bit size follows; size 0:
// to the end). A clip is whole when the chain ends exactly at the file's end and holds its
// movie header: a cut file's last box runs past the end, or its header never arrived.
bool mp4BoxesWhole(const QByteArray &body)
{
    // Reads a big-endian number. The quint8 casts matter: a plain char may be signed, and a byte
    // such as 0xFF would otherwise widen to a huge value. The caller must have checked that four
    // bytes remain.
    const auto u32 = [&](qsizetype at) {
        return (quint64(quint8(body[at])) << 24) | (quint64(quint8(body[at + 1])) << 16)
            | (quint64(quint8(body[at + 2])) << 8) | quint64(quint8(body[at + 3]));
    };
    bool movie = false;
    qsizetype at = 0;
    // Take a 40-byte body with a 24-byte first box and a 16-byte "moov": the offset goes 0, 24, 40
    // and the result is true. Cut to 36 bytes, the second box claims 16 with 12 left, and the
    // result is false. Each accepted size is at least 8, so the loop always advances.
    while (at < body.size()) {
        if (body.size() - at < 8)
            return false;
        quint64 size = u32(at);
        const QByteArray type = body.mid(at + 4, 4);
        if (size == 1) {
            if (body.size() - at < 16)
                return false;
            size = (u32(at + 8) << 32) | u32(at + 12);
            if (size < 16)
                return false;
        } else if (size == 0) {
            size = quint64(body.size() - at);
        } else if (size < 8) {
            return false;
        }
        // Compared as unsigned 64-bit before the cast below, so an enormous declared size is
        // refused here and cannot overflow the offset.
        if (size > quint64(body.size() - at))
            return false;
        // Only top-level boxes are looked at; the contents of a box are skipped with it.
        movie = movie || type == "moov";
        at += qsizetype(size);
    }
    return movie;
}

// A picture must decode and a clip must be a whole MP4 file, so no broken or cut file ever
// reaches the pack.
bool looksRight(const QString &fileName, const QByteArray &body)
{
    if (body.isEmpty())
        return false;
    if (isClip(fileName)) {
        // The type check sees just the first 4096 bytes plus the full length; the box walk then
        // covers the rest of the body.
        const std::optional<QString> kind = FileTypeUtil::_sniffHead(body.left(4096), body.size());
        return (kind == QLatin1String("mp4") || kind == QLatin1String("m4v")) && mp4BoxesWhole(body);
    }
    return !QImage::fromData(body).isNull();
}

ThemeDownloadService::Rename &renameHook()
{
    // Stays empty unless setRenameForTests fills it, and renameFile then uses QFile::rename. That
    // call does not overwrite an existing target, which is why moveIn has to clear the old file
    // out of the way first.
    static ThemeDownloadService::Rename hook;
    return hook;
}

bool renameFile(const QString &from, const QString &to)
{
    return renameHook() ? renameHook()(from, to) : QFile::rename(from, to);
}

// Separates the outcomes runDownload treats differently: notFound is counted towards the
// papercraft fallback, and noReply leaves the progress value untouched. An answer that arrived but
// cannot be used is otherStatus.
enum class Fetched { received, notFound, otherStatus, noReply };

struct FileResult {
    Fetched kind = Fetched::noReply;
    QByteArray body;
};

} // namespace

// The reply in flight, for stopDownload to cut off.
struct ThemePackFetchScope {
    // Publishes the raw pointer without owning it, and withdraws it on every way out of fetch,
    // exceptions included. There is one slot, which suffices because files are fetched strictly
    // one after another.
    explicit ThemePackFetchScope(NetworkReply *reply) { ThemeDownloadService::instance().m_inFlight = reply; }
    ~ThemePackFetchScope() { ThemeDownloadService::instance().m_inFlight = nullptr; }
};

namespace {

// The parameters are taken by value because the coroutine outlives the call expression's
// temporaries; references could dangle after the first suspension.
QCoro::Task<FileResult> fetch(QUrl url, QString fileName)
{
    // A plain request: the packs are public files, so no session headers go with it.
    NetworkBackend::Request request;
    request.url = url;
    request.redirects = NetworkBackend::Redirects::noLessSafe;
    OwnedReply reply(ApiService::network().send(request));
    // Declared after reply and so destroyed before it: m_inFlight is null again by the time the
    // reply goes away, and stopDownload cannot abort a dead one.
    ThemePackFetchScope inFlight(reply.get());
    ReplyWait::Collected got =
        co_await ReplyWait::collect(reply.get(), ThemeDownloadService::kRequestDeadlineMs,
                                    ThemeDownloadService::kMaxFileBytes);
    const std::optional<int> status = reply->status();
    FileResult result;
    // Tested before the status is read, since there may be none. The result keeps its default
    // kind, noReply.
    if (got.deadlineHit || !status) {
        Diag::line(kTag + QStringLiteral("No answer for ") + fileName);
        co_return result;
    }
    const int code = *status;
    // A 404 gets its own kind because only a server that lacks every file counts as having no
    // pack. A 200 with an oversized, broken or cut body lands in the next branch instead.
    if (code == 404) {
        result.kind = Fetched::notFound;
    } else if (code != 200 || got.tooLarge || reply->error() != NetworkBackend::Error::none
               || !looksRight(fileName, got.body)) {
        Diag::line(kTag + QStringLiteral("Unusable answer %1 for ").arg(code) + fileName);
        result.kind = Fetched::otherStatus;
    } else {
        result.kind = Fetched::received;
        result.body = std::move(got.body);
    }
    co_return result;
}

bool writeStaged(const QString &dir, const QString &fileName, const QByteArray &body)
{
    // QSaveFile writes to a temporary file and takes the final name at commit(), so a failed write
    // leaves no partial file under that name.
    QSaveFile file(dir + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Moves the staged files over the pack's, one whole file at a time. Each old file is first set
// aside; when a move fails, the files moved so far go back out and the old ones return, so the
// pack is never left half new with files missing.
bool moveIn(const QString &staging, const QString &pack, const QStringList &names)
{
    // The old files wait inside staging, so the caller's removal of staging also disposes of them
    // after a successful move.
    const QString aside = staging + QStringLiteral("/.replaced");
    if (!QDir().mkpath(aside))
        return false;
    const auto at = [](const QString &dir, const QString &name) { return dir + QLatin1Char('/') + name; };
    struct Moved {
        QString name;
        bool hadOld;
    };
    QList<Moved> moved;
    for (const QString &name : names) {
        const QFileInfo old(at(pack, name));
        // exists() follows links and is false for a dangling one, but such a link still occupies
        // the name; hence the second test.
        const bool hadOld = old.exists() || old.isSymLink();
        if (hadOld && !renameFile(at(pack, name), at(aside, name))) {
            Diag::line(kTag + QStringLiteral("Could not set aside ") + name);
            break;
        }
        if (!renameFile(at(staging, name), at(pack, name))) {
            Diag::line(kTag + QStringLiteral("Could not move in ") + name);
            // The failing file is not in moved yet, so the rollback below would miss it; its old
            // version is put back here.
            if (hadOld && !renameFile(at(aside, name), at(pack, name)))
                Diag::line(kTag + QStringLiteral("Could not put back ") + name);
            break;
        }
        moved.append({name, hadOld});
    }
    // An empty list succeeds at once (0 == 0), which the papercraft fallback depends on.
    if (moved.size() == names.size())
        return true;
    // If a and b went in and c failed, b is undone first, then a. The new file is removed before
    // the old one is renamed back, because the name must be free; a file that had no old version
    // is simply removed.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
        QFile::remove(at(pack, it->name));
        if (it->hadOld && !renameFile(at(aside, it->name), at(pack, it->name)))
            Diag::line(kTag + QStringLiteral("Could not put back ") + it->name);
    }
    return false;
}

QString capitalised(const QString &text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

} // namespace

ThemeDownloadService &ThemeDownloadService::instance()
{
    static ThemeDownloadService service;
    return service;
}

bool ThemeDownloadService::isPackTheme(const QString &theme)
{
    // Guards the public calls that take a theme: other names, "default" included, get no folder,
    // flag or download.
    return theme == QLatin1String("fantasy") || theme == QLatin1String("anime") || theme == QLatin1String("papercraft");
}

const QStringList &ThemeDownloadService::packSubjects()
{
    static const QStringList subjects = {
        "arabic",     "art",        "astronomy", "biology",    "chemistry", "chinese",   "computer", "culinary",
        "design",     "dutch",      "economics", "electronic", "elvish",    "engineering", "english", "environment",
        "film",       "fitness",    "french",    "geography",  "german",    "greek",     "history",  "italian",
        "japanese",   "korean",     "languages", "law",        "literature", "management", "math",   "medicine",
        "music",      "norsk",      "philosophy", "physics",   "politics",  "psychology", "religion", "russian",
        "sociology",  "spanish",    "swedish",   "turkish"};
    return subjects;
}

QStringList ThemeDownloadService::packFileNames(const QString &theme)
{
    // With 44 subjects this gives 1 + 44 + 44 = 89 names, or 45 for papercraft, which has no
    // clips. The length is the total that progress and the success threshold in runDownload are
    // measured against.
    QStringList names{theme + QStringLiteral("_option.png")};
    const bool clips = theme != QLatin1String("papercraft");
    for (const QString &subject : packSubjects()) {
        names << subject + QStringLiteral(".box.png");
        if (clips)
            names << subject + QStringLiteral(".mp4");
    }
    return names;
}

QString ThemeDownloadService::serverFolder(const QString &theme)
{
    if (theme == QLatin1String("anime") || theme == QLatin1String("papercraft"))
        return theme;
    return QStringLiteral("fantasy");
}

QString ThemeDownloadService::flagKey(const QString &theme) { return theme + QStringLiteral("_theme_downloaded"); }

QString ThemeDownloadService::themeDirectoryPath(const QString &theme)
{
    return isPackTheme(theme) ? themesRoot() + QLatin1Char('/') + theme : QString();
}

std::optional<QString> ThemeDownloadService::packFilePath(const QString &packDir, const QString &fileName)
{
    // Refuses separators and dot names before touching the disk, so the joined path can only name
    // a direct entry of the pack.
    if (packDir.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return std::nullopt;
    const QFileInfo info(packDir + QLatin1Char('/') + fileName);
    const QString resolved = info.canonicalFilePath();
    const QString root = QFileInfo(packDir).canonicalFilePath();
    // A link inside the pack must not lead out of it.
    if (resolved.isEmpty() || root.isEmpty() || !info.isFile() || !resolved.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return info.filePath();
}

QCoro::Task<bool> ThemeDownloadService::isThemeDownloaded(QString theme)
{
    if (!isPackTheme(theme))
        co_return false;
    // Answers from the stored flag alone; the files themselves are not looked at.
    co_return Preferences::instance().getBool(flagKey(theme)).value_or(false);
}

QCoro::Task<QString> ThemeDownloadService::getThemeDirectory(QString theme)
{
    const QString dir = themeDirectoryPath(theme);
    if (dir.isEmpty() || !Directories::ensure(dir))
        co_return QString();
    co_return dir;
}

QCoro::Task<> ThemeDownloadService::setThemeDownloaded(QString theme, bool value)
{
    if (isPackTheme(theme))
        Preferences::instance().setBool(flagKey(theme), value);
    co_return;
}

QCoro::Task<> ThemeDownloadService::deleteTheme(QString theme)
{
    if (!isPackTheme(theme))
        co_return;
    // A running download of this same theme has to end first, or it could move files in after the
    // folder is gone. Downloads of other themes carry on.
    if (instance().m_isDownloading && instance().m_downloadingTheme == theme)
        co_await stopDownload();
    const QString dir = themeDirectoryPath(theme);
    if (QDir(dir).exists() && !QDir(dir).removeRecursively()) {
        Diag::line(kTag + QStringLiteral("Could not delete the pack ") + theme);
        co_return;
    }
    QDir(stagingPath(theme)).removeRecursively();
    Preferences::instance().setBool(flagKey(theme), false);
}

QCoro::Task<> ThemeDownloadService::stopDownload()
{
    ThemeDownloadService &self = instance();
    if (!self.m_isDownloading)
        co_return;
    // The flag is raised before the abort so that runDownload already sees it when the aborted
    // fetch resumes. It also covers a moment with no reply in flight.
    self.m_stopping = true;
    if (self.m_inFlight)
        self.m_inFlight->abort();
    // Rechecked after each signal, since the signal also fires when the value turns true. When
    // this returns, runDownload has finished its cleanup.
    while (self.m_isDownloading)
        co_await qCoro(&self, &ThemeDownloadService::isDownloadingChanged);
}

void ThemeDownloadService::setRenameForTests(Rename rename)
{
    renameHook() = std::move(rename);
}

QCoro::Task<bool> ThemeDownloadService::downloadTheme(QString theme)
{
    ThemeDownloadService &self = instance();
    // A second call during a download is refused, not queued. No suspension lies between this test
    // and setDownloading(true), so two calls on one thread cannot both get through.
    if (self.m_isDownloading || !isPackTheme(theme))
        co_return false;
    self.m_stopping = false;
    self.m_downloadingTheme = theme;
    self.setDownloading(true);
    self.setProgress(0.0);
    self.setStatus(QStringLiteral("Starting download..."));
    const bool counted = co_await self.runDownload(theme);
    // The other fields are reset before setDownloading(false), whose signal wakes stopDownload;
    // whoever resumes there finds the slot free and clean.
    self.m_stopping = false;
    self.m_downloadingTheme.clear();
    self.setDownloading(false);
    co_return counted;
}

QCoro::Task<bool> ThemeDownloadService::runDownload(QString theme)
{
    const QString pack = co_await getThemeDirectory(theme);
    const QString staging = stagingPath(theme);
    // Leftovers of an interrupted run go first, so staging holds files of this run only.
    QDir(staging).removeRecursively();
    if (pack.isEmpty() || !Directories::ensure(staging)) {
        setStatus(QStringLiteral("Download failed"));
        co_return false;
    }
    const QStringList names = packFileNames(theme);
    const int n = int(names.size());
    const QString base = AppConfig::instance().baseUrl() + QStringLiteral("/themes/") + serverFolder(theme) + QLatin1Char('/');
    QStringList received;
    QStringList failed;
    int notFound = 0;
    for (int k = 1; k <= n; ++k) {
        const QString &name = names[k - 1];
        setStatus(QStringLiteral("Downloading %1/%2: ").arg(k).arg(n) + name);
        FileResult got = co_await fetch(QUrl(base + QString::fromLatin1(QUrl::toPercentEncoding(name))), name);
        // Stopped (logout): nothing more is fetched, written or moved.
        if (m_stopping) {
            // Checked right after the await, before the result is used, because the stop arrives
            // while fetch is suspended. The pack has not been touched yet, so dropping staging is
            // enough.
            QDir(staging).removeRecursively();
            Diag::line(kTag + QStringLiteral("Download stopped at ") + name);
            setStatus(QStringLiteral("Download failed"));
            co_return false;
        }
        if (got.kind == Fetched::noReply) {
            failed << name;
            continue;
        }
        if (got.kind == Fetched::received && !writeStaged(staging, name, got.body)) {
            Diag::line(kTag + QStringLiteral("Could not write ") + name);
            failed << name;
            continue;
        }
        // What reaches this point is a staged file or an unusable answer; missing replies and
        // failed writes have already been recorded above.
        if (got.kind == Fetched::received)
            received << name;
        else
            failed << name;
        if (got.kind == Fetched::notFound)
            ++notFound;
        // Measures the position in the list, not successes: an unusable answer for file 45 of 89
        // still gives about 0.51.
        setProgress(double(k) / n);
    }

    const int s = int(received.size());
    // True for an empty list as well, so the status choice at the end has to test failed.isEmpty()
    // first.
    const bool onlyClipsFailed = std::all_of(failed.begin(), failed.end(), isClip);
    // No pack on the server (every file answered "not found") lets papercraft run on the
    // built-in art; nothing received for any other reason is a failed download.
    const bool fallback = theme == QLatin1String("papercraft") && s == 0 && notFound == n;
    // With 89 files, 72 are enough whichever are missing (71 / 89 is just under 0.8). If only
    // clips failed, more than 44.5 are needed, so the 45 pictures alone suffice. Papercraft needs
    // 36 of its 45, or the fallback with none.
    const bool counts = double(s) / n >= 0.8 || (onlyClipsFailed && s > n * 0.5) || fallback;
    if (!counts) {
        QDir(staging).removeRecursively();
        setStatus(QStringLiteral("Download failed - too many missing files"));
        co_return false;
    }
    const bool moved = moveIn(staging, pack, received);
    QDir(staging).removeRecursively();
    // The flag comes last, and the short circuit skips it after a failed move, so a failed move
    // never marks the pack as downloaded.
    if (!moved || !Preferences::instance().setBool(flagKey(theme), true)) {
        setStatus(QStringLiteral("Download failed"));
        co_return false;
    }
    if (failed.isEmpty())
        setStatus(QStringLiteral("Download complete!"));
    else if (fallback)
        setStatus(capitalised(theme) + QStringLiteral(" theme ready! (Using fallback images)"));
    else if (onlyClipsFailed)
        setStatus(QStringLiteral("Download complete (some videos unavailable)"));
    else
        setStatus(QStringLiteral("Download complete with some missing files"));
    co_return true;
}

void ThemeDownloadService::setDownloading(bool value)
{
    // Emits on real changes only; the field is updated before the signal, so a listener that reads
    // it back, like the loop in stopDownload, sees the new value.
    if (m_isDownloading == value)
        return;
    m_isDownloading = value;
    Q_EMIT isDownloadingChanged(value);
}

void ThemeDownloadService::setProgress(double value)
{
    if (m_downloadProgress == value)
        return;
    m_downloadProgress = value;
    Q_EMIT downloadProgressChanged(value);
}

void ThemeDownloadService::setStatus(const QString &value)
{
    if (m_downloadStatus == value)
        return;
    m_downloadStatus = value;
    Q_EMIT downloadStatusChanged(value);
}
