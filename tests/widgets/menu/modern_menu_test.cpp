/*
 * Drives a ModernMenu in a shown window with synthetic mouse events and reads back reported tabs,
 * rectangles, label scales and animation state. Bar ties the pieces together: it builds a
 * MenuHost, lays the menu along the window's bottom edge and gathers the tabs passed to the menu's
 * callback in a list. The language code and the idle gate are set through static calls outside
 * Bar, so a test that depends on either sets it before building its bar.
 */
#include "widgets/menu/modern_menu.h"

#include "menu_test_support.h"
#include "support/fake_clock.h"
#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window is the menu's parent and deletes it, so the raw pointer is good for as long as the
// host lives. The callback captures this, so a Bar has to stay where it was built and must not be
// copied.
struct Bar {
    explicit Bar(const QString &theme = QStringLiteral("default"), const QString &language = QStringLiteral("en"),
                 int current = 2, bool online = true)
        : host(theme, language)
    {
        menu = new ModernMenu(current, [this](int tab) { taps << tab; }, online, host.window.get());
        // No layout manages the menu, so it is placed by hand. The host window is 390 by 700,
        // which puts the menu's top at 700 - kHeight.
        menu->setGeometry(0, host.window->height() - ModernMenu::kHeight, host.window->width(), ModernMenu::kHeight);
        host.window->show();
        // An ASSERT returns from its function and cannot be used in a constructor, so a window
        // that never appears is recorded as a failure while the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    }
    // Presses in the window where the menu shows `pos`, as a user would.
    QPoint at(QPointF pos) const { return menu->mapTo(host.window.get(), pos.toPoint()); }
    void click(QPointF pos) { QTest::mouseClick(host.window.get(), Qt::LeftButton, {}, at(pos)); }

    MenuHost host;
    ModernMenu *menu;
    QList<int> taps;
};

} // namespace

TEST(ModernMenu, ItemsReportTheirTabsAndMarkOnlyTheCurrentOne)
{
    Bar bar;
    // Tab 2, the one the bar was opened on, comes last: a tap on it must be reported like the
    // others.
    for (int tab : {5, 3, 1, 6, 2})
        bar.click(bar.menu->itemRect(tab).center());
    EXPECT_EQ(bar.taps, (QList<int>{5, 3, 1, 6, 2}));

    struct Case {
        int current;
        QList<int> selected;
    };
    // Tabs 0 and 4 have no item here, so nothing may be marked for them. One bar runs through all
    // cases, so each change must also clear the previous mark: going from 3 to 6 has to leave {6},
    // not {3, 6}.
    for (const Case &c : {Case{0, {}}, Case{4, {}}, Case{2, {2}}, Case{3, {3}}, Case{6, {6}}}) {
        bar.menu->setCurrentIndex(c.current);
        QList<int> marked;
        for (int tab : {5, 3, 2, 1, 6}) {
            if (bar.menu->isItemSelected(tab))
                marked << tab;
        }
        EXPECT_EQ(marked, c.selected) << "current tab " << c.current;
    }
}

TEST(ModernMenu, EmptyCornersLeaveClicksToTheContentBelow)
{
    Bar bar;
    int contentPresses = 0;
    // Counts the presses that reach the content. The counter lives in the test, so it can be read
    // without asking the widget.
    struct Content : QWidget {
        int *presses;
        Content(QWidget *parent, int *p) : QWidget(parent), presses(p) {}
        void mousePressEvent(QMouseEvent *) override { ++*presses; }
    };
    auto *content = new Content(bar.host.window.get(), &contentPresses);
    content->setGeometry(bar.host.window->rect());
    content->show();
    // The content was created after the menu and would be stacked above it without this.
    bar.menu->raise();
    // Presses go to the widget under the pointer, here the content under the bar. Above the
    // bar beside the centre button nothing of the menu is drawn, so the content keeps them.
    auto clickContent = [&](QPointF inMenu) {
        QTest::mouseClick(content, Qt::LeftButton, {}, content->mapFrom(bar.host.window.get(), bar.at(inMenu)));
    };
    clickContent(QPointF(30, 10));
    EXPECT_EQ(contentPresses, 1);
    EXPECT_TRUE(bar.taps.isEmpty());
    // This click is aimed at the content as well, but over an item the menu has to take it: the
    // content's count stays at 1 and the tap arrives as tab 1.
    clickContent(bar.menu->itemRect(1).center());
    EXPECT_EQ(contentPresses, 1);
    EXPECT_EQ(bar.taps, QList<int>{1});
}

TEST(ModernMenu, PressingTheCentreButtonAndSlidingOffChangesNothing)
{
    Bar bar(QStringLiteral("default"), QStringLiteral("en"), 3);
    QWidget *w = bar.host.window.get();
    const QPointF centre = bar.menu->centreButtonRect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, bar.at(centre));
    // Wait until the button has visibly shrunk before sliding off. Otherwise the later wait for a
    // scale above 0.999 could pass on a button that never reacted to the press.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return bar.menu->centreScale() < 0.93; }, 2000));
    QTest::mouseMove(w, bar.at(centre + QPointF(0, -80)));
    QTest::mouseRelease(w, Qt::LeftButton, {}, bar.at(centre + QPointF(0, -80)));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return bar.menu->centreScale() > 0.999; }, 2000));
    EXPECT_TRUE(bar.taps.isEmpty());

    // The same for an item: pressed on it, released beside it.
    const QPointF item = bar.menu->itemRect(5).center();
    QTest::mousePress(w, Qt::LeftButton, {}, bar.at(item));
    // A negative y lies above the menu's top edge, so the release lands outside the item whatever
    // its height.
    QTest::mouseMove(w, bar.at(QPointF(item.x(), -30)));
    QTest::mouseRelease(w, Qt::LeftButton, {}, bar.at(QPointF(item.x(), -30)));
    EXPECT_TRUE(bar.taps.isEmpty());
}

TEST(ModernMenu, RightToLeftMirrorsTheItemsButNotTheOfflineChip)
{
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        LocaleProvider::setCurrentLanguageCode(lang);
        Bar bar(QStringLiteral("default"), lang, 2, false);
        // The Arabic order is the exact reverse of the English one. The centre tab, 2, is in
        // neither list.
        const QList<int> expected = lang == QLatin1String("ar") ? QList<int>{6, 1, 3, 5} : QList<int>{5, 3, 1, 6};
        EXPECT_EQ(bar.menu->itemTabsLeftToRight(), expected) << lang.toStdString();
        // The chip keeps its distance from the right edge in both languages: with a menu 390 wide,
        // its right side is at 350.
        EXPECT_DOUBLE_EQ(bar.menu->offlineChipRect().right(), bar.menu->width() - 40.0);
        if (lang == QLatin1String("ar")) {
            // Any text but the English one will do. This catches a bar that mirrors its items yet
            // still takes its labels from the English catalogue.
            EXPECT_NE(bar.menu->labelFor(3), QStringLiteral("Flashcards"));
        }
    }
}

TEST(ModernMenu, OfflineChipComesAndGoesWithoutMovingTheItems)
{
    Bar bar;
    // Tab 6 is the rightmost item in English, on the side where the chip appears, so it would show
    // a shift caused by the chip.
    const QRectF before = bar.menu->itemRect(6);
    EXPECT_TRUE(bar.menu->offlineChipRect().isEmpty());
    bar.menu->setIsOnline(false);
    EXPECT_FALSE(bar.menu->offlineChipRect().isEmpty());
    EXPECT_EQ(bar.menu->itemRect(6), before);
    bar.menu->setIsOnline(true);
    EXPECT_TRUE(bar.menu->offlineChipRect().isEmpty());
}

TEST(ModernMenu, LongLabelsShrinkToFitOnOneLine)
{
    LocaleProvider::setCurrentLanguageCode(QStringLiteral("de"));
    Bar bar(QStringLiteral("default"), QStringLiteral("de"));
    // Narrowed from 390 to 340 so that the German label no longer fits at full size. labelFit is
    // the scale applied to a label: 1.0 is full size, less means shrunk.
    bar.menu->resize(340, ModernMenu::kHeight);
    EXPECT_EQ(bar.menu->labelFor(3), QStringLiteral("Karteikarten"));
    EXPECT_LT(bar.menu->labelFit(3), 1.0);
    // Building the second host resets the app state the German bar was made with, so the checks on
    // that bar come before this point.
    LocaleProvider::setCurrentLanguageCode(QStringLiteral("en"));
    Bar english;
    EXPECT_DOUBLE_EQ(english.menu->labelFit(1), 1.0);
}

TEST(ModernMenu, RocketBobsOnlyInTheFantasyLookAndRestsWhileIdle)
{
    // The fake clock has to exist before the gate is poked and the bar is built, so that idle time
    // is measured on it and can be skipped instead of waited for.
    FakeClock clock;
    IdleGate::poke();
    Bar bar(QStringLiteral("fantasy"));
    AnimationController *rocket = bar.menu->rocketController();
    EXPECT_TRUE(bar.menu->rocketLoopRegistered());
    EXPECT_TRUE(rocket->isAnimating());

    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    // Going idle must not freeze the rocket wherever it happens to be: it has to stop at 0.5, the
    // middle of its value range, within the tolerance.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !rocket->isAnimating() && qAbs(rocket->value() - 0.5) < 1e-6; }, 1000));

    IdleGate::poke();
    EXPECT_TRUE(rocket->isAnimating());

    // The gate was poked just before, so it is the change of look that stops the rocket here, not
    // idleness. The loop must be unregistered as well, or a later poke could start it again.
    bar.host.setTheme(QStringLiteral("anime"));
    EXPECT_FALSE(bar.menu->rocketLoopRegistered());
    EXPECT_FALSE(rocket->isAnimating());
    // The gate's check runs on this test's clock.
    IdleGate::reset();
}

TEST(ModernMenu, RocketStepsRepaintOnlyItsButtonAndOnlyWhereItMoves)
{
    IdleGate::poke();
    // Records the rectangle of each paint event. Returning false lets the event go on to the menu,
    // so watching does not change what is painted.
    struct PaintLog : QObject {
        QList<QRect> rects;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                rects << static_cast<QPaintEvent *>(event)->rect();
            return false;
        }
    };
    // The controller runs in both cases, as the assertion below checks, but the rocket moves on
    // screen only while the centre tab is current. With tab 1 its steps must cause no repaint at
    // all.
    for (int current : {1, ModernMenu::kCentreTab}) {
        Bar bar(QStringLiteral("fantasy"), QStringLiteral("en"), current);
        ASSERT_TRUE(bar.menu->rocketController()->isAnimating());
        QTest::qWait(300); // the opening animations settle
        PaintLog log;
        bar.menu->installEventFilter(&log);
        QTest::qWait(300);
        bar.menu->removeEventFilter(&log);
        if (current != ModernMenu::kCentreTab) {
            EXPECT_TRUE(log.rects.isEmpty()) << "a still rocket repainted the menu";
            continue;
        }
        // Without this check an empty log would pass the loop below without testing anything.
        EXPECT_FALSE(log.rects.isEmpty());
        for (const QRect &r : log.rects)
            EXPECT_TRUE(bar.menu->rocketArea().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}
