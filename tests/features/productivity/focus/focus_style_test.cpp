// The focus screens' colours, clock texts, fun names and the face's and screen's sizes.
#include "features/productivity/focus/focus_style.h"

#include "support/qt_printers.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

TEST(FocusStyle, StoredColourTextsReadOnlyAsSixHexDigits)
{
    // Outer spaces, a missing hash and lower case are accepted, and the result is opaque. QColor
    // itself would also read "#F46" and "#FFF4674F", so the shape must be checked before the text
    // is handed to it.
    const struct {
        std::optional<QString> text;
        std::optional<QRgb> rgb;
    } cases[] = {
        {QStringLiteral("  #f4674f "), 0xFFF4674F}, {QStringLiteral("F4674F"), 0xFFF4674F}, {QStringLiteral("#F46"), std::nullopt},
        {QStringLiteral("#FFF4674F"), std::nullopt}, {std::nullopt, std::nullopt}, {QStringLiteral("#GG0000"), std::nullopt},
        {QStringLiteral("##F4674F"), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QColor> got = parseFocusColor(c.text);
        EXPECT_EQ(got.has_value(), c.rgb.has_value()) << c.text.value_or(QStringLiteral("<none>")).toStdString();
        if (got && c.rgb)
            EXPECT_EQ(got->rgba(), *c.rgb);
    }
}

TEST(FocusStyle, ATimersOwnColourShowsInFocusButNeverInABreak)
{
    // QColor ignores the alpha part of a plain number and makes the colour opaque, so the rgba()
    // values can be compared directly.
    const QColor green(0x2E7D32);
    const QList<QColor> focus = focusPhaseColors(false, FocusKind::pomodoro, FocusPhase::focus, QStringLiteral("#2E7D32"));
    ASSERT_EQ(focus.size(), 2);
    EXPECT_EQ(focus[0].rgba(), green.rgba());
    // 35 % of the way to white, channel by channel.
    EXPECT_NEAR(focus[1].redF(), green.redF() + (1 - green.redF()) * 0.35, 1e-3);
    // Blue is 50 of 255 here, and 35 % of the remaining 205 brings it to about 121.75.
    EXPECT_NEAR(focus[1].blueF(), green.blueF() + (1 - green.blueF()) * 0.35, 1e-3);

    // The first flag chooses between two sets of colours. In a pomodoro's break the timer's own
    // colour is ignored, and an unreadable one such as "nope" gives the default focus pair. In the
    // last row black is lightened by 35 % of 255, which is 89.25 and gives 0x59 in each channel.
    const struct {
        bool paper;
        FocusKind kind;
        FocusPhase phase;
        std::optional<QString> color;
        QRgb first, second;
    } cases[] = {
        {true, FocusKind::pomodoro, FocusPhase::shortBreak, QStringLiteral("#2E7D32"), 0xFF0E9F6E, 0xFF34D399},
        {false, FocusKind::pomodoro, FocusPhase::shortBreak, QStringLiteral("#2E7D32"), 0xFF34D399, 0xFF6EE7B7},
        {true, FocusKind::pomodoro, FocusPhase::longBreak, std::nullopt, 0xFF2563EB, 0xFF60A5FA},
        {false, FocusKind::pomodoro, FocusPhase::longBreak, std::nullopt, 0xFF60A5FA, 0xFF93C5FD},
        {true, FocusKind::stopwatch, FocusPhase::focus, std::nullopt, 0xFFE4572E, 0xFFF08A24},
        {false, FocusKind::stopwatch, FocusPhase::focus, QStringLiteral("nope"), 0xFFFF6B57, 0xFFFFA24C},
        // A countdown's phase is never a break, whatever was stored.
        {false, FocusKind::countdown, FocusPhase::shortBreak, QStringLiteral("#000000"), 0xFF000000, 0xFF595959},
    };
    for (const auto &c : cases) {
        const QList<QColor> got = focusPhaseColors(c.paper, c.kind, c.phase, c.color);
        EXPECT_EQ(got[0].rgba(), c.first) << int(c.kind) << int(c.phase) << c.paper;
        EXPECT_EQ(got[1].rgba(), c.second) << int(c.kind) << int(c.phase) << c.paper;
    }
}

TEST(FocusStyle, ClocksRoundUpExceptTheStopwatchs)
{
    FocusTimer countdown = FocusTimer::create({.timerUgid = QStringLiteral("c"), .kind = FocusKind::countdown, .focusSeconds = 60});
    countdown.state = FocusState::running;
    countdown.phaseStartedAtMs = 0;
    countdown.phasePlannedSeconds = 60;
    // One millisecond is left and still shows as a full second, so the clock does not reach 00:00
    // before the countdown is over.
    EXPECT_EQ(focusClockOf(countdown, 59999), QStringLiteral("00:01"));
    EXPECT_EQ(focusClockOf(countdown, 0), QStringLiteral("01:00"));

    FocusTimer watch = FocusTimer::create({.timerUgid = QStringLiteral("w"), .kind = FocusKind::stopwatch});
    watch.state = FocusState::running;
    watch.phaseStartedAtMs = 0;
    // Rounding up would show 00:02 here. A stopwatch counts a second only once it has passed, so
    // 1999 ms show as one.
    EXPECT_EQ(focusClockOf(watch, 1999), QStringLiteral("00:01"));
}

TEST(FocusStyle, FunNamesPairWithTheirEmojiAndAPickAvoidsNamesInUse)
{
    // Names are trimmed and blank parts between the bars are dropped, so three of the six parts
    // remain.
    const QList<FocusFunName> some = focusFunNameList(QStringLiteral(" Busy Bee ||Sleepy Sloth| |Turbo Turtle|"));
    ASSERT_EQ(some.size(), 3);
    EXPECT_EQ(some[0], (FocusFunName{QStringLiteral("🐝"), QStringLiteral("Busy Bee")}));
    EXPECT_EQ(some[2], (FocusFunName{QStringLiteral("🐢"), QStringLiteral("Turbo Turtle")}));

    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("N%1").arg(i);
    const QList<FocusFunName> ten = focusFunNameList(twelve.join(u'|'));
    // The list stops at ten names, so N10 and N11 are left out. The emoji goes with the place in
    // the list and not with the name, which is why even the made-up N9 has one.
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.last(), (FocusFunName{QStringLiteral("🥭"), QStringLiteral("N9")}));

    const QString three = QStringLiteral("Busy Bee|Sleepy Sloth|Turbo Turtle");
    // The pick is random, so it is repeated. Names in use are compared without outer spaces or
    // case, which leaves only one to choose.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pickFocusFunName(three, QStringLiteral("Pomodoro"), {QStringLiteral(" busy bee"), QStringLiteral("SLEEPY SLOTH ")}).name,
                  QStringLiteral("Turbo Turtle"));
    QSet<QString> seen;
    // With even picks, the chance that one of three names is missing after 200 tries is far too
    // small to matter.
    for (int i = 0; i < 200; ++i)
        seen.insert(pickFocusFunName(three, QStringLiteral("Pomodoro"), {QStringLiteral("busy bee"), QStringLiteral("sleepy sloth"),
                                                                        QStringLiteral("turbo turtle")}).name);
    EXPECT_EQ(seen.size(), 3) << "with every name in use any may come again";
    // A list of blanks gives no names at all, so the second argument is used with the tomato.
    EXPECT_EQ(pickFocusFunName(QStringLiteral(" | "), QStringLiteral("Pomodoro"), {}),
              (FocusFunName{QStringLiteral("🍅"), QStringLiteral("Pomodoro")}));
}

TEST(FocusStyle, TheFaceRingFitsTheSpaceBetweenItsBounds)
{
    // At a width of 400 the ring takes 78 % of it, 312, for a height of 900 and for an endless one
    // alike, so an unbounded height must still give a finite size. In the low 1000 by 500 space
    // the height decides instead. At 2000 by 2000 the ring stops at 340.
    const struct {
        double w, h;
        FocusKind kind;
        double size;
    } cases[] = {
        {400, 900, FocusKind::pomodoro, 312},
        {1000, 500, FocusKind::stopwatch, 180.3279},
        {300, 400, FocusKind::pomodoro, 150},
        {2000, 2000, FocusKind::countdown, 340},
        {400, std::numeric_limits<double>::infinity(), FocusKind::pomodoro, 312},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(FocusFaceLayout::ringSize(c.w, c.h, c.kind), c.size, 1e-3) << c.w << "x" << c.h;
    // A size of 250 gives 2.0. At the same ratio 100 would give 0.8 and 500 would give 4.0, so 1.5
    // and 3.0 are the lower and upper bounds.
    EXPECT_DOUBLE_EQ(FocusFaceLayout::calmStroke(100), 1.5);
    EXPECT_DOUBLE_EQ(FocusFaceLayout::calmStroke(500), 3.0);
    EXPECT_DOUBLE_EQ(FocusFaceLayout::calmStroke(250), 2.0);
    EXPECT_DOUBLE_EQ(FocusFaceLayout::breathStrength(0.0, false), 0.0);
    EXPECT_DOUBLE_EQ(FocusFaceLayout::breathStrength(0.5, false), 1.0);
    EXPECT_DOUBLE_EQ(FocusFaceLayout::breathStrength(0.25, true), 0.5);
}

TEST(FocusStyle, TheWideScreenShowsTheChosenTimerElseTheFirstActiveElseTheFirst)
{
    // Both conditions must hold: the flag for the shortest side and a width of at least 640. Here
    // 700 is wide enough, but the flag is not set.
    EXPECT_FALSE(focusScreenIsWide(false, 700)) << "shortest side below 600";
    EXPECT_FALSE(focusScreenIsWide(true, 639));
    EXPECT_TRUE(focusScreenIsWide(true, 640));

    auto timer = [](const char *id, FocusState state) {
        FocusTimer t = FocusTimer::create({.timerUgid = QString::fromLatin1(id)});
        t.state = state;
        return t;
    };
    const QList<FocusTimer> idle = {timer("a", FocusState::idle), timer("b", FocusState::idle)};
    const QList<FocusTimer> mixed = {timer("a", FocusState::idle), timer("b", FocusState::paused), timer("c", FocusState::running)};
    EXPECT_EQ(focusSelectedId({}, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(focusSelectedId(mixed, QStringLiteral("a")), QStringLiteral("a"));
    // The chosen timer no longer exists, so the first active one is taken. A paused timer counts
    // as active, so "b" wins by its place in the list over the running "c".
    EXPECT_EQ(focusSelectedId(mixed, QStringLiteral("gone")), QStringLiteral("b"));
    EXPECT_EQ(focusSelectedId(idle, QStringLiteral("gone")), QStringLiteral("a"));
    EXPECT_EQ(focusSelectedId(idle, std::nullopt), QStringLiteral("a"));
}
