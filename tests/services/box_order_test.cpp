/*
 * Covers how a learner's own deck order is applied to a deck list and how it is kept in the
 * preferences. The first test feeds fixed decks and order lists to applyOrder and compares the
 * resulting identifiers. The second saves an order, looks at the stored text, then overwrites it
 * with unusable values and reads again.
 */
#include "services/box_order.h"

#include "platform/preferences.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

QJsonObject deck(const QString &id, const QString &created)
{
    return {{"box_ugid", id}, {"time_created", created}};
}

QStringList ids(const QList<QJsonObject> &decks)
{
    QStringList out;
    for (const QJsonObject &d : decks)
        out << d.value("box_ugid").toString();
    return out;
}

TEST(BoxOrderTest, UnlistedDecksComeFirstNewestFirstThenTheLearnersOrder)
{
    const QList<QJsonObject> decks{deck("a", "2024-01-01"), deck("b", "2024-02-01"), deck("c", "2024-03-01"),
                                   deck("d", "2024-04-01")};
    struct Case {
        const char *name;
        QStringList order;
        QStringList expected;
    };
    // With the order b, a the decks c and d are unlisted, so they lead by creation date, d before
    // c, and b, a follow. In the repeated case a, b, a the last a counts, which puts b ahead of a;
    // counting the first would end in a, b.
    const QList<Case> cases{
        {"Example", {"b", "a"}, {"d", "c", "b", "a"}},
        {"EmptyOrderKeepsTheInput", {}, {"a", "b", "c", "d"}},
        {"UnknownIdentifiersIgnored", {"zz", "c", "yy"}, {"d", "b", "a", "c"}},
        {"RepeatedIdentifierKeepsItsLastPlace", {"a", "b", "a"}, {"d", "c", "b", "a"}},
        {"EveryDeckListed", {"c", "a", "d", "b"}, {"c", "a", "d", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(BoxOrderService::applyOrder(decks, c.order)), c.expected) << c.name;

    // A deck without a creation time counts as the oldest.
    const QList<QJsonObject> undated{QJsonObject{{"box_ugid", "x"}}, deck("y", "2020-01-01")};
    // The order names an unknown deck on purpose: an empty order would return the input unsorted
    // and prove nothing about dates.
    EXPECT_EQ(ids(BoxOrderService::applyOrder(undated, {"q"})), (QStringList{"y", "x"}));
}

TEST(BoxOrderTest, SavedOrderReadsBackAndUnreadableOrderIsNone)
{
    EXPECT_TRUE(runTask(BoxOrderService::getOrder()).isEmpty());
    runTask(BoxOrderService::saveOrder({"b", "a"}));
    EXPECT_EQ(Preferences::instance().getString("custom_box_order"), std::optional<QString>("[\"b\",\"a\"]"));
    EXPECT_EQ(runTask(BoxOrderService::getOrder()), (QStringList{"b", "a"}));
    // Covers empty text, text that is not JSON, and valid JSON whose top level is an object or a
    // string instead of an array.
    for (const char *saved : {"", "not json", "{\"a\":1}", "\"b\""}) {
        Preferences::instance().setString("custom_box_order", saved);
        EXPECT_TRUE(runTask(BoxOrderService::getOrder()).isEmpty()) << saved;
    }
}

} // namespace
