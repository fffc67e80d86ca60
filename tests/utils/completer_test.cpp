#include "utils/completer.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

TEST(CompleterTest, EveryWaiterGetsTheFirstValueOnALaterTurnOfTheLoop)
{
    Completer<QString> deck;
    const Completer<QString> sameDeck = deck; // copies share the awaited value
    auto early = RunTask::startTask(deck.wait());
    auto other = RunTask::startTask(sameDeck.wait());
    TestEnv::pump();
    EXPECT_FALSE(early->done);

    deck.complete(QStringLiteral("deck-7"));
    EXPECT_FALSE(early->done) << "waiters never resume inside complete()";
    deck.complete(QStringLiteral("deck-8"));
    TestEnv::pump();
    EXPECT_EQ(early->value, QStringLiteral("deck-7"));
    EXPECT_EQ(other->value, QStringLiteral("deck-7"));

    // A wait after the value came answers at once, and the value stays for the next one.
    auto late = RunTask::startTask(sameDeck.wait());
    EXPECT_TRUE(late->done);
    EXPECT_EQ(late->value, QStringLiteral("deck-7"));
    EXPECT_EQ(runTask(deck.wait()), QStringLiteral("deck-7"));
    EXPECT_TRUE(deck.sameAs(sameDeck));
    EXPECT_FALSE(deck.sameAs(Completer<QString>()));
}
