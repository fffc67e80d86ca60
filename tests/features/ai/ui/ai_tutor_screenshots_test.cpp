/*
 * Walks the tutor's sheet through one conversation in each look and saves a picture at every
 * stage: welcome, waiting, answered and failed. The fake server is switched between a held reply,
 * the normal model and a forced error, so each stage stays still long enough to be grabbed. Every
 * round has to close its sheet and clear its toasts, because app and server are shared by all
 * looks.
 */
#include "features/ai/ui/ai_tutor_sheet_fixture.h"

#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/toast.h"
#include "support/screenshots.h"
#include "utils/app_state.h"

// The tutor's sheet in every look for a person to look at; written only when a folder is given.
TEST_F(AiTutorSheetTest, ScreenshotsOfTheTutorSheet)
{
    const QString dir = Screenshots::folder(QStringLiteral("ai_tutor"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1280, 800)});
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("anime"), QStringLiteral("fa"), QSize(1280, 800)});

    const QString front = R"({"text":"What does **photosynthesis** turn light into? Plants, algae and some bacteria use it every day to make their food.","image":null})";
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        // Set before the sheet is opened, so that the language is in place when it is built.
        Preferences::instance().setString("ai_language", l.language);
        TestEnv::pump(100);
        // Lets the event loop run first, so that animations and layout can move on before the
        // grab. The look's name ends the file name and keeps the looks from overwriting each
        // other.
        auto save = [&](const QString &what, int ms = 300) {
            TestEnv::pump(ms);
            app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
        };

        AiTutorSheet *sheet = open(front, l.language);
        ASSERT_NE(sheet, nullptr);
        save(QStringLiteral("welcome"), 2200);

        // The reply is ready but kept back until it is released, so the waiting picture does not
        // depend on timing.
        const auto held = FakeServer::Response::held(FakeServer::Response::json(
            QJsonObject{{"data", QJsonObject{{"reply", AiTutorPart::answerFor("Explain this concept", "photosynthesis", l.language)}}}}));
        server.on("POST", "/v1/aitutor/chat", held);
        click(sheet->welcomeChips().at(0));
        save(QStringLiteral("waiting"), 450);
        // Released only after the picture is taken; the wait for the answer below could not
        // succeed before this.
        held.heldBy->release();
        ASSERT_TRUE(answered(sheet, 2));
        // Puts the model back in charge of the route, so that the failure ordered next reaches the
        // second question.
        server.on("POST", "/v1/aitutor/chat", model.handler());
        save(QStringLiteral("chips"), 500);

        model.failNext("POST", "/v1/aitutor/chat", ServerModel::Fault::serverError);
        sheet->input()->setText(l.language == "fa" ? QStringLiteral("یک مثال دیگر بزن") : QStringLiteral("And in my own words?"));
        sheet->sendTyped();
        ASSERT_TRUE(answered(sheet, 4));
        // 460 characters are past the 450 where the counter starts, so the error picture shows the
        // counter as well.
        sheet->input()->setText(QString(460, u'a'));
        save(QStringLiteral("error_line"), 500);
        sheet->input()->clear();

        click(sheet->closeButton());
        ASSERT_TRUE(RunTask::waitFor(closed));
        // The failed turn's toast would still show over the next look's welcome.
        ToastService::_hideCurrentToast();
        toasts.shown.clear();
    }
}
