// The reports page as a learner clicks through it, against the reference server's model: the
// recent sessions paged open, one deleted and the whole history cleared after asking; the
// review card's history; the layout at its breakpoints and the ring's legend.
#include "features/productivity/focus/focus_provider.h"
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
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/ring_chart.h"
#include "widgets/common/elided_label.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ReportsViewTest : public AppWindowTest
{
protected:
    void beforeWindow() override { CalendarNative::install(); }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        FocusProvider &focus = AppState::get<FocusProvider>();
        runTask(focus.initialize());
        const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral("Deep work")));
        ASSERT_TRUE(timer);
        timerId = timer->timerUgid;
    }

    void addSession(const QString &id, qint64 startMs, const QString &timer, std::optional<QString> label = std::nullopt,
                    qint64 seconds = 1500)
    {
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
    ReportsScreen *openReports()
    {
        RunTask::startTask(NamedRoutes::push(app.get(), QStringLiteral("reports")));
        ReportsScreen *reports = topAs<ReportsScreen>();
        EXPECT_NE(reports, nullptr);
        EXPECT_TRUE(reports && TestEnv::waitUntil([&] {
            return reports->findChild<QWidget *>(QStringLiteral("reports-sessions-card")) && !reports->view().state().loading();
        }, 8000));
        return reports;
    }
    QStringList rowIds(QWidget *in) const
    {
        QStringList out;
        for (QWidget *w : in->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^reports-session-(?!strip|title|delete)"))))
            if (w->isVisible())
                out << w->objectName().mid(QStringLiteral("reports-session-").size());
        return out;
    }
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

TEST_F(ReportsViewTest, SeeAllListsTheRestAndADeletedLastSessionLeavesNoSessionsYet)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 1; i <= 4; ++i)
        addSession(QStringLiteral("r%1").arg(i), now - i * 120000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    const AppLocalizations &t = CurrentTexts::of(reports);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 3; }));
    EXPECT_EQ(rowIds(reports), (QStringList{"r1", "r2", "r3"}));
    EXPECT_EQ(shown<ElidedLabel>(reports, QStringLiteral("reports-session-title"))->fullText(), QStringLiteral("Deep work"));
    EXPECT_EQ(reports->findChildren<QPushButton *>(QStringLiteral("reports-sessions-more")).size(), 0) << "closed: no Show more";

    QPushButton *all = shown<QPushButton>(reports, QStringLiteral("reports-sessions-all"));
    ASSERT_NE(all, nullptr);
    all->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowIds(reports).size() == 4; }, 8000));
    TestEnv::pump(100);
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
    EXPECT_EQ(rowIds(reports).size(), 4);
    EXPECT_EQ(model.use<FocusPart>().sessions(kAccount).size(), 4);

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
    for (ElidedLabel *l : reports->findChildren<ElidedLabel *>(QStringLiteral("reports-session-title")))
        if (l->isVisible())
            titles << l->fullText();
    EXPECT_EQ(titles, (QStringList{t.focusDeletedTimer(), QStringLiteral("Deep work")})) << "no label part for a deleted label";

    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/timer/sessions/delete"), ServerModel::Fault::serverError, -1);
    shown<QToolButton>(reports, QStringLiteral("reports-session-delete"))->click();
    onTop(QStringLiteral("confirm"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.focusSessionDeleteFailed()); }, 8000));
    model.clearFaults();
    EXPECT_EQ(rowIds(reports).size(), 2);
}

TEST_F(ReportsViewTest, ClearingTheHistoryAsksThenEmptiesTheSessions)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    addSession(QStringLiteral("c1"), now - 60000, timerId);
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
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shown<QLabel>(reports, QStringLiteral("reports-no-sessions"), 100) != nullptr; }, 8000));
    EXPECT_TRUE(model.use<FocusPart>().sessions(kAccount).isEmpty());
    EXPECT_TRUE(shown<QPushButton>(reports, QStringLiteral("reports-clear-history"))->isEnabled());
}

TEST_F(ReportsViewTest, TheReviewCardShowsTheWeeksAndItsHistorySheetClosedWithoutAPickOpensNoReview)
{
    addSession(QStringLiteral("w1"), QDateTime::currentMSecsSinceEpoch() - 60000, timerId);
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    BarChart *chart = shown<BarChart>(reports, QStringLiteral("reports-review-chart"), 8000);
    ASSERT_NE(chart, nullptr) << "a week with focus shows the chart";
    EXPECT_EQ(chart->spec().series.value(0).opacities.value(chart->spec().series.value(0).opacities.size() - 1), 1.0)
        << "the newest week at the reading end, in full";

    shown<QPushButton>(reports, QStringLiteral("reports-review-history"))->click();
    ASSERT_TRUE(waitForRoute(QLatin1String(ReviewHistorySheet::kRouteName)));
    navigator()->pop();
    ASSERT_TRUE(waitForRoute(QStringLiteral("reports")));
    TestEnv::pump(300);
    EXPECT_EQ(current()->name(), QStringLiteral("reports"));
}

TEST_F(ReportsViewTest, TheYearsLabelsThinUnder600AndTheLegendSumsUpPastSix)
{
    FocusProvider &focus = AppState::get<FocusProvider>();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 7; ++i) {
        const std::optional<FocusLabel> label = runTask(focus.createLabel(QStringLiteral("Label %1").arg(i)));
        ASSERT_TRUE(label);
        addSession(QStringLiteral("l%1").arg(i), now - (i + 1) * 60000, timerId, label->labelUgid, 600 + 60 * i);
    }
    runTask(focus.syncNow(true));
    ReportsScreen *reports = openReports();
    ASSERT_NE(reports, nullptr);
    RingChart *ring = shown<RingChart>(reports, QStringLiteral("reports-ring"), 8000);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { auto *r = shown<RingChart>(reports, QStringLiteral("reports-ring"), 100); return r && r->spec().slices.size() == 7; }, 8000));
    EXPECT_EQ(reports->findChildren<QLabel *>(QStringLiteral("reports-legend-line")).size() -
                  std::count_if(reports->findChildren<QLabel *>(QStringLiteral("reports-legend-line")).cbegin(),
                                reports->findChildren<QLabel *>(QStringLiteral("reports-legend-line")).cend(),
                                [](QLabel *l) { return !l->isVisible(); }),
              6);
    QLabel *more = shown<QLabel>(reports, QStringLiteral("reports-legend-more"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("+1"));

    reports->view().state().setPeriod(ReportsPeriod::year);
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
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(narrow[i].isEmpty(), i % 2 == 1) << i;
    EXPECT_EQ(labelsAt(600).count(QString()), 0);
    EXPECT_EQ(labelsAt(599).count(QString()), 6) << "and back";
}

TEST(ReportsTileGrid, FourTilesStandInOneRowFrom640AndInTwoBelow)
{
    for (const int width : {639, 640}) {
        ReportsTileGrid grid;
        QList<QWidget *> tiles;
        for (int i = 0; i < 4; ++i) {
            auto *tile = new QWidget;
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
            EXPECT_EQ(tiles[0]->width(), tiles[3]->width());
        } else {
            EXPECT_EQ(tiles[1]->y(), tiles[0]->y());
            EXPECT_GT(tiles[2]->y(), tiles[0]->y()) << "two rows of two";
            EXPECT_EQ(tiles[2]->x(), tiles[0]->x());
            EXPECT_EQ(tiles[0]->width(), tiles[1]->width());
        }
    }
}
