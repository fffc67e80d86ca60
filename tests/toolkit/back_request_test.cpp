/*
 * Checks that Escape, Alt+Left and the mouse's back button all reach the same back handling, and
 * who gets to answer. The fixture shows a page pushed over a home route; a test adds scopes to the
 * page, performs a gesture and then looks at whether the push has completed, which means the page
 * was left. A scope that answers true takes the request and stops it there, while false passes it
 * on.
 */
#include "toolkit/back_request.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"

#include "support/run_task.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Trigger = BackRequest::Trigger;

// A page that counts the Escape presses that reach it.
class Page : public QWidget
{
public:
    Page()
    {
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        layout->addStretch(1);
    }
    QLineEdit *field;
    int escapesSeen = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Seen only when nothing took the Escape before it reached the page.
        if (event->key() == Qt::Key_Escape)
            ++escapesSeen;
    }
};

class BackRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without animations a route comes and goes within a pump, so tests can check it right
        // after a gesture.
        Route::setAnimationsEnabled(false);
        window.resize(600, 500);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        Navigator::setRoot(navigator);
        // The home route stays beneath the page, so leaving the page has somewhere to go.
        RunTask::startTask(navigator->push(new PageRoute(new QLabel(QStringLiteral("home")), QStringLiteral("home"))));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        page = new Page;
        // Keeps the push's state: `done` turns true once the route has been left.
        pushed = RunTask::startTask(navigator->push(new PageRoute(page, QStringLiteral("page"))));
        TestEnv::pump();
        // Key gestures go to the focus widget, so the page takes the focus instead of its text
        // field.
        page->setFocus();
        window.activateWindow();
        TestEnv::pump();
    }
    void TearDown() override
    {
        // Deleted before the window, its parent, and followed by a pump so that deferred deletions
        // finish within the test.
        delete navigator;
        TestEnv::pump();
    }

    // The user's gesture, delivered the way the platform delivers it.
    static void perform(Trigger trigger, QWidget *at)
    {
        switch (trigger) {
        case Trigger::escape:
            // Keys go where the platform would send them, to the focus widget, and only without
            // one to the window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at->window(), Qt::Key_Escape);
            break;
        case Trigger::altLeft:
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at->window(), Qt::Key_Left, Qt::AltModifier);
            break;
        case Trigger::mouseBack:
            // Near the bottom left corner, which on the page is the empty stretch below the text
            // field.
            QTest::mouseClick(at, Qt::BackButton, {}, QPoint(5, at->height() - 5));
            break;
        case Trigger::programmatic:
            BackRequest::request(at, trigger);
            break;
        }
        TestEnv::pump();
    }

    QWidget window;
    Navigator *navigator = nullptr;
    Page *page = nullptr;
    std::shared_ptr<RunTask::State<QVariant>> pushed;
};

const Trigger kGestures[] = {Trigger::escape, Trigger::altLeft, Trigger::mouseBack};

const char *nameOf(Trigger t)
{
    switch (t) {
    case Trigger::escape: return "Escape";
    case Trigger::altLeft: return "Alt+Left";
    case Trigger::mouseBack: return "mouse back";
    default: return "request";
    }
}

} // namespace

TEST_F(BackRequestTest, EachGestureLeavesAPageThatLeavesOnBack)
{
    BackRequest::leaveOnBack(page);
    // Each gesture uses up the page it leaves, so every round ends by pushing a new one and
    // registering it again.
    for (Trigger t : kGestures) {
        SCOPED_TRACE(nameOf(t));
        perform(t, page);
        ASSERT_TRUE(pushed->done);
        // Only the home route is left.
        EXPECT_EQ(navigator->routes().size(), 1);
        page = new Page;
        pushed = RunTask::startTask(navigator->push(new PageRoute(page, QStringLiteral("page"))));
        TestEnv::pump();
        page->setFocus();
        BackRequest::leaveOnBack(page);
        TestEnv::pump();
    }
}

TEST_F(BackRequestTest, ARefusingScopeKeepsThePageAndDoesItsOwnStepForEveryGesture)
{
    BackRequest::leaveOnBack(page);
    QList<Trigger> asked;
    bool refuse = true;
    // Added after leaveOnBack() and asked before it, so its refusal keeps the page from being
    // left.
    BackRequest::addScope(page, [&](Trigger t) {
        asked << t;
        return refuse;
    });
    for (Trigger t : kGestures)
        perform(t, page);
    // The list shows that each gesture asked exactly once and named its own trigger.
    EXPECT_EQ(asked, QList<Trigger>(std::begin(kGestures), std::end(kGestures)));
    EXPECT_FALSE(pushed->done) << "the page refused to be left";
    EXPECT_EQ(page->escapesSeen, 0) << "a taken Escape goes no further";

    refuse = false;
    perform(Trigger::escape, page);
    EXPECT_TRUE(pushed->done) << "a scope that lets it go leaves the page to the next one";
}

TEST_F(BackRequestTest, RepeatsTextFieldsHiddenScopesAndCoveredRoutesAreLeftAlone)
{
    int calls = 0;
    // The comma expression counts the call and answers true, so the scope takes whatever it is
    // asked.
    BackRequest::addScope(page, [&](Trigger) { return ++calls, true; });

    // A held key sends repeats: only the first press counts.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    // Sent directly because the event is marked as an auto-repeat, which a simulated key click is
    // not.
    QApplication::sendEvent(page, &repeat);
    EXPECT_EQ(calls, 0);

    // Alt+Left moves the caret in a text field; Escape still asks.
    page->field->setFocus();
    TestEnv::pump();
    perform(Trigger::altLeft, page);
    EXPECT_EQ(calls, 0);
    perform(Trigger::escape, page);
    EXPECT_EQ(calls, 1);
    page->setFocus();

    // A scope in a hidden widget or in a route under a sheet is not asked.
    auto *hidden = new QWidget(page);
    hidden->hide();
    int hiddenCalls = 0;
    BackRequest::addScope(hidden, [&](Trigger) { return ++hiddenCalls, true; });
    perform(Trigger::altLeft, page);
    EXPECT_EQ(hiddenCalls, 0);
    // The page's own scope was asked instead, which takes the count from 1 to 2.
    EXPECT_EQ(calls, 2);

    auto *sheet = new QLabel(QStringLiteral("sheet"));
    sheet->setFixedHeight(120);
    auto shown = RunTask::startTask(showModalBottomSheet(page, sheet));
    TestEnv::pump();
    perform(Trigger::altLeft, page);
    EXPECT_EQ(calls, 2) << "the page lies under the sheet";
    EXPECT_TRUE(shown->done) << "a dismissible sheet goes on back";
    // A sheet left by back completes with a null QVariant. The fallback of 1 makes the check fail
    // if there is no value at all.
    EXPECT_EQ(shown->value.value_or(QVariant(1)), QVariant());
}

TEST_F(BackRequestTest, UntakenEscapeReachesTheWidgetAndANonDismissibleSheetStays)
{
    perform(Trigger::escape, page);
    EXPECT_EQ(page->escapesSeen, 1) << "nobody took it, so the page's own key handling runs";
    EXPECT_FALSE(pushed->done);
    // With no scope registered, the request reports that nobody took it.
    EXPECT_FALSE(BackRequest::request(page, Trigger::programmatic));

    SheetOptions fixed;
    fixed.isDismissible = false;
    auto *sheet = new QLabel(QStringLiteral("sheet"));
    sheet->setFixedHeight(120);
    auto shown = RunTask::startTask(showModalBottomSheet(page, sheet, fixed));
    TestEnv::pump();
    // Performed on the sheet's route, which is on top. Neither gesture may close it or fall
    // through to the page below.
    for (Trigger t : {Trigger::altLeft, Trigger::mouseBack})
        perform(t, navigator->current());
    EXPECT_FALSE(shown->done);
    EXPECT_FALSE(pushed->done) << "the page under the sheet is not left either";
    // Closing it in code still works and ends the sheet before the fixture is taken down.
    navigator->current()->close();
    TestEnv::pump();
}
