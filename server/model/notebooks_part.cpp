/*
 * Plays the server's side of study notes and their folders, held in memory per account. Requests
 * below a note or a folder meet in one dispatcher each, which finds the record and picks the step
 * by path segment and method. New sources, whatever their origin, go through attach, which sends
 * the note back to pending; later fetches of that note, not a timer, carry it to processing and
 * then to complete with a guide. The public seeding and reading methods take the model's lock,
 * while the route handlers take none themselves. Ids and times come from counters, so equal call
 * sequences give equal ones.
 */
#include "server/model/notebooks_part.h"

#include "server/model/drive_part.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kNotes = QStringLiteral("/v1/note");
const QString kFolders = QStringLiteral("/v1/note-folder");

// The extensions upload accepts, in lower case because extensionOf lowers what it returns. kindOf
// keeps its own lists: an audio extension added here alone would be accepted but filed under docs.
const QStringList kReadable = {
    QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("md"),   QStringLiteral("docx"), QStringLiteral("pptx"),
    QStringLiteral("mp3"),  QStringLiteral("wav"),  QStringLiteral("m4a"),  QStringLiteral("ogg"),  QStringLiteral("flac"),
    QStringLiteral("mp4"),  QStringLiteral("mov"),  QStringLiteral("avi"),  QStringLiteral("mkv"),  QStringLiteral("webm"),
    QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),  QStringLiteral("webp"),
};

// Keeps the key in the reply with a null value when there is no text, so a note outside folders
// still has its folder_ugid.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QString extensionOf(const QString &name)
{
    // Takes what follows the last dot: "a.tar.GZ" gives "gz", while "notes" and "notes." both give
    // an empty string, which matches none of the lists.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The kind the server files a source under: pdf, audio, video, image, else docs.
QString kindOf(const QString &name)
{
    static const QStringList audio{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("ogg"),
                                   QStringLiteral("flac")};
    static const QStringList video{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("avi"), QStringLiteral("mkv"),
                                   QStringLiteral("webm")};
    static const QStringList image{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                                   QStringLiteral("webp")};
    const QString ext = extensionOf(name);
    if (ext == QLatin1String("pdf"))
        return ext;
    if (audio.contains(ext))
        return QStringLiteral("audio");
    if (video.contains(ext))
        return QStringLiteral("video");
    if (image.contains(ext))
        return QStringLiteral("image");
    // What is left over lands here, such as txt, md, docx and pptx, but also names without an
    // extension.
    return QStringLiteral("docs");
}

// An icon kept on this server, as an address the app can fetch: the reference server speaks
// plain HTTP on loopback, a deployed one answers https.
QJsonValue iconAddress(const NotebooksPart::Note &n, const ServerModel::Call &call)
{
    if (n.icon.isEmpty())
        return QJsonValue(QJsonValue::Null);
    // An icon that doesn't start with a slash is taken to be a full address already and goes out
    // unchanged; the paths addSamples stores start below kIconPath and get a host in front.
    if (!n.icon.startsWith(u'/'))
        return n.icon;
    // The host the client itself used, with its port if it sent one, is the one it can reach
    // again. The loopback fallback has no port.
    QString host = call.request.header(QStringLiteral("Host"));
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    return QStringLiteral("http://") + host + n.icon;
}

// A note as the lists give it: everything but its guide and sources.
QJsonObject listed(const NotebooksPart::Note &n, const ServerModel::Call &call)
{
    return QJsonObject{
        {QStringLiteral("note_ugid"), n.ugid},
        {QStringLiteral("title"), n.title},
        {QStringLiteral("status"), n.status},
        {QStringLiteral("note_theme"), n.theme},
        {QStringLiteral("output_language"), n.language},
        {QStringLiteral("guide_length"), n.length},
        {QStringLiteral("folder_ugid"), orNull(n.folder)},
        {QStringLiteral("icon_url"), iconAddress(n, call)},
        {QStringLiteral("time_created"), n.created},
        {QStringLiteral("time_updated"), n.updated},
    };
}

QJsonObject full(const NotebooksPart::Note &n, const ServerModel::Call &call)
{
    // Builds on the list form, so a field added there shows up in the single note's reply too.
    QJsonObject o = listed(n, call);
    // An empty guide is how a note without a written one is stored, and it goes out as null.
    // Otherwise the guide is sent as JSON text inside a string, not as a nested object.
    o.insert(QStringLiteral("study_guide"), n.guide.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(n.guide));
    o.insert(QStringLiteral("files"), n.files);
    // A seeded record can bring this status in through addNote; fetch leaves such a note as it is.
    if (n.status == QLatin1String("error"))
        o.insert(QStringLiteral("error_message"), QStringLiteral("The sources could not be read"));
    return o;
}

// The guide a finished note gets: the language's written guide under the note's title.
QString guideFor(const NotebooksPart::Note &n, const QHash<QString, QJsonObject> &written)
{
    // Falls back in steps: the note's language, then English, then the single built-in section
    // below. With guides for "en" and "fr" only, a note in "de" gets the English one.
    QJsonObject guide = written.value(n.language, written.value(QStringLiteral("en")));
    if (guide.isEmpty())
        guide = QJsonObject{{QStringLiteral("sections"),
                             QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Overview")},
                                                    {QStringLiteral("content"), QStringLiteral("A summary of the sources.")}}}}};
    // Replaces the title the written guide came with. The object is a copy, so the stored guide
    // stays unchanged for the next note.
    guide.insert(QStringLiteral("title"), n.title);
    return QString::fromUtf8(QJsonDocument(guide).toJson(QJsonDocument::Compact));
}

// The remaining count tells the client how many sources would still fit; the callers pass zero or
// more, never a negative number.
ServerModel::Response rateRefusal(int remaining)
{
    QJsonObject body{{QStringLiteral("message"), QStringLiteral("RATE_LIMIT_EXCEEDED: no more sources may be added today")},
                     {QStringLiteral("error"), QStringLiteral("RATE_LIMIT_EXCEEDED")},
                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("remaining"), remaining}}}};
    return ServerModel::Response::json(body, 429);
}

} // namespace

NotebooksPart::NotebooksPart(ServerModel &model)
    : m_model(model)
{
    // copy() reads the drive's files, so this part asks for the drive part at construction.
    model.use<DrivePart>();
    model.route(QStringLiteral("GET"), kNotes, [this](const Call &c) { return list(c); });
    model.openRoute(QStringLiteral("GET"), kIconPath + u'*', [this](const Call &c) { return icon(c); });
    model.route(QStringLiteral("POST"), kNotes, [this](const Call &c) { return create(c); });
    // The four methods share one handler, which does the choosing itself: a pairing it doesn't
    // know, such as POST on rename, ends in its final 404.
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        model.route(QString::fromLatin1(method), kNotes + QStringLiteral("/*"), [this](const Call &c) { return underNote(c); });
    model.route(QStringLiteral("GET"), kFolders, [this](const Call &c) { return listFolders(c); });
    model.route(QStringLiteral("POST"), kFolders, [this](const Call &c) { return createFolder(c); });
    for (const char *method : {"PUT", "DELETE"})
        model.route(QString::fromLatin1(method), kFolders + QStringLiteral("/*"), [this](const Call &c) { return underFolder(c); });
}

QString NotebooksPart::nextUgid(const char *kind)
{
    // One counter serves notes, folders and sources, so a number isn't used twice even across
    // kinds: a note may be "note-0007" and the folder made next "nfolder-0008". Four digits is a
    // minimum width; 10000 is written in full.
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(m_nextId++, 4, 10, QLatin1Char('0'));
}

QString NotebooksPart::stamp()
{
    // Each call is one minute after the one before, so a later change has a later time however
    // fast the calls come. Tick 5 gives 08:05 and tick 65 gives 09:05, in UTC.
    return QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()).addSecs(60 * m_tick++).toString(Qt::ISODateWithMs);
}

// Seeds a note directly, past the checks of create and upload. A missing status means "complete",
// so the note shows its guide at once, and its sources don't count toward the account's allowance.
QString NotebooksPart::addNote(const QString &account, const QJsonObject &record, const QJsonObject &guide,
                               std::optional<QString> folder)
{
    auto lock = m_model.lock();
    Note n;
    n.ugid = nextUgid("note");
    n.title = record.value(QStringLiteral("title")).toString();
    n.status = record.value(QStringLiteral("status")).toString(QStringLiteral("complete"));
    n.theme = record.value(QStringLiteral("note_theme")).toString();
    n.language = record.value(QStringLiteral("output_language")).toString(QStringLiteral("en"));
    n.length = record.value(QStringLiteral("guide_length")).toString(QStringLiteral("full_review"));
    n.folder = std::move(folder);
    n.icon = record.value(QStringLiteral("icon_url")).toString();
    QJsonObject titled = guide;
    // A guide that brings its own title keeps it; one without takes the note's. Even an empty
    // guide is therefore stored as an object with a title, not as an empty string.
    if (!titled.contains(QStringLiteral("title")))
        titled.insert(QStringLiteral("title"), n.title);
    n.guide = QString::fromUtf8(QJsonDocument(titled).toJson(QJsonDocument::Compact));
    n.created = stamp();
    n.updated = n.created;
    for (const QJsonValue &source : record.value(QStringLiteral("sources")).toArray()) {
        const QString name = source.toString();
        // The size is made up from the name's length so that it is the same on each run: "a.pdf"
        // has 5 characters and gets 1000 + 137 * 5 = 1685 bytes.
        n.files.append(fileRecord(name, 1000 + 137 * qint64(name.size()), kindOf(name), QStringLiteral("application/pdf")));
    }
    // New notes go to the front, which is what puts the latest first in the lists; list() does no
    // sorting.
    m_notes[account].prepend(n);
    return n.ugid;
}

QString NotebooksPart::addFolder(const QString &account, const QString &name, const QString &color)
{
    auto lock = m_model.lock();
    Folder f{nextUgid("nfolder"), name, color, stamp()};
    m_folders[account].prepend(f);
    return f.ugid;
}

// Loads the sample files in two passes, folders and then notes, and goes on past a file or picture
// it can't read. The returned texts name what was skipped; an empty list means there was nothing
// to report.
QStringList NotebooksPart::addSamples(const QString &account, const QString &folder)
{
    QStringList problems;
    QHash<QString, QString> folders; // name -> ugid
    const QDir dir(folder);
    QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // English last: a note added later lists above the earlier ones, so its notes come first.
    if (files.removeOne(QStringLiteral("en.json")))
        files.append(QStringLiteral("en.json"));
    // Every file's folders first, with their colours, before any note names one.
    QList<std::pair<QString, QJsonObject>> docs;
    // Name order makes the ids and times handed out below the same on each run with the same
    // files.
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QJsonParseError error;
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            // A file that didn't open never reached the parser, so its own error is reported in
            // place of the parser's.
            problems << name + QStringLiteral(": ") + (file.isOpen() ? error.errorString() : file.errorString());
            continue;
        }
        docs.append({name, doc.object()});
        for (const QJsonValue &f : doc.object().value(QStringLiteral("folders")).toArray()) {
            const QString folderName = f.toObject().value(QStringLiteral("name")).toString();
            // Folders are shared between files by name. If two files declare the same name, the
            // first one read decides the colour and no second folder is made.
            if (!folders.contains(folderName))
                folders.insert(folderName, addFolder(account, folderName, f.toObject().value(QStringLiteral("color")).toString()));
        }
    }
    for (const auto &[name, data] : docs) {
        for (const QJsonValue &n : data.value(QStringLiteral("notes")).toArray()) {
            const QJsonObject note = n.toObject();
            const QString folderName = note.value(QStringLiteral("folder")).toString();
            std::optional<QString> into;
            if (!folderName.isEmpty()) {
                // A note may name a folder that no file declared. It is made here with the default
                // colour, and remembered so that the next note naming it joins the same one.
                if (!folders.contains(folderName))
                    folders.insert(folderName, addFolder(account, folderName, QStringLiteral("#6366f1")));
                into = folders.value(folderName);
            }
            QJsonObject record = note;
            // A sample's icon is a picture beside its file, served from here.
            const QString iconFile = note.value(QStringLiteral("icon")).toString();
            if (!iconFile.isEmpty()) {
                // Just the last part of the path counts: "x/cat.png" is read from icons/cat.png.
                // The same short name is the key in m_icons and the end of the address, and the
                // three must agree for icon() to find the picture.
                QFile picture(dir.filePath(QStringLiteral("icons/") + QFileInfo(iconFile).fileName()));
                if (picture.open(QIODevice::ReadOnly)) {
                    // The lock covers the icon store alone and ends with this block, before
                    // addNote below takes it for itself.
                    auto lock = m_model.lock();
                    m_icons.insert(QFileInfo(iconFile).fileName(), picture.readAll());
                    record.insert(QStringLiteral("icon_url"), kIconPath + QFileInfo(iconFile).fileName());
                } else {
                    // The note is still added, just without an icon address from this step.
                    problems << iconFile + QStringLiteral(": ") + picture.errorString();
                }
            }
            addNote(account, record, note.value(QStringLiteral("study_guide")).toObject(), into);
        }
        // The file's name gives the language: "fr.json" sets the guide for "fr", which guideFor
        // later looks up by the note's output language.
        if (data.contains(QStringLiteral("written_guide")))
            setWrittenGuide(QFileInfo(name).completeBaseName(), data.value(QStringLiteral("written_guide")).toObject());
    }
    return problems;
}

void NotebooksPart::setWrittenGuide(const QString &language, const QJsonObject &guide)
{
    auto lock = m_model.lock();
    m_writtenGuides.insert(language, guide);
}

QList<NotebooksPart::Note> NotebooksPart::notes(const QString &account) const
{
    auto lock = m_model.lock();
    // The caller gets a copy of the list, which later requests don't change; an unknown account
    // gives an empty one.
    return m_notes.value(account);
}

std::optional<NotebooksPart::Note> NotebooksPart::note(const QString &account, const QString &ugid) const
{
    auto lock = m_model.lock();
    for (const Note &n : m_notes.value(account))
        if (n.ugid == ugid)
            return n;
    return std::nullopt;
}

QList<NotebooksPart::Folder> NotebooksPart::folders(const QString &account) const
{
    auto lock = m_model.lock();
    return m_folders.value(account);
}

// Counts additions through the routes, not the sources now present: deleting a source or its note
// doesn't lower it.
int NotebooksPart::sourcesAdded(const QString &account) const
{
    auto lock = m_model.lock();
    return m_sources.value(account);
}

// The pointer leads into the account's list, so adding or removing a note there can leave it
// dangling. Use it before such a change, or copy what is needed first. Null means the account has
// no such note.
NotebooksPart::Note *NotebooksPart::find(const QString &account, const QString &ugid)
{
    QList<Note> &notes = m_notes[account];
    for (Note &n : notes)
        if (n.ugid == ugid)
            return &n;
    return nullptr;
}

QJsonObject NotebooksPart::fileRecord(const QString &name, qint64 size, const QString &type, const QString &mime)
{
    return QJsonObject{{QStringLiteral("file_ugid"), nextUgid("nfile")},
                       {QStringLiteral("original_filename"), name},
                       {QStringLiteral("file_type"), type},
                       {QStringLiteral("mime_type"), mime},
                       {QStringLiteral("file_size_bytes"), size},
                       {QStringLiteral("time_uploaded"), stamp()}};
}

// The callers must have checked the allowance and that the note isn't processing, since neither is
// tested here. Status, guide and fetch count are reset together: a kept count of 2 would make the
// next fetch skip processing and go straight to complete.
void NotebooksPart::attach(const QString &account, Note &note, const QJsonArray &files)
{
    // Prepending one by one turns the batch around: adding a and b to a note holding x gives b, a,
    // x.
    for (const QJsonValue &f : files)
        note.files.prepend(f);
    m_sources[account] += int(files.size());
    note.status = QStringLiteral("pending");
    note.guide.clear();
    note.fetchesSinceSource = 0;
    note.updated = stamp();
}

NotebooksPart::Response NotebooksPart::list(const Call &call) const
{
    QJsonArray out;
    for (const Note &n : m_notes.value(call.account))
        out.append(listed(n, call));
    return ServerModel::ok(QJsonObject{{QStringLiteral("notes"), out}});
}

NotebooksPart::Response NotebooksPart::icon(const Call &call) const
{
    // The rest of the path must equal the stored file name exactly; addSamples is what fills this
    // store.
    const auto found = m_icons.constFind(call.rest);
    if (found == m_icons.constEnd())
        return ServerModel::refused(404, QStringLiteral("Not found"));
    return Response::text(*found, 200, QStringLiteral("image/png"));
}

NotebooksPart::Response NotebooksPart::create(const Call &call)
{
    const QJsonObject body = call.json();
    // Trimming comes before the test, so a title of spaces alone is refused too.
    const QString title = body.value(QStringLiteral("title")).toString().trimmed();
    if (title.isEmpty())
        return ServerModel::refused(400, QStringLiteral("A title is required"));
    // The status is left at the one Note starts with, and the reply reports it. With no files yet,
    // fetches don't move the note on.
    Note n;
    n.ugid = nextUgid("note");
    n.title = title;
    n.language = body.value(QStringLiteral("outputLanguage")).toString(QStringLiteral("en"));
    n.length = body.value(QStringLiteral("guideLength")).toString(QStringLiteral("full_review"));
    n.theme = body.value(QStringLiteral("noteTheme")).toString();
    n.created = stamp();
    n.updated = n.created;
    m_notes[call.account].prepend(n);
    return ServerModel::ok(QJsonObject{{QStringLiteral("note_ugid"), n.ugid}, {QStringLiteral("status"), n.status}});
}

NotebooksPart::Response NotebooksPart::underNote(const Call &call)
{
    const QString method = call.request.method;
    const QString what = call.segment(1);
    const QString more = call.segment(2);
    // Looked up before the path is examined, so an unknown note gets this 404 even when the rest
    // of the path is wrong as well.
    Note *note = find(call.account, call.segment(0));
    if (!note)
        return ServerModel::refused(404, QStringLiteral("Note not found"));
    if (what.isEmpty() && method == QLatin1String("GET"))
        return fetch(call);
    if (what.isEmpty() && method == QLatin1String("DELETE")) {
        // Copied out because removeIf moves and destroys elements of the very list the note
        // pointer leads into.
        const QString ugid = note->ugid;
        m_notes[call.account].removeIf([&](const Note &n) { return n.ugid == ugid; });
        return ServerModel::ok({}, QStringLiteral("Note deleted"));
    }
    if (what == QLatin1String("rename") && method == QLatin1String("PUT")) {
        const QString title = call.json().value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return ServerModel::refused(400, QStringLiteral("A title is required"));
        note->title = title;
        note->updated = stamp();
        return ServerModel::ok();
    }
    if (what == QLatin1String("guide") && method == QLatin1String("PUT")) {
        const QJsonValue guide = call.json().value(QStringLiteral("study_guide"));
        // The guide must be a string whose text parses to a JSON object. A nested object, or a
        // string holding an array such as "[]", is refused, and the stored guide stays as it was.
        if (!guide.isString() || !QJsonDocument::fromJson(guide.toString().toUtf8()).isObject())
            return ServerModel::refused(400, QStringLiteral("The guide is not valid"));
        note->guide = guide.toString();
        note->updated = stamp();
        return ServerModel::ok();
    }
    if (what == QLatin1String("youtube") && method == QLatin1String("POST"))
        return youtube(call, *note);
    if (what == QLatin1String("files") && more == QLatin1String("copy") && method == QLatin1String("POST"))
        return copy(call, *note);
    if (what == QLatin1String("files") && more.isEmpty() && method == QLatin1String("POST"))
        return upload(call, *note);
    if (what == QLatin1String("files") && !more.isEmpty() && method == QLatin1String("DELETE")) {
        // The size before the loop is what later tells a removed file from an unknown id. Going
        // from the back keeps the indexes still to visit valid after a removal.
        const qsizetype before = note->files.size();
        for (qsizetype i = note->files.size() - 1; i >= 0; --i)
            if (note->files.at(i).toObject().value(QStringLiteral("file_ugid")).toString() == more)
                note->files.removeAt(i);
        if (note->files.size() == before)
            return ServerModel::refused(404, QStringLiteral("File not found"));
        return ServerModel::ok();
    }
    return ServerModel::refused(404, QStringLiteral("Not found"));
}

NotebooksPart::Response NotebooksPart::fetch(const Call &call)
{
    // Dereferenced without a test because underNote calls this only after finding the same note.
    Note &note = *find(call.account, call.segment(0));
    // Writing takes two fetches once the note has a source.
    if ((note.status == QLatin1String("pending") || note.status == QLatin1String("processing")) && !note.files.isEmpty()) {
        ++note.fetchesSinceSource;
        // After attach sets the count to 0, the first fetch answers "processing" and the second
        // "complete" with the guide. A note already complete skips this block, so reading it again
        // changes neither its guide nor its time.
        if (note.fetchesSinceSource == 1) {
            note.status = QStringLiteral("processing");
        } else {
            note.status = QStringLiteral("complete");
            note.guide = guideFor(note, m_writtenGuides);
        }
        note.updated = stamp();
    }
    return ServerModel::ok(full(note, call));
}

NotebooksPart::Response NotebooksPart::upload(const Call &call, Note &note)
{
    if (!call.request.isMultipart())
        return ServerModel::refused(400, QStringLiteral("No files provided"));
    // A pending note still takes more sources. During processing, attach would throw the note back
    // to pending and start the count again.
    if (note.status == QLatin1String("processing"))
        return ServerModel::refused(409, QStringLiteral("Note is currently processing"));
    const QList<HttpRequest::File> parts = call.request.multipartFiles();
    QList<HttpRequest::File> files;
    // Only form parts named "files" count; a request with other parts alone is refused as empty.
    for (const HttpRequest::File &p : parts)
        if (p.name == QLatin1String("files"))
            files.append(p);
    if (files.isEmpty())
        return ServerModel::refused(400, QStringLiteral("No files provided"));
    // The batch is taken whole or not at all: with 2 places left, 3 files are refused with
    // remaining 2 and none is added. The floor at 0 keeps the reported number from going negative.
    const int remaining = std::max(0, kSourcesPerAccount - m_sources.value(call.account));
    if (files.size() > remaining)
        return rateRefusal(remaining);
    // Each file is checked before the first record is made, so one bad file leaves the note, the
    // allowance and the id counter untouched. A file of exactly the limit passes.
    for (const HttpRequest::File &f : files) {
        if (f.content.size() > qint64(kMaxUploadMb) * 1024 * 1024)
            return ServerModel::refused(413, QStringLiteral("\"%1\" exceeds the %2 MB per-file upload limit").arg(f.filename).arg(kMaxUploadMb));
        if (!kReadable.contains(extensionOf(f.filename)))
            return ServerModel::refused(400, QStringLiteral("\"%1\" has an unsupported file type").arg(f.filename));
    }
    QJsonArray added;
    for (const HttpRequest::File &f : files)
        added.append(fileRecord(f.filename, f.content.size(), kindOf(f.filename),
                                f.contentType.isEmpty() ? QStringLiteral("application/octet-stream") : f.contentType));
    attach(call.account, note, added);
    return ServerModel::ok(QJsonObject{{QStringLiteral("files"), added}});
}

NotebooksPart::Response NotebooksPart::copy(const Call &call, Note &note)
{
    if (note.status == QLatin1String("processing"))
        return ServerModel::refused(409, QStringLiteral("Note is currently processing"));
    const QJsonArray ids = call.json().value(QStringLiteral("file_ugids")).toArray();
    if (ids.isEmpty())
        return ServerModel::refused(400, QStringLiteral("No files provided"));
    const int remaining = std::max(0, kSourcesPerAccount - m_sources.value(call.account));
    if (ids.size() > remaining)
        return rateRefusal(remaining);
    // One snapshot of the drive serves the whole request, so the ids are looked up in the same
    // list.
    const QList<DrivePart::File> drive = m_model.use<DrivePart>().files();
    QJsonArray added;
    // One unknown id refuses the whole copy, as attach comes after the loop. An id given twice
    // makes two records and uses two places.
    for (const QJsonValue &id : ids) {
        const auto found = std::find_if(drive.begin(), drive.end(), [&](const DrivePart::File &f) { return f.ugid == id.toString(); });
        if (found == drive.end())
            return ServerModel::refused(404, QStringLiteral("No valid files found"));
        added.append(fileRecord(found->name, found->content.size(), kindOf(found->name),
                                found->mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : found->mimeType));
    }
    attach(call.account, note, added);
    return ServerModel::ok(QJsonObject{{QStringLiteral("files"), added}});
}

NotebooksPart::Response NotebooksPart::youtube(const Call &call, Note &note)
{
    const QString url = call.json().value(QStringLiteral("youtubeUrl")).toString();
    // The host may stand anywhere in the text, so addresses with a www or mobile prefix pass, and
    // so do the short ones.
    if (!url.contains(QLatin1String("youtube.com/")) && !url.contains(QLatin1String("youtu.be/")))
        return ServerModel::refused(400, QStringLiteral("Invalid YouTube URL"));
    if (note.status == QLatin1String("processing"))
        return ServerModel::refused(409, QStringLiteral("Note is currently processing"));
    if (kSourcesPerAccount - m_sources.value(call.account) < 1)
        return rateRefusal(0);
    // The address itself serves as the file name. The type is given outright because kindOf would
    // judge the address by whatever follows its last dot.
    const QJsonObject file = fileRecord(url, 0, QStringLiteral("youtube"), QStringLiteral("video/youtube"));
    attach(call.account, note, QJsonArray{file});
    // Unlike upload and copy, the reply is the bare record, not a "files" array.
    return ServerModel::ok(file);
}

NotebooksPart::Response NotebooksPart::listFolders(const Call &call) const
{
    QJsonArray out;
    for (const Folder &f : m_folders.value(call.account)) {
        int count = 0;
        // Counted anew for each request, so moves and deletions need no upkeep. A note without a
        // folder equals no id and is not counted.
        for (const Note &n : m_notes.value(call.account))
            count += n.folder == f.ugid ? 1 : 0;
        out.append(QJsonObject{{QStringLiteral("folder_ugid"), f.ugid},
                               {QStringLiteral("folder_name"), f.name},
                               {QStringLiteral("folder_color"), f.color},
                               {QStringLiteral("notes_count"), count},
                               {QStringLiteral("time_created"), f.created}});
    }
    return ServerModel::ok(QJsonObject{{QStringLiteral("folders"), out}});
}

NotebooksPart::Response NotebooksPart::createFolder(const Call &call)
{
    const QJsonObject body = call.json();
    const QString name = body.value(QStringLiteral("folderName")).toString().trimmed();
    if (name.isEmpty())
        return ServerModel::refused(400, QStringLiteral("A folder name is required"));
    Folder f{nextUgid("nfolder"), name, body.value(QStringLiteral("folderColor")).toString(QStringLiteral("#6366f1")), stamp()};
    m_folders[call.account].prepend(f);
    return ServerModel::ok(QJsonObject{{QStringLiteral("folder_ugid"), f.ugid}});
}

NotebooksPart::Response NotebooksPart::underFolder(const Call &call)
{
    QList<Folder> &folders = m_folders[call.account];
    const bool known = [&] {
        return std::any_of(folders.begin(), folders.end(), [&](const Folder &f) { return f.ugid == call.segment(0); });
    }();
    // This must come before the test for a known folder: in note/(id)/move the first segment is
    // the word "note", which would otherwise be refused as an unknown folder.
    if (call.segment(0) == QLatin1String("note") && call.segment(2) == QLatin1String("move")
        && call.request.method == QLatin1String("PUT")) {
        Note *note = find(call.account, call.segment(1));
        if (!note)
            return ServerModel::refused(404, QStringLiteral("Note not found"));
        const QJsonValue target = call.json().value(QStringLiteral("folderUgid"));
        // Null or no folderUgid at all takes the note out of its folder. An empty string is not
        // null and is looked up as an id.
        if (target.isNull() || target.isUndefined()) {
            note->folder.reset();
            return ServerModel::ok();
        }
        if (!std::any_of(folders.begin(), folders.end(), [&](const Folder &f) { return f.ugid == target.toString(); }))
            return ServerModel::refused(404, QStringLiteral("Folder not found"));
        note->folder = target.toString();
        return ServerModel::ok();
    }
    if (!known || !call.segment(1).isEmpty())
        return ServerModel::refused(404, QStringLiteral("Folder not found"));
    const QString ugid = call.segment(0);
    if (call.request.method == QLatin1String("DELETE")) {
        folders.removeIf([&](const Folder &f) { return f.ugid == ugid; });
        // The notes outlive their folder. Without this loop they would go on reporting the id of a
        // folder that no longer exists.
        for (Note &n : m_notes[call.account])
            if (n.folder == ugid)
                n.folder.reset();
        return ServerModel::ok({}, QStringLiteral("Folder deleted"));
    }
    const QJsonObject body = call.json();
    const QString name = body.value(QStringLiteral("folderName")).toString().trimmed();
    if (name.isEmpty())
        return ServerModel::refused(400, QStringLiteral("A folder name is required"));
    for (Folder &f : folders)
        if (f.ugid == ugid) {
            f.name = name;
            // The present colour is the default, so a request with just a new name leaves it
            // alone; the name, by contrast, is required.
            f.color = body.value(QStringLiteral("folderColor")).toString(f.color);
        }
    return ServerModel::ok();
}
