/*
 * Keeps the deck folders and answers the routes that edit folders and create, change or file
 * decks. The decks themselves stay in DecksPart: this part changes them through editDeck and
 * addDeck. Which deck is in which folder is held twice, in m_folderOf for counting and as
 * folder_ugid in the deck's record, and fileDeck and remove change both. Ugids and time stamps
 * come from counters instead of random values or the clock, so the same calls in the same order
 * give the same data.
 */
#include "server/model/deck_editing_part.h"

#include "server/model/decks_part.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace {

const QDateTime kEpoch = QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);

bool isText(const QJsonValue &value)
{
    return value.isString();
}

} // namespace

DeckEditingPart::DeckEditingPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/folder"), [this](const ServerModel::Call &c) { return list(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/folder"), [this](const ServerModel::Call &c) { return create(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/folder/*"), [this](const ServerModel::Call &c) { return update(c); });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/folder/*"), [this](const ServerModel::Call &c) { return remove(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/folder/box/*"), [this](const ServerModel::Call &c) { return move(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/box"), [this](const ServerModel::Call &c) { return createBox(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box"), [this](const ServerModel::Call &c) { return updateBox(c); });
}

// The counter goes up before it is used, so the first stamp is 09:01, one minute after kEpoch, and
// the second 09:02. Every stamp is later than the one before it, which keeps them usable for
// sorting. Folders and decks draw from the same counter.
QString DeckEditingPart::nextStamp()
{
    return kEpoch.addSecs(60 * ++m_stamps).toString(Qt::ISODateWithMs);
}

QString DeckEditingPart::addFolder(const QString &name, const QString &color)
{
    auto lock = m_model.lock();
    // The number only goes up, so after folder-1 is deleted the next folder still gets a new ugid
    // and can't inherit old links.
    Folder f{QStringLiteral("folder-%1").arg(m_nextFolder++), name, color, nextStamp()};
    m_folders.append(f);
    return f.ugid;
}

// Only live decks can be filed, because editDeck doesn't look among the archived ones. The folder
// isn't checked here: move does that before calling, and other callers must pass the ugid of an
// existing folder.
bool DeckEditingPart::fileDeck(const QString &boxUgid, const QString &folderUgid)
{
    auto lock = m_model.lock();
    // No folder is written as JSON null, the same form createBox and remove use, not as an empty
    // text.
    const QJsonValue value = folderUgid.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(folderUgid);
    // The record is changed first, so an unknown deck returns before m_folderOf gets an entry for
    // it.
    if (!m_decks.editDeck(boxUgid, [&](QJsonObject &record) { record.insert(QStringLiteral("folder_ugid"), value); }))
        return false;
    if (folderUgid.isEmpty())
        m_folderOf.remove(boxUgid);
    else
        m_folderOf.insert(boxUgid, folderUgid);
    return true;
}

QList<QJsonObject> DeckEditingPart::folders() const
{
    auto lock = m_model.lock();
    QList<QJsonObject> out;
    for (const Folder &f : m_folders)
        out.append(json(f));
    return out;
}

QString DeckEditingPart::lastCreatedBox() const
{
    auto lock = m_model.lock();
    return m_lastBox;
}

// The number of decks isn't stored but counted anew from m_folderOf on each call, so it needs no
// upkeep when decks move. With two decks mapped to folder-1 and one to folder-2, folder-1 gets a
// boxes_count of 2.
QJsonObject DeckEditingPart::json(const Folder &f) const
{
    qsizetype count = 0;
    for (const QString &folder : m_folderOf)
        count += folder == f.ugid ? 1 : 0;
    return QJsonObject{
        {QStringLiteral("folder_ugid"), f.ugid},     {QStringLiteral("folder_name"), f.name},
        {QStringLiteral("folder_color"), f.color},   {QStringLiteral("boxes_count"), count},
        {QStringLiteral("time_created"), f.created},
    };
}

ServerModel::Response DeckEditingPart::list(const ServerModel::Call &) const
{
    QJsonArray folders;
    // Newest first, as the server lists them.
    for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
        folders.append(json(*it));
    return ServerModel::ok(QJsonObject{{QStringLiteral("folders"), folders}});
}

ServerModel::Response DeckEditingPart::create(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const QJsonValue name = body.value(QStringLiteral("folderName"));
    const QJsonValue color = body.value(QStringLiteral("folderColor"));
    // A name of spaces alone is refused, but an accepted name is stored as sent, with its outer
    // spaces. The colour must be a text and may be empty.
    if (!isText(name) || name.toString().trimmed().isEmpty() || !isText(color))
        return ServerModel::refused(400, QStringLiteral("Folder name is required"));
    Folder f{QStringLiteral("folder-%1").arg(m_nextFolder++), name.toString(), color.toString(), nextStamp()};
    m_folders.append(f);
    return ServerModel::ok(json(f), QStringLiteral("Folder created successfully"));
}

ServerModel::Response DeckEditingPart::update(const ServerModel::Call &call)
{
    const QString ugid = call.segment(0);
    const QJsonObject body = call.json();
    const QJsonValue name = body.value(QStringLiteral("folderName"));
    const QJsonValue color = body.value(QStringLiteral("folderColor"));
    // There is no partial update: a request that changes only the colour must send the name too,
    // or it is refused.
    if (!isText(name) || name.toString().trimmed().isEmpty() || !isText(color))
        return ServerModel::refused(400, QStringLiteral("Folder name is required"));
    for (Folder &f : m_folders) {
        if (f.ugid == ugid) {
            // The ugid, the creation stamp and the place in m_folders stay, so a renamed folder
            // keeps its decks and its position in the list.
            f.name = name.toString();
            f.color = color.toString();
            return ServerModel::ok({}, QStringLiteral("Folder updated successfully"));
        }
    }
    return ServerModel::refused(404, QStringLiteral("Folder not found"));
}

ServerModel::Response DeckEditingPart::remove(const ServerModel::Call &call)
{
    const QString ugid = call.segment(0);
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (m_folders.at(i).ugid != ugid)
            continue;
        m_folders.removeAt(i);
        // Its decks stay; they only leave the folder.
        for (auto it = m_folderOf.begin(); it != m_folderOf.end();) {
            if (it.value() == ugid) {
                // Does nothing if the deck is no longer live; its entry in m_folderOf goes either
                // way.
                m_decks.editDeck(it.key(), [](QJsonObject &record) { record.insert(QStringLiteral("folder_ugid"), QJsonValue::Null); });
                // erase gives the entry after the removed one, so the iterator steps forward
                // itself only in the other branch; doing both would skip an entry.
                it = m_folderOf.erase(it);
            } else {
                ++it;
            }
        }
        return ServerModel::ok({}, QStringLiteral("Folder deleted successfully"));
    }
    return ServerModel::refused(404, QStringLiteral("Folder not found"));
}

ServerModel::Response DeckEditingPart::move(const ServerModel::Call &call)
{
    const QString box = call.segment(0);
    // The route's wildcard takes in everything after the deck's ugid, so the closing "move" has to
    // be checked here: box-new-1/move passes, box-new-1 alone gets a 404.
    if (call.segment(1) != QLatin1String("move"))
        return ServerModel::refused(404, QStringLiteral("Not found"));
    const QJsonValue folder = call.json().value(QStringLiteral("folderUgid"));
    // Taking a deck out of its folder needs an explicit null. A body without folderUgid gives an
    // undefined value, which is neither null nor text, and is refused, so a forgotten field can't
    // unfile a deck.
    if (!folder.isNull() && !isText(folder))
        return ServerModel::refused(400, QStringLiteral("folderUgid must be a text or null"));
    if (isText(folder)) {
        // An empty text ends in a 404 here, since no folder has an empty ugid. It therefore never
        // reaches fileDeck, where it would mean taking the deck out.
        const bool known = std::any_of(m_folders.cbegin(), m_folders.cend(), [&](const Folder &f) { return f.ugid == folder.toString(); });
        if (!known)
            return ServerModel::refused(404, QStringLiteral("Folder not found"));
    }
    if (!fileDeck(box, folder.isNull() ? QString() : folder.toString()))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    return ServerModel::ok({}, QStringLiteral("Box moved successfully"));
}

ServerModel::Response DeckEditingPart::createBox(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const QJsonValue title = body.value(QStringLiteral("boxTitle"));
    const QJsonValue image = body.value(QStringLiteral("boxImage"));
    const QJsonValue theme = body.value(QStringLiteral("boxTheme"));
    // Only the title must have content, and unlike a folder's name it isn't trimmed for the check,
    // so a single space passes. Image and theme may be empty but must be texts.
    if (!isText(title) || title.toString().isEmpty() || !isText(image) || !isText(theme))
        return ServerModel::refused(400, QStringLiteral("boxTitle, boxImage and boxTheme are required"));
    // Numbers and stamps are drawn only after the checks, so a refused request uses up none and
    // the next deck's ugid doesn't depend on it.
    const QString ugid = QStringLiteral("box-new-%1").arg(m_nextBox++);
    const QString stamp = nextStamp();
    // The record's "ugid" is the account that made the request; the deck's own is "box_ugid",
    // which DecksPart uses as its key. The null time_last_finish means the deck has no next test
    // yet, and the counts are 0 because it starts without cards.
    const QJsonObject record{
        {QStringLiteral("box_ugid"), ugid},
        {QStringLiteral("ugid"), call.account},
        {QStringLiteral("box_title"), title},
        {QStringLiteral("box_theme"), theme},
        {QStringLiteral("box_image"), image},
        {QStringLiteral("time_created"), stamp},
        {QStringLiteral("time_last_finish"), QJsonValue::Null},
        {QStringLiteral("last_update"), stamp},
        {QStringLiteral("position_one_cards_count"), 0},
        {QStringLiteral("total_cards_count"), 0},
        {QStringLiteral("folder_ugid"), QJsonValue::Null},
    };
    m_decks.addDeck(record, {});
    m_lastBox = ugid;
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), ugid}}, QStringLiteral("Box created successfully"));
}

ServerModel::Response DeckEditingPart::updateBox(const ServerModel::Call &call)
{
    const QJsonObject body = call.json();
    const QJsonValue ugid = body.value(QStringLiteral("boxUgid"));
    const QJsonValue title = body.value(QStringLiteral("boxTitle"));
    const QJsonValue image = body.value(QStringLiteral("boxImage"));
    if (!isText(ugid) || !isText(title) || title.toString().isEmpty() || !isText(image))
        return ServerModel::refused(400, QStringLiteral("boxUgid, boxTitle and boxImage are required"));
    // Drawn before the deck is looked up, so a request for an unknown deck also moves the counter
    // on.
    const QString stamp = nextStamp();
    // The edit runs inside the call, so capturing the locals by reference is fine. The theme isn't
    // part of this update and keeps its value.
    const bool found = m_decks.editDeck(ugid.toString(), [&](QJsonObject &record) {
        record.insert(QStringLiteral("box_title"), title);
        record.insert(QStringLiteral("box_image"), image);
        record.insert(QStringLiteral("last_update"), stamp);
    });
    if (!found)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    return ServerModel::ok({}, QStringLiteral("Box updated successfully"));
}
