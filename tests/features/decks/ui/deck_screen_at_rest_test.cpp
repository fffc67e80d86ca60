/*
 * Checks that a resting fantasy deck screen repaints just the countdown's digits when a second
 * passes, and that its floating shapes come back on input. The fixture opens a deck with a running
 * countdown and waits out the chart's opening turn. The test then lets the user go idle on the
 * fake clock until the shape layer sleeps, and an event filter records paint events during one
 * tick. The order is essential: a shape or chart still moving would add paints of its own to the
 * log.
 */
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/floating_fantasy_elements.h"
#include "features/decks/ui/pie_chart_painter.h"
#include "features/decks/ui/time_till_test.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "providers/theme.h"
#include "support/fake_clock.h"
#include "utils/idle_gate.h"
#include "utils/iso_time.h"

#include <QPaintEvent>

namespace {

// Every paint the window's widgets get, with the window's part each one covers.
struct PaintLog : QObject {
    // The widget is written as class name, '#' and object name, so a check can match on the class
    // prefix. The rectangle is in window coordinates, which makes paints of different widgets
    // comparable.
    struct Paint {
        QString widget;
        QRect inWindow;
    };
    QList<Paint> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(watched);
            // The bounding box of the dirty region, not the widget's full size, because the test
            // is about how little gets repainted.
            const QRect r = static_cast<QPaintEvent *>(event)->region().boundingRect();
            paints.append({QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName(),
                           QRect(w->mapTo(w->window(), r.topLeft()), r.size())});
        }
        // False passes the event on, so the widgets still paint as usual while being watched.
        return false;
    }
};

class DeckScreenAtRest : public DeckScreensTest
{
protected:
    FieldBox *openFantasyDeck()
    {
        runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("fantasy")));
        setOnline(true);
        QJsonObject box = deck("d1", "Genetics", 24);
        box.insert("box_image", "biology");
        box.insert("sections", QJsonObject{{"section_one", 6}, {"section_2", 5}});
        // One hour into a 12-hour interval leaves 11 hours, so the countdown is certain to be
        // ticking during the test.
        box.insert("time_last_finish", IsoTime::format(clock.now().addSecs(-3600)));
        box.insert("test_time_interval", 12);
        box.insert("boxStatus", QJsonObject{{"mainButtonLevel", "Start"}});
        serverDecks.addDeck(box, {});
        auto *page = new FieldBox(box, {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        EXPECT_TRUE(waitForRoute(QStringLiteral("deck")));
        // The chart's first turn ends.
        TestEnv::pump(PieChartPainter::kIntroMs + 200);
        return page;
    }

    FakeClock clock;
};

} // namespace

TEST_F(DeckScreenAtRest, TheCountdownsSecondRepaintsOnlyItsDigitsOnceTheShapesSleep)
{
    IdleGate::poke();
    FieldBox *page = openFantasyDeck();
    FloatingFantasyElements *layer = page->fantasyLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->elements().size() == FloatingFantasyElements::kShapes; }));
    TimeTillTest *countdown = page->countdown();
    ASSERT_NE(countdown, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return countdown->isTicking(); }));
    // Shapes fade in, then the user goes idle and they settle away.
    clock.advance(1500);
    TestEnv::pump(300);
    // Two full check periods without input, so an idle check falls after the last poke whatever
    // its phase.
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->isSleeping(); }, 3000));
    EXPECT_FALSE(layer->isVisible());
    TestEnv::pump(100);

    PaintLog log;
    // These are the descendants of the app window; paints of the window widget itself are not
    // logged.
    const QList<QWidget *> widgets = app->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        w->installEventFilter(&log);
    const QString before = countdown->statusText();
    // Taken before the tick and mapped to the window, the same coordinates the log uses.
    const QRect digits(countdown->mapTo(countdown->window(), countdown->textRect().topLeft()), countdown->textRect().size());
    clock.advance(1000);
    TestEnv::pump(100);
    // Taken off before the layer is woken, so its later fade-in doesn't end up in the log.
    for (QWidget *w : widgets)
        w->removeEventFilter(&log);

    EXPECT_NE(countdown->statusText(), before) << "the second went by";
    // Guards the loop below, which would pass without checking anything on an empty log.
    ASSERT_FALSE(log.paints.isEmpty());
    bool countdownPainted = false;
    for (const PaintLog::Paint &p : log.paints) {
        // The class prefix is enough, whatever the object name. One countdown paint among the
        // logged ones satisfies the check after the loop.
        countdownPainted |= p.widget.startsWith(QLatin1String("TimeTillTest"));
        // Whatever lies under the translucent row repaints with it, but only under its digits.
        EXPECT_TRUE(digits.adjusted(-2, -2, 2, 2).contains(p.inWindow))
            << p.widget.toStdString() << " painted " << p.inWindow.x() << "," << p.inWindow.y() << " "
            << p.inWindow.width() << "x" << p.inWindow.height();
        EXPECT_FALSE(p.widget.startsWith(QLatin1String("FloatingFantasyElements"))) << "the sleeping layer was painted";
    }
    EXPECT_TRUE(countdownPainted);

    // Input wakes the layer: its shapes fade in again over the screen.
    IdleGate::poke();
    clock.advance(1500);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !layer->isSleeping(); }, 3000));
    EXPECT_TRUE(layer->isVisible());
    // One visible shape is enough, as the test doesn't depend on which shape fades in first.
    ASSERT_TRUE(TestEnv::waitUntil(
        [&] {
            for (int i = 0; i < FloatingFantasyElements::kShapes; ++i)
                if (layer->opacity(i) > 0)
                    return true;
            return false;
        },
        3000));
}
