/*
 * Checks the tablet rail at three levels: the HomeScreen functions that translate between tabs and
 * rail positions, the static lookups for icons and labels, and a shown rail that is clicked. Tabs
 * and positions are separate numberings; the rail reports positions, and HomeScreen turns them
 * into tabs.
 */
#include "widgets/menu/tablet_navigation_rail.h"

#include "l10n/app_localizations.h"
#include "menu_test_support.h"
#include "screens/home.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(TabletNavigationRail, TabsAndRailPositionsMapBothWays)
{
    struct Case {
        int tab;
        int position;
    };
    // Library and settings have no item of their own: the home item stands for them.
    for (const Case &c : {Case{0, 0}, Case{1, 3}, Case{2, 0}, Case{3, 2}, Case{4, 0}, Case{5, 1}, Case{6, 4}})
        EXPECT_EQ(HomeScreen::railPositionForTab(c.tab), c.position) << "tab " << c.tab;
    // The way back is not a full inverse, since three tabs share position 0. Tab 4 goes to
    // position 0, which leads back to tab 2, while tab 5 goes to position 1 and returns to 5.
    EXPECT_EQ((QList<int>{HomeScreen::tabForRailPosition(0), HomeScreen::tabForRailPosition(1),
                          HomeScreen::tabForRailPosition(2), HomeScreen::tabForRailPosition(3),
                          HomeScreen::tabForRailPosition(4)}),
              (QList<int>{2, 5, 3, 1, 6}));
}

TEST(TabletNavigationRail, EveryLookGivesEachPositionSomethingToShow)
{
    MenuHost host;
    const AppLocalizations &t = AppLocalizations::of(host.window.get());
    // "unknown" stands for a theme name without a look of its own, which must still give an icon
    // for each position.
    for (const QString theme : {"default", "fantasy", "anime", "papercraft", "unknown"}) {
        for (int position = 0; position < TabletNavigationRail::kItemCount; ++position) {
            const auto icon = TabletNavigationRail::_buildIcon(position, theme, false);
            // An assertion, because a missing icon ends the test here with the theme and position
            // in the message.
            ASSERT_TRUE(icon) << theme.toStdString() << " " << position;
            EXPECT_FALSE(TabletNavigationRail::_getLabel(position, t).isEmpty());
        }
    }
    // The default look's home item has no icon of the table, yet shows the home icon.
    EXPECT_FALSE(TabletNavigationRail::_getIconData(0, QStringLiteral("default")));
    EXPECT_EQ(TabletNavigationRail::_buildIcon(0, QStringLiteral("default"), true)->name, QStringLiteral("round/home"));
    // An unknown position is empty, never an error.
    for (int position : {-1, 5, 99}) {
        // Valid positions run from 0 to 4, so 5 is the first one past the end and -1 the last one
        // before the start.
        EXPECT_TRUE(TabletNavigationRail::_getLabel(position, t).isEmpty());
        EXPECT_FALSE(TabletNavigationRail::_getIconData(position, QStringLiteral("fantasy")));
        EXPECT_FALSE(TabletNavigationRail::_buildIcon(position, QStringLiteral("anime"), true));
    }
}

TEST(TabletNavigationRail, TapsReportPositionsAndTheOfflineMarkerSitsUnderSettings)
{
    MenuHost host;
    QList<int> positions;
    int settings = 0;
    // The window owns the rail. The callbacks hold references to the test's locals, so these must
    // outlive the clicks.
    auto *rail = new TabletNavigationRail(0, [&](int p) { positions << p; }, [&] { ++settings; }, true, host.window.get());
    rail->setGeometry(0, 0, TabletNavigationRail::kWidth, 700);
    host.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    for (int p = 0; p < TabletNavigationRail::kItemCount; ++p)
        QTest::mouseClick(rail, Qt::LeftButton, {}, rail->itemRect(p).center().toPoint());
    QTest::mouseClick(rail, Qt::LeftButton, {}, rail->settingsRect().center().toPoint());
    // Together the two checks also show that the callbacks stay apart: the click on settings adds
    // no position, and the five item clicks never count as settings.
    EXPECT_EQ(positions, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(rail->tooltipAt(rail->settingsRect().center().toPoint()), QStringLiteral("Settings"));

    EXPECT_TRUE(rail->offlineMarkerRect().isEmpty());
    rail->setIsOnline(false);
    const QRectF marker = rail->offlineMarkerRect();
    // An empty rectangle would make the two comparisons below meaningless, so the test stops here.
    // The marker has to fit between the settings button and the rail's bottom edge at 700.
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_GE(marker.top(), rail->settingsRect().bottom());
    EXPECT_LE(marker.bottom(), rail->height());
}
