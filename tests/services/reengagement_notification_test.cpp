// The re-engagement series: five notifications 2 to 30 days ahead at the hour of the last
// opening, texts picked from each family, the card count put into its message.
#include "services/reengagement_notification.h"

#include "l10n/app_localizations.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/notification.h"
#include "support/fake_clock.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReengagementTest : public ::testing::Test
{
protected:
    void SetUp() override { MethodChannel::registerNativeSide(Notifications::kChannel, side); }
    void TearDown() override { MethodChannel::unregisterNativeSide(Notifications::kChannel); }

    void openedAt(QTime time)
    {
        clock.setNow(QDateTime(QDate(2026, 3, 2), time));
        runTask(Reengagement::updateLastAppOpenTime());
    }
    void learnedCards(int count)
    {
        QList<QJsonObject> cards;
        for (int i = 0; i < count; ++i)
            cards << QJsonObject{{"card_ugid", QStringLiteral("c%1").arg(i)}, {"card_position", 3}};
        runTask(DatabaseService::instance().saveCards(QStringLiteral("deck-1"), cards));
    }
    // Each key stands for its own text, so the test sees which key was picked.
    void scheduleSeries()
    {
        runTask(Reengagement::scheduleAllReengagementNotifications([](const QString &key) { return key; }));
    }
    QList<RecordingNativeSide::Call> scheduled() const
    {
        return side->callsOf(QStringLiteral("scheduleReengagementNotification"));
    }

    FakeClock clock;
    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
};

} // namespace

TEST_F(ReengagementTest, TheSeriesComesAtTheHourOfTheLastOpeningAfterTheOldOneIsCancelled)
{
    openedAt(QTime(21, 40));
    scheduleSeries();
    ASSERT_EQ(side->methods().value(0), QStringLiteral("cancelReengagementNotifications"));
    const QList<RecordingNativeSide::Call> calls = scheduled();
    ASSERT_EQ(calls.size(), 5);
    const int days[] = {2, 4, 7, 14, 30};
    const char *icons[] = {"AppIcon-2d", "AppIcon-2d", "AppIcon-7d", "AppIcon-30d", "AppIcon-30d"};
    const char *families[] = {"reengagement2d_", "reengagement4d_", "reengagement7d_", "reengagement14d_", "reengagement30d_"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap &a = calls[i].arguments;
        EXPECT_EQ(a.value("title"), QStringLiteral("Tavora"));
        EXPECT_EQ(a.value("daysFromNow"), days[i]);
        EXPECT_EQ(a.value("hour"), 21);
        EXPECT_EQ(a.value("minute"), 0);
        EXPECT_EQ(a.value("debugMode"), false);
        EXPECT_EQ(a.value("iconName"), QString::fromLatin1(icons[i]));
        EXPECT_TRUE(a.value("body").toString().startsWith(QLatin1String(families[i])));
    }
}

TEST_F(ReengagementTest, WhatTheStoredStateChangesInTheSeries)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QList<int> days;
        int hour;
    };
    const Case cases[] = {
        {"never opened: hour 10", [] {}, {2, 4, 7, 14, 30}, 10},
        {"last category 4: only the six-month one", [] { Preferences::instance().setInt("last_reengagement_category", 4); },
         {180}, 10},
        {"last category 1: from the week on", [] { Preferences::instance().setInt("last_reengagement_category", 1); },
         {7, 14, 30}, 10},
        {"switched off: nothing cancelled or planned", [] { Preferences::instance().setBool("reengagement_enabled", false); },
         {}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::instance().clear();
        side->calls.clear();
        c.arrange();
        scheduleSeries();
        QList<int> days;
        for (const auto &call : scheduled()) {
            days << call.arguments.value("daysFromNow").toInt();
            EXPECT_EQ(call.arguments.value("hour"), c.hour);
        }
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(side->callsOf("cancelReengagementNotifications").size(), c.days.isEmpty() ? 0 : 1);
    }
}

TEST_F(ReengagementTest, TheCardCountMessageNeedsMoreThanTenLearnedCardsAndShowsTheCount)
{
    // The pick always takes the family's second key: reengagement4d_2 when it is there.
    ReengagementMessages::setRandom([](int) { return 1; });
    learnedCards(7);
    scheduleSeries();
    EXPECT_EQ(scheduled().value(1).arguments.value("body"), QStringLiteral("reengagement4d_3"));

    learnedCards(250);
    side->calls.clear();
    const auto english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    runTask(Reengagement::scheduleAllReengagementNotifications(
        [&english](const QString &key) { return english->textByName(key).value_or(QString()); }));
    EXPECT_EQ(scheduled().value(1).arguments.value("body"),
              QStringLiteral("You know how many cards you could've learned by now? 250. But it's fine. Totally fine. I'm good."));
}

TEST(ReengagementTexts, TheCountReplacesFortySevenInEveryScriptsDigits)
{
    for (const char *code : {"en", "fa", "ar"}) {
        SCOPED_TRACE(code);
        const auto texts = lookupAppLocalizations(AppLocale(QString::fromLatin1(code)));
        const QString shown = Reengagement::withCardCount(texts->reengagement4d_2(), 250);
        EXPECT_TRUE(shown.contains(QStringLiteral("250")));
        EXPECT_FALSE(shown.contains(QStringLiteral("47")) || shown.contains(QStringLiteral("۴۷"))
                     || shown.contains(QStringLiteral("٤٧")));
    }
}

TEST(ReengagementKeys, EachCategoryPicksFromItsOwnFamily)
{
    struct Case {
        ReengagementCategory category;
        qint64 cards;
        int familySize;
        const char *prefix;
        const char *name;
    };
    const Case cases[] = {
        {ReengagementCategory::twoDays, 0, 9, "reengagement2d_", "ReengagementCategory.twoDays"},
        {ReengagementCategory::fourDays, 10, 11, "reengagement4d_", "ReengagementCategory.fourDays"},
        {ReengagementCategory::fourDays, 11, 12, "reengagement4d_", "ReengagementCategory.fourDays"},
        {ReengagementCategory::oneWeek, 0, 6, "reengagement7d_", "ReengagementCategory.oneWeek"},
        {ReengagementCategory::twoWeeks, 0, 5, "reengagement14d_", "ReengagementCategory.twoWeeks"},
        {ReengagementCategory::oneMonth, 0, 8, "reengagement30d_", "ReengagementCategory.oneMonth"},
        {ReengagementCategory::sixMonths, 0, 8, "reengagement30d_", "ReengagementCategory.sixMonths"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSet<QString> picked;
        for (int i = 0; i < 20; ++i) {
            ReengagementMessages::setRandom([i](int count) { return i % count; });
            picked.insert(ReengagementMessages::getRandomMessageKey(c.category, c.cards));
        }
        EXPECT_EQ(picked.size(), c.familySize);
        for (const QString &key : picked)
            EXPECT_TRUE(key.startsWith(QLatin1String(c.prefix))) << key.toStdString();
        EXPECT_EQ(ReengagementMessages::categoryName(c.category), QString::fromLatin1(c.name));
    }
}

TEST_F(ReengagementTest, SwitchingOffCancelsAndOpeningResetsTheLastCategory)
{
    Preferences::instance().setInt("last_reengagement_category", 3);
    openedAt(QTime(8, 5));
    EXPECT_EQ(runTask(Reengagement::getLastCategorySent()), -1);
    EXPECT_EQ(runTask(Reengagement::getTypicalUsageHour()), 8);

    runTask(Reengagement::setReengagementEnabled(false));
    EXPECT_FALSE(runTask(Reengagement::isReengagementEnabled()));
    EXPECT_EQ(side->methods(), QStringList{"cancelReengagementNotifications"});
    runTask(Reengagement::setReengagementEnabled(true));
    EXPECT_TRUE(runTask(Reengagement::isReengagementEnabled()));
    EXPECT_EQ(side->methods().size(), 1);
}
