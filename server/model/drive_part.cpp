/*
 * Keeps the drive's folders and files in two in-memory lists and answers the routes that list,
 * create, change and delete them. A folder or parent that is not set means the top level, and it
 * travels as null in JSON. The seeding and lookup methods take the model's lock, while the route
 * handlers and private helpers work on the lists without taking it themselves. Handlers check that
 * a target folder exists before they write, so a refused request leaves the lists as they were.
 */
#include "server/model/drive_part.h"

#include <QJsonObject>
#include <QUrlQuery>

namespace {

const QString kFolders = QStringLiteral("/v1/file-folder");
const QString kFiles = QStringLiteral("/v1/file-folder/files");

// Null, a missing key and a non-string all become "no folder", the top level. An empty string
// stays a value, and folderExists then looks for a folder with that id.
std::optional<QString> optionalText(const QJsonValue &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonObject folderJson(const DrivePart::Folder &f)
{
    return QJsonObject{
        {QStringLiteral("folder_ugid"), f.ugid},
        {QStringLiteral("folder_name"), f.name},
        {QStringLiteral("folder_color"), f.color},
        {QStringLiteral("parent_folder_ugid"), orNull(f.parent)},
        {QStringLiteral("time_created"), QStringLiteral("2026-03-01T08:00:00.000Z")},
    };
}

// The type is what follows the last dot, in lower case: "a.tar.GZ" gives "gz". A file with no
// stored mime type is listed as a plain byte stream, though its stored field stays empty.
QJsonObject fileJson(const DrivePart::File &f)
{
    return QJsonObject{
        {QStringLiteral("file_ugid"), f.ugid},
        {QStringLiteral("original_filename"), f.name},
        {QStringLiteral("file_size_bytes"), f.content.size()},
        {QStringLiteral("file_type"), f.name.section(u'.', -1).toLower()},
        {QStringLiteral("mime_type"), f.mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : f.mimeType},
        {QStringLiteral("time_uploaded"), f.timeUploaded},
        {QStringLiteral("source"), f.source},
        {QStringLiteral("folder_ugid"), orNull(f.folder)},
    };
}

} // namespace

DrivePart::DrivePart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), kFolders, [this](const Call &c) { return listFolders(c); });
    model.route(QStringLiteral("POST"), kFolders, [this](const Call &c) { return createFolder(c); });
    // PUT and DELETE share one handler for each path, which reads the method from the request to
    // tell them apart.
    for (const char *method : {"PUT", "DELETE"}) {
        model.route(QString::fromLatin1(method), kFolders + QStringLiteral("/*"), [this](const Call &c) { return changeFolder(c); });
        model.route(QString::fromLatin1(method), kFiles + QStringLiteral("/*"), [this](const Call &c) { return changeFile(c); });
    }
    model.route(QStringLiteral("GET"), kFiles, [this](const Call &c) { return listFiles(c); });
    model.route(QStringLiteral("POST"), kFiles, [this](const Call &c) { return upload(c); });
}

// The parent is stored without a lookup, unlike in createFolder, so the caller must pass the id of
// a folder that exists.
QString DrivePart::addFolder(const QString &name, std::optional<QString> parent)
{
    auto lock = m_model.lock();
    const QString ugid = nextUgid("folder");
    m_folders.append(Folder{ugid, name, QStringLiteral("#6366f1"), parent});
    return ugid;
}

// The mime type stays empty here, unlike for an upload, so a reader that needs one has to work it
// out from the name.
QString DrivePart::addFile(const QString &name, const QByteArray &content, std::optional<QString> folder)
{
    auto lock = m_model.lock();
    File f;
    f.ugid = nextUgid("file");
    f.name = name;
    f.folder = folder;
    f.content = content;
    f.timeUploaded = QStringLiteral("2026-03-01T08:00:00.000Z");
    m_files.append(f);
    return f.ugid;
}

// Returns a copy taken under the lock, so callers can walk it after the lock is released; changes
// to it do not reach the drive.
QList<DrivePart::Folder> DrivePart::folders() const
{
    auto lock = m_model.lock();
    return m_folders;
}

QList<DrivePart::File> DrivePart::files() const
{
    auto lock = m_model.lock();
    return m_files;
}

// Names need not be unique; the first folder in list order wins. The lock is held only while
// folders() makes its copy.
std::optional<DrivePart::Folder> DrivePart::folderNamed(const QString &name) const
{
    for (const Folder &f : folders())
        if (f.name == name)
            return f;
    return std::nullopt;
}

std::optional<DrivePart::File> DrivePart::fileNamed(const QString &name) const
{
    for (const File &f : files())
        if (f.name == name)
            return f;
    return std::nullopt;
}

// Folders and files draw on one counter that only goes up: a first folder is srv_folder_1 and a
// file after it srv_file_2. A deleted id is therefore not handed out again.
QString DrivePart::nextUgid(const char *kind)
{
    return QStringLiteral("srv_%1_%2").arg(QLatin1String(kind)).arg(m_nextId++);
}

bool DrivePart::folderExists(const std::optional<QString> &ugid) const
{
    // The top level counts as an existing folder, which lets callers pass a null target straight
    // through.
    if (!ugid)
        return true;
    for (const Folder &f : m_folders)
        if (f.ugid == *ugid)
            return true;
    return false;
}

// Only direct contents move: when A holds B and B holds a file, deleting A puts B at the top level
// and the file stays in B. The id must not be a reference to the folder's own field in m_folders,
// because removeIf shifts elements while it still compares against it.
void DrivePart::deleteFolderTree(const QString &ugid)
{
    // The delete dialog promises that nothing inside is lost: what the folder held moves to the top level.
    for (File &f : m_files)
        if (f.folder == ugid)
            f.folder.reset();
    for (Folder &f : m_folders)
        if (f.parent == ugid)
            f.parent.reset();
    m_folders.removeIf([&](const Folder &f) { return f.ugid == ugid; });
}

DrivePart::Response DrivePart::listFolders(const Call &) const
{
    QJsonArray list;
    for (const Folder &f : m_folders)
        list.append(folderJson(f));
    return ServerModel::ok(QJsonObject{{QStringLiteral("folders"), list}});
}

DrivePart::Response DrivePart::createFolder(const Call &call)
{
    const QJsonObject body = call.json();
    const std::optional<QString> parent = optionalText(body.value(QStringLiteral("parentFolderUgid")));
    // Checked before nextUgid runs, so a refusal neither uses up an id nor adds a folder.
    if (!folderExists(parent))
        return ServerModel::refused(404, QStringLiteral("Parent folder not found"));
    Folder f{nextUgid("folder"), body.value(QStringLiteral("folderName")).toString(),
             body.value(QStringLiteral("folderColor")).toString(), parent};
    m_folders.append(f);
    return ServerModel::ok(QJsonObject{{QStringLiteral("folder_ugid"), f.ugid}}, QStringLiteral("Folder created successfully"));
}

// A PUT changes only the fields its body names. The parent is handled first because it alone can
// be refused, and a refusal must not leave a new name or colour behind.
DrivePart::Response DrivePart::changeFolder(const Call &call)
{
    const QString id = call.segment(0);
    const auto found = std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder &f) { return f.ugid == id; });
    if (found == m_folders.end())
        return ServerModel::refused(404, QStringLiteral("Folder not found"));
    // Removing the folder invalidates the iterator found, so this branch has to return without
    // touching it again.
    if (call.request.method == QLatin1String("DELETE")) {
        deleteFolderTree(id);
        return ServerModel::ok({}, QStringLiteral("Folder deleted successfully"));
    }
    const QJsonObject body = call.json();
    // Testing for the key separates an absent parent, which leaves the folder where it is, from a
    // null one, which moves it to the top level.
    if (body.contains(QStringLiteral("parentFolderUgid"))) {
        const std::optional<QString> parent = optionalText(body.value(QStringLiteral("parentFolderUgid")));
        if (!folderExists(parent))
            return ServerModel::refused(404, QStringLiteral("Folder not found"));
        found->parent = parent;
    }
    if (body.contains(QStringLiteral("folderName")))
        found->name = body.value(QStringLiteral("folderName")).toString();
    if (body.contains(QStringLiteral("folderColor")))
        found->color = body.value(QStringLiteral("folderColor")).toString();
    return ServerModel::ok({}, QStringLiteral("Folder updated successfully"));
}

// Lists one level only. Without folderUgid in the query the files at the top level are given, not
// all files, because an unset folder equals only an unset folder.
DrivePart::Response DrivePart::listFiles(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    const std::optional<QString> folder = query.hasQueryItem(QStringLiteral("folderUgid"))
        ? std::optional<QString>(query.queryItemValue(QStringLiteral("folderUgid"), QUrl::FullyDecoded))
        : std::nullopt;
    QJsonArray list;
    for (const File &f : m_files)
        if (f.folder == folder)
            list.append(fileJson(f));
    return ServerModel::ok(QJsonObject{{QStringLiteral("files"), list}});
}

// The form fields are read before any file, so the folder applies to every file of the request
// wherever its field stands. If the field is repeated the last one counts. A request with no file
// parts succeeds with an empty list.
DrivePart::Response DrivePart::upload(const Call &call)
{
    std::optional<QString> folder;
    for (const auto &field : call.request.multipartFields())
        if (field.first == QLatin1String("folderUgid"))
            folder = field.second;
    if (!folderExists(folder))
        return ServerModel::refused(404, QStringLiteral("Folder not found"));
    QJsonArray made;
    for (const ServerModel::Request::File &part : call.request.multipartFiles()) {
        File f;
        f.ugid = nextUgid("file");
        f.name = part.filename;
        f.folder = folder;
        f.content = part.content;
        f.mimeType = part.contentType;
        f.timeUploaded = QStringLiteral("2026-03-02T10:00:00.000Z");
        m_files.append(f);
        made.append(fileJson(f));
    }
    return ServerModel::ok(QJsonObject{{QStringLiteral("files"), made}}, QStringLiteral("Files uploaded successfully"));
}

// The file is looked up before the action, so an unknown id answers "File not found" even for a
// path that does not exist, and "No such route" is reached only with a known file.
DrivePart::Response DrivePart::changeFile(const Call &call)
{
    const QString id = call.segment(0);
    const QString action = call.segment(1);
    const QString method = call.request.method;
    const auto found = std::find_if(m_files.begin(), m_files.end(), [&](const File &f) { return f.ugid == id; });
    if (found == m_files.end())
        return ServerModel::refused(404, QStringLiteral("File not found"));
    const QJsonObject body = call.json();
    if (method == QLatin1String("DELETE") && action.isEmpty()) {
        m_files.erase(found);
        return ServerModel::ok({}, QStringLiteral("File deleted successfully"));
    }
    if (method == QLatin1String("PUT") && action == QLatin1String("rename")) {
        found->name = body.value(QStringLiteral("newFilename")).toString();
        return ServerModel::ok({}, QStringLiteral("File renamed successfully"));
    }
    if (method == QLatin1String("PUT") && action == QLatin1String("move")) {
        const std::optional<QString> folder = optionalText(body.value(QStringLiteral("folderUgid")));
        // The folder is checked before the assignment, so a refused move leaves the file in place.
        // A null target passes and means the top level.
        if (!folderExists(folder))
            return ServerModel::refused(404, QStringLiteral("Folder not found"));
        found->folder = folder;
        return ServerModel::ok({}, QStringLiteral("File moved successfully"));
    }
    if (method == QLatin1String("PUT") && action == QLatin1String("content")) {
        const QList<ServerModel::Request::File> parts = call.request.multipartFiles();
        if (parts.isEmpty())
            return ServerModel::refused(400, QStringLiteral("No file"));
        // Only the first part is used, and only its bytes: the file keeps its id, name, mime type
        // and annotations.
        found->content = parts.first().content;
        return ServerModel::ok({}, QStringLiteral("Content updated successfully"));
    }
    if (method == QLatin1String("PUT") && action == QLatin1String("annotations")) {
        // The whole array is replaced, not merged. A body without an array under this key leaves
        // the file with no annotations.
        found->annotations = body.value(QStringLiteral("annotations")).toArray();
        return ServerModel::ok({}, QStringLiteral("Annotations saved successfully"));
    }
    return ServerModel::refused(404, QStringLiteral("No such route"));
}

QJsonObject DrivePart::fileJson(const File &file)
{
    // The leading :: picks the free function above; without it the method would call itself
    // without end.
    return ::fileJson(file);
}
