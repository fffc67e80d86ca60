/*
 * Answers HTTP requests from decks, folders and files kept in memory, so that what a client sent
 * can be read back as state. The constructor routes requests on the fake server to handle(), which
 * checks the token, picks a fault, and either fails the request or passes it through apply() to
 * study() or drive(). Test code calls the public methods on its own thread while requests come in
 * on the server's, so both sides lock m_mutex. The helpers from faultFor() on, except failure(),
 * expect that lock to be held already, and it is not recursive.
 */
#include "support/server_model.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

using Response = FakeServer::Response;

// Leaves the "data" key out when there is nothing to send, so ok({}, text) yields a body with only
// a message. An object holding an empty list is not itself empty, so {"folders": []} is still
// sent.
Response ok(QJsonObject data = {}, const QString &message = QStringLiteral("Success"))
{
    QJsonObject body{{QStringLiteral("message"), message}};
    if (!data.isEmpty())
        body.insert(QStringLiteral("data"), data);
    return Response::json(body);
}

// Unlike ok(), this sends "data" even when the list is empty, so the client gets [] and not a
// missing key.
Response okList(const QJsonArray &data)
{
    return Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), data}});
}

Response refused(int status, const QString &message)
{
    return Response::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

// A missing key, a JSON null and a non-string value all become nullopt, which the drive code reads
// as the top level.
std::optional<QString> optionalText(const QJsonValue &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Undoes percent encoding in one path segment: "a%20b" becomes "a b". A plus sign stays a plus
// sign.
QString decoded(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

} // namespace

ServerModel::ServerModel(FakeServer &server)
    : m_link(std::make_shared<Link>())
{
    m_link->model = this;
    // The handler holds its own shared_ptr to the link, not a bare pointer to the model, so the
    // link outlives the model for as long as the server keeps the handler.
    const FakeServer::Handler handler = [link = m_link](const Request &r) {
        // Held until handle() returns. Requests are therefore handled one at a time, and the
        // destructor cannot finish in the middle of one. The order is link mutex first, then
        // m_mutex; taking them the other way round could deadlock.
        std::lock_guard lock(link->mutex);
        if (!link->model)
            return refused(503, QStringLiteral("Server model gone"));
        return link->model->handle(r);
    };
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        server.on(QString::fromLatin1(method), QStringLiteral("/v1/*"), handler);
    // This fixed reply does not go through the model, so it needs no token, meets no faults and
    // works after the model is gone.
    server.on(QStringLiteral("GET"), QStringLiteral("/"), Response::text("ok", 200));
}

// Waits for a request being handled, then clears the pointer; requests after that get the 503 from
// the handler.
ServerModel::~ServerModel()
{
    std::lock_guard lock(m_link->mutex);
    m_link->model = nullptr;
}

// Adding a ugid a second time replaces the deck, along with its answers, events and finish state.
// At the start all the cards are open.
void ServerModel::addDeck(const QString &ugid, const QStringList &cards)
{
    std::lock_guard lock(m_mutex);
    Deck d;
    d.cards = cards;
    d.open = QSet<QString>(cards.begin(), cards.end());
    m_decks.insert(ugid, d);
}

// Changes the deck as an answer request would, but adds nothing to applied(). An unknown deck is
// created here with no cards, whereas study() refuses one with 404.
void ServerModel::seedAnswer(const QString &deck, const QString &card)
{
    std::lock_guard lock(m_mutex);
    Deck &d = m_decks[deck];
    d.answers.append(Answer{card, QStringLiteral("know"), false});
    d.events << QStringLiteral("answer:") + card;
    d.open.remove(card);
}

QString ServerModel::addFolder(const QString &name, std::optional<QString> parent)
{
    std::lock_guard lock(m_mutex);
    // Folders and files draw on one counter, so a folder added first is srv_folder_1 and a file
    // added next is srv_file_2. The parent is stored without checking that it exists.
    const QString ugid = QStringLiteral("srv_folder_") + QString::number(m_nextId++);
    m_folders.append(Folder{ugid, name, QStringLiteral("#6366f1"), parent});
    return ugid;
}

QString ServerModel::addFile(const QString &name, const QByteArray &content, std::optional<QString> folder)
{
    std::lock_guard lock(m_mutex);
    File f;
    f.ugid = QStringLiteral("srv_file_") + QString::number(m_nextId++);
    f.name = name;
    f.folder = folder;
    f.content = content;
    f.timeUploaded = QStringLiteral("2026-03-01T08:00:00.000Z");
    m_files.append(f);
    return f.ugid;
}

// Entries queue up behind earlier ones, and faultFor() uses the first that matches.
void ServerModel::failNext(const QString &method, const QString &pathPrefix, Fault fault, int count)
{
    std::lock_guard lock(m_mutex);
    m_scripted.append(Scripted{method, pathPrefix, fault, count});
}

// Seeding again restarts the sequence of draws. With an empty `kinds` no random fault is injected,
// whatever the rate.
void ServerModel::setRandomFaults(quint32 seed, double rate, QList<Fault> kinds)
{
    std::lock_guard lock(m_mutex);
    m_random.emplace(seed);
    m_rate = rate;
    m_kinds = std::move(kinds);
}

// Stops scripted and random faults, but keeps the count in faultsInjected() and the delays that
// were set.
void ServerModel::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_scripted.clear();
    m_random.reset();
}

void ServerModel::setRetryAfterSeconds(int seconds)
{
    std::lock_guard lock(m_mutex);
    m_retryAfter = seconds;
}

void ServerModel::setTimeoutDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_timeoutDelayMs = ms;
}

void ServerModel::setSlowDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_slowDelayMs = ms;
}

QMap<QString, ServerModel::Deck> ServerModel::decks() const
{
    std::lock_guard lock(m_mutex);
    return m_decks;
}

// An unknown ugid gives a default Deck and, unlike operator[], does not add one to the map.
ServerModel::Deck ServerModel::deck(const QString &ugid) const
{
    std::lock_guard lock(m_mutex);
    return m_decks.value(ugid);
}

QList<ServerModel::Folder> ServerModel::folders() const
{
    std::lock_guard lock(m_mutex);
    return m_folders;
}

QList<ServerModel::File> ServerModel::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

// Searches a copy, because folders() takes the lock itself; holding m_mutex around this call would
// deadlock. Among folders with the same name, the one added first wins.
std::optional<ServerModel::Folder> ServerModel::folderNamed(const QString &name) const
{
    for (const Folder &f : folders())
        if (f.name == name)
            return f;
    return std::nullopt;
}

std::optional<ServerModel::File> ServerModel::fileNamed(const QString &name) const
{
    for (const File &f : files())
        if (f.name == name)
            return f;
    return std::nullopt;
}

QStringList ServerModel::applied() const
{
    std::lock_guard lock(m_mutex);
    return m_applied;
}

int ServerModel::faultsInjected() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

Response ServerModel::handle(const Request &request)
{
    // Like the real server, nothing is done for a request that carries no session token.
    const QString authorization = request.header(QStringLiteral("Authorization"));
    // This comes before faultFor(), so a request without a token does not use up a scripted fault.
    // "Bearer " is 7 characters long, hence mid(7), and a token made up only of spaces is refused
    // too.
    if (!authorization.startsWith(QLatin1String("Bearer ")) || authorization.mid(7).trimmed().isEmpty())
        return refused(400, QStringLiteral("No token provided!"));
    Fault fault;
    int delay;
    int slow;
    {
        // Picks the fault and copies the delays under the lock, then lets go, because failure()
        // and the later apply() step lock m_mutex again. Faults are counted here, including those
        // whose request is still applied.
        std::lock_guard lock(m_mutex);
        fault = faultFor(request);
        delay = m_timeoutDelayMs;
        slow = m_slowDelayMs;
        if (fault != Fault::none)
            ++m_faults;
    }
    // The request is not applied. The wait is handed over as delayMs in the reply, so no lock is
    // held while it runs.
    if (fault == Fault::timeoutBeforeApply) {
        Response late = refused(504, QStringLiteral("Too late"));
        late.delayMs = delay;
        return late;
    }
    // The two faults let through here need the request applied first; the others end with an error
    // reply or a closed connection and leave the state unchanged.
    if (fault != Fault::none && fault != Fault::replyLostAfterApply && fault != Fault::slowReply)
        return failure(fault);
    Response answer;
    {
        std::lock_guard lock(m_mutex);
        answer = apply(request);
    }
    // By now the state has changed and the request is listed in applied(), unless it was refused.
    // A client that retries sends it a second time, which shows up as a duplicate answer, for
    // example.
    if (fault == Fault::replyLostAfterApply)
        return Response::dropped();
    if (fault == Fault::slowReply)
        answer.delayMs = slow;
    return answer;
}

// Scripted faults go before random ones. An entry with count 2 goes from 2 to 1 on the first match
// and is removed at 0 on the second. A scripted Fault::none lets its requests through and also
// shields them from random faults.
ServerModel::Fault ServerModel::faultFor(const Request &request)
{
    for (qsizetype i = 0; i < m_scripted.size(); ++i) {
        Scripted &s = m_scripted[i];
        if (s.method.compare(request.method, Qt::CaseInsensitive) != 0 || !request.path.startsWith(s.prefix))
            continue;
        // Copied out because removeAt() below leaves `s` dangling.
        const Fault fault = s.fault;
        if (--s.remaining <= 0)
            m_scripted.removeAt(i);
        return fault;
    }
    if (m_random && !m_kinds.isEmpty()) {
        std::uniform_real_distribution<double> chance(0, 1);
        // The draw lies in [0, 1), so a rate of 0 gives no faults, 1 gives one for each request
        // that gets here, and 0.25 about one in four. Draws follow arrival order, so a seed
        // repeats a run only if the requests come in the same order.
        if (chance(*m_random) < m_rate) {
            std::uniform_int_distribution<qsizetype> pick(0, m_kinds.size() - 1);
            return m_kinds.at(pick(*m_random));
        }
    }
    return Fault::none;
}

// Turns a fault that is not applied into its reply. It locks m_mutex itself to read the
// Retry-After value, so it must be called without the lock.
Response ServerModel::failure(Fault fault) const
{
    Response r;
    switch (fault) {
    case Fault::serverError: return refused(503, QStringLiteral("Service unavailable"));
    case Fault::requestTimeout:
    case Fault::tooManyRequests: {
        r = refused(fault == Fault::requestTimeout ? 408 : 429, QStringLiteral("Slow down"));
        std::lock_guard lock(m_mutex);
        r.headers.append({QStringLiteral("Retry-After"), QString::number(m_retryAfter)});
        return r;
    }
    case Fault::noToken: return refused(400, QStringLiteral("No token provided!"));
    case Fault::wrongToken: return refused(400, QStringLiteral("Provided token is not correct!"));
    case Fault::inactiveDevice: return refused(400, QStringLiteral("Device is not active!"));
    case Fault::unauthorized: return refused(401, QStringLiteral("Unauthorized"));
    case Fault::dropped: return Response::dropped();
    case Fault::notFound: return refused(404, QStringLiteral("Not found"));
    case Fault::badRequest: return refused(400, QStringLiteral("Bad request"));
    // Covers the values handle() deals with itself, such as slowReply; they would end in the 500
    // below.
    default: break;
    }
    return refused(500, QStringLiteral("Unexpected fault"));
}

Response ServerModel::apply(const Request &request)
{
    Response r = request.path.startsWith(QLatin1String("/v1/file-folder")) ? drive(request) : study(request);
    // Only replies below 400 are recorded, so a 404 for an unknown deck leaves no entry. An entry
    // looks like "PUT /v1/test/finish".
    if (r.status < 400)
        m_applied << request.method + QLatin1Char(' ') + request.path;
    return r;
}

Response ServerModel::study(const Request &request)
{
    const QString path = request.path;
    const QJsonObject body = request.json();
    if (request.method == QLatin1String("PUT") && path.startsWith(QLatin1String("/v1/test/card/"))) {
        // The rest of the path is the answer given: /v1/test/card/know is stored with op "know".
        const QString op = path.mid(QStringLiteral("/v1/test/card/").size());
        const QString box = body.value(QStringLiteral("boxUgid")).toString();
        // Checked before operator[], which would otherwise create the missing deck.
        if (!m_decks.contains(box))
            return refused(404, QStringLiteral("Box not found!"));
        Deck &d = m_decks[box];
        const QString card = body.value(QStringLiteral("cardUgid")).toString();
        // Each answer is appended, even for a card already answered, so a request sent twice can
        // be seen in the state. The removal from `open` has no effect the second time.
        d.answers.append(Answer{card, op, body.value(QStringLiteral("isNight")).toBool()});
        d.events << QStringLiteral("answer:") + card;
        d.open.remove(card);
        return ok();
    }
    if (request.method == QLatin1String("PUT") && path == QLatin1String("/v1/test/finish")) {
        const QString box = body.value(QStringLiteral("boxUgid")).toString();
        if (!m_decks.contains(box))
            return refused(404, QStringLiteral("Box not found!"));
        Deck &d = m_decks[box];
        d.finishes += 1;
        d.finished = true;
        d.events << QStringLiteral("finish");
        // A made-up clock that moves on one second per finish and is shared by all decks: the
        // first finish is stamped 10:00:01, the next 10:00:02, whichever deck it belongs to.
        d.timeLastFinish = QStringLiteral("2026-03-02T10:00:%1.000Z").arg(++m_clockTicks, 2, 10, QLatin1Char('0'));
        d.open.clear();
        // The count is the number of answers received so far, duplicates included, since a finish
        // does not clear them.
        const QJsonArray report{QJsonObject{{QStringLiteral("countCarryTempOne"), d.answers.size()},
                                            {QStringLiteral("countPositionOne"), 0}}};
        return okList(report);
    }
    if (request.method == QLatin1String("GET") && path == QLatin1String("/v1/box/list/all")) {
        QJsonArray list;
        for (auto it = m_decks.cbegin(); it != m_decks.cend(); ++it) {
            const Deck &d = it.value();
            // A deck with at least one answer and no finish shows "Continue"; an untouched or a
            // finished one shows "Start". The list comes out sorted by ugid, the key order of
            // QMap.
            const bool running = !d.finished && !d.answers.isEmpty();
            list.append(QJsonObject{
                {QStringLiteral("box_ugid"), it.key()},
                {QStringLiteral("boxStatus"), QJsonObject{{QStringLiteral("mainButtonLevel"),
                                                           running ? QStringLiteral("Continue") : QStringLiteral("Start")}}},
                {QStringLiteral("time_last_finish"),
                 d.timeLastFinish.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(d.timeLastFinish)},
            });
        }
        return okList(list);
    }
    if (request.method == QLatin1String("GET") && path.startsWith(QLatin1String("/v1/test/start/"))) {
        const QString box = decoded(path.mid(QStringLiteral("/v1/test/start/").size()));
        if (!m_decks.contains(box))
            return refused(404, QStringLiteral("Box not found!"));
        QJsonArray list;
        const Deck &d = m_decks[box];
        // Walks `cards` and not `open`, because a QSet has no fixed order. With cards a, b, c and
        // b answered, the reply lists a, c. Nothing is changed, so asking twice gives the same
        // list, and after a finish it is empty.
        for (const QString &card : d.cards)
            if (d.open.contains(card))
                list.append(QJsonObject{{QStringLiteral("card_ugid"), card}});
        return okList(list);
    }
    return refused(404, QStringLiteral("No such route"));
}

QJsonObject ServerModel::folderJson(const Folder &f) const
{
    return QJsonObject{
        {QStringLiteral("folder_ugid"), f.ugid},
        {QStringLiteral("folder_name"), f.name},
        {QStringLiteral("folder_color"), f.color},
        {QStringLiteral("parent_folder_ugid"), f.parent ? QJsonValue(*f.parent) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("time_created"), QStringLiteral("2026-03-01T08:00:00.000Z")},
    };
}

// Size and type are derived, not stored: "Notes.PDF" gives "pdf", and a name without a dot gives
// the whole name in lower case. A file at the top level has a null folder.
QJsonObject ServerModel::fileJson(const File &f) const
{
    return QJsonObject{
        {QStringLiteral("file_ugid"), f.ugid},
        {QStringLiteral("original_filename"), f.name},
        {QStringLiteral("file_size_bytes"), f.content.size()},
        {QStringLiteral("file_type"), f.name.section(u'.', -1).toLower()},
        {QStringLiteral("mime_type"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("time_uploaded"), f.timeUploaded},
        {QStringLiteral("source"), f.source},
        {QStringLiteral("folder_ugid"), f.folder ? QJsonValue(*f.folder) : QJsonValue(QJsonValue::Null)},
    };
}

// No ugid means the top level, which always exists.
bool ServerModel::folderExists(const std::optional<QString> &ugid) const
{
    if (!ugid)
        return true;
    for (const Folder &f : m_folders)
        if (f.ugid == *ugid)
            return true;
    return false;
}

// Removes the files in the folder, then its subfolders with their contents, then the folder
// itself. Items at the top level hold nullopt, which is not equal to any ugid, so they are left
// alone.
void ServerModel::deleteFolderTree(const QString &ugid)
{
    // Runs backwards so that a removal does not shift the entries still to be looked at.
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (m_files.at(i).folder == ugid)
            m_files.removeAt(i);
    // The child ugids are collected first, because the recursive calls remove entries from
    // m_folders and would upset a loop over it.
    QStringList children;
    for (const Folder &f : m_folders)
        if (f.parent == ugid)
            children << f.ugid;
    for (const QString &child : children)
        deleteFolderTree(child);
    for (qsizetype i = m_folders.size() - 1; i >= 0; --i)
        if (m_folders.at(i).ugid == ugid)
            m_folders.removeAt(i);
}

// Goes from exact paths to prefixes, and the order matters: the last block takes whatever follows
// /v1/file-folder/ as a folder id, so the file routes have to be tried before it. A file request
// with no matching action falls through to that block and ends in its 404.
Response ServerModel::drive(const Request &request)
{
    const QString path = request.path;
    const QString method = request.method;
    const QJsonObject body = request.json();
    const QString filesRoot = QStringLiteral("/v1/file-folder/files");

    if (path == QLatin1String("/v1/file-folder")) {
        if (method == QLatin1String("GET")) {
            QJsonArray list;
            for (const Folder &f : m_folders)
                list.append(folderJson(f));
            return ok(QJsonObject{{QStringLiteral("folders"), list}});
        }
        if (method == QLatin1String("POST")) {
            const std::optional<QString> parent = optionalText(body.value(QStringLiteral("parentFolderUgid")));
            if (!folderExists(parent))
                return refused(404, QStringLiteral("Parent folder not found"));
            Folder f{QStringLiteral("srv_folder_") + QString::number(m_nextId++), body.value(QStringLiteral("folderName")).toString(),
                     body.value(QStringLiteral("folderColor")).toString(), parent};
            m_folders.append(f);
            return ok(QJsonObject{{QStringLiteral("folder_ugid"), f.ugid}}, QStringLiteral("Folder created successfully"));
        }
    }
    if (path == filesRoot) {
        if (method == QLatin1String("GET")) {
            const QUrlQuery query(request.query);
            // Without the parameter the filter is nullopt, which matches the files at the top
            // level only, not all files.
            const std::optional<QString> folder = query.hasQueryItem(QStringLiteral("folderUgid"))
                ? std::optional<QString>(query.queryItemValue(QStringLiteral("folderUgid"), QUrl::FullyDecoded))
                : std::nullopt;
            QJsonArray list;
            for (const File &f : m_files)
                if (f.folder == folder)
                    list.append(fileJson(f));
            return ok(QJsonObject{{QStringLiteral("files"), list}});
        }
        if (method == QLatin1String("POST")) {
            std::optional<QString> folder;
            // If the field is sent more than once, the last one counts; if it is absent, the files
            // go to the top level. The folder is checked before the loop that stores files, so a
            // refused upload leaves none behind.
            for (const auto &field : request.multipartFields())
                if (field.first == QLatin1String("folderUgid"))
                    folder = field.second;
            if (!folderExists(folder))
                return refused(404, QStringLiteral("Folder not found"));
            QJsonArray made;
            for (const Request::File &part : request.multipartFiles()) {
                File f;
                f.ugid = QStringLiteral("srv_file_") + QString::number(m_nextId++);
                f.name = part.filename;
                f.folder = folder;
                f.content = part.content;
                f.timeUploaded = QStringLiteral("2026-03-02T10:00:00.000Z");
                m_files.append(f);
                made.append(fileJson(f));
            }
            return ok(QJsonObject{{QStringLiteral("files"), made}}, QStringLiteral("Files uploaded successfully"));
        }
    }
    if (path.startsWith(filesRoot + QLatin1Char('/'))) {
        // Splits "srv_file_2/rename" into id and action. The id is decoded after the split, so an
        // escaped slash in it does not add a part. value(1) gives an empty string when there is no
        // action, which is how a plain DELETE is recognised.
        const QStringList parts = path.mid(filesRoot.size() + 1).split(u'/');
        const QString id = decoded(parts.value(0));
        const QString action = parts.value(1);
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_files.size(); ++i)
            if (m_files.at(i).ugid == id)
                index = i;
        if (index < 0)
            return refused(404, QStringLiteral("File not found"));
        // This reference holds only while m_files keeps its shape, so the DELETE branch returns
        // right after removing the entry.
        File &f = m_files[index];
        if (method == QLatin1String("DELETE") && action.isEmpty()) {
            m_files.removeAt(index);
            return ok({}, QStringLiteral("File deleted successfully"));
        }
        if (method == QLatin1String("PUT") && action == QLatin1String("rename")) {
            f.name = body.value(QStringLiteral("newFilename")).toString();
            return ok({}, QStringLiteral("File renamed successfully"));
        }
        if (method == QLatin1String("PUT") && action == QLatin1String("move")) {
            // A null or missing folderUgid moves the file to the top level.
            const std::optional<QString> folder = optionalText(body.value(QStringLiteral("folderUgid")));
            if (!folderExists(folder))
                return refused(404, QStringLiteral("Folder not found"));
            f.folder = folder;
            return ok({}, QStringLiteral("File moved successfully"));
        }
        if (method == QLatin1String("PUT") && action == QLatin1String("content")) {
            const QList<Request::File> parts = request.multipartFiles();
            if (parts.isEmpty())
                return refused(400, QStringLiteral("No file"));
            // Only the first uploaded part is used. The file keeps its ugid, name and folder.
            f.content = parts.first().content;
            return ok({}, QStringLiteral("Content updated successfully"));
        }
        if (method == QLatin1String("PUT") && action == QLatin1String("annotations")) {
            // Replaces the whole list; a body without an array clears it.
            f.annotations = body.value(QStringLiteral("annotations")).toArray();
            return ok({}, QStringLiteral("Annotations saved successfully"));
        }
    }
    if (path.startsWith(QLatin1String("/v1/file-folder/"))) {
        const QString id = decoded(path.mid(QStringLiteral("/v1/file-folder/").size()));
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_folders.size(); ++i)
            if (m_folders.at(i).ugid == id)
                index = i;
        if (index < 0)
            return refused(404, QStringLiteral("Folder not found"));
        if (method == QLatin1String("DELETE")) {
            deleteFolderTree(id);
            return ok({}, QStringLiteral("Folder deleted successfully"));
        }
        if (method == QLatin1String("PUT")) {
            Folder &f = m_folders[index];
            // contains() tells an absent key, which leaves the parent as it is, from a null one,
            // which moves the folder to the top level. An unknown parent is refused before any
            // field is written, so a 404 here leaves the folder unchanged.
            if (body.contains(QStringLiteral("parentFolderUgid"))) {
                const std::optional<QString> parent = optionalText(body.value(QStringLiteral("parentFolderUgid")));
                if (!folderExists(parent))
                    return refused(404, QStringLiteral("Folder not found"));
                f.parent = parent;
            }
            if (body.contains(QStringLiteral("folderName")))
                f.name = body.value(QStringLiteral("folderName")).toString();
            if (body.contains(QStringLiteral("folderColor")))
                f.color = body.value(QStringLiteral("folderColor")).toString();
            return ok({}, QStringLiteral("Folder updated successfully"));
        }
    }
    return refused(404, QStringLiteral("No such route"));
}
