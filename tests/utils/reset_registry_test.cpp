/*
 * Checks that one call of resetAll brings process-wide state back to its start. The first test
 * registers resets of its own at several stages and reads the order they ran in from a shared
 * list. The second changes one piece of state at a time, makes sure the change shows, runs the
 * resets and looks again. Registrations last as long as the process, so those of the first test
 * also run in the second when both share one.
 */
#include "utils/reset_registry.h"

#include "config/app_fonts.h"
#include "l10n/qt_translations.h"
#include "platform/app_config.h"
#include "platform/app_lifecycle.h"
#include "platform/method_channel.h"
#include "providers/locale.h"
#include "services/account_data.h"
#include "services/database.h"
#include "services/open_with.h"
#include "services/rest_deadlines.h"
#include "services/session.h"
#include "services/sign_in/splash_router.h"
#include "services/test_sync.h"
#include "services/wipe_steps.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/idle_gate.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Resets registered by a test stay for the rest of the process, so they only write here and
// wait on a real timer, whatever clock a later test installs.
QStringList &ran()
{
    static QStringList list;
    return list;
}

class AnsweringSide : public NativeSide
{
public:
    QCoro::Task<QVariant> handle(const QString &, const QVariant &) override { co_return QVariant(42); }
};

QCoro::Task<QVariant> appAnswer(const QString &, const QVariant &)
{
    co_return QVariant(7);
}

// A type of this test's own, so no other code can have declared a state object of it. Q_OBJECT in
// a source file needs the moc include at the end.
class Declared : public QObject
{
    Q_OBJECT
};

// True when a call to the app's side of the channel fails with not_implemented, the sign that no
// handler is set. An answer of any value, such as appAnswer's 7, gives false, and so does a
// ChannelException with another code.
bool channelAnswersNothing(const QString &name)
{
    try {
        runTask(MethodChannel::named(name).callApp(QStringLiteral("ping")));
        return false;
    } catch (const ChannelException &e) {
        return e.code() == QLatin1String("not_implemented");
    }
}

} // namespace

TEST(ResetRegistryTest, ResetsRunStageByStageWaitForTheirTasksAndOutliveAFailingOne)
{
    using ResetRegistry::Stage;
    ran().clear();
    // Settings are registered first and screens last, the reverse of the order expected, so the
    // result has to come from the stages.
    ResetRegistry::add(Stage::settings, QStringLiteral("test settings"), [] { ran() << QStringLiteral("settings"); });
    ResetRegistry::addTask(Stage::queues, QStringLiteral("test queue"), []() -> QCoro::Task<> {
        // The pause would let the settings reset get in first if the registry did not wait for the
        // task.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        ran() << QStringLiteral("queue");
    });
    ResetRegistry::add(Stage::screens, QStringLiteral("test failing screen"), [] {
        // Throws on the first run alone. The reset stays registered, so it would otherwise fail
        // again at each later resetAll in the process.
        static bool thrown = false;
        if (!std::exchange(thrown, true))
            throw std::runtime_error("window gone");
    });
    ResetRegistry::add(Stage::screens, QStringLiteral("test screen"), [] { ran() << QStringLiteral("screen"); });

    DiagCapture log;
    runTask(ResetRegistry::resetAll());
    EXPECT_EQ(ran(), (QStringList{QStringLiteral("screen"), QStringLiteral("queue"), QStringLiteral("settings")}));
    EXPECT_EQ(log.count(QStringLiteral("[Reset] test failing screen failed: window gone")), 1);
}

// Each piece of process-wide state of the core, left as a test may leave it, is as a fresh
// process has it once the resets ran.
TEST(ResetRegistryTest, EverySingletonOfTheCoreGoesBackToItsStart)
{
    // `dirty` changes one piece of state and `fresh` tells whether it is at its start. `fresh`
    // runs twice per case, before and after the reset, and must be false the first time.
    struct Case {
        const char *name;
        std::function<void()> dirty;
        std::function<bool()> fresh;
    };
    FakeClock clock;
    const QString store = DatabaseService::databasePath();
    // Start does not always mean empty: the lifecycle goes back to resumed, the gate to active,
    // the language to en and the font to tavora.
    const Case cases[] = {
        {"session", [] { Session::set(QStringLiteral("tok"), QStringLiteral("dev")); },
         [] { return !Session::token() && !Session::deviceId(); }},
        {"configuration", [] { AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://elsewhere")); },
         [] { return AppConfig::instance().baseUrl() == qEnvironmentVariable("TAVORA_BASE_URL"); }},
        {"lifecycle", [] { AppLifecycle::instance().report(AppLifecycleState::paused); },
         [] { return AppLifecycle::instance().state() == AppLifecycleState::resumed; }},
        {"idle gate",
         [&] {
             IdleGate::poke();
             // One period may not do: a poke shortly after a check still counts as recent at the
             // next one, and the gate turns idle at the one after.
             clock.advance(2 * IdleGate::kCheckPeriodMs);
         },
         [] { return IdleGate::isActive(); }},
        {"native side", [] { MethodChannel::registerNativeSide(QStringLiteral("reset_test"), std::make_shared<AnsweringSide>()); },
         [] { return !MethodChannel::nativeSide(QStringLiteral("reset_test")); }},
        {"app handler", [] { MethodChannel::named(QStringLiteral("reset_test")).setMethodCallHandler(appAnswer); },
         [] { return channelAnswersNothing(QStringLiteral("reset_test")); }},
        {"open with", [] {
             OpenWithService::init();
             OpenWithService::notifyReady();
         },
         [] { return !OpenWithService::isInitialised() && !OpenWithService::isReady(); }},
        {"state objects",
         [] {
             // Declaring alone would leave madeOrder empty; the get that follows makes the object,
             // so the reset has both a declaration and a made object to clear.
             AppState::declare<Declared>([] { return std::make_unique<Declared>(); });
             AppState::get<Declared>();
         },
         [] { return !AppState::isDeclared<Declared>() && AppState::madeOrder().isEmpty(); }},
        {"wipe steps",
         [] { WipeSteps::add(WipeStage::imageCaches, 0, QStringLiteral("reset test"), []() -> QCoro::Task<> { co_return; }); },
         [] { return WipeSteps::names(WipeStage::imageCaches).isEmpty(); }},
        {"account data",
         [] {
             AccountData::addTables({QStringLiteral("box")});
             AccountData::addKeys({QStringLiteral("user_stars")});
             AccountData::addKeyPrefixes({QStringLiteral("playlist_items_")});
         },
         [] { return AccountData::tables().isEmpty() && AccountData::keys().isEmpty() && AccountData::keyPrefixes().isEmpty(); }},
        {"deadlines", [] { RestDeadlines::add(0, QStringLiteral("/reset"), 1); }, [] { return RestDeadlines::rules().isEmpty(); }},
        {"splash marking today", [] { SplashSteps::setStandardMarkTodayAsActive([]() -> QCoro::Task<> { co_return; }); },
         [] { return !SplashSteps::standard().markTodayAsActive; }},
        {"answer queue",
         [] {
             TestSyncService::instance().setOnlineTest([] { return false; });
             TestSyncService::instance().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
         },
         [] { return TestSyncService::instance().snapshot().isEmpty(); }},
        {"local store",
         [] {
             runTask(DatabaseService::instance().saveBoxes({QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("box_ugid"), QStringLiteral("b1")}}}));
         },
         [&] {
             // A store still held open would go on reading the file it had.
             QFile::remove(store);
             // Before the reset the box still comes from the open store, although its file was
             // just removed. An empty result afterwards shows that the old store was let go.
             return runTask(DatabaseService::instance().getBoxes()).isEmpty();
         }},
        {"language", [] { LocaleProvider::setCurrentLanguageCode(QStringLiteral("ar")); },
         [] { return LocaleProvider::currentLanguageCode() == QLatin1String("en"); }},
        {"font choice", [] { AppFonts::choice = AppFontChoice::system; }, [] { return AppFonts::choice == AppFontChoice::tavora; }},
        {"Qt's texts", [] { QtTranslations::install(QStringLiteral("de")); },
         [] { return QCoreApplication::translate("QPlatformTheme", "Cancel") == QLatin1String("Cancel"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.dirty();
        // Without this check, a `dirty` that changed nothing would let the case pass even if no
        // reset existed. As an ASSERT it ends the test, so later cases do not run.
        ASSERT_FALSE(c.fresh()) << "the case leaves nothing to reset";
        runTask(ResetRegistry::resetAll());
        EXPECT_TRUE(c.fresh());
    }
}

#include "reset_registry_test.moc"
