// The reports page as a learner clicks through it, against the reference server's model: the
// recent sessions paged open, one deleted and the whole history cleared after asking; the
// review card's history; the layout at its breakpoints and the ring's legend.
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/reports/ui/reports_fade_in.h"
#include "features/productivity/reports/ui/reports_screen.h"
#include "features/productivity/review/ui/review_history_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/calendar_native.h"
#include "server/model/focus_part.h"
#include "server/model/review_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/ring_chart.h"
#include "widgets/common/elided_label.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture whose account is signed in to the server model and owns one timer, "Deep work". Tests
// write sessions straight into the model, then openReports() loads the page from it, and the
// lookups below poll because the page fills and rebuilds itself asynchronously. A check of the
// page and one of model.use<FocusPart>() together show that both sides agree.
class ReportsViewTest : public AppWindowTest
{
protected:
    void beforeWindow() override { CalendarNative::install(); }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The model has to know the account's token before initialize() and createTimer() below
        // make their calls as that account.
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<ReviewPart>();
        FocusProvider &focus = AppState::get<FocusProvider>();
        runTask(focus.initialize());
        const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral("Deep work")));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // timerId.
        ASSERT_TRUE(timer);
        timerId = timer->timerUgid;
    }

    // Puts a completed focus session into the server model without going through the app. The end
    // is derived from the start: the default 1500 seconds puts it 1,500,000 ms later. local_date
    // is today's whatever startMs says, so a start that falls just before midnight still carries
    // today's date.
    void addSession(const QString &id, qint64 startMs, const QString &timer, std::optional<QString> label = std::nullopt,
                    qint64 seconds = 1500)
    {
        // Milliseconds since the epoch lie far below 2^53, so the casts to double lose nothing. A
        // session without a label carries an explicit JSON null, which is what a default
        // QJsonValue is.
        model.use<FocusPart>().addSession(kAccount, QJsonObject{{"session_ugid", id},
                                                                {"timer_ugid", timer},
                                                                {"kind", "pomodoro"},
                                                                {"phase", "focus"},
                                                                {"started_at_ms", double(startMs)},
                                                                {"ended_at_ms", double(startMs + seconds * 1000)},
                                                                {"elapsed_seconds", double(seconds)},
                                                                {"completed", true},
                                                                {"label_ugid", label ? QJsonValue(*label) : QJsonValue()},
                                                                {"local_date", QDate::currentDate().toString(Qt::ISODate)}});
    }
    // Pushes the route without awaiting the push, then waits until the sessions card exists and
    // the state has finished loading. The checks are EXPECTs because ASSERT can't be used in a
    // function that returns a value, so callers test the result for null themselves.
    ReportsScreen *openReports()
    {
        RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("reports")));
        ReportsScreen *reports = topAs<ReportsScreen>();
        EXPECT_NE(reports, nullptr);
        // The null test comes first, so the wait never calls into a missing page.
        EXPECT_TRUE(reports && TestEnv::waitUntil([&] {
            return reports->findChild<QWidget *>(QStringLiteral("reports-sessions-card")) && !reports->view().state().loading();
        }, 8000));
        return reports;
    }
    // Gives the ids of the visible session rows in child order, cut from their object names:
    // "reports-session-session-r1" yields "session-r1". The lookahead leaves out the parts whose
    // names share the prefix, so a seeded id must not begin with strip, title or delete. Names
    // such as "reports-sessions-all" don't match, having an s where the pattern wants a dash.
    QStringList rowIds(QWidget *in) const
    {
        QStringList out;
        for (QWidget *w : in->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^reports-session-(?!strip|title|delete)"))))
            if (w->isVisible())
                out << w->objectName().mid(QStringLiteral("reports-session-").size());
        return out;
    }
    // Polls for a visible child of that name and returns null when the time runs out, without
    // failing the test, so it serves checks of absence too. With several matches the last in child
    // order wins: for the delete buttons that is one row's button out of many.
    template<typename W>
    W *shown(QWidget *in, const QString &name, int ms = 5000)
    {
        W *found = nullptr;
        TestEnv::waitUntil([&] {
            found = nullptr;
            for (W *w : in->findChildren<W *>(name))
                if (w->isVisible())
                    found = w;
            return found != nullptr;
        }, ms);
        return found;
    }
    // Finds a button on the topmost route, which is where a confirm dialog stands once open. It
    // polls because the dialog comes up after the click, and tests top() first since there may be
    // no route widget yet.
    QPushButton *onTop(const QString &name) const
    {
        QPushButton *found = nullptr;
        TestEnv::waitUntil([&] { return top() && (found = top()->findChild<QPushButton *>(name)) != nullptr; });
        return found;
    }

    ServerModel model{server};
    RecordingToasts toasts;
    QString timerId;
};

} // namespace

// With four sessions the closed card lists the three newest. Opening it brings the fourth and
// removes the control, as nothing is left to page in; deleting them one by one ends in the empty
// text on the page and an empty list in the model.
TEST_F(ReportsViewTest, SeeAllListsTheRestAndADeletedLastSessionLeavesNoSessionsYet)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Starts lie two minutes apart going back, r1 at 2 minutes ago and r4 at 8, so newest first is
    // r1 to r4 and r4 is the one held back.
    for (int i = 1; i <= 4; ++i)
        addSession(QStringLiteral("session-r%1").arg(i), now - i * 120000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    const AppLocalizations &t = CurrentTexts::of(reports);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 3; }));
    EXPECT_EQ(rowIds(reports), (QStringList{"session-r1", "session-r2", "session-r3"}));
    EXPECT_EQ(shown<ElidedLabel>(reports, QStringLiteral("reports-session-title"))->fullText(), QStringLiteral("Deep work"));
    EXPECT_EQ(reports->findChildren<QPushButton *>(QStringLiteral("reports-sessions-more")).size(), 0) << "closed: no Show more";

    QPushButton *all = shown<QPushButton>(reports, QStringLiteral("reports-sessions-all"));
    ASSERT_NE(all, nullptr);
    all->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 4; }, 8000));
    TestEnv::pump(100);
    // Absence is proved by letting the lookup run out, so the wait is cut from the default 5000 ms
    // to 200.
    EXPECT_EQ(shown<QPushButton>(reports, QStringLiteral("reports-sessions-all"), 200), nullptr) << "all four: no control";
    EXPECT_EQ(shown<QPushButton>(reports, QStringLiteral("reports-sessions-more"), 200), nullptr);

    // Deleting each, asked every time; a cancel keeps the row.
    QToolButton *bin = shown<QToolButton>(reports, QStringLiteral("reports-session-delete"));
    ASSERT_NE(bin, nullptr);
    bin->click();
    ASSERT_NE(onTop(QStringLiteral("cancel")), nullptr);
    EXPECT_EQ(top()->findChild<QLabel *>(QStringLiteral("title"))->text(), t.focusDeleteSessionTitle());
    onTop(QStringLiteral("cancel"))->click();
    TestEnv::pump(200);
    // After a cancel both sides are counted: the page could keep its row while the server had
    // already lost the session.
    EXPECT_EQ(rowIds(reports).size(), 4);
    EXPECT_EQ(model.use<FocusPart>().sessions(kAccount).size(), 4);

    // The button is looked up afresh each round because the row that held the last one is gone.
    // Waiting for the count to drop keeps the rounds apart: left = 4 waits for 3 rows, left = 1
    // for none.
    for (int left = 4; left > 0; --left) {
        bin = shown<QToolButton>(reports, QStringLiteral("reports-session-delete"));
        ASSERT_NE(bin, nullptr);
        bin->click();
        ASSERT_NE(onTop(QStringLiteral("confirm")), nullptr);
        onTop(QStringLiteral("confirm"))->click();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == left - 1; }, 8000)) << left;
    }
    EXPECT_NE(shown<QLabel>(reports, QStringLiteral("reports-no-sessions")), nullptr);
    EXPECT_EQ(shown<QLabel>(reports, QStringLiteral("reports-no-sessions"))->text(), t.focusNoSessions());
    EXPECT_TRUE(toasts.texts().contains(t.focusSessionDeleted()));
    EXPECT_TRUE(model.use<FocusPart>().sessions(kAccount).isEmpty());
}

// Rebuilding the list must not replay the entrance of rows that were already there. A row that
// enters sits inside a ReportsFadeIn; one rebuilt in place has some other parent, and that
// difference is what the test reads.
TEST_F(ReportsViewTest, ARowFadesInOnceAndARowListedBeforeComesBackInPlace)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 1; i <= 4; ++i)
        addSession(QStringLiteral("session-f%1").arg(i), now - i * 120000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 3; }));
    const auto rowOf = [&](const QString &id) { return reports->findChild<QWidget *>(QStringLiteral("reports-session-") + id); };
    // qobject_cast gives null when the parent is of another type, which here means "not entering".
    // The row itself is dereferenced unchecked, so ask only for ids that rowIds() has already
    // reported.
    const auto entering = [&](const QString &id) { return qobject_cast<ReportsFadeIn *>(rowOf(id)->parentWidget()); };
    EXPECT_NE(entering(QStringLiteral("session-f1")), nullptr) << "the first rows enter";
    // Lets the first entrances finish before the list is opened. A row rebuilt midway goes on with
    // its fade, and could then still have a ReportsFadeIn for a parent.
    TestEnv::pump(ReportsFadeIn::kDurationMs + 150);

    shown<QPushButton>(reports, QStringLiteral("reports-sessions-all"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 4; }, 8000));
    for (const QString id : {"session-f1", "session-f2", "session-f3"})
        EXPECT_EQ(entering(id), nullptr) << qPrintable(id) << ": listed before, rebuilt in place";
    ReportsFadeIn *fresh = entering(QStringLiteral("session-f4"));
    ASSERT_NE(fresh, nullptr) << "the new row enters";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return fresh->done(); }, 3000));
    // y is relative to the wrapper, so 0 means the row has risen all the way to its place.
    EXPECT_EQ(rowOf(QStringLiteral("session-f4"))->y(), 0);
    EXPECT_EQ(rowOf(QStringLiteral("session-f4"))->graphicsEffect(), nullptr) << "in place it draws unwrapped";
}

// Sessions can outlive what they point to. One names a timer and the other a label that the model
// doesn't have: the first gets the deleted-timer text, the second its timer's name alone. A delete
// that the server refuses then leaves both rows standing.
TEST_F(ReportsViewTest, ASessionOfADeletedTimerOrLabelSaysSoAndAFailedDeleteKeepsTheRow)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    addSession(QStringLiteral("gone-timer"), now - 60000, QStringLiteral("no-such-timer"));
    addSession(QStringLiteral("gone-label"), now - 120000, timerId, QStringLiteral("no-such-label"));
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    const AppLocalizations &t = CurrentTexts::of(reports);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 2; }));
    QStringList titles;
    // fullText() is compared, not the drawn text, so eliding in a narrow row can't change the
    // result. The order expected below is newest first: gone-timer is one minute old, gone-label
    // two.
    for (ElidedLabel *l : reports->findChildren<ElidedLabel *>(QStringLiteral("reports-session-title")))
        if (l->isVisible())
            titles << l->fullText();
    EXPECT_EQ(titles, (QStringList{t.focusDeletedTimer(), QStringLiteral("Deep work")})) << "no label part for a deleted label";

    // The fault is set after the page has loaded and names just the delete call, so there are rows
    // to keep. It is lifted once the failure toast has shown that the refusal arrived.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), ServerModel::Fault::serverError, -1);
    shown<QToolButton>(reports, QStringLiteral("reports-session-delete"))->click();
    onTop(QStringLiteral("confirm"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.focusSessionDeleteFailed()); }, 8000));
    model.clearFaults();
    EXPECT_EQ(rowIds(reports).size(), 2);
}

// Clearing goes through the same kind of confirm as a single delete, here with the action's own
// words on the button, and has to empty the page and the server's model alike.
TEST_F(ReportsViewTest, ClearingTheHistoryAsksThenEmptiesTheSessions)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    addSession(QStringLiteral("session-c1"), now - 60000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    const AppLocalizations &t = CurrentTexts::of(reports);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 1; }));
    QPushButton *clear = shown<QPushButton>(reports, QStringLiteral("reports-clear-history"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    ASSERT_NE(onTop(QStringLiteral("confirm")), nullptr);
    EXPECT_EQ(onTop(QStringLiteral("confirm"))->text(), t.focusClearHistory());
    EXPECT_EQ(top()->findChild<QLabel *>(QStringLiteral("message"))->text(), t.focusClearHistoryConfirm());
    onTop(QStringLiteral("confirm"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.focusHistoryCleared()); }, 8000));
    // The toast and the emptied card are waited for separately, so neither has to come first. The
    // inner lookup gets 100 ms, which lets the outer wait poll it repeatedly within its 8 seconds.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shown<QLabel>(reports, QStringLiteral("reports-no-sessions"), 100) != nullptr; }, 8000));
    EXPECT_TRUE(model.use<FocusPart>().sessions(kAccount).isEmpty());
    // The button stays on the page and can be pressed again, even with nothing left to clear.
    EXPECT_TRUE(shown<QPushButton>(reports, QStringLiteral("reports-clear-history"))->isEnabled());
}

// Follows the review card into its history sheet and back: the chart of weeks, the month names at
// the 600 breakpoint, and a close without picking a week.
TEST_F(ReportsViewTest, TheReviewCardShowsTheWeeksAndItsHistorySheetThinsItsMonthsAndOpensNoReviewWithoutAPick)
{
    // One session from a minute ago gives the current week some focus time, which is what makes
    // the card show its chart.
    addSession(QStringLiteral("session-w1"), QDateTime::currentMSecsSinceEpoch() - 60000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    BarChart *chart = shown<BarChart>(reports, QStringLiteral("reports-review-chart"), 8000);
    ASSERT_NE(chart, nullptr) << "a week with focus shows the chart";
    // value() returns a default for an index out of range, so a chart without series or opacities
    // gives 0.0 here and fails the check instead of crashing.
    EXPECT_EQ(chart->spec().series.value(0).opacities.value(chart->spec().series.value(0).opacities.size() - 1), 1.0)
        << "the newest week at the reading end, in full";

    shown<QPushButton>(reports, QStringLiteral("reports-review-history"))->click();
    ASSERT_TRUE(waitForRoute(QLatin1String(ReviewHistorySheet::kRouteName)));
    auto *sheet = topAs<ReviewHistorySheet>();
    ASSERT_NE(sheet, nullptr);
    // By month, the names under the bars thin out below 600 wide, the newest always shown.
    sheet->setByMonth(true);
    // Resizes the window and waits for names that fit the new width: twelve of them, with no
    // blanks from 600 up and at least one below. Twelve alone would not do, since the chart drawn
    // for the previous width has twelve as well. On a timeout the last names seen are returned, so
    // the checks that follow show what was there.
    const auto namesAt = [&](int width) {
        app->resize(width, 844);
        QStringList names;
        TestEnv::waitUntil([&] {
            // The null name looks the chart up by type alone, inside the sheet, so the chart on
            // the page beneath is not picked up.
            BarChart *c = shown<BarChart>(sheet, QString(), 100);
            names = c ? c->spec().labels : QStringList{};
            return names.size() == 12 && (names.count(QString()) == 0) == (width >= 600);
        }, 8000);
        return names;
    };
    const QStringList narrow = namesAt(599);
    ASSERT_EQ(narrow.size(), 12);
    // Half the names go, and the newest, index 11, stays while its neighbour at 10 is blank. The
    // growth chart of the page thins the other way round, keeping index 0 and blanking 11.
    EXPECT_EQ(narrow.count(QString()), 6);
    EXPECT_FALSE(narrow.last().isEmpty()) << "the current month";
    EXPECT_TRUE(narrow[10].isEmpty());
    EXPECT_EQ(namesAt(600).count(QString()), 0);
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("reports")));
    // The extra time gives a review route the chance to open after the sheet has closed; the page
    // still being current afterwards shows that none did.
    TestEnv::pump(300);
    EXPECT_EQ(current()->name(), QStringLiteral("reports"));
}

// Covers two limits on the page: the legend lists six labels and sums up the rest as a count, and
// the twelve names under a year's bars thin out below 600 wide.
TEST_F(ReportsViewTest, TheYearsLabelsThinUnder600AndTheLegendSumsUpPastSix)
{
    FocusProvider &focus = AppState::get<FocusProvider>();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Seven labels, one more than the legend lists. Each gets one session of its own length, 600
    // seconds for the first up to 960 for the last, so that every label has a slice in the ring.
    for (int i = 0; i < 7; ++i) {
        const std::optional<FocusLabel> label = runTask(focus.createLabel(QStringLiteral("Label %1").arg(i)));
        ASSERT_TRUE(label);
        addSession(QStringLiteral("session-l%1").arg(i), now - (i + 1) * 60000, timerId, label->labelUgid, 600 + 60 * i);
    }
    runTask(focus.syncNow(true));
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    RingChart *ring = shown<RingChart>(reports, QStringLiteral("reports-ring"), 8000);
    ASSERT_NE(ring, nullptr);
    // The ring is looked up again at each poll, so a chart replaced by a reload is not read
    // through the old pointer.
    ASSERT_TRUE(TestEnv::waitUntil([&] { auto *r = shown<RingChart>(reports, QStringLiteral("reports-ring"), 100); return r && r->spec().slices.size() == 7; }, 8000));
    const QList<QLabel *> lines = reports->findChildren<QLabel *>(QStringLiteral("reports-legend-line"));
    // findChildren() also returns hidden lines, so just the visible ones are counted. Seven slices
    // less six lines leave the "+1" checked below.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](QLabel *l) { return l->isVisible(); }), 6);
    QLabel *more = shown<QLabel>(reports, QStringLiteral("reports-legend-more"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("+1"));

    reports->view().state().setPeriod(ReportsPeriod::year);
    // As with the sheet, the wait ends when the blanks fit the width, and here also when the state
    // has stopped loading, because the period was switched to the year just before.
    const auto labelsAt = [&](int width) {
        app->resize(width, 844);
        TestEnv::waitUntil([&] {
            BarChart *c = shown<BarChart>(reports, QStringLiteral("reports-growth-chart"), 100);
            return c && c->spec().labels.size() == 12 && !reports->view().state().loading() &&
                   (c->spec().labels.count(QString()) == 0) == (width >= 600);
        }, 5000);
        return shown<BarChart>(reports, QStringLiteral("reports-growth-chart"))->spec().labels;
    };
    const QStringList narrow = labelsAt(599);
    ASSERT_EQ(narrow.size(), 12);
    // Names stay at 0, 2, 4 and so on to 10; the odd indexes are blank.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(narrow[i].isEmpty(), i % 2 == 1) << i;
    EXPECT_EQ(labelsAt(600).count(QString()), 0);
    // Going 599, 600 and 599 again crosses the breakpoint both ways, so the names must be worked
    // out anew on a resize and not just when the chart is first built.
    EXPECT_EQ(labelsAt(599).count(QString()), 6) << "and back";
}

// Arabic with Umm al-Qura as the main calendar: the Hijri months under a year's bars, newest at
// the left, Arabic digits in the figures; pictures of the year, the open sessions and a confirm.
TEST_F(ReportsViewTest, ScreenshotArabicWithUmmAlQura)
{
    FocusProvider &focus = AppState::get<FocusProvider>();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 3; ++i) {
        const std::optional<FocusLabel> label = runTask(focus.createLabel(QStringLiteral("Label %1").arg(i), QStringLiteral("#F472B6")));
        ASSERT_TRUE(label);
        // Nine sessions ten minutes apart: i = 0, j = 0 starts 10 minutes ago, and i = 2, j = 2
        // starts (6 + 2 + 1) * 10 = 90 minutes ago. Each label gets lengths of 900, 1200 and 1500
        // seconds.
        for (int j = 0; j < 3; ++j)
            addSession(QStringLiteral("session-u%1-%2").arg(i).arg(j), now - (i * 3 + j + 1) * 600000, timerId, label->labelUgid, 900 + 300 * j);
    }
    runTask(focus.syncNow(true));
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    // The settings are copied, changed in one field and saved back whole, so loading has to be
    // finished before the copy is taken.
    runTask(planner.ensureLoaded());
    PlannerSettings settings = planner.settingsFor(QStringLiteral("ar"), 6);
    settings.calendar = QStringLiteral("islamic-umalqura");
    planner.saveSettings(QStringLiteral("ar"), settings);
    // With an empty folder name no pictures are written, while all the checks still run.
    const QString dir = Screenshots::folder(QStringLiteral("reports"));
    const QString arabicDigits = QString::fromUtf8("٠١٢٣٤٥٦٧٨٩");
    const auto hasArabicDigit = [&](const QString &text) {
        return std::any_of(text.begin(), text.end(), [&](QChar c) { return arabicDigits.contains(c); });
    };
    // Ten words stand for twelve months: the two Rabi months share one word, as do the two Jumada
    // months. The labels are searched for the word, so what follows it doesn't matter.
    const QStringList hijriMonths = QString::fromUtf8("محرم صفر ربيع جمادى رجب شعبان رمضان شوال القعدة الحجة").split(u' ');

    // A wide and a narrow window, one on each side of the page's breakpoints. Each pass opens the
    // page anew and leaves it at the end.
    for (const QSize size : {QSize(1280, 800), QSize(390, 844)}) {
        const QString name = Screenshots::Look{QStringLiteral("default"), QStringLiteral("ar"), size}.apply(app.get());
        ReportsScreen *reports = openReports();
        ASSERT_NE(reports, nullptr);
        EXPECT_EQ(reports->view().layoutDirection(), Qt::RightToLeft);
        reports->view().state().setPeriod(ReportsPeriod::year);
        // Both the state's range and the chart on screen must have reached twelve, as either may
        // still hold the earlier period for a while after setPeriod().
        ASSERT_TRUE(TestEnv::waitUntil([&] {
            const auto &range = reports->view().state().range();
            BarChart *c = shown<BarChart>(reports, QStringLiteral("reports-growth-chart"), 100);
            return range && range->buckets.size() == 12 && c && c->spec().labels.size() == 12 && !reports->view().state().loading();
        }, 8000));
        TestEnv::pump(300);
        const ReportsRange range = *reports->view().state().range();
        int hijri = 0;
        // Each bucket adds at most one, even if its label names two months.
        for (const ReportsBucket &b : range.buckets)
            hijri += std::any_of(hijriMonths.begin(), hijriMonths.end(), [&](const QString &m) { return b.label.contains(m); });
        EXPECT_GE(hijri, 10) << "the Hijri months name the bars: " << range.buckets.value(0).label.toStdString();
        EXPECT_TRUE(hasArabicDigit(range.title)) << range.title.toStdString();
        BarChart *chart = shown<BarChart>(reports, QStringLiteral("reports-growth-chart"));
        EXPECT_EQ(chart->layoutDirection(), Qt::RightToLeft) << "the newest month at the left";
        // Asks the chart's own formatter for the text of one hour, so the digits can be checked
        // without reading them from the picture.
        EXPECT_TRUE(hasArabicDigit(BarChart::valueTextOf(chart->spec(), 3600))) << "bar labels in Arabic digits";
        QLabel *total = nullptr;
        // The tile holds several labels and any one with an Arabic digit will do. If the tile
        // isn't found, total stays null and the check below fails.
        if (QWidget *tile = shown<QWidget>(reports, QStringLiteral("reports-total")))
            for (QLabel *l : tile->findChildren<QLabel *>())
                if (hasArabicDigit(l->text()))
                    total = l;
        EXPECT_NE(total, nullptr) << "the focus time in Arabic digits";
        if (!dir.isEmpty())
            app->grab().save(dir + QStringLiteral("/reports_umalqura_year_") + name + QStringLiteral(".png"));

        reports->view().state().setPeriod(ReportsPeriod::week);
        // The week is waited for with the list closed at three rows, so that the click opens it to
        // all nine.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 3 && !reports->view().state().loading(); }, 8000));
        shown<QPushButton>(reports, QStringLiteral("reports-sessions-all"))->click();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 9; }, 8000));
        TestEnv::pump(300);
        // Scrolls to the end of the page so that the opened list comes into the picture.
        if (auto *scroll = reports->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        TestEnv::pump(200);
        const QString firstRow = QStringLiteral("reports-session-") + rowIds(reports).value(0);
        QStringList whens;
        // The text of every label in the row is gathered, since it is enough that one of them
        // shows the start in Arabic digits; the joined texts go into the failure message.
        for (QLabel *l : reports->findChild<QWidget *>(firstRow)->findChildren<QLabel *>())
            whens << l->text();
        EXPECT_TRUE(std::any_of(whens.begin(), whens.end(), hasArabicDigit)) << "the start in Arabic digits: " << whens.join(u'|').toStdString();
        if (!dir.isEmpty())
            app->grab().save(dir + QStringLiteral("/reports_umalqura_sessions_") + name + QStringLiteral(".png"));
        shown<QPushButton>(reports, QStringLiteral("reports-clear-history"))->click();
        ASSERT_NE(onTop(QStringLiteral("confirm")), nullptr);
        TestEnv::pump(300);
        EXPECT_EQ(top()->layoutDirection(), Qt::RightToLeft);
        if (!dir.isEmpty())
            app->grab().save(dir + QStringLiteral("/reports_umalqura_confirm_") + name + QStringLiteral(".png"));
        // The confirm is cancelled because the second window size needs the same nine sessions
        // again.
        onTop(QStringLiteral("cancel"))->click();
        ASSERT_TRUE(waitForRoute(QStringLiteral("reports")));
        // Removes the page down to the blank route, so the next size starts from a newly built
        // one.
        navigator()->popUntil([](const Route *r) { return r->name() == QLatin1String("blank"); });
        TestEnv::pump(100);
    }
}

// Checks the two widths on either side of the breakpoint: 639 gives two tiles to a row, 640 gives
// four.
TEST(ReportsTileGrid, FourTilesStandInOneRowFrom640AndInTwoBelow)
{
    for (const int width : {639, 640}) {
        ReportsTileGrid grid;
        QList<QWidget *> tiles;
        for (int i = 0; i < 4; ++i) {
            auto *tile = new QWidget;
            // Minimum heights run from 40 to 70, so equal tops show that a row lines up whatever
            // the heights of its tiles.
            tile->setMinimumHeight(40 + 10 * i);
            tiles << tile;
            grid.addTile(tile);
        }
        grid.resize(width, 200);
        grid.show();
        TestEnv::pump(20);
        EXPECT_EQ(grid.perRow(), width >= 640 ? 4 : 2) << width;
        if (width >= 640) {
            EXPECT_EQ(tiles[3]->y(), tiles[0]->y()) << "one row";
            EXPECT_LE(std::abs(tiles[0]->width() - tiles[3]->width()), 1) << "equal but for rounding";
        } else {
            EXPECT_EQ(tiles[1]->y(), tiles[0]->y());
            EXPECT_GT(tiles[2]->y(), tiles[0]->y()) << "two rows of two";
            EXPECT_EQ(tiles[2]->x(), tiles[0]->x());
            EXPECT_LE(std::abs(tiles[0]->width() - tiles[1]->width()), 1) << "equal but for rounding";
        }
    }
}

// Checks the entrance at its start, midway and at its end, as for a row rebuilt with that much of
// the time already gone. Each must begin at the matching opacity and offset, and finish in place
// without an effect.
TEST(ReportsFadeIn, ARowRisesFromAQuarterOfItsHeightAsItFadesInAndARebuiltOneGoesOnFromWhereItWas)
{
    struct Case {
        double begun;
        double opacity; // ease-out cubic of the time gone
    };
    // The opacity is 1 - (1 - t)^3, so half the time gone gives 1 - 0.125 = 0.875.
    for (const Case c : {Case{0.0, 0.0}, Case{0.5, 0.875}, Case{1.0, 1.0}}) {
        QWidget host;
        host.resize(300, 200);
        auto *row = new QWidget;
        row->setMinimumHeight(80);
        auto *fade = new ReportsFadeIn(row, c.begun, &host);
        // The host has no layout, so the geometry is set by hand; the height of 80 is what the
        // offset below is worked out from.
        fade->setGeometry(0, 0, 300, 80);
        EXPECT_NEAR(fade->opacity(), c.opacity, 1e-6) << c.begun;
        EXPECT_EQ(row->graphicsEffect() != nullptr, c.begun < 1.0) << c.begun;
        // Hidden, the entrance holds still; shown, the row first stands where its progress says.
        host.show();
        // The offset is the missing opacity times a quarter of the height. At the start that is
        // 1.0 * 80 / 4 = 20; midway 0.125 * 80 / 4 = 2.5, which lround takes to 3; at the end 0.
        EXPECT_EQ(row->y(), int(std::lround((1.0 - c.opacity) * 80 / 4.0))) << c.begun;
        EXPECT_EQ(row->height(), 80);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return fade->done(); }, 3000)) << c.begun;
        EXPECT_EQ(row->y(), 0);
        EXPECT_EQ(row->graphicsEffect(), nullptr);
    }
}
