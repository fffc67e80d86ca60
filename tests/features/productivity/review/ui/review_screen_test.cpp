// The weekly review and the reports as a learner clicks through them, against the reference
// server's model: the week's figures, notes saved, the coach asked and its suggestion added to
// next week, the history sheet, the reports with their review card; and screenshots.
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/reports/ui/reports_screen.h"
#include "features/productivity/review/ui/review_coach_button.h"
#include "features/productivity/review/ui/review_history_sheet.h"
#include "features/productivity/review/ui/review_screen.h"
#include "features/productivity/todo/todo_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/calendar_native.h"
#include "server/model/focus_part.h"
#include "server/model/review_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "providers/locale.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/ring_chart.h"

#include <QDir>
#include <QFontMetricsF>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The yyyy-MM-dd text serves as the route's week argument, as the model's local dates and as the
// tail of object names such as review-week-2026-03-01, so the three agree only while they all go
// through here.
QString dayOf(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Seeds the model with focus sessions of up to three weeks and one finished review for last week,
// while the current week has no review yet. Tests that write notes use the current week; tests
// that need a locked one use the week before.
class ReviewScreenTest : public AppWindowTest
{
protected:
    void beforeWindow() override { CalendarNative::install(); }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        const QDate today = QDate::currentDate();
        // The planner's week for English.
        week = QDate::fromString(startOfWeek(todayIso(), int(QLocale(QStringLiteral("en")).firstDayOfWeek()) % 7), Qt::ISODate);
        FocusPart &focus = model.use<FocusPart>();
        focus.addLabel(kAccount, QJsonObject{{"label_ugid", "test-label-math"}, {"name", "Math"}, {"color", "#60A5FA"},
                                             {"client_updated_at_ms", 1}});
        // Counts the sessions really added, so the ugids stay unique and without gaps when future
        // days are skipped.
        int n = 0;
        // Walks back from the last day of this week: back 0 is week + 6 and back 20 is week - 14,
        // which makes this week and the two before it.
        for (int back = 0; back < 21; ++back) {
            const QDate day = week.addDays(6 - back);
            // Days still to come get no session. Run on the first day of a week, this drops six
            // days and leaves 15 sessions; on the last day all 21 are added.
            if (day > today)
                continue;
            // The length cycles through 1500, 1800, 2100 and 2400 seconds, so neighbouring days
            // differ. The figure is given outright and does not follow from the start and end
            // stamps, which are the same for each session.
            focus.addSession(kAccount, QJsonObject{{"session_ugid", QStringLiteral("ui-session-%1").arg(++n)},
                                                   {"timer_ugid", "ui-timer"},
                                                   {"kind", "pomodoro"},
                                                   {"phase", "focus"},
                                                   {"started_at_ms", 1},
                                                   {"ended_at_ms", 2},
                                                   {"elapsed_seconds", 1500 + 300 * (back % 4)},
                                                   {"completed", true},
                                                   {"label_ugid", "test-label-math"},
                                                   {"local_date", dayOf(day)}});
        }
        // Last week gets notes and a coach answer, with week - 1 as its last day. The history test
        // and the locked screenshots open exactly this week and expect its coach card.
        model.use<ReviewPart>().addSample(kAccount, dayOf(week.addDays(-7)), {QStringLiteral("Kept going")},
                                          {QStringLiteral("Late starts")},
                                          QJsonObject{{"title", "A steady week"}, {"status", "Fine."}, {"feedback", "Keep it."},
                                                      {"suggestions", QJsonArray{"Start earlier"}}},
                                          QStringLiteral("en"), dayOf(week.addDays(-1)));
    }

    // Opens the review for the week holding this date and waits until its content is there. It
    // returns a value, so it can only use EXPECT; callers have to check for null themselves.
    ReviewScreen *openReview(const QDate &of)
    {
        // The push is started and not awaited, because the test goes on while the page is open.
        RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("review"), {{"week", dayOf(of)}}));
        ReviewScreen *screen = topAs<ReviewScreen>();
        EXPECT_NE(screen, nullptr);
        // The null check inside the wait keeps a failed push from being dereferenced; such a
        // failure costs the full 8 seconds and then reports.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return screen && screen->findChild<QWidget *>(QStringLiteral("review-hero")); }, 8000));
        return screen;
    }
    // Waits up to 5 seconds for a visible child of that name. On a timeout it returns what the
    // last look found, so the result is null if no such widget exists and may still be hidden if
    // one does.
    template<typename W>
    W *child(QWidget *in, const QString &name)
    {
        W *found = nullptr;
        TestEnv::waitUntil([&] {
            // Looked up again on each pass, so a widget created or replaced while waiting is
            // picked up.
            found = in->findChild<W *>(name);
            return found != nullptr && found->isVisible();
        }, 5000);
        return found;
    }
    // The editors of every block share the name review-line, so the block's card tells them apart.
    // A missing card gives an empty list, and value(0) on that gives null where an index would
    // fail.
    QList<QLineEdit *> lines(QWidget *in, const QString &block)
    {
        QWidget *card = in->findChild<QWidget *>(block);
        return card ? card->findChildren<QLineEdit *>(QStringLiteral("review-line")) : QList<QLineEdit *>{};
    }

    ServerModel model{server};
    // First day of the current week as English counts it. Qt numbers Sunday 7, and the % 7 in
    // SetUp turns that into 0 while Monday to Saturday keep 1 to 6.
    QDate week;
    // Toasts are the sign the tests wait for that a save, an add or a failure has come to its end.
    RecordingToasts toasts;
};

} // namespace

// Follows the current week from editable to locked: a note is saved, the coach's answer closes the
// week for editing, and one suggestion becomes a task.
TEST_F(ReviewScreenTest, NotesAreSavedTheCoachAnswersAndItsSuggestionLandsInNextWeek)
{
    ReviewScreen *screen = openReview(week);
    ASSERT_NE(screen, nullptr);
    // Expected toast texts come from the screen's own language, so the checks hold no fixed
    // English wording.
    const AppLocalizations &t = CurrentTexts::of(screen);
    EXPECT_NE(screen->findChild<BarChart *>(QStringLiteral("review-days-chart")), nullptr);
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("review-labels")), nullptr);
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("review-goals-hint")), nullptr);
    // The current week is the last one that can be shown, so there is no step forward from it.
    EXPECT_FALSE(child<QToolButton>(screen, QStringLiteral("review-next"))->isEnabled()) << "this week";

    QLineEdit *line = lines(screen, QStringLiteral("review-went-well")).value(0);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("Three calm mornings"));
    EXPECT_TRUE(screen->state().dirty());
    // Typing may rebuild the block, so the focus may be on the editor that was typed in or on the
    // one that now stands first in its place.
    EXPECT_TRUE(line->hasFocus() || lines(screen, QStringLiteral("review-went-well")).value(0)->hasFocus()) << "typing keeps the focus";
    child<QPushButton>(screen, QStringLiteral("review-save"))->click();
    // The model is read only after the toast, since the click returns before the save has gone to
    // the server and back.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.reviewSaved()); }));
    // Reads the model's copy and not the editor's, which proves that the note was sent and filed
    // under this week's first day.
    EXPECT_EQ(model.use<ReviewPart>().storedWeek(kAccount, dayOf(week)).value("positives").toArray().first().toString(),
              QStringLiteral("Three calm mornings"));

    // Asking the coach locks the week as well as answering, so the checks below cover the card,
    // the locked mark, the missing save button and the read-only lines.
    child<QAbstractButton>(screen, QStringLiteral("review-ask-coach"))->click();
    QWidget *card = child<QWidget>(screen, QStringLiteral("review-coach-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(child<QWidget>(screen, QStringLiteral("review-answered-locked")), nullptr);
    // A plain findChild, because child() would wait its full 5 seconds for a button that must be
    // gone. The wait for the locked mark just before makes this look come late enough.
    EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("review-save")), nullptr) << "locked: no save";
    EXPECT_TRUE(lines(screen, QStringLiteral("review-went-well")).value(0)->isReadOnly());

    QToolButton *add = child<QToolButton>(screen, QStringLiteral("review-suggestion-add"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.reviewAddedToNextWeek()); }));
    // The task is expected on the first day of the next week: a week starting 2026-03-01 gives
    // 2026-03-08.
    const QString nextWeek = dayOf(week.addDays(7));
    // Other tasks may be in the list, so one match is enough. The due date is optional, and a task
    // without one compares unequal to the wanted day.
    bool landed = false;
    for (const TodoItem &item : AppState::get<TodoProvider>().items())
        landed = landed || item.dueDate == std::optional<QString>(nextWeek);
    EXPECT_TRUE(landed);
    EXPECT_NE(child<QWidget>(screen, QStringLiteral("review-suggestion-added")), nullptr);
}

// Picks last week in the history sheet, finds it locked on the screen below, then opens the sheet
// again to count its month loads.
TEST_F(ReviewScreenTest, TheHistorySheetOpensAnEarlierWeekAndThatWeekIsLocked)
{
    ReviewScreen *screen = openReview(week);
    ASSERT_NE(screen, nullptr);
    child<QPushButton>(screen, QStringLiteral("review-open-history"))->click();
    ASSERT_TRUE(waitForRoute(QLatin1String(ReviewHistorySheet::kRouteName)));
    auto *sheet = topAs<ReviewHistorySheet>();
    ASSERT_NE(sheet, nullptr);
    // Each week's row carries its first day in its name, so the row is found by date and not by
    // its position in the list.
    QAbstractButton *last = child<QAbstractButton>(sheet, QStringLiteral("review-week-") + dayOf(week.addDays(-7)));
    ASSERT_NE(last, nullptr);
    QTest::mouseClick(last, Qt::LeftButton);
    // The open screen changes its week in place, so the same pointer is asked. Both conditions are
    // needed: the week's date alone does not tell that its data has arrived.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return screen->week() == week.addDays(-7) && screen->state().bundle(); }, 8000));
    EXPECT_NE(child<QWidget>(screen, QStringLiteral("review-answered-locked")), nullptr);
    EXPECT_NE(child<QWidget>(screen, QStringLiteral("review-coach-card")), nullptr);
    // From last week there is a later week to go to, unlike in the first test.
    EXPECT_TRUE(child<QToolButton>(screen, QStringLiteral("review-next"))->isEnabled());

    // The month view loads once.
    child<QPushButton>(screen, QStringLiteral("review-open-history"))->click();
    ASSERT_TRUE(waitForRoute(QLatin1String(ReviewHistorySheet::kRouteName)));
    // The pointer is fetched again for the second opening, as the earlier one belongs to the sheet
    // that was opened first.
    sheet = topAs<ReviewHistorySheet>();
    child<QPushButton>(sheet, QStringLiteral("review-by-month"))->click();
    // The row for the current month is named after its first day, for example
    // review-month-2026-03-01. Seeing it means the load has finished before the views are
    // switched.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->findChild<QWidget *>(QStringLiteral("review-month-") + dayOf(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1))) != nullptr; }, 8000));
    // Going to weeks and back must reuse the months already loaded; a second load would make the
    // count 2.
    child<QPushButton>(sheet, QStringLiteral("review-by-week"))->click();
    child<QPushButton>(sheet, QStringLiteral("review-by-month"))->click();
    EXPECT_EQ(sheet->monthLoads(), 1);
}

// Going back with unsaved notes tries to save them first. If that fails the page stays open once
// with a message, and the next back leaves without the save.
TEST_F(ReviewScreenTest, OfflineTheFirstBackSaysSoAndTheSecondCloses)
{
    ReviewScreen *screen = openReview(week);
    ASSERT_NE(screen, nullptr);
    const AppLocalizations &t = CurrentTexts::of(screen);
    QLineEdit *line = lines(screen, QStringLiteral("review-to-improve")).value(0);
    QTest::keyClicks(line, QStringLiteral("Fewer tabs"));
    // Armed after the screen has loaded and for the saving POST alone, so the page opens normally
    // and the failure meets the back button's save.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/review/week"), ServerModel::Fault::dropped, -1);
    child<QToolButton>(screen, QStringLiteral("review-back"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.errorConnectionFailed()); }, 8000));
    // The toast alone would not show this: the page must still be the top route, with the typed
    // note on it.
    EXPECT_EQ(current()->name(), QStringLiteral("review"));
    // The fault has not been lifted, so this back succeeds without a working connection. The blank
    // route lies under the review.
    child<QToolButton>(screen, QStringLiteral("review-back"))->click();
    EXPECT_TRUE(waitForRoute(QStringLiteral("blank")));
}

// Takes the reports from the current week to a month, one month back, to today again, and from
// there into the review.
TEST_F(ReviewScreenTest, TheReportsShowTheWeekAndTheirReviewCardOpensTheReview)
{
    RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("reports")));
    auto *reports = topAs<ReportsScreen>();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return reports->findChild<BarChart *>(QStringLiteral("reports-growth-chart")) != nullptr; }, 8000));
    // The week view has one label for each day.
    EXPECT_EQ(reports->findChild<BarChart *>(QStringLiteral("reports-growth-chart"))->spec().labels.size(), 7);
    EXPECT_NE(child<RingChart>(reports, QStringLiteral("reports-ring")), nullptr);
    EXPECT_FALSE(child<QToolButton>(reports, QStringLiteral("reports-next"))->isEnabled());

    child<QPushButton>(reports, QStringLiteral("reports-period-1"))->click();
    // Waits for the month to be both loaded and drawn. Fewer than seven buckets tells the new
    // range from the old week's, and equal counts tell that the chart has been redrawn from it.
    // The chart is looked up on each pass in case it is replaced.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        auto *chart = reports->findChild<BarChart *>(QStringLiteral("reports-growth-chart"));
        const auto &range = reports->view().state().range();
        return chart && range && range->buckets.size() < 7 && chart->spec().labels.size() == range->buckets.size() && chart->isVisible();
    }, 8000));
    child<QToolButton>(reports, QStringLiteral("reports-previous"))->click();
    QPushButton *today = child<QPushButton>(reports, QStringLiteral("reports-today"));
    // On failure the message gives the anchor and the range's start, which shows whether the step
    // back happened at all.
    ASSERT_NE(today, nullptr) << "a month back offers Today: " << reports->view().state().anchor().toStdString() << " "
                              << (reports->view().state().range() ? reports->view().state().range()->from.toStdString() : "none");
    today->click();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return reports->view().state().atToday(); }));

    child<QPushButton>(reports, QStringLiteral("reports-review-open"))->click();
    ASSERT_TRUE(waitForRoute(QStringLiteral("review")));
    EXPECT_NE(topAs<ReviewScreen>(), nullptr);
}

// Takes pictures for a person to look at. Apart from opening the review it checks little: a wait
// that times out is not an error here, and the picture shows the page as it then stands.
TEST_F(ReviewScreenTest, ScreenshotReviewHistoryAndReports)
{
    const QString dir = Screenshots::folder(QStringLiteral("review"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    QList<Screenshots::Look> looks = Screenshots::withRightToLeft(Screenshots::themesAt({QSize(390, 844), QSize(800, 1000), QSize(1280, 800)}));
    // Adds the wide window in Arabic to the looks already listed.
    looks << Screenshots::Look{QString(), QStringLiteral("ar"), QSize(1280, 800)};
    for (const Screenshots::Look &look : looks) {
        // The look is applied before the pages are pushed, so they are built in it. Its name ends
        // every file name, which keeps one look from overwriting another's pictures.
        const QString name = look.apply(app.get());
        TestEnv::pump(50);
        ReviewScreen *screen = openReview(week);
        if (!screen)
            continue;
        TestEnv::pump(300);
        app->grab().save(dir + QStringLiteral("/review_week_") + name + QStringLiteral(".png"));
        RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("review"), {{"week", dayOf(week.addDays(-7))}}));
        // Two review pages are now stacked, so the top one must differ from the first before its
        // coach card counts.
        TestEnv::waitUntil([&] { auto *s = topAs<ReviewScreen>(); return s && s != screen && s->findChild<QWidget *>(QStringLiteral("review-coach-card")); }, 8000);
        TestEnv::pump(300);
        app->grab().save(dir + QStringLiteral("/review_locked_") + name + QStringLiteral(".png"));
        if (auto *locked = topAs<ReviewScreen>()) {
            if (auto *card = locked->findChild<QWidget *>(QStringLiteral("review-coach-card"))) {
                // The card may lie below the visible part, and the grab takes only what the window
                // shows.
                locked->findChild<QScrollArea *>()->ensureWidgetVisible(card);
                TestEnv::pump(200);
                app->grab().save(dir + QStringLiteral("/review_coach_") + name + QStringLiteral(".png"));
            }
            locked->findChild<QPushButton *>(QStringLiteral("review-open-history"))->click();
            if (waitForRoute(QLatin1String(ReviewHistorySheet::kRouteName))) {
                TestEnv::pump(800);
                app->grab().save(dir + QStringLiteral("/history_weeks_") + name + QStringLiteral(".png"));
                if (auto *sheet = topAs<ReviewHistorySheet>()) {
                    sheet->setByMonth(true);
                    // The row names end in dates, so a pattern stands in for them; its ^ keeps the
                    // review-by-month button from matching.
                    TestEnv::waitUntil([&] { return sheet->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^review-month-"))).size() > 0; }, 5000);
                    TestEnv::pump(300);
                    app->grab().save(dir + QStringLiteral("/history_months_") + name + QStringLiteral(".png"));
                }
                navigator()->pop();
            }
        }
        // Unwinds both review pages at once, so the reports open on the bare blank route. The same
        // call at the loop's end readies the next look.
        navigator()->popUntil([](const Route *r) { return r->name() == QLatin1String("blank"); });
        RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("reports")));
        if (auto *reports = topAs<ReportsScreen>()) {
            TestEnv::waitUntil([&] { return reports->findChild<RingChart *>(QStringLiteral("reports-ring")) != nullptr; }, 8000);
            TestEnv::pump(300);
            app->grab().save(dir + QStringLiteral("/reports_week_") + name + QStringLiteral(".png"));
            for (const ReportsPeriod p : {ReportsPeriod::month, ReportsPeriod::year}) {
                reports->view().state().setPeriod(p);
                TestEnv::waitUntil([&] { return !reports->view().state().loading() && reports->view().state().range(); }, 8000);
                TestEnv::pump(400);
                app->grab().save(dir + QStringLiteral("/reports_%1_").arg(p == ReportsPeriod::month ? "month" : "year") + name + QStringLiteral(".png"));
            }
        }
        navigator()->popUntil([](const Route *r) { return r->name() == QLatin1String("blank"); });
        TestEnv::pump(100);
    }
}

// The planner keeps the button it was given across a change of language.
TEST_F(ReviewScreenTest, TheCoachButtonTakesTheNewLanguagesLabel)
{
    // Built before the language changes and kept through it, as a button made afterwards would
    // show the new label in any case.
    ReviewCoachButton button(16, [] {});
    // At 2000 pixels the width does not force a wrap, so a difference later comes from the words.
    const QStringList before = button.labelLines(2000);
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("de")));
    TestEnv::pump();
    // The text and the painted lines are checked apart, since lines kept from the old label would
    // pass a check of the text alone.
    EXPECT_EQ(button.text(), CurrentTexts::of(&button).reviewLookBackWithCoach());
    EXPECT_NE(button.labelLines(2000), before) << "the painted lines are the new label's";
    // The locale is shared app state; left in German it would reach the tests that run afterwards.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

TEST(ReviewCoachButton, ALongLabelWrapsToTwoLinesThenEndsWithAnEllipsisAndTheButtonGrowsFrom52)
{
    ReviewCoachButton button(16, [] {});
    const QString label = CurrentTexts::of(&button).reviewLookBackWithCoach();
    const qreal one = QFontMetricsF(button.font()).horizontalAdvance(label);
    // What the button needs beside its text. A label of 180.4 pixels and a hint of 240 give 240 -
    // 181 = 59; the cases below add a share of the label to this.
    const int chrome = button.sizeHint().width() - int(std::ceil(one));
    ASSERT_GT(chrome, 0);
    // The width is that of the whole button, and cut says whether the last line ends in an
    // ellipsis.
    struct Case {
        const char *name;
        int width;
        int lines;
        bool cut;
    };
    // With a label of 180.4 and 59 beside it the widths are 279, 185 and 119. Two lines at 0.7
    // hold 1.4 labels, enough slack for a break between words; two at a third hold only two
    // thirds, so the text must be cut.
    for (const Case c : {Case{"wide", chrome + int(one) + 40, 1, false}, Case{"narrower than the label", chrome + int(one * 0.7), 2, false},
                         Case{"a third of the label", chrome + int(one / 3), 2, true}}) {
        const QStringList lines = button.labelLines(c.width);
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut) << c.name;
        // The break falls on a space that neither line keeps, so joining with one space must give
        // the label back.
        if (!c.cut) {
            EXPECT_EQ(lines.join(QLatin1Char(' ')), label) << c.name << ": nothing lost";
        }
        EXPECT_GE(button.heightForWidth(c.width), 52) << c.name;
        // Compared with the height at the wide case's width, where the label takes one line.
        if (c.lines == 2) {
            EXPECT_GT(button.heightForWidth(c.width), button.heightForWidth(chrome + int(one) + 40)) << c.name << ": two lines, taller";
        }
    }

    // In a narrow column the layout gives it the height of its two lines; a tap reaches its callback.
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    int pressed = 0;
    // Adding it to the layout makes it a child of the column, which deletes it; the column itself
    // lives on the stack.
    auto *inColumn = new ReviewCoachButton(16, [&] { ++pressed; });
    layout->addWidget(inColumn);
    // After the margins the button is left with room for 0.6 of the label, so it needs two lines.
    // Twice the left margin stands for both sides.
    column.resize(chrome + int(one * 0.6) + 2 * layout->contentsMargins().left(), 300);
    column.show();
    // Showing alone does not settle the geometry; the loop has to run before width and height are
    // read.
    TestEnv::pump(20);
    EXPECT_EQ(inColumn->labelLines(inColumn->width()).size(), 2);
    EXPECT_EQ(inColumn->height(), inColumn->heightForWidth(inColumn->width()));
    QTest::mouseClick(inColumn, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // Wrapping affects the painted lines only, and the text stays whole.
    EXPECT_EQ(inColumn->text(), label);
}
