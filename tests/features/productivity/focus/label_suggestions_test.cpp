// The server's label suggestions: a sign-out's reset forgets them, and a fetch that was on its
// way when it came brings nothing back.
#include "features/productivity/focus/label_suggestions.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(LabelSuggestions, AResetForgetsEverythingAndDropsWhatAnEarlierFetchBrings)
{
    LabelSuggestions &s = LabelSuggestions::instance();
    int told = 0;
    QObject::connect(&s, &LabelSuggestions::changed, &s, [&told] { ++told; });
    const int before = s.generation();
    s.setFetching(true);
    s.take(before, {{QStringLiteral("Biology"), QStringLiteral("deck")}}, 1000);
    EXPECT_EQ(s.suggestions().size(), 1);
    EXPECT_EQ(s.lastFetchMs(), 1000);
    EXPECT_FALSE(s.isFetching());

    s.setFetching(true);
    s.reset();
    EXPECT_TRUE(s.suggestions().isEmpty());
    EXPECT_EQ(s.lastFetchMs(), std::nullopt);
    EXPECT_FALSE(s.isFetching());
    s.take(before, {{QStringLiteral("Another account's"), QStringLiteral("deck")}}, 2000);
    EXPECT_TRUE(s.suggestions().isEmpty()) << "a fetch from before the reset";
    EXPECT_EQ(told, 2);
}
