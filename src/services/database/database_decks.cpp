// Decks, cards, archived decks and deck folders in the local store.
#include "services/database.h"

#include "models/json_read.h"
#include "models/record_fields.h"
#include "services/database/card_writes.h"
#include "services/database/database_sql.h"
#include "services/database/deck_rows.h"
#include "utils/iso_time.h"

#include <SQLiteCpp/Transaction.h>

using DbSql::Table;

namespace {

// An SQL table name cannot be bound as a parameter, so it is joined into the text; taking it from
// the Table enum keeps free text out of the statement. Serves both live and archived decks, newest
// first.
QList<QJsonObject> readBoxes(SQLite::Database &db, Table table)
{
    SQLite::Statement query(db, std::string("SELECT * FROM ") + DbSql::name(table) + " ORDER BY time_created DESC");
    QList<QJsonObject> out;
    while (query.executeStep())
        out.append(DeckRows::boxFromRow(DbSql::row(query)));
    return out;
}

// Opens no transaction of its own: the callers hold one, so a failure at the third of five decks
// also takes back the first two.
void writeBoxes(SQLite::Database &db, Table table, const QList<QJsonObject> &boxes)
{
    DbSql::RowWriter writer(db, table, DeckRows::boxColumns());
    for (const QJsonObject &box : boxes)
        writer.write(DeckRows::_boxRow(box));
}

// Only writes the given cards and deletes nothing; `replaceCards` clears the deck first, while
// `saveCards` relies on the other cards staying.
void writeCards(SQLite::Database &db, const QString &boxUgid, const QList<QJsonObject> &cards, const QString &now)
{
    DbSql::RowWriter writer(db, Table::card, DeckRows::cardColumns());
    for (const QJsonObject &card : cards)
        writer.write(DeckRows::_cardRow(boxUgid, card, now));
}

// The deck's stored cards replaced by `cards`; the caller holds the transaction. Cards in
// `kept` stay as they are stored (or stay gone): they were written here after the list left
// the server.
void replaceCards(SQLite::Database &db, const QString &boxUgid, const QList<QJsonObject> &cards, const QString &now,
                  const QSet<QString> &kept = {})
{
    // Nothing was written here in the meantime, so the deck's cards can be swapped outright.
    if (kept.isEmpty()) {
        DbSql::exec(db, "DELETE FROM card WHERE box_ugid = ?", {boxUgid});
        writeCards(db, boxUgid, cards, now);
        return;
    }
    // One placeholder is added per kept card. With A and B kept the text ends in "NOT IN (?, ?)"
    // and the values are the deck, A and B, in that order. `kept` may name cards of other decks;
    // they do no harm, since the statement is bound to this deck.
    QString sql = QStringLiteral("DELETE FROM card WHERE box_ugid = ? AND card_ugid NOT IN (");
    QVariantList values{boxUgid};
    for (const QString &ugid : kept) {
        // A size of 1 means that only the deck's id is in the list so far, so this is the first
        // placeholder and takes no comma.
        sql += values.size() == 1 ? QStringLiteral("?") : QStringLiteral(", ?");
        values << ugid;
    }
    DbSql::exec(db, DbSql::utf8(sql + QLatin1Char(')')), values);
    QList<QJsonObject> fresh;
    fresh.reserve(cards.size());
    // The server's copy of a kept card is dropped as well. Sparing its row from the delete is not
    // enough: writing the older copy would undo a local edit, or bring back a card that was
    // removed here.
    for (const QJsonObject &card : cards)
        if (!kept.contains(JsonRead::textOrEmpty(card.value(QStringLiteral("card_ugid")))))
            fresh.append(card);
    writeCards(db, boxUgid, fresh, now);
}

} // namespace

QCoro::Task<QList<QJsonObject>> DatabaseService::getBoxes()
{
    // Goes through `run`, not `runOrEmpty`: a failed read reaches the caller instead of looking
    // like a store without decks.
    auto job = [](SQLite::Database &db) { return readBoxes(db, Table::box); };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<QJsonObject>> DatabaseService::getBox(QString boxUgid)
{
    auto job = [boxUgid](SQLite::Database &db) -> std::optional<QJsonObject> {
        SQLite::Statement query(db, "SELECT * FROM box WHERE box_ugid = ? LIMIT 1");
        query.bind(1, DbSql::utf8(boxUgid));
        if (!query.executeStep())
            return std::nullopt;
        return DeckRows::boxFromRow(DbSql::row(query));
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::saveBoxes(QList<QJsonObject> boxes)
{
    // The job may run several times under `_withRecovery`. Leaving it before the commit rolls the
    // transaction back, so a retry starts from the rows as they were.
    auto job = [boxes](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        writeBoxes(db, Table::box, boxes);
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("saveBoxes"), std::move(job));
}

QCoro::Task<> DatabaseService::updateBox(QJsonObject box)
{
    // Only the columns named below are set, so the deck's `folder_ugid` and `time_created` stay as
    // stored. A deck that is not stored matches no row and is not added.
    auto job = [box](SQLite::Database &db) {
        const QVariantList row = DeckRows::_boxRow(box);
        const QStringList &columns = DeckRows::boxColumns();
        static const QStringList updated{
            QStringLiteral("box_title"), QStringLiteral("box_theme"), QStringLiteral("box_image"),
            QStringLiteral("time_last_finish"), QStringLiteral("last_update"), QStringLiteral("test_positions"),
            QStringLiteral("test_time_interval"), QStringLiteral("position_one_cards_count"),
            QStringLiteral("total_cards_count"), QStringLiteral("sections"), QStringLiteral("box_status"),
        };
        QStringList assignments;
        QVariantList values;
        for (const QString &c : updated) {
            assignments << c + QStringLiteral(" = ?");
            // Picks the value by the column's position, which needs `_boxRow` to give its values
            // in the order of `boxColumns`. A name added to `updated` must also be in
            // `boxColumns`, or indexOf gives -1 and the lookup is out of range.
            values << row.at(columns.indexOf(c));
        }
        // The deck's id goes last because its placeholder stands in the WHERE clause: eleven
        // assigned values, then the id as the twelfth.
        values << row.at(columns.indexOf(QStringLiteral("box_ugid")));
        DbSql::exec(db,
                    DbSql::utf8(QStringLiteral("UPDATE box SET ") + assignments.join(QStringLiteral(", "))
                                + QStringLiteral(" WHERE box_ugid = ?")),
                    values);
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteBox(QString boxUgid)
{
    auto job = [boxUgid](SQLite::Database &db) {
        DbSql::exec(db, "DELETE FROM card WHERE box_ugid = ?", {boxUgid});
        DbSql::exec(db, "DELETE FROM box WHERE box_ugid = ?", {boxUgid});
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteBoxes(QStringList boxUgids)
{
    // One commit for the whole list: if any deck fails, none of them is gone and a retry can go
    // through the list again.
    auto job = [boxUgids](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        for (const QString &boxUgid : boxUgids) {
            DbSql::exec(db, "DELETE FROM card WHERE box_ugid = ?", {boxUgid});
            DbSql::exec(db, "DELETE FROM box WHERE box_ugid = ?", {boxUgid});
        }
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("deleteBoxes"), std::move(job));
}

QCoro::Task<QList<QJsonObject>> DatabaseService::getArchivedBoxes()
{
    auto job = [](SQLite::Database &db) { return readBoxes(db, Table::archived_box); };
    // An unreadable archive is logged and comes back as an empty list, so an empty answer does not
    // prove that nothing is archived.
    co_return co_await runOrEmpty("getArchivedBoxes", std::move(job));
}

QCoro::Task<> DatabaseService::replaceArchivedBoxes(QList<QJsonObject> boxes)
{
    auto job = [boxes](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Deleting inside the transaction keeps the old archive if a later write fails. An empty
        // `boxes` simply leaves the table empty.
        db.exec("DELETE FROM archived_box");
        writeBoxes(db, Table::archived_box, boxes);
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("replaceArchivedBoxes"), std::move(job));
}

QCoro::Task<QList<QJsonObject>> DatabaseService::getCardsForBox(QString boxUgid)
{
    auto job = [boxUgid](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT * FROM card WHERE box_ugid = ? ORDER BY card_position ASC");
        query.bind(1, DbSql::utf8(boxUgid));
        return DbSql::records(query, DeckRows::cardTable());
    };
    co_return co_await run(std::move(job));
}

quint64 DatabaseService::cardWriteMark()
{
    return CardWrites::mark();
}

QSet<QString> DatabaseService::cardWritesSince(quint64 mark)
{
    return CardWrites::since(mark);
}

QCoro::Task<> DatabaseService::replaceCardsForBox(QString boxUgid, QList<QJsonObject> cards, std::optional<quint64> keepWrittenAfter)
{
    // Taken once, before the job is queued, so that the cards of one list, and any retry, are
    // handed the same time.
    const QString now = IsoTime::localNow();
    // Say the mark was 7 and card C was then edited with stamp 8: since(7) gives C, so its row
    // survives while the rest of the deck is replaced. Without a mark, or with no write after it,
    // the set is empty and the whole deck is replaced.
    auto job = [boxUgid, cards, now, keepWrittenAfter](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Read as the job runs: every write queued before it has run by then.
        replaceCards(db, boxUgid, cards, now, keepWrittenAfter ? CardWrites::since(*keepWrittenAfter) : QSet<QString>());
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("replaceCardsForBox"), std::move(job));
}

QCoro::Task<> DatabaseService::saveBoxWithCards(QJsonObject box, QList<QJsonObject> cards, std::optional<quint64> keepWrittenAfter)
{
    const QString now = IsoTime::localNow();
    // The kept cards are looked up inside the job, not captured beforehand, so each retry asks
    // again and also spares a card edited during the wait between attempts.
    auto job = [box, cards, now, keepWrittenAfter](SQLite::Database &db) {
        const QString boxUgid = JsonRead::textOrEmpty(box.value(QStringLiteral("box_ugid")));
        SQLite::Transaction transaction(db);
        replaceCards(db, boxUgid, cards, now, keepWrittenAfter ? CardWrites::since(*keepWrittenAfter) : QSet<QString>());
        writeBoxes(db, Table::box, QList<QJsonObject>{box});
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("saveBoxWithCards"), std::move(job));
}

QCoro::Task<> DatabaseService::saveCards(QString boxUgid, QList<QJsonObject> cards)
{
    const QString now = IsoTime::localNow();
    auto job = [boxUgid, cards, now](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Nothing is deleted first, so cards of the deck that are not in the list stay stored.
        writeCards(db, boxUgid, cards, now);
        transaction.commit();
        // Stamped only after the commit: an attempt that was rolled back must not make a later
        // refresh hold back the server's copy. It is still done within the job, so a refresh
        // queued behind it sees the stamps.
        for (const QJsonObject &card : cards)
            CardWrites::note(JsonRead::textOrEmpty(card.value(QStringLiteral("card_ugid"))));
    };
    co_await _withRecovery(QStringLiteral("saveCards"), std::move(job));
}

QCoro::Task<> DatabaseService::updateCardContent(QString cardUgid, QString cardTop, QString cardBottom)
{
    const QString now = IsoTime::localNow();
    auto job = [=](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE card SET card_top = ?, card_bottom = ?, last_update = ? WHERE card_ugid = ?",
                    {cardTop, cardBottom, now, cardUgid});
        // Reached only if the update did not throw. From here on, a refresh whose mark is older
        // keeps this text instead of the server's.
        CardWrites::note(cardUgid);
    };
    // Run once, without the busy retries of `_withRecovery`; a failure goes straight to the
    // caller.
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::updateCardColor(QString cardUgid, QStringList colors)
{
    const QString now = IsoTime::localNow();
    auto job = [=](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE card SET card_color = ?, last_update = ? WHERE card_ugid = ?",
                    {DeckRows::colorColumn(colors), now, cardUgid});
        // A colour change counts as a write to the card as a whole: a refresh begun earlier keeps
        // the full stored row, not just its colours.
        CardWrites::note(cardUgid);
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteCard(QString cardUgid)
{
    auto job = [cardUgid](SQLite::Database &db) {
        DbSql::exec(db, "DELETE FROM card WHERE card_ugid = ?", {cardUgid});
        // The stamp outlives the row. A server list asked for before the removal may still hold
        // this card, and the stamp is what makes `replaceCards` leave it out.
        CardWrites::note(cardUgid);
    };
    co_await run(std::move(job));
}

QCoro::Task<qint64> DatabaseService::countCardsWithPositionGreaterThanOne()
{
    // Positions 1, 1, 2 and 5 give 2. The return type is spelled out because the two returns
    // differ in type and could not be deduced. A failed read also gives 0, through `runOrEmpty`.
    auto job = [](SQLite::Database &db) -> qint64 {
        SQLite::Statement query(db, "SELECT COUNT(*) as count FROM card WHERE card_position > 1");
        if (!query.executeStep() || query.getColumn("count").isNull())
            return 0;
        return query.getColumn("count").getInt64();
    };
    co_return co_await runOrEmpty("countCardsWithPositionGreaterThanOne", std::move(job));
}

QCoro::Task<QList<Folder>> DatabaseService::getDeckFolders()
{
    auto job = [](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT * FROM folder ORDER BY time_created DESC");
        QList<Folder> out;
        while (query.executeStep())
            out.append(Folder::fromDb(DbSql::row(query)));
        return out;
    };
    co_return co_await runOrEmpty("getDeckFolders", std::move(job));
}

QCoro::Task<> DatabaseService::replaceDeckFolders(QList<Folder> folders)
{
    auto job = [folders](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        db.exec("DELETE FROM folder");
        // `first` needs a non-empty list; with no folders the cleared table is the whole result.
        if (!folders.isEmpty()) {
            // The columns come from the first folder alone, so `toDb` must give the same keys for
            // each folder, even where a value is unset.
            DbSql::RowWriter writer(db, Table::folder, folders.first().toDb().keys());
            for (const Folder &f : folders)
                writer.write(f.toDb());
        }
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("replaceDeckFolders"), std::move(job));
}

QCoro::Task<> DatabaseService::deleteDeckFolder(QString folderUgid)
{
    auto job = [folderUgid](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        DbSql::exec(db, "DELETE FROM folder WHERE folder_ugid = ?", {folderUgid});
        // Without this step the decks would go on naming a folder that no longer exists. The decks
        // themselves and their cards stay.
        DbSql::exec(db, "UPDATE box SET folder_ugid = NULL WHERE folder_ugid = ?", {folderUgid});
        transaction.commit();
    };
    co_await _withRecovery(QStringLiteral("deleteDeckFolder"), std::move(job));
}

QCoro::Task<> DatabaseService::updateBoxFolderUgid(QString boxUgid, std::optional<QString> folderUgid)
{
    // A single statement applies wholly or not at all, so no transaction is opened, and a retry
    // sets the same value again.
    auto job = [boxUgid, folderUgid](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE box SET folder_ugid = ? WHERE box_ugid = ?",
                    {RecordFields::Rules::OptionalText::toColumn(folderUgid), boxUgid});
    };
    co_await _withRecovery(QStringLiteral("updateBoxFolderUgid"), std::move(job));
}
