/*
 * Toasts are requested through ToastService's static calls against an exposed window, and the
 * tests inspect what OverlayToastPresenter then puts on the overlay: how long a toast stays, where
 * its pill sits, its colours, its text direction and which widget gets a press on it. The fixture
 * installs an OverlayHost as root and owns the presenter, whose current() toast is the state the
 * checks mostly read. Lifetimes run on a FakeClock, so a test ends a toast by advancing the clock.
 * Tests that need another size resize the shared window first.
 */
#include "widgets/common/overlay_toast_presenter.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "widgets/common/toast_clearance.h"
#include "widgets/common/toast_icon.h"
#include "widgets/common/toast_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ToastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 1000 × 800 gets the tablet layout, with a band from x = 300 to 700; the phone cases
        // shrink the window to 400.
        window.resize(1000, 800);
        // The gradient test computes its expected colours over black, so the translucent pill
        // needs this background.
        window.setStyleSheet(QStringLiteral("background: black;"));
        screen = new QWidget(&window);
        screen->setGeometry(0, 0, 1000, 800);
        host = new OverlayHost(&window);
        // Without a root host a request from outside any overlay is skipped and logged, so it is
        // set before a test asks for a toast.
        OverlayHost::setRoot(host);
        presenter = std::make_unique<OverlayToastPresenter>();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // The presenter goes while its host is still the root, and the pump at the end gives
        // deferred deletions a turn before the window is destroyed.
        presenter.reset();
        OverlayHost::setRoot(nullptr);
        // The closed-screen test leaves a Navigator under the screen; it is deleted here while the
        // screen and window still exist.
        qDeleteAll(screen->findChildren<Navigator *>());
        TestEnv::pump();
    }

    // Null once the toast has expired or been hidden, which the tests use as the sign that it is
    // gone.
    ToastWidget *shown() const { return presenter->current(); }
    // Needs a showing toast, as shown() is dereferenced unchecked. QRect's right() and bottom()
    // lie one pixel inside the edge, hence the + 1 in the checks on this rectangle.
    QRect pillInWindow() const
    {
        QWidget *pill = shown()->pill();
        return QRect(pill->mapTo(&window, QPoint(0, 0)), pill->size());
    }

    // Declared first, so the fake time is in place before the widgets are built and outlives them.
    FakeClock clock;
    QWidget window;
    QWidget *screen = nullptr;
    OverlayHost *host = nullptr;
    std::unique_ptr<OverlayToastPresenter> presenter;
};

} // namespace

// The first toast appears at 0 and would end at 3000 ms; the second appears at 1000 and must last
// until 4000.
TEST_F(ToastTest, SecondToastReplacesTheFirstAndKeepsItsOwnFullTime)
{
    ToastService::show(screen, QStringLiteral("Saved"));
    // A QPointer turns null when the toast is deleted, so the later checks never touch a dead
    // widget.
    QPointer<ToastWidget> first = shown();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());

    clock.advance(1000);
    ToastService::show(screen, QStringLiteral("Deck copied"));
    QPointer<ToastWidget> second = shown();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "replaced at once";
    // The overlay itself must hold just the new toast, not the old one in a hidden state.
    EXPECT_EQ(host->entries(), QList<QWidget *>{second.data()});

    clock.advance(2000); // the first toast's delay ends here
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible()) << "an earlier toast's delay must not cut the later one short";
    EXPECT_EQ(shown(), second);

    clock.advance(1000); // three seconds after the second appeared
    EXPECT_EQ(shown(), nullptr);
    // current() is already null at this point; the widget object may need a turn of the event loop
    // to be deleted.
    TestEnv::pump();
    EXPECT_TRUE(second.isNull());
}

TEST_F(ToastTest, OwnDurationAndExplicitHideAreHonoured)
{
    ToastService::showError(screen, QStringLiteral("Upload failed"), 5000);
    // The two steps pin the exact end: still there at 4999 ms, gone at 5000.
    clock.advance(4999);
    ASSERT_TRUE(shown());
    clock.advance(1);
    EXPECT_EQ(shown(), nullptr);

    ToastService::showSuccess(screen, QStringLiteral("Done"));
    // The clock is not advanced, so the toast can only have gone because of the explicit hide.
    ToastService::_hideCurrentToast();
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(ToastTest, PlacementFollowsTheTabletOrPhoneLayoutOfTheWindow)
{
    struct Case {
        QSize window;
        bool fullWidth;
        int pixelSize;
        int paddingH;
        int paddingV;
    } cases[] = {
        {{1000, 800}, false, 13, 20, 10},
        {{400, 800}, true, 11, 16, 8},
    };
    for (const Case &c : cases) {
        window.resize(c.window);
        ToastService::show(screen, QStringLiteral("Your deck is ready"), ToastIcon::success);
        const QRect pill = pillInWindow();
        SCOPED_TRACE(c.window.width());
        // The 82 % is measured up from the window's bottom: 0.82 × 800 = 656, which puts the
        // pill's lower edge at y = 144, near the top. Both cases are 800 high, so one number
        // serves both.
        EXPECT_EQ(window.height() - (pill.bottom() + 1), 656) << "bottom edge at 82 % of the height";
        if (c.fullWidth) {
            EXPECT_EQ(pill.left(), 16);
            EXPECT_EQ(pill.right() + 1, c.window.width() - 16);
        } else {
            EXPECT_GE(pill.left(), 300);
            EXPECT_LE(pill.right() + 1, 700);
            // Left plus right edge is twice the centre, so 1000 means centred. An odd width cannot
            // be split evenly: 201 wide at x = 399 gives 399 + 600 = 999, hence the tolerance of
            // 1.
            EXPECT_LE(qAbs(pill.left() + pill.right() + 1 - 1000), 1) << "centred in the band";
            EXPECT_LT(pill.width(), 400) << "as wide as its content";
        }
        QLabel *label = shown()->label();
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().weight(), QFont::Medium);
        const QRect icon(shown()->iconWidget()->mapTo(shown()->pill(), QPoint(0, 0)), shown()->iconWidget()->size());
        EXPECT_EQ(icon.size(), QSize(20, 20));
        EXPECT_EQ(label->x() - (icon.right() + 1), 8) << "gap between icon and text";
        // Only a pill that hugs its content shows its side padding exactly; a full-width one has
        // spare room beside the text.
        if (!c.fullWidth) {
            EXPECT_EQ(icon.left(), c.paddingH);
            EXPECT_EQ(shown()->pill()->width() - (label->geometry().right() + 1), c.paddingH);
        }
        EXPECT_GE(label->y(), c.paddingV);
        // The taller of the 20-pixel icon and the text sets the height: with a label of 20 or less
        // that is 20 + 2 × 10 = 40 on a tablet and 20 + 2 × 8 = 36 on a phone.
        EXPECT_EQ(shown()->pill()->height(), qMax(20, label->height()) + 2 * c.paddingV);
    }

    // Resizing the window across the tablet size moves a toast that is showing.
    window.resize(1000, 800);
    ToastService::show(screen, QStringLiteral("Your deck is ready"));
    window.resize(400, 800);
    EXPECT_EQ(pillInWindow().left(), 16);
}

TEST_F(ToastTest, LongTextWrapsInsideTheTabletBand)
{
    ToastService::show(screen, QString(QStringLiteral("The file could not be uploaded because the connection dropped. ")).repeated(3));
    const QRect pill = pillInWindow();
    // The text is wider than the band, so the pill takes all of it, from 300 to 700, and grows in
    // height instead.
    EXPECT_EQ(pill.left(), 300);
    EXPECT_EQ(pill.width(), 400);
    EXPECT_GT(shown()->label()->height(), 2 * shown()->label()->fontMetrics().height());
}

TEST_F(ToastTest, PillIsAGradientFromVioletOnTheLeftToBlueOnTheRight)
{
    ToastService::show(screen, QStringLiteral("A message long enough to sample its gradient"));
    TestEnv::pump(20);
    const QRect pill = pillInWindow();
    const QImage image = window.grab().toImage();
    auto near = [](QColor got, QColor want) {
        return qAbs(got.red() - want.red()) <= 12 && qAbs(got.green() - want.green()) <= 12 && qAbs(got.blue() - want.blue()) <= 12;
    };
    auto expected = [](double f) {
        // Over black at 90 % opacity.
        const QColor l(0x9B, 0x4D, 0xFF), r(0x4D, 0x9B, 0xFF);
        // Halfway, red is 0.9 × (155 + (77 - 155) × 0.5) = 104.4, so 104; green comes out the same
        // and blue is about 230.
        auto mix = [&](int a, int b) { return qRound(0.9 * (a + (b - a) * f)); };
        return QColor(mix(l.red(), r.red()), mix(l.green(), r.green()), mix(l.blue(), r.blue()));
    };
    for (double f : {0.2, 0.5, 0.8}) {
        // Three pixels down is inside the vertical padding, above the text, so only the gradient
        // is sampled; the fractions stay away from the pill's ends.
        const QPoint at(pill.left() + qRound(f * pill.width()), pill.top() + 3);
        EXPECT_TRUE(near(image.pixelColor(at), expected(f))) << f << ": " << image.pixelColor(at).name().toStdString();
    }
}

TEST_F(ToastTest, TextIsPlainAndReadsInItsOwnDirection)
{
    ToastService::show(screen, QStringLiteral("<b>x</b>"));
    QLabel *label = shown()->label();
    EXPECT_EQ(label->text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>"))) << "the tags take room: they are shown";

    // Any Latin letter here makes the text left-to-right, even in the third row, which starts with
    // Arabic script and which QString::isRightToLeft() would call right-to-left.
    struct Case {
        QString text;
        Qt::LayoutDirection direction;
    } cases[] = {
        {QStringLiteral("تم حفظ البطاقة"), Qt::RightToLeft},
        {QStringLiteral("کارت ذخیره شد"), Qt::RightToLeft},
        {QStringLiteral("سلام world"), Qt::LeftToRight},
        {QStringLiteral("$x$ سلام"), Qt::LeftToRight},
        {QStringLiteral("Card saved"), Qt::LeftToRight},
    };
    for (const Case &c : cases) {
        ToastService::showError(screen, c.text);
        EXPECT_EQ(shown()->label()->layoutDirection(), c.direction) << c.text.toStdString();
        // The icon leads in the text's reading direction: at the right of right-to-left text.
        if (c.direction == Qt::RightToLeft)
            EXPECT_GE(shown()->iconWidget()->x(), shown()->label()->geometry().right() + 1 + 8) << c.text.toStdString();
        else
            EXPECT_LE(shown()->iconWidget()->geometry().right() + 1 + 8, shown()->label()->x()) << c.text.toStdString();
    }
}

TEST_F(ToastTest, ClosedScreenShowsNothingAndLeavesTheCurrentToast)
{
    auto *navigator = new Navigator(screen);
    navigator->resize(screen->size());
    navigator->show();
    auto *deckScreen = new QLabel(QStringLiteral("deck"));
    RunTask::startTask(navigator->push(new PageRoute(deckScreen)));
    ToastService::show(deckScreen, QStringLiteral("Saved"));
    QPointer<ToastWidget> showing = shown();
    ASSERT_TRUE(showing);

    // The screen's route has closed; its widgets are only waiting to be deleted.
    navigator->current()->close();
    // No events may be processed between the close and this call, or deckScreen could already be
    // deleted.
    ToastService::show(deckScreen, QStringLiteral("late"));
    EXPECT_EQ(shown(), showing);

    // And a screen that went before the presenter saw the request.
    ToastRequest gone;
    // The request says it had a context but supplies none, so the presenter must drop it rather
    // than fall back to the root window.
    gone.hadContext = true;
    gone.text = QStringLiteral("late");
    presenter->present(gone);
    EXPECT_EQ(shown(), showing);
    EXPECT_TRUE(showing->isVisible());
}

TEST_F(ToastTest, CallersOutsideScreensUseTheRootWindowAndNoOverlayIsLogged)
{
    // A plain QObject has no window of its own to look in, so the toast has to land on the root
    // host.
    QObject service;
    ToastService::show(&service, QStringLiteral("Back online"), ToastIcon::offline);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->window(), &window);
    EXPECT_EQ(shown()->iconWidget()->icon(), ToastIcon::offline);

    DiagCapture log;
    OverlayHost::setRoot(nullptr);
    // A parentless widget has no host above it, and with the root cleared there is nothing left to
    // fall back to.
    QWidget elsewhere;
    ToastService::show(&elsewhere, QStringLiteral("nowhere"));
    EXPECT_TRUE(log.contains(QStringLiteral("[ToastService] No Overlay found, skipping toast")));
}

TEST_F(ToastTest, PressOnTheToastReachesTheScreenBelow)
{
    auto *button = new QPushButton(QStringLiteral("Study"), screen);
    // Covering the whole screen puts the button under the pill wherever the layout places it.
    button->setGeometry(0, 0, 1000, 800);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ToastService::show(screen, QStringLiteral("Saved"));
    const QPoint at = pillInWindow().center();
    // childAt() passes over widgets that are transparent for mouse events. This lookup is the real
    // proof, because QTest::mouseClick delivers straight to the widget it is given.
    QWidget *target = window.childAt(at);
    EXPECT_EQ(target, button);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToastTest, AToastStandsClearOfAPageTitleItWouldCover)
{
    window.resize(400, 800);
    TestEnv::pump();
    ToastService::show(screen, QStringLiteral("Saved"));
    // Measured before any title is marked; the rows below compare with this resting place.
    const QRect usual = pillInWindow();
    ToastService::_hideCurrentToast();

    auto *title = new QLabel(QStringLiteral("Tavo Cloud"), screen);
    // Starting 10 above the pill and 36 high, the title reaches 26 pixels into it. The screen sits
    // at (0, 0), so window coordinates can be used for its children as they are.
    title->setGeometry(16, usual.top() - 10, 300, 36);
    title->show();
    ToastClearance::markTitle(title);
    // The rows run in order on one title, each arranging it from the state the last one left. In
    // the final row the title ends exactly where the pill begins (top - 36 + 36), which does not
    // count as covering.
    const struct {
        const char *what;
        std::function<void()> arrange;
        bool moved;
    } cases[] = {
        {"a marked title under the pill", [] {}, true},
        {"the title hidden", [&] { title->hide(); }, false},
        {"the title lower down the page", [&] { title->setGeometry(16, 500, 300, 36), title->show(); }, false},
        {"a title only touching the pill's top", [&] { title->setGeometry(16, usual.top() - 36, 300, 36); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        ToastService::show(screen, QStringLiteral("Saved"));
        const QRect pill = pillInWindow();
        const QRect titleRect(title->mapTo(&window, QPoint(0, 0)), title->size());
        if (c.moved) {
            EXPECT_FALSE(pill.intersects(titleRect));
            EXPECT_EQ(pill.top(), titleRect.bottom() + 1 + ToastClearance::kGap) << "just below the title";
            EXPECT_EQ(pill.size(), usual.size());
        } else {
            EXPECT_EQ(pill, usual) << "at 82 % of the height";
        }
        // Hiding makes the next row place a fresh toast after its title has been arranged.
        ToastService::_hideCurrentToast();
    }
    delete title;
}
