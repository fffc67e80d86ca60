/*
 * Drives an idle gate with synthetic window input and a test clock, and checks when it turns idle
 * and active again. The fixture sends input to a real window and tallies it in `sent`, while the
 * window tallies what arrives in `received`. Tests move the clock by hand, then read the gate's
 * state or the signals it gave. The gate is shared by the whole process, so it is reset once the
 * window is up and again for each table row.
 */
#include "utils/idle_gate.h"

#include "platform/app_lifecycle.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <QMap>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A window that counts the input it receives, to show that the gate takes none away.
class CountingWindow : public QRasterWindow
{
public:
    QMap<QEvent::Type, int> received;

protected:
    void keyPressEvent(QKeyEvent *e) override { ++received[e->type()]; }
    void mouseMoveEvent(QMouseEvent *e) override { ++received[e->type()]; }
    void mousePressEvent(QMouseEvent *e) override { ++received[e->type()]; }
    void wheelEvent(QWheelEvent *e) override { ++received[e->type()]; }
    void paintEvent(QPaintEvent *) override {}
};

class IdleGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IdleGate::install();
        window.resize(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        IdleGate::reset();
    }
    // The gate's check runs on the test clock, which goes with the fixture.
    void TearDown() override { TestEnv::resetAll(); }

    // One input of the kind given by `n`: key, pointer move, button press, scroll. Each lands
    // somewhere new, since a move to where the pointer already is never reaches anyone.
    void input(int n)
    {
        ++m_inputs;
        // x runs from 10 to 189 and y goes up by one when x wraps, which keeps the points inside
        // the 200 by 200 window: input 179 lands at (189, 10), input 180 at (10, 11).
        const QPoint at(10 + m_inputs % 180, 10 + (m_inputs / 180) % 180);
        switch (n % 4) {
        case 0:
            QTest::keyPress(&window, Qt::Key_A);
            ++sent[QEvent::KeyPress];
            break;
        case 1:
            QTest::mouseMove(&window, at);
            ++sent[QEvent::MouseMove];
            break;
        case 2:
            QTest::mousePress(&window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
            ++sent[QEvent::MouseButtonPress];
            break;
        default: {
            QWheelEvent wheel(at, window.mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window, &wheel);
            ++sent[QEvent::Wheel];
        }
        }
    }

    // Every key, press and scroll reached the window, and at least every move.
    void expectAllReceived()
    {
        // Qt may put a move of its own before a press at a new position, so moves have a lower
        // bound and the other kinds an exact count.
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            if (it.key() == QEvent::MouseMove)
                EXPECT_GE(window.received.value(it.key()), it.value());
            else
                EXPECT_EQ(window.received.value(it.key()), it.value()) << it.key();
        }
    }

    QMap<QEvent::Type, int> sent;
    int m_inputs = 0;

    CountingWindow window;
    FakeClock clock;
};

} // namespace

TEST_F(IdleGateTest, TurnsIdleBetweenFiveAndTenSecondsAfterTheLastInput)
{
    struct Case {
        const char *name;
        QList<qint64> inputsAt; // ms from the case's start
        qint64 idleAt;
    };
    QList<qint64> continuous;
    for (qint64 t = 0; t < 60000; t += 500)
        continuous << t;
    // The expected times follow from checks 5000 ms apart. With inputs at 0, 4000 and 5100, the
    // check at 5000 finds an input 1000 ms old, the one at 10000 finds 4900 ms, and the one at
    // 15000 finds 9900 ms and turns the gate idle.
    const Case cases[] = {
        {"one input", {0}, 5000},
        {"last input just before a check", {0, 4900}, 10000},
        {"last input just after a check", {0, 4000, 5100}, 15000},
        {"continuous movement for a minute", continuous, 65000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IdleGate::reset();
        const qint64 start = clock.nowMs();
        qint64 idleAt = -1;
        // Destroyed at the end of the row, it takes the connection with it, so the lambda never
        // writes to an `idleAt` that is gone.
        QObject context;
        QObject::connect(&IdleGate::instance(), &IdleGate::activeChanged, &context, [&](bool active) {
            if (!active && idleAt < 0)
                idleAt = clock.nowMs() - start;
        });
        int n = 0;
        for (const qint64 at : c.inputsAt) {
            clock.advance(at - (clock.nowMs() - start));
            input(n++);
            EXPECT_TRUE(IdleGate::isActive());
        }
        clock.advance(12000);
        EXPECT_EQ(idleAt, c.idleAt);
        const qint64 sinceLast = idleAt - c.inputsAt.last();
        EXPECT_GE(sinceLast, 5000);
        EXPECT_LE(sinceLast, 10000);
    }
    expectAllReceived();
}

TEST_F(IdleGateTest, InputWhileIdleTurnsActiveAtOnceAndOnlyTheReturnToForegroundCounts)
{
    QSignalSpy changes(&IdleGate::instance(), &IdleGate::activeChanged);
    input(1);
    clock.advance(10000);
    ASSERT_FALSE(IdleGate::isActive());

    input(0);
    EXPECT_TRUE(IdleGate::isActive());
    clock.advance(10000);
    ASSERT_FALSE(IdleGate::isActive());

    AppLifecycle::instance().report(AppLifecycleState::inactive);
    EXPECT_FALSE(IdleGate::isActive());
    AppLifecycle::instance().report(AppLifecycleState::paused);
    EXPECT_FALSE(IdleGate::isActive());
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    EXPECT_TRUE(IdleGate::isActive());

    QList<bool> seen;
    for (const auto &args : changes)
        seen << args.at(0).toBool();
    // The reports of inactive and paused leave no entry: the two falses come from the two waits,
    // the trues from the key and from resumed.
    EXPECT_EQ(seen, (QList<bool>{false, true, false, true}));
}

TEST_F(IdleGateTest, AtMostOneCheckIsArmedWhateverTheInput)
{
    // The clock stands still during the 200 inputs, so no timer can run out, and one timer per
    // input would show as 200 instead of 1.
    const int before = clock.activeTimers();
    for (int n = 0; n < 200; ++n)
        input(n);
    EXPECT_EQ(clock.activeTimers() - before, 1);
}
