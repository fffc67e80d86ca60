/*
 * Checks how the deck body changes its subject clip: a 300 ms cross-fade with animations on, an
 * instant switch with them off. The body is placed in a bare window without the rest of the
 * screen, and setInputs() gives it new subjects while child widgets are looked up by object name.
 * Those names, clip_, video_ and clipFade, are therefore what the test relies on.
 */
#include "features/decks/ui/main_content_widget.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "providers/theme.h"
#include "support/animation_clock.h"
#include "support/fake_clock.h"

namespace {

class DeckScreenMotion : public DeckScreensTest
{
protected:
    static QJsonObject withSubject(const QString &subject)
    {
        QJsonObject box = deck("d1", "Genetics", 24);
        box.insert("box_image", subject);
        box.insert("sections", QJsonObject{{"section_one", 6}, {"section_2", 5}});
        return box;
    }
    // The subject is passed twice, as box_image in the deck and as boxImage here, and the tests
    // keep the two in step.
    static QJsonObject infoOf(const QString &subject) { return QJsonObject{{"boxImage", subject}}; }

    FakeClock clock;
};

} // namespace

TEST_F(DeckScreenMotion, ANewSubjectCrossFadesToItsClipInThreeHundredMillisecondsOrAtOnceWithoutMotion)
{
    runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("fantasy")));
    QWidget window;
    window.resize(390, 520);
    auto *body = new MainContentWidget(withSubject("biology"), infoOf("biology"), {}, &window);
    body->setGeometry(window.rect());
    window.show();
    TestEnv::pump(50);
    ASSERT_EQ(body->content(), MainContentWidget::Content::artStack);
    // Remembered so that later lookups can show the same widget being renamed for the new subject,
    // not replaced.
    QWidget *stack = body->findChild<QWidget *>("clip_biology");
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(body->findChild<QWidget *>("video_biology"), nullptr);

    Route::setAnimationsEnabled(true);
    {
        // Drives the body's frames from the fake clock, so the opacity can be read at a chosen
        // moment. It lives in this block and is gone before motion is turned off.
        AnimationClock frames(clock, body);
        body->setInputs(withSubject("chemistry"), infoOf("chemistry"), {});
        EXPECT_EQ(body->findChild<QWidget *>("clip_chemistry"), stack) << "the stack stays and switches its clip";
        EXPECT_NE(body->findChild<QWidget *>("video_chemistry"), nullptr);
        EXPECT_EQ(body->findChild<QWidget *>("video_biology"), nullptr) << "the old clip is let go";
        QWidget *fade = body->findChild<QWidget *>("clipFade");
        ASSERT_NE(fade, nullptr);
        EXPECT_DOUBLE_EQ(fade->property("opacity").toDouble(), 1.0);
        frames.run(150);
        // Half of 300 ms gives 0.5 on an even fade. The tolerance of 0.06 equals 18 ms, roughly
        // one frame.
        EXPECT_NEAR(fade->property("opacity").toDouble(), 0.5, 0.06);
        // 150 + 160 = 310 ms, just past the end of the fade.
        frames.run(160);
    }
    // Gives the event loop a turn, so a fade widget whose deletion was deferred is really gone
    // before the lookup.
    TestEnv::pump(20);
    EXPECT_EQ(body->findChild<QWidget *>("clipFade"), nullptr) << "the old picture has faded out and gone";

    // With motion off the new clip stands at once.
    Route::setAnimationsEnabled(false);
    body->setInputs(withSubject("physics"), infoOf("physics"), {});
    TestEnv::pump(20);
    EXPECT_EQ(body->findChild<QWidget *>("clipFade"), nullptr);
    EXPECT_NE(body->findChild<QWidget *>("video_physics"), nullptr);
    EXPECT_EQ(body->findChild<QWidget *>("clip_physics"), stack);
    // A word that names no subject shows no clip and reads nothing by its name.
    body->setInputs(withSubject("../x"), infoOf("../x"), {});
    TestEnv::pump(20);
    EXPECT_EQ(body->findChildren<QWidget *>(QRegularExpression("^video_")).size(), 0);
}
