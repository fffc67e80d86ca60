/*
 * Checks how a drag in a filtered deck list carries over to the order of the whole list. Decks are
 * built from short names, shown() picks those of a category and folder, and drop() gets the whole
 * list, the shown one and two positions counted in the shown one. It gives back a new whole order,
 * compared here as one string of names, or no value when the drag cannot be applied.
 */
#include "features/decks/deck_reorder.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Decks named by ugid; "b1" is a biology deck, "c1" chemistry, "m1" maths; a trailing "*"
// files it in folder "f".
QList<QJsonObject> decks(const QStringList &names)
{
    QList<QJsonObject> out;
    // Taken by copy because chop() changes it: "b1*" has to end up as box_ugid "b1" with the
    // folder set.
    for (QString name : names) {
        QJsonObject deck;
        if (name.endsWith('*')) {
            name.chop(1);
            deck.insert("folder_ugid", "f");
        }
        const QString theme = name.startsWith('b') ? "biology" : name.startsWith('c') ? "chemistry" : "maths";
        deck.insert("box_ugid", name);
        deck.insert("box_theme", theme);
        out << deck;
    }
    return out;
}

QString joined(const QList<QJsonObject> &boxes)
{
    return DeckReorder::orderOf(boxes).join(' ');
}

TEST(DeckReorder, PutsTheDraggedDeckWhereTheDropMeansInTheWholeOrder)
{
    struct Case {
        const char *what;
        QStringList boxes;
        QString category;
        QString folder;
        // An index into the shown list, while "to" counts the gaps around the shown decks before
        // the dragged one is taken out. With b1 c1 m1 and from 1, both 1 and 2 therefore mean
        // staying put, and 3 means the end.
        int from;
        int to;
        QString expected;
    };
    // In the first biology row the shown list is b1 b2 b3, so from 2 to 0 puts b3 directly before
    // b1 and leaves c1 and m1 in their order: c1 b3 b1 m1 b2.
    const Case cases[] = {
        {"all: first to last", {"b1", "c1", "m1", "b2"}, "All", "", 0, 4, "c1 m1 b2 b1"},
        {"all: last to first", {"b1", "c1", "m1", "b2"}, "All", "", 3, 0, "b2 b1 c1 m1"},
        {"all: one down", {"b1", "c1", "m1"}, "All", "", 0, 2, "c1 b1 m1"},
        {"all: same place", {"b1", "c1", "m1"}, "All", "", 1, 1, "b1 c1 m1"},
        {"all: just below itself is the same place", {"b1", "c1", "m1"}, "All", "", 1, 2, "b1 c1 m1"},
        {"subject: top goes before its first deck", {"c1", "b1", "m1", "b2", "b3"}, "biology", "", 2, 0, "c1 b3 b1 m1 b2"},
        {"subject: below another goes right after it", {"b1", "c1", "b2", "m1", "b3"}, "biology", "", 0, 2, "c1 b2 b1 m1 b3"},
        {"subject: to the end goes after the last", {"b1", "c1", "b2", "m1", "b3"}, "biology", "", 0, 3, "c1 b2 m1 b3 b1"},
        {"subject: the same place sits right after the deck above", {"b1", "c1", "b2", "m1"}, "biology", "", 1, 1, "b1 b2 c1 m1"},
        {"subject: a lone deck stays", {"c1", "b1", "m1"}, "biology", "", 0, 0, "c1 b1 m1"},
        {"folder: after the shown deck above", {"b1*", "b2", "c1*", "b3*"}, "All", "f", 0, 2, "b2 c1 b1 b3"},
        {"folder: top goes before the first shown", {"b1*", "b2", "c1*", "b3*"}, "All", "f", 2, 0, "b3 b1 b2 c1"},
        {"folder under a subject", {"b1*", "b2*", "c1*", "b3", "b4*"}, "biology", "f", 2, 1, "b1 b4 b2 c1 b3"},
        {"folder: hidden decks keep their places", {"b1*", "m1", "b2*", "m2"}, "All", "f", 0, 2, "m1 b2 b1 m2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QJsonObject> boxes = decks(c.boxes);
        const QList<QJsonObject> shown = DeckReorder::shown(boxes, c.category, c.folder);
        const auto result = DeckReorder::drop(boxes, shown, c.from, c.to);
        // Dropping a deck on its own place still yields an order, so no value would be a failure
        // in each of these rows.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(joined(*result), c.expected);
    }
}

TEST(DeckReorder, ADeckThatIsNoLongerThereOrAPositionOutsideTheListChangesNothing)
{
    const QList<QJsonObject> boxes = decks({"b1", "c1", "b2"});
    // The list still shows b9, which a sync took away meanwhile.
    const QList<QJsonObject> stale = decks({"b1", "b9", "b2"});
    EXPECT_FALSE(DeckReorder::drop(boxes, stale, 1, 0).has_value());
    // Two decks more than shown() could offer are not needed to be outside: the list has three, so
    // index 3 is already one past the last.
    EXPECT_FALSE(DeckReorder::drop(boxes, DeckReorder::shown(boxes, "All", ""), 3, 0).has_value());
    EXPECT_FALSE(DeckReorder::drop(boxes, DeckReorder::shown(boxes, "All", ""), -1, 0).has_value());
    // A shown deck gone from the order does not stand as an anchor.
    const auto result = DeckReorder::drop(boxes, decks({"b1", "b9", "b2"}), 0, 3);
    ASSERT_TRUE(result.has_value());
    // Gap 3 lies below b2, so b1 goes right after it and c1 moves to the front.
    EXPECT_EQ(joined(*result), "c1 b2 b1");
}

TEST(DeckReorder, ShowsTheDecksOfTheCategoryAndFolderInTheirOrder)
{
    const QList<QJsonObject> boxes = decks({"c1*", "b1", "b2*", "m1*"});
    EXPECT_EQ(joined(DeckReorder::shown(boxes, "All", "")), "c1 b1 b2 m1");
    EXPECT_EQ(joined(DeckReorder::shown(boxes, "biology", "")), "b1 b2");
    EXPECT_EQ(joined(DeckReorder::shown(boxes, "All", "f")), "c1 b2 m1");
    EXPECT_EQ(joined(DeckReorder::shown(boxes, "biology", "f")), "b2");
    // No deck has this theme, so the shown list is empty and joins to an empty string.
    EXPECT_EQ(joined(DeckReorder::shown(boxes, "physics", "")), "");
}

} // namespace
