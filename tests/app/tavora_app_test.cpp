/*
 * Drives the real TavoraApp window against a local server and checks its look, its route stack and
 * what it leaves unloaded at first. Most tests go through start(), which drops the earlier window
 * and state objects, reads the saved preferences again and shows a new window; preferences
 * therefore have to be stored before it is called. Changes of theme, language and font must reach
 * open screens without replacing them or the state objects. The media, speech and PDF tests check
 * that a library is mapped into the process only on first use.
 */
#include "app/tavora_app.h"

#include "app/rooms.h"
#include "app/start_up.h"
#include "config/app_themes.h"
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/media_queue_player.h"
#include "features/cloud_files/ui/mini_player_bar.h"
#include "features/cloud_files/video_player.h"
#include "features/notebooks/note.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/study/speech_engine.h"
#include "l10n/localization_scope.h"
#include "platform/app_config.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/splash.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/test_media.h"
#include "utils/detached.h"
#include "support/test_env.h"
#include "toolkit/appearance.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/theme_applier.h"
#include "utils/app_state.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Response = FakeServer::Response;

// A screen that shows one catalogue text and re-reads it on every change of the look.
class NoticeScreen : public QLabel
{
public:
    NoticeScreen()
    {
        // The text is fetched again inside the callback, because a label set only once would keep
        // the old language. The counter shows how often a change reaches the screen.
        Appearance::follow(this, [this] {
            ++rereads;
            setText(AppLocalizations::of(this).offlineMode());
        });
    }
    int rereads = 0;
};

class TavoraAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        server.on(QStringLiteral("GET"), QStringLiteral("/"), Response::text("ok", 200));
        // A change of look also sends a PUT to the server profile, so the server has to know an
        // answer for it.
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"),
                  Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("success")}}));
    }
    void TearDown() override
    {
        app.reset();
        TestEnv::pump();
        // The state objects go while the server they talk to is still there.
        TestEnv::resetAll();
    }

    // Also works as a restart within one test: the old window goes before the state objects it
    // uses, and the pump in between lets its queued work finish. The rooms are installed anew with
    // the values just read, before the new window asks for any state.
    void start()
    {
        app.reset();
        TestEnv::pump();
        AppState::reset();
        Rooms::installAll(runTask(StartUp::readStartValues()));
        app = std::make_unique<TavoraApp>();
        app->show();
        // The tests measure geometry and first-frame effects, so the window has to be on screen
        // before they go on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }

    // Every state object, made if needed, in the order of declaration.
    QList<QObject *> allStateObjects()
    {
        // The addresses are what counts: the same list taken later proves that no object was
        // replaced in between.
        return {&AppState::get<ConnectionProvider>(), &AppState::get<ThemeProvider>(), &AppState::get<FontProvider>(),
                &AppState::get<LocaleProvider>(), &AppState::get<TodoProvider>(), &AppState::get<FocusProvider>(),
                &AppState::get<PlannerProvider>(), &AppState::get<NoteProvider>(), &AppState::get<CloudFilesProvider>(),
                &AppState::get<AudioPlayerProvider>(), &AppState::get<VideoPlayerProvider>()};
    }

    FakeServer server;
    std::unique_ptr<TavoraApp> app;
};

} // namespace

// The key is language, theme and font joined by underscores: fa, fantasy and system give
// fa_fantasy_system. With nothing stored it is en_default_tavora, and the unknown font "comic"
// also ends as tavora.
TEST_F(TavoraAppTest, IdentityKeyJoinsTheSavedLanguageThemeAndFont)
{
    struct Case {
        QList<QPair<QString, QString>> stored;
        QString key;
        // Kept apart from the key because the two can differ: the stored code iw gives he in the
        // key, while the texts come from the English catalogue.
        QString catalogue; // the language the texts are shown in
    } cases[] = {
        {{}, QStringLiteral("en_default_tavora"), QStringLiteral("en")},
        {{{QStringLiteral("app_language"), QStringLiteral("ar")}}, QStringLiteral("ar_default_tavora"), QStringLiteral("ar")},
        // A legacy code stands in its current form; a language without a catalogue shows English.
        {{{QStringLiteral("app_language"), QStringLiteral("iw")}}, QStringLiteral("he_default_tavora"), QStringLiteral("en")},
        {{{QStringLiteral("app_font"), QStringLiteral("comic")}}, QStringLiteral("en_default_tavora"), QStringLiteral("en")},
        {{{QStringLiteral("app_language"), QStringLiteral("fa")}, {QStringLiteral("selected_theme"), QStringLiteral("fantasy")},
          {QStringLiteral("app_font"), QStringLiteral("system")}},
         QStringLiteral("fa_fantasy_system"), QStringLiteral("fa")},
    };
    for (const Case &c : cases) {
        // Clears what the case before stored, so that the second case's Arabic, for example, does
        // not carry over into the later ones.
        TestEnv::resetAppFolders();
        for (const auto &[key, value] : c.stored)
            Preferences::instance().setString(key, value);
        start();
        EXPECT_EQ(app->identityKey(), c.key);
        EXPECT_EQ(app->windowTitle(), QStringLiteral("Tavora"));
        EXPECT_EQ(app->layoutDirection(), Qt::LeftToRight) << "the stack stays left to right in every language";
        auto *splash = qobject_cast<SplashScreen *>(app->navigator()->current()->content());
        ASSERT_TRUE(splash) << "the first screen is the splash screen";
        EXPECT_EQ(LocalizationScope::root()->locale().languageCode(), c.catalogue);
        EXPECT_EQ(splash->title(), lookupAppLocalizations(AppLocale(c.catalogue))->appName());
    }
    // Checked after the loop, so these are the values of the last case: the static copies follow
    // the latest start as well.
    EXPECT_EQ(LocaleProvider::currentLanguageCode(), QStringLiteral("fa"));
    EXPECT_EQ(AppFonts::choice, AppFontChoice::system);
}

TEST_F(TavoraAppTest, ThemeLanguageAndFontChangesKeepTheRouteStackAndEveryStateObject)
{
    start();
    auto *notice = new NoticeScreen;
    // The push is started without waiting for its end, since the notice has to stay on top for the
    // rest of the test.
    RunTask::startTask(app->navigator()->push(new PageRoute(notice, QStringLiteral("notice"))));
    const QList<Route *> routes = app->navigator()->routes();
    ASSERT_EQ(routes.size(), 2);
    const QList<QObject *> state = allStateObjects();
    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
    // Serves as a mark: a monitor made anew during a change would not carry this state. The probe
    // has to end first, or its answer could set the monitor online again.
    connection.setOnline(false);
    int appearanceChanges = 0;
    QObject::connect(&Appearance::instance(), &Appearance::changed, app.get(), [&] { ++appearanceChanges; });

    // The changes build on each other, so each key also proves that the earlier ones held:
    // en_anime_tavora, then de_anime_tavora, then de_anime_vazirmatn.
    struct Change {
        std::function<QCoro::Task<>()> apply;
        QString key;
        QString theme;
        QString language;
    } changes[] = {
        {[] { return AppState::get<ThemeProvider>().setTheme(QStringLiteral("anime")); }, QStringLiteral("en_anime_tavora"),
         QStringLiteral("anime"), QStringLiteral("en")},
        {[] { return AppState::get<LocaleProvider>().setLocale(QStringLiteral("de")); }, QStringLiteral("de_anime_tavora"),
         QStringLiteral("anime"), QStringLiteral("de")},
        {[] { return AppState::get<FontProvider>().setChoice(AppFontChoice::vazirmatn); }, QStringLiteral("de_anime_vazirmatn"),
         QStringLiteral("anime"), QStringLiteral("de")},
    };
    int expectedChanges = 0;
    for (const Change &c : changes) {
        // The screen has already read its text by now, so the count is compared with this starting
        // point and must grow by exactly one.
        const int rereads = notice->rereads;
        runTask(c.apply());
        ++expectedChanges;
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(app->identityKey(), c.key);
        EXPECT_EQ(app->navigator()->routes(), routes);
        EXPECT_EQ(allStateObjects(), state);
        EXPECT_FALSE(connection.isOnline()) << "state objects keep their state";
        EXPECT_EQ(appearanceChanges, expectedChanges) << "one appearance change per change";
        EXPECT_EQ(notice->rereads, rereads + 1);
        EXPECT_EQ(notice->text(), lookupAppLocalizations(AppLocale(c.language))->offlineMode());
        // The palette is the application's, not the window's, and the expected one is worked out
        // from both theme and language, since getTheme takes the two.
        EXPECT_EQ(QApplication::palette(), ThemeApplier::palette(AppThemes::getTheme(c.theme, c.language)));
    }
    EXPECT_EQ(AppFonts::choice, AppFontChoice::vazirmatn);
    EXPECT_EQ(LocaleProvider::currentLanguageCode(), QStringLiteral("de"));

    // The theme is already anime from the first change, so the count has to stay at three.
    runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("anime")));
    EXPECT_EQ(appearanceChanges, expectedChanges) << "the theme in force again changes nothing";

    // The look's copy on the server profile is written in the background; let it finish.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"), 1));
    // Gives the answer to that request time to arrive before the window and the server go.
    TestEnv::pump(200);
}

// Bringing up the media backend and the sound server costs the window its first frame: the
// audio player makes its media player only once something plays, and Qt Multimedia comes with it.
TEST_F(TavoraAppTest, TheWindowStartsWithoutAMediaPlayerUntilAFilePlays)
{
    // A library mapped by an earlier test in the same process may still be there, which would say
    // nothing about this start. The check on the bare window is therefore made only when the
    // module was not yet loaded.
    const bool loadedEarlier = TestEnv::libraryMapped(QStringLiteral("libtavora_media.so"));
    start();
    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    // A cast to a reference throws if the player is of another type, so the test cannot go on with
    // a wrong one.
    auto &player = dynamic_cast<MediaQueuePlayer &>(audio.player());
    EXPECT_FALSE(player.hasMediaPlayer());
    runTask(audio.stop());
    EXPECT_FALSE(player.hasMediaPlayer()) << "stopping an idle player makes none";
    if (!loadedEarlier) {
        EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libQt6Multimedia.so"))) << "Qt Multimedia came with the window";
    }

    // Started without waiting for it to end: the file has to be current at once, while the Qt
    // player may appear a little later and is waited for below.
    Detached::start(audio.playFile(TestMedia::file(QStringLiteral("f_32"), QStringLiteral("Lecture 4.wav"), TestMedia::wav(3000), true)),
                    QStringLiteral("[Test] "));
    ASSERT_TRUE(audio.hasCurrentFile());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !TestMedia::qtPlayersUnder(&player).isEmpty(); }));
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libQt6Multimedia.so")));
    // Ends playback while the window and the state objects are still there.
    runTask(audio.stop());
}

// Qt's text to speech comes with the first speech engine, which the window does not make.
TEST_F(TavoraAppTest, TheWindowStartsWithoutTextToSpeechUntilAnEngineIsMade)
{
    // As with the media module, a library loaded by an earlier test would spoil the check on the
    // bare window.
    const bool loadedEarlier = TestEnv::libraryMapped(QStringLiteral("libtavora_speech.so"));
    start();
    if (!loadedEarlier) {
        EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libQt6TextToSpeech.so"))) << "text to speech came with the window";
    }

    // The engine is made on its own thread; the first question about voices waits for it.
    const std::unique_ptr<SpeechEngine> engine = SpeechEngine::make();
    // The answer itself is not used. The call returns only once the engine exists, so the check
    // below does not race with the thread that loads the library.
    engine->availableLocales();
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libQt6TextToSpeech.so")));
}

// PDFium's initialisers and relocations would cost every start: Qt PDF comes with the first PDF.
TEST_F(TavoraAppTest, TheWindowStartsWithoutQtPdfUntilAPdfOpens)
{
    // Notes whether an earlier test already opened a PDF, in which case the first check says
    // nothing about this window.
    const bool loadedEarlier = TestEnv::libraryMapped(QStringLiteral("libtavora_pdf_render.so"));
    start();
    if (!loadedEarlier) {
        EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libQt6Pdf.so"))) << "Qt PDF came with the window";
    }

    // The document is written in memory by QPdfWriter, which is part of Qt Gui, so making it does
    // not load the Qt PDF library the test is watching for.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed before the writer, which completes the
        // document. Without that the buffer would be read while the PDF is still unfinished.
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Chapter 1"));
    }
    const std::shared_ptr<PdfRenderer> renderer = runTask(PdfRenderer::open(pdf.data()));
    EXPECT_EQ(renderer->pageCount(), 1);
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libQt6Pdf.so")));
}

// The menu-bar panel is not part of the first frame: the window it is made with sends it the
// texts once that frame is out.
TEST_F(TavoraAppTest, ThePanelGetsItsTextsOnceTheWindowsFirstFrameIsOut)
{
    // Registered before the window is made, so that a call sent too early is recorded as well.
    auto side = std::make_shared<RecordingNativeSide>();
    MethodChannel::registerNativeSide(MenuBarService::kChannel, side);
    // Repeats the steps of start() by hand, because start() also shows the window and the first
    // check belongs between making and showing it.
    app.reset();
    TestEnv::pump();
    AppState::reset();
    Rooms::installAll(runTask(StartUp::readStartValues()));
    app = std::make_unique<TavoraApp>();
    EXPECT_TRUE(side->callsOf(QStringLiteral("setLabels")).isEmpty()) << "sent before the window's first frame";
    app->show();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return side->callsOf(QStringLiteral("setLabels")).size() == 1; }));
    // The registration is not tied to the window, so it is taken back here to keep this recorder
    // out of later tests.
    MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
}

// Takes the window through idle, playing, resized and stopped. The screen must give way to a band
// of 60 pixels at the top while a file is current and get the whole window back afterwards.
TEST_F(TavoraAppTest, MiniPlayerBandComesAndGoesWithTheCurrentAudioFile)
{
    start();
    QWidget *screen = app->navigator()->current()->content();
    // The screen's own position is relative to its parent, so its corner is mapped into the window
    // before it is compared.
    auto screenRect = [&] { return QRect(screen->mapTo(app.get(), QPoint(0, 0)), screen->size()); };
    auto *bar = app->findChild<MiniPlayerBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(screenRect(), app->rect());
    EXPECT_FALSE(bar->isVisible());

    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    // The file is current as soon as it is asked for; the screens are not given a turn meanwhile.
    Detached::start(audio.playFile(TestMedia::file(QStringLiteral("f_31"), QStringLiteral("Lecture 3.wav"), TestMedia::wav(3000), true)),
                    QStringLiteral("[Test] "));
    // From here to the label check the event loop is not run, so the band has to be laid out at
    // once and not by a later event.
    ASSERT_TRUE(audio.hasCurrentFile());
    EXPECT_EQ(app->topPadding(), 60);
    // Only the top edge moves: the screen starts 60 pixels lower and loses those 60 in height,
    // with its width unchanged.
    EXPECT_EQ(screenRect(), app->rect().adjusted(0, 60, 0, 0));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, app->width(), 60));
    EXPECT_TRUE(bar->findChild<QLabel *>()->text().contains(QStringLiteral("Lecture 3.wav")));

    app->resize(900, 700);
    // The band keeps its height on a resize and the screen takes the rest: 700 less 60 leaves 640.
    EXPECT_EQ(screenRect(), QRect(0, 60, 900, 640));

    runTask(audio.stop());
    EXPECT_EQ(app->topPadding(), 0);
    // The window keeps its new size, so the screen grows back to 900 by 700 and not to the size it
    // had at the start.
    EXPECT_EQ(screenRect(), QRect(0, 0, 900, 700));
    EXPECT_FALSE(bar->isVisible());
}
