/*
 * Checks the dialogs shown during and after flashcard generation: their texts and sizes, how long
 * they stay, and which routes are left once a request ends. The generation tests give
 * FlashcardGenerationUtils::generateFlashcards a presenter made from the wizard's body, and the
 * server model or a canned reply answers. Timing tests move a FakeClock by hand, while an HttpGate
 * holds a reply back so that the screen can change under a running request. The results are read
 * from route names, toasts and the local database.
 */
#include "features/ai/flashcard_generation_utils.h"
#include "features/ai/ui/generating_cards_dialog.h"
#include "features/ai/ui/generation_presenter.h"
#include "features/ai/ui/success_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/ai_cards_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kDeck = QStringLiteral("d1");
const QString kUpload = QStringLiteral("/v1/card/ai/file");

// The app's window signed in against the server model, with a wizard page on its stack.
class GenerationDialogsTest : public AppWindowTest
{
public:
    // The deck goes into the server model and the local store alike, without cards in either, so
    // any card found later was written by the test itself.
    void beforeWindow() override
    {
        decks.addDeck(QJsonObject{{"box_ugid", kDeck}, {"box_title", "Cells"}}, {});
        runTask(DatabaseService::instance().saveBoxes({QJsonObject{{"box_ugid", kDeck}, {"box_title", "Cells"}}}));
    }

    // A wizard host whose body is swapped for another one, as the layout does across 600 px.
    QWidget *openWizard()
    {
        host = new QWidget;
        new QVBoxLayout(host);
        body = new QWidget(host);
        host->layout()->addWidget(body);
        // The route's name is what the tests look for in routeNames(), above the window's own
        // "blank" page.
        wizardRoute = new PageRoute(host, QStringLiteral("wizard"));
        Detached::start(app->navigator()->push(wizardRoute), QStringLiteral("[test]"));
        TestEnv::pump();
        return body;
    }
    // Deletes the body at once, not through deleteLater(). A presenter made from the old body thus
    // loses its widget in the middle of a request, while the host and its route stay.
    void switchLayout()
    {
        delete body.data();
        body = new QWidget(host);
        host->layout()->addWidget(body);
    }
    // Asks for 5 cards, the number the success test expects to find in the local store. onClose is
    // handed on so that a test can count how often the wizard is told to close.
    GenerationRequest textRequest(std::function<void()> onClose = {}) const
    {
        GenerationRequest r;
        r.boxUgid = kDeck;
        r.boxTitle = QStringLiteral("Cells");
        r.cardCount = 5;
        r.contentType = QStringLiteral("text");
        r.textContent = QStringLiteral("Cells divide by mitosis.");
        r.onClose = std::move(onClose);
        return r;
    }
    const AppLocalizations &texts() const { return CurrentTexts::of(); }

    // Members are built in the order they are declared, so the model has to stand before the two
    // parts taken from it.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    AiCardsPart &ai = model.use<AiCardsPart>();
    RecordingToasts toasts;
    // QPointers, because routes and layout switches delete these widgets during a test; a deleted
    // one reads as null and does not dangle.
    QPointer<QWidget> host;
    QPointer<QWidget> body;
    QPointer<Route> wizardRoute;
};

} // namespace

TEST_F(GenerationDialogsTest, StatusLineChangesEveryTwoSecondsAndComesBackAfterFive)
{
    // Declared ahead of the dialog, so the fake time is in place before the dialog starts its
    // timers.
    FakeClock clock;
    for (const QString &theme : {QStringLiteral("default"), QStringLiteral("papercraft")}) {
        SCOPED_TRACE(theme.toStdString());
        runTask(AppState::get<ThemeProvider>().setTheme(theme));
        GeneratingCardsDialog dialog;
        const bool paper = theme == QLatin1String("papercraft");
        const QStringList lines = paper ? QStringList{texts().aiReadingPaper(), texts().aiCuttingConcepts(), texts().aiFoldingFlashcards(),
                                                      texts().aiStitchingLearning(), texts().aiOrigamiComplete()}
                                        : QStringList{texts().aiAnalyzingContent(), texts().aiUnderstandingConcepts(),
                                                      texts().aiCreatingFlashcards(), texts().aiOptimizingLearning(), texts().aiAlmostReady()};
        EXPECT_EQ(dialog.title(), paper ? texts().aiCraftingFlashcards() : texts().aiCreatingFlashcardsTitle());
        EXPECT_EQ(dialog.footer(), paper ? texts().aiFoldingMagic() : texts().aiPleaseWait());
        TestEnv::pump();
        QStringList seen{dialog.statusText()};
        clock.advance(1999);
        EXPECT_EQ(dialog.messageIndex(), 0);
        // The first round adds the one millisecond missing from 1999, the others 2000 each. The
        // changes therefore fall at 2, 4, 6, 8 and 10 seconds, and the fifth leads back to the
        // first line.
        for (int i = 0; i < 5; ++i) {
            clock.advance(i == 0 ? 1 : 2000);
            seen << dialog.statusText();
        }
        // Six texts are compared: the one shown at the start, the four that follow it and the
        // first one again.
        EXPECT_EQ(seen, lines + QStringList{lines[0]});
    }
}

TEST_F(GenerationDialogsTest, ProgressSizesFollowTheWindow)
{
    GeneratingCardsDialog dialog;
    struct Case {
        QSize size;
        bool compact;
        int track;
    };
    // The cases sit on both edges. Height 599 is compact and 600 is not. Up to a width of 250 the
    // track takes 80 percent of it (240 gives 192, 250 gives 200), while 251 already gets the full
    // 250.
    const Case cases[] = {{{390, 599}, true, 250}, {{390, 600}, false, 250}, {{240, 800}, false, 192}, {{250, 800}, false, 200}, {{251, 500}, true, 250}};
    for (const Case &c : cases) {
        dialog.resize(c.size);
        EXPECT_EQ(dialog.isCompact(), c.compact) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(dialog.trackWidth(), c.track) << c.size.width();
    }
    // A share below one is kept as given. A full share reads back as negative, which stands for
    // progress without a known amount.
    dialog.setSentShare(0.4);
    EXPECT_DOUBLE_EQ(dialog.sentShare(), 0.4);
    dialog.setSentShare(1.0);
    EXPECT_LT(dialog.sentShare(), 0); // all sent: the activity loop again
}

TEST_F(GenerationDialogsTest, SuccessCompletesOnceAtThreeAndAHalfSecondsWhileShown)
{
    FakeClock clock;
    int completed = 0;
    auto *dialog = new SuccessDialog([&completed] { ++completed; });
    DialogOptions options;
    // Keeps a click beside the dialog from closing it, so that only the timer or close() can end
    // it.
    options.barrierDismissible = false;
    Route *route = new DialogRoute(dialog, options);
    Detached::start(app->navigator()->push(route), QStringLiteral("[test]"));
    TestEnv::pump();
    // One millisecond short of the 3500 the dialog waits, so the single step after it pins the
    // exact moment.
    clock.advance(3499);
    EXPECT_EQ(completed, 0);
    clock.advance(1);
    EXPECT_EQ(completed, 1);
    // The dialog is still shown here, which proves that the timer fires once and does not repeat.
    clock.advance(10'000);
    EXPECT_EQ(completed, 1);
    route->close();
    TestEnv::pump();

    // Closed before its time: nothing completes.
    auto *early = new SuccessDialog([&completed] { ++completed; });
    Route *earlyRoute = new DialogRoute(early, options);
    Detached::start(app->navigator()->push(earlyRoute), QStringLiteral("[test]"));
    TestEnv::pump();
    // Closed after 1000 ms, then moved on to 6000 ms in all, well past 3500. The count stays at
    // the 1 left by the first dialog.
    clock.advance(1000);
    earlyRoute->close();
    clock.advance(5000);
    EXPECT_EQ(completed, 1);
}

TEST_F(GenerationDialogsTest, ProgressDialogCannotBeDismissedByTheLearner)
{
    auto presenter = makeGenerationPresenter(openWizard());
    presenter->showProgress();
    TestEnv::pump();
    ASSERT_EQ(app->navigator()->current()->name(), QString::fromLatin1(kGeneratingRouteName));
    // Escape and a click near the window's corner, beside the dialog, are the two ways a learner
    // could try to leave it.
    QTest::keyClick(app->navigator()->current(), Qt::Key_Escape);
    QTest::mouseClick(app->navigator()->current(), Qt::LeftButton, {}, QPoint(5, 5));
    TestEnv::pump();
    EXPECT_EQ(app->navigator()->current()->name(), QString::fromLatin1(kGeneratingRouteName));
    presenter->closeProgress();
    // The second call must do nothing. If it popped whatever is on top, the wizard would vanish
    // from the routes compared below.
    presenter->closeProgress();
    TestEnv::pump();
    EXPECT_EQ(routeNames(), (QStringList{"blank", "wizard"}));
}

TEST_F(GenerationDialogsTest, ProgressClosesOnEveryPathAlsoWhenTheWizardChangesMidRequest)
{
    struct Case {
        const char *name;
        std::optional<FakeServer::Response> reply; // none: the server model answers
        std::function<void(GenerationDialogsTest &)> midRequest;
        // Tells whether the success dialog is expected, not whether the server took the request:
        // it is false for a request that succeeds after the wizard has closed.
        bool success;
        QStringList routesAfter;
    };
    const Case cases[] = {
        {"success, layout switched", std::nullopt, [](GenerationDialogsTest &t) { t.switchLayout(); }, true,
         {"blank", "wizard", kGenerationSuccessRouteName}},
        {"failure, layout switched", FakeServer::Response::json(QJsonObject{{"message", "Deck is locked"}}, 403),
         [](GenerationDialogsTest &t) { t.switchLayout(); }, false, {"blank", "wizard"}},
        {"lost connection", FakeServer::Response::dropped(), [](GenerationDialogsTest &) {}, false, {"blank", "wizard"}},
        {"success after the wizard closed", std::nullopt, [](GenerationDialogsTest &t) { t.wizardRoute->close(); }, false,
         {"blank"}},
        {"failure after the wizard closed", FakeServer::Response::json(QJsonObject{{"message", "Deck is locked"}}, 403),
         [](GenerationDialogsTest &t) { t.wizardRoute->close(); }, false, {"blank"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        // Shared, because the server keeps the handler, and with it the gate, beyond this round of
        // the loop.
        auto gate = std::make_shared<HttpGate>();
        const std::optional<FakeServer::Response> reply = c.reply;
        ServerModel *m = &model;
        // Holds the reply until the gate opens. A canned reply never reaches the model, so no
        // cards are written for it; without one the model creates them as usual.
        server.on(QStringLiteral("POST"), kUpload, [gate, reply, m](const HttpRequest &r) {
            gate->wait();
            return reply ? *reply : m->handle(r);
        });
        auto presenter = makeGenerationPresenter(openWizard());
        auto call = RunTask::startTask(FlashcardGenerationUtils::generateFlashcards(textRequest(), presenter));
        // The change must hit a request that is already under way, so the progress dialog has to
        // be up before midRequest runs.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return routeNames().contains(QString::fromLatin1(kGeneratingRouteName)); }));
        c.midRequest(*this);
        TestEnv::pump();
        // Opened only after the screen has changed, so the reply always meets the new state.
        gate->release();
        ASSERT_TRUE(RunTask::waitFor(call, 10'000));
        TestEnv::pump();
        EXPECT_EQ(routeNames(), c.routesAfter);
        const bool wizardShown = c.routesAfter.contains("wizard");
        // Failures are checked for a toast only while the wizard is still there; for a closed
        // wizard the routes and the stored cards are compared, but no toast is asked for.
        if (!c.success && wizardShown) {
            EXPECT_FALSE(toasts.shown.isEmpty());
        }
        // Whatever happened to the screen, the cards written came down.
        EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox(kDeck)).size(), decks.cards(kDeck).size());
        // Pops down to the bottom route, so that the next case opens its wizard on the same stack.
        while (app->navigator()->routes().size() > 1)
            app->navigator()->pop();
        TestEnv::pump();
    }
}

TEST_F(GenerationDialogsTest, SuccessClosesTheWizardAndToastsAfterThreeAndAHalfSeconds)
{
    FakeClock clock;
    int closed = 0;
    auto presenter = makeGenerationPresenter(openWizard());
    auto call = RunTask::startTask(FlashcardGenerationUtils::generateFlashcards(textRequest([&closed] { ++closed; }), presenter));
    ASSERT_TRUE(RunTask::waitFor(call, 10'000));
    TestEnv::pump();
    EXPECT_EQ(routeNames(), (QStringList{"blank", "wizard", kGenerationSuccessRouteName}));
    EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox(kDeck)).size(), 5);
    // Drops whatever was told during generation, so that the check below sees only the toast that
    // comes with closing.
    toasts.shown.clear();
    clock.advance(3499);
    EXPECT_EQ(closed, 0);
    // Completes the 3500 ms. The dialog and the wizard both leave the stack, the toast appears and
    // onClose runs exactly once.
    clock.advance(1);
    TestEnv::pump();
    EXPECT_EQ(routeNames(), QStringList{"blank"});
    EXPECT_EQ(toasts.texts(), QStringList{texts().aiFlashcardsAdded()});
    EXPECT_EQ(closed, 1);
}

// Both dialogs in every look for a person to look at; written only when a folder is given.
TEST_F(GenerationDialogsTest, ScreenshotsOfTheGeneratingAndSuccessDialogs)
{
    const QString dir = Screenshots::folder(QStringLiteral("ai_generation"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1280, 800)});
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("fa"), QSize(1280, 800)});
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        auto presenter = makeGenerationPresenter(openWizard());
        presenter->showProgress();
        // 35 of 100 shows a measured bar; 100 of 100 below switches to the activity loop, which
        // gives the second picture.
        presenter->showSendProgress(35, 100);
        TestEnv::pump(700);
        app->grab().save(QStringLiteral("%1/generating_sending_%2.png").arg(dir, look));
        presenter->showSendProgress(100, 100);
        TestEnv::pump(700);
        app->grab().save(QStringLiteral("%1/generating_%2.png").arg(dir, look));
        presenter->closeProgress();
        presenter->showSuccess([] {});
        // Stays well below the 3500 ms after which the success dialog completes, so it is still on
        // screen for the grab.
        TestEnv::pump(900);
        app->grab().save(QStringLiteral("%1/success_%2.png").arg(dir, look));
        presenter->closeSuccess();
        while (app->navigator()->routes().size() > 1)
            app->navigator()->pop();
        TestEnv::pump();
    }
}
