/*
 * Checks how deck and card records are turned into table rows and back, and how saving, replacing,
 * updating and deleting treat the rows around them. Records go in through the database service as
 * JSON objects; the tests then look at the raw row with SQL, at the record the service reads back,
 * or at both. Where the service itself could not store a bad value, the SQL puts it there
 * directly. A fake clock keeps the time stamps exact, so they can be compared as text.
 */
#include "services/database.h"

#include "services/database/deck_rows.h"
#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

// The time the fake clock shows in tests that don't set it, in the form the tables store: ISO with
// milliseconds and no zone.
const QString kNow = QStringLiteral("2026-03-02T09:00:00.000");

// Builds a small valid deck record. The creation time is left out when empty, so the key is absent
// rather than blank.
QJsonObject deck(const QString &id, int number, const QString &created = QString())
{
    QJsonObject d{{"id", number}, {"box_ugid", id}, {"box_title", "Deck " + id}, {"box_image", "img"}};
    if (!created.isEmpty())
        d.insert("time_created", created);
    return d;
}

// Reads the raw row past the service's own mapping. An empty DbRow means no match, which the
// deletion checks rely on. The arguments go into the SQL text as they are, so an id must not
// contain a quote.
DbRow storedRow(const QString &table, const QString &key, const QString &id)
{
    const QList<DbRow> rows = query(QStringLiteral("SELECT * FROM %1 WHERE %2 = '%3'").arg(table, key, id));
    return rows.isEmpty() ? DbRow() : rows.first();
}

// Searches the full deck list for one identifier, so the record has passed through the same
// mapping as a normal read. A deck that isn't there gives an empty object.
QJsonObject readBack(const QString &id)
{
    for (const QJsonObject &d : runTask(DatabaseService::instance().getBoxes()))
        if (d.value("box_ugid").toString() == id)
            return d;
    return {};
}

// Makes a JSON value printable for failure messages; lists and objects need their own branches
// because a variant holding them has no text form.
QString json(const QJsonValue &v)
{
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// GoogleTest builds a new fixture for each test, so a clock moved by one test doesn't carry over
// to the next.
class DeckTablesTest : public ::testing::Test
{
protected:
    FakeClock clock;
};

TEST_F(DeckTablesTest, DeckRecordsMapTolerantlyToRowsAndBack)
{
    struct Case {
        const char *name;
        QJsonObject extra;      // merged into a plain deck record
        QStringList remove;     // keys taken out of it
        const char *column;     // the row's column
        QVariant stored;        // what the column holds (null QVariant: NULL)
        const char *key;        // the key read back
        QJsonValue readValue;   // what the record read back holds
    };
    // Counts accept whole numbers, also as text ("12" gives 12), while 12.5 and "many" fall back
    // to 0. Missing lists and objects are stored as "[]" and "{}", and numbers in text columns
    // become text. The status is the odd one out: its column is box_status but its record key is
    // boxStatus.
    const QList<Case> cases{
        {"CountAsText", {{"total_cards_count", "12"}}, {}, "total_cards_count", 12, "total_cards_count", 12},
        {"CountFractional", {{"total_cards_count", 12.5}}, {}, "total_cards_count", 0, "total_cards_count", 0},
        {"CountAbsent", {}, {}, "total_cards_count", 0, "total_cards_count", 0},
        {"CountGarbageText", {{"position_one_cards_count", "many"}}, {}, "position_one_cards_count", 0,
         "position_one_cards_count", 0},
        {"SectionsAbsent", {}, {}, "sections", "{}", "sections", QJsonObject()},
        {"PositionsAbsent", {}, {}, "test_positions", "[]", "test_positions", QJsonArray()},
        {"StatusAbsent", {}, {}, "box_status", "{}", "boxStatus", QJsonObject()},
        {"StatusCamelCaseKey", {{"boxStatus", QJsonObject{{"state", "new"}}}}, {}, "box_status", "{\"state\":\"new\"}",
         "boxStatus", QJsonObject{{"state", "new"}}},
        {"PositionsList", {{"test_positions", QJsonArray{1, 2}}}, {}, "test_positions", "[1,2]", "test_positions",
         QJsonArray{1, 2}},
        {"FolderAbsent", {}, {}, "folder_ugid", QVariant(), "folder_ugid", QJsonValue(QJsonValue::Null)},
        {"FolderGiven", {{"folder_ugid", "f1"}}, {}, "folder_ugid", "f1", "folder_ugid", "f1"},
        {"NumberAsTitle", {{"box_title", 42}}, {}, "box_title", "42", "box_title", "42"},
        {"TextAbsent", {}, {"box_image"}, "box_image", "", "box_image", ""},
        {"IntervalNumber", {{"test_time_interval", 3}}, {}, "test_time_interval", "3", "test_time_interval", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetStore();
        QJsonObject record = deck("b1", 5);
        // Extras go in before removals, and insert overwrites, so a case can change a key of the
        // plain deck as well as add one.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            record.insert(it.key(), it.value());
        for (const QString &k : c.remove)
            record.remove(k);
        runTask(db().saveBoxes({record}));

        const QVariant stored = storedRow("box", "box_ugid", "b1").value(c.column);
        // Both sides are compared as text, so 12 and "12" count as equal here; the type is pinned
        // down by the read-back check below, where a JSON number and a JSON text differ.
        if (c.stored.isValid())
            EXPECT_EQ(stored.toString(), c.stored.toString());
        else
            EXPECT_TRUE(stored.isNull());

        const QJsonObject back = readBack("b1");
        // The record has the same sixteen keys whatever the saved one left out.
        EXPECT_EQ(back.size(), 16);
        // An absent key would read as undefined, which is not the same as null: FolderAbsent needs
        // the key present with a null value.
        ASSERT_TRUE(back.contains(c.key));
        EXPECT_EQ(back.value(c.key), c.readValue) << json(back.value(c.key)).toStdString();
    }
}

TEST_F(DeckTablesTest, UnreadableStoredJsonReadsBackAsEmpty)
{
    runTask(db().saveBoxes({deck("b1", 1)}));
    // Covers two ways to be unreadable, text that doesn't parse and NULL. Each must give the empty
    // value of its own kind, an object or a list, without losing the rest of the record.
    exec("UPDATE box SET sections = 'not json', test_positions = '{broken', box_status = NULL");
    const QJsonObject back = readBack("b1");
    EXPECT_EQ(back.value("sections"), QJsonObject());
    EXPECT_EQ(back.value("test_positions"), QJsonArray());
    EXPECT_EQ(back.value("boxStatus"), QJsonObject());
    EXPECT_EQ(back.value("id"), 1);
}

TEST_F(DeckTablesTest, SavingReplacesByNumberOrIdentifierAndKeepsOtherDecks)
{
    // Number and identifier are each unique, so one save can push out a row that matches on
    // either.
    runTask(db().saveBoxes({deck("b1", 1), deck("b2", 2)}));
    // The same identifier under another number: one row, the new one.
    runTask(db().saveBoxes({deck("b1", 9)}));
    EXPECT_EQ(count("box"), 2);
    EXPECT_EQ(storedRow("box", "box_ugid", "b1").value("id").toInt(), 9);
    // The same number under another identifier replaces that row too.
    runTask(db().saveBoxes({deck("b3", 2)}));
    // The rows are now b3 with number 2 and b1 with number 9; b2 went because b3 took its number.
    EXPECT_EQ(query("SELECT box_ugid FROM box ORDER BY id").size(), 2);
    EXPECT_TRUE(storedRow("box", "box_ugid", "b2").isEmpty());
}

TEST_F(DeckTablesTest, DecksComeNewestFirstInBothTables)
{
    // Neither the numbers nor the order of insertion follow the dates, so sorting by either of
    // them would fail.
    const QList<QJsonObject> decks{deck("old", 1, "2024-01-01T10:00:00"), deck("new", 2, "2025-06-01T10:00:00"),
                                   deck("mid", 3, "2024-12-31T23:59:59")};
    runTask(db().saveBoxes(decks));
    runTask(db().replaceArchivedBoxes(decks));
    for (const auto &list : {runTask(db().getBoxes()), runTask(db().getArchivedBoxes())}) {
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list.at(0).value("box_ugid"), "new");
        EXPECT_EQ(list.at(1).value("box_ugid"), "mid");
        EXPECT_EQ(list.at(2).value("box_ugid"), "old");
    }
    // Replacing drops the three earlier archived decks instead of adding a fourth.
    runTask(db().replaceArchivedBoxes({deck("only", 4)}));
    EXPECT_EQ(runTask(db().getArchivedBoxes()).size(), 1);
}

TEST_F(DeckTablesTest, UpdateChangesTheDeckButKeepsItsIdentityAndFolder)
{
    QJsonObject original = deck("b1", 1, "2024-01-01");
    original.insert("ugid", "owner");
    original.insert("folder_ugid", "f1");
    runTask(db().saveBoxes({original}));

    // The number, owner and creation time differ from the stored ones and must be ignored. The
    // folder and the image are both missing here, yet they are treated differently: the folder
    // stays as it was, the image becomes empty.
    QJsonObject changed{{"id", 77}, {"box_ugid", "b1"}, {"ugid", "other"}, {"time_created", "2030-01-01"},
                        {"box_title", "Renamed"}, {"total_cards_count", "40"}, {"sections", QJsonObject{{"a", 1}}},
                        {"last_update", "stamp-2"}};
    runTask(db().updateBox(changed));
    const DbRow row = storedRow("box", "box_ugid", "b1");
    EXPECT_EQ(row.value("box_title").toString(), "Renamed");
    EXPECT_EQ(row.value("total_cards_count").toInt(), 40);
    EXPECT_EQ(row.value("sections").toString(), "{\"a\":1}");
    EXPECT_EQ(row.value("last_update").toString(), "stamp-2");
    EXPECT_EQ(row.value("box_image").toString(), ""); // absent in the update: empty, as in a save
    EXPECT_EQ(row.value("id").toInt(), 1);
    EXPECT_EQ(row.value("ugid").toString(), "owner");
    EXPECT_EQ(row.value("time_created").toString(), "2024-01-01");
    EXPECT_EQ(row.value("folder_ugid").toString(), "f1");

    // An update for an unknown deck is no error and must not insert a row.
    runTask(db().updateBox(deck("missing", 3)));
    EXPECT_EQ(count("box"), 1);
}

TEST_F(DeckTablesTest, CardRecordsMapToRowsAndBack)
{
    // This card carries values the save overrides: the deck comes from the saveCards argument, not
    // from "elsewhere", and last_update comes from the clock. The level given as text "2" reads
    // back as the number 2.
    QJsonObject tagged{{"card_ugid", "c1"}, {"box_ugid", "elsewhere"}, {"card_top", QStringLiteral("{\"text\":\"سلام 👋\"}")},
                       {"card_position", "2"}, {"cardColor", QJsonArray{"red"}}, {"last_seen", "2025-01-01T08:00:00"},
                       {"last_update", "ignored"}, {"is_removed", 1}};
    QJsonObject plain{{"card_ugid", "c2"}, {"card_position", 1}, {"cardColor", QJsonArray()}, {"card_bottom", ""}};
    QJsonObject oddColor{{"card_ugid", "c3"}, {"card_position", 3}, {"cardColor", "red"}};
    runTask(db().saveCards("b1", {tagged, plain, oddColor}));

    const DbRow row1 = storedRow("card", "card_ugid", "c1");
    EXPECT_EQ(row1.value("box_ugid").toString(), "b1");
    EXPECT_EQ(row1.value("card_color").toString(), "[\"red\"]");
    EXPECT_EQ(row1.value("last_seen").toString(), "2025-01-01T08:00:00");
    EXPECT_EQ(row1.value("last_update").toString(), kNow);
    // An empty colour list is stored as NULL, and so is a colour that isn't a list, as with c3.
    EXPECT_TRUE(storedRow("card", "card_ugid", "c2").value("card_color").isNull());
    // Without a last_seen of its own a card gets the current time; c1 above kept the one it
    // brought.
    EXPECT_EQ(storedRow("card", "card_ugid", "c2").value("last_seen").toString(), kNow);
    EXPECT_TRUE(storedRow("card", "card_ugid", "c3").value("card_color").isNull());

    const QList<QJsonObject> back = runTask(db().getCardsForBox("b1"));
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back.at(0).value("card_ugid"), "c2"); // by level, lowest first
    EXPECT_EQ(back.at(1).value("card_ugid"), "c1");
    EXPECT_EQ(back.at(2).value("card_ugid"), "c3");
    // Eleven keys come back for a card, including those the saved record never had.
    EXPECT_EQ(back.at(1).size(), 11);
    EXPECT_EQ(back.at(1).value("cardColor"), QJsonArray{"red"});
    EXPECT_EQ(back.at(1).value("card_top"), QStringLiteral("{\"text\":\"سلام 👋\"}"));
    EXPECT_EQ(back.at(1).value("card_position"), 2);
    EXPECT_EQ(back.at(1).value("is_removed"), 1);
    EXPECT_EQ(back.at(0).value("cardColor"), QJsonArray());
    EXPECT_EQ(back.at(0).value("card_bottom"), "");

    // A stored list that holds something other than texts reads back as no colours.
    exec("UPDATE card SET card_color = '[\"red\", 3]' WHERE card_ugid = 'c1'");
    exec("UPDATE card SET card_color = '{\"a\":1}' WHERE card_ugid = 'c2'");
    // One entry that isn't text spoils the whole list, so "red" is dropped along with the 3. The
    // object in c2 and the NULL in c3 read as empty too.
    for (const QJsonObject &card : runTask(db().getCardsForBox("b1")))
        EXPECT_EQ(card.value("cardColor"), QJsonArray());
}

TEST_F(DeckTablesTest, TheCardListReadsOddStoredValuesAsARowReadDoes)
{
    // The list is read without a map per row; every kind a column can hold must come out as
    // the row reader gives it, in the same order.
    exec("INSERT INTO card (card_ugid, box_ugid, card_top, card_bottom, card_position, test_failed_counter, last_seen,"
         " carry_temp, is_removed, last_update, card_color) VALUES"
         " ('c1', 'b1', '{\"text\":\"Q\"}', 'plain', 1, 0, '2025-01-01', 0, 0, 'u', '[\"red\"]'),"
         " (7, 'b1', NULL, 12, 2.0, '3', NULL, 2.5, 'x', NULL, 'not json'),"
         " ('c3', 'b1', x'414243', 1.5, '4', NULL, 5, NULL, 1, 9, '[1]'),"
         " ('c4', 'b1', '', 'سلام 👋', NULL, 9223372036854775807, '', -1, 0, '', '[]'),"
         " ('c5', 'b2', 'other deck', '', 1, 0, '', 0, 0, '', NULL)");
    QList<QJsonObject> expected;
    // The expected list uses the row reader and the same sort. SQLite puts NULL first in ascending
    // order, so c4 leads even though it was inserted fourth.
    for (const DbRow &row : query("SELECT * FROM card WHERE box_ugid = 'b1' ORDER BY card_position ASC"))
        expected.append(DeckRows::cardFromRow(row));
    // Makes sure the comparison below is not between two empty lists.
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(runTask(db().getCardsForBox("b1")), expected);

    // A large deck is made into records by blocks of rows on several threads; each lands in
    // its own place.
    QList<QJsonObject> many;
    // The levels run from 1 to 6, so well over a thousand cards share each one and a block put in
    // the wrong place shows up as a changed order. Every seventh card, from 0 on, has a colour.
    for (int i = 0; i < 10'000; ++i)
        many.append({{"card_ugid", QStringLiteral("m%1").arg(i)}, {"card_top", QStringLiteral("front %1").arg(i)},
                     {"card_position", 1 + i % 6}, {"cardColor", i % 7 ? QJsonArray() : QJsonArray{"red"}}});
    runTask(db().replaceCardsForBox("b3", many));
    expected.clear();
    for (const DbRow &row : query("SELECT * FROM card WHERE box_ugid = 'b3' ORDER BY card_position ASC"))
        expected.append(DeckRows::cardFromRow(row));
    ASSERT_EQ(expected.size(), 10'000);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both lists of 10,000 records.
    EXPECT_TRUE(runTask(db().getCardsForBox("b3")) == expected);
}

TEST_F(DeckTablesTest, CardSetsAreReplacedOrMergedPerDeck)
{
    runTask(db().saveCards("b1", {QJsonObject{{"card_ugid", "a"}}, QJsonObject{{"card_ugid", "b"}}}));
    runTask(db().saveCards("b2", {QJsonObject{{"card_ugid", "x"}}}));

    // Saving adds to the deck's cards, so an empty list changes nothing; with replaceCardsForBox
    // the same empty list clears the deck.
    runTask(db().saveCards("b1", {}));
    EXPECT_EQ(runTask(db().getCardsForBox("b1")).size(), 2);
    runTask(db().saveCards("b1", {QJsonObject{{"card_ugid", "c"}}}));
    EXPECT_EQ(runTask(db().getCardsForBox("b1")).size(), 3);

    runTask(db().replaceCardsForBox("b1", {QJsonObject{{"card_ugid", "d"}}}));
    const QList<QJsonObject> b1 = runTask(db().getCardsForBox("b1"));
    ASSERT_EQ(b1.size(), 1);
    EXPECT_EQ(b1.first().value("card_ugid"), "d");
    runTask(db().replaceCardsForBox("b1", {}));
    EXPECT_TRUE(runTask(db().getCardsForBox("b1")).isEmpty());
    EXPECT_EQ(runTask(db().getCardsForBox("b2")).size(), 1);
    EXPECT_TRUE(runTask(db().getCardsForBox("never")).isEmpty());
}

TEST_F(DeckTablesTest, SingleCardEditsAndDeckDeletion)
{
    runTask(db().saveBoxes({deck("b1", 1), deck("b2", 2)}));
    // The cards are saved a day before the edits, so a changed last_update shows which rows an
    // edit touched.
    clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    runTask(db().saveCards("b1", {QJsonObject{{"card_ugid", "c1"}}, QJsonObject{{"card_ugid", "c2"}}}));
    runTask(db().saveCards("b2", {QJsonObject{{"card_ugid", "c3"}}}));
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

    runTask(db().updateCardContent("c1", "new front", "new back"));
    DbRow c1 = storedRow("card", "card_ugid", "c1");
    EXPECT_EQ(c1.value("card_top").toString(), "new front");
    EXPECT_EQ(c1.value("card_bottom").toString(), "new back");
    EXPECT_EQ(c1.value("last_update").toString(), kNow);

    runTask(db().updateCardColor("c1", {"red", "blue"}));
    EXPECT_EQ(storedRow("card", "card_ugid", "c1").value("card_color").toString(), "[\"red\",\"blue\"]");
    runTask(db().updateCardColor("c1", {}));
    EXPECT_TRUE(storedRow("card", "card_ugid", "c1").value("card_color").isNull());
    // c2 still has the stamp from the first day: the content and colour edits reached c1 alone.
    EXPECT_EQ(storedRow("card", "card_ugid", "c2").value("last_update").toString(), "2026-03-01T08:00:00.000");

    runTask(db().deleteCard("c2"));
    EXPECT_TRUE(storedRow("card", "card_ugid", "c2").isEmpty());

    // Deleting a deck takes its cards with it; c1 was still stored at this point, and c3 belongs
    // to the other deck.
    runTask(db().deleteBox("b1"));
    EXPECT_EQ(count("box"), 1);
    EXPECT_TRUE(runTask(db().getCardsForBox("b1")).isEmpty());
    EXPECT_EQ(runTask(db().getCardsForBox("b2")).size(), 1);
}

TEST_F(DeckTablesTest, CountOfAdvancedCardsCoversEveryDeckAndNeverFails)
{
    // Neither deck has a row in the box table, so the count works on cards alone. Levels 2 and 5
    // count and level 1 doesn't, which makes 2.
    runTask(db().saveCards("active", {QJsonObject{{"card_ugid", "a"}, {"card_position", 1}},
                                      QJsonObject{{"card_ugid", "b"}, {"card_position", 2}}}));
    runTask(db().saveCards("archived", {QJsonObject{{"card_ugid", "c"}, {"card_position", 5}}}));
    EXPECT_EQ(runTask(db().countCardsWithPositionGreaterThanOne()), 2);

    exec("DROP TABLE card");
    // Has to exist before the failing calls, since the log checks look for what they report.
    DiagCapture log;
    EXPECT_EQ(runTask(db().countCardsWithPositionGreaterThanOne()), 0);
    EXPECT_TRUE(log.contains("[DB] countCardsWithPositionGreaterThanOne failed: no such table: card"));
    exec("DROP TABLE archived_box");
    EXPECT_TRUE(runTask(db().getArchivedBoxes()).isEmpty());
    EXPECT_TRUE(log.contains("[DB] getArchivedBoxes failed: no such table: archived_box"));
    // Reading a deck's cards passes the error on, unlike the two reads above, which log it and
    // give 0 or an empty list.
    EXPECT_THROW(runTask(db().getCardsForBox("active")), StorageException);
}

} // namespace
