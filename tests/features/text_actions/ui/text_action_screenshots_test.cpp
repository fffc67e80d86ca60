// Pictures of the text actions for a person to look at: the sheet in its phases, the bar wide
// and narrow, and the settings card lit up, in four looks at phone and desktop sizes and Arabic.
#include "features/text_actions/text_actions.h"
#include "features/text_actions/ui/text_action_sheet.h"
#include "features/text_actions/ui/text_actions_settings_widget.h"
#include "support/app_window_test.h"
#include "toolkit/route.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "utils/detached.h"
#include "widgets/common/text_selection_bar.h"

#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Takes its pictures in one pass per look. For each look the test shows the sheet with three
// canned answers, then the bar at two widths, then the settings card, and writes a PNG of each
// into the folder from Screenshots. A grab of the sheet or the card comes after a wait for the
// state it shows and a pump of events, so that no picture catches a loading phase.
class ScreenshotTextActions : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        // Replaced before there is a window, so that whatever loads decks later gets this one
        // fixed deck.
        TextActionsService::loadBoxes = []() -> QCoro::Task<QList<QJsonObject>> {
            co_return QList<QJsonObject>{QJsonObject{{"box_ugid", "d1"}, {"box_title", "Biology"}}};
        };
    }
};

TEST_F(ScreenshotTextActions, SheetBarAndCard)
{
    const QString dir = Screenshots::folder(QStringLiteral("text_actions"));
    // GTEST_SKIP returns from the test body, so nothing below runs with an empty folder.
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    // The first value names the file and picks the action: "cards" runs makeCards, the other two
    // run explain. The second is the answer that leads the sheet to that phase.
    const QList<QPair<QString, QVariantMap>> phases{
        {QStringLiteral("text"), {{"ok", true}, {"kind", "text"}, {"text", "Cells split in two."}, {"example", "Skin heals."}}},
        {QStringLiteral("cards"),
         {{"ok", true}, {"kind", "cards"},
          {"cards", QVariantList{QVariantMap{{"front", "What splits?"}, {"back", "Cells"}}, QVariantMap{{"front", "Into?"}, {"back", "Two"}}}}}},
        {QStringLiteral("failed"), {{"ok", false}, {"code", "offline"}, {"message", "No internet connection"}}},
    };
    for (const Screenshots::Look &look :
         Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1180, 820)}, QStringLiteral("ar"))) {
        const QString name = look.apply(app.get());
        TestEnv::pump();
        for (const auto &entry : phases) {
            const QString phase = entry.first;
            const QVariantMap answer = entry.second;
            // The answer is captured by copy because the handler stays installed after this
            // iteration's local is gone.
            TextActionSheetState::runAction = [answer](QString, QString) -> QCoro::Task<QVariantMap> { co_return QVariantMap(answer); };
            // Started without waiting for its end, so the test can go on to grab the sheet and pop
            // it.
            Detached::start(TextActionSheet::show(app.get(), phase == QLatin1String("cards") ? "makeCards" : "explain",
                                                  QStringLiteral("Cells split in two when they grow.")),
                            QStringLiteral("[Test] "));
            // A sheet counts only while its route is on top; one that is still a child of the app
            // after its pop is passed over.
            const auto sheet = [&]() -> TextActionSheet * {
                for (TextActionSheet *s : app->findChildren<TextActionSheet *>(QStringLiteral("textActionSheet")))
                    if (Route::of(s) == current())
                        return s;
                return nullptr;
            };
            ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet() && sheet()->state().phase() != TextActionSheetState::Phase::loading; }));
            TestEnv::pump();
            app->grab().save(QDir(dir).filePath(QStringLiteral("sheet_%1_%2.png").arg(phase, name)));
            navigator()->pop();
            // The next phase must not start before this sheet is gone: the old one is already past
            // loading and would satisfy the next wait at once.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet(); }));
        }
        TextSelectionBar bar([](const QString &) {}, [] {});
        // These are the widths on offer, and the file name carries them; the bar itself may come
        // out smaller.
        for (const int width : {1000, 180}) {
            bar.resize(bar.sizeWithin(QSize(width, 100)));
            bar.grab().save(QDir(dir).filePath(QStringLiteral("bar_%1_%2.png").arg(width).arg(name)));
        }
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        // The scroll area takes ownership in setWidget, so the card goes with it at the end of
        // each look.
        auto *card = new TextActionsSettingsWidget(true);
        scroll.setWidget(card);
        scroll.resize(look.size.width(), 560);
        scroll.show();
        // Both are needed: the light alone could be grabbed before the settings have loaded.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return card->highlighted() && card->shown(); }));
        TestEnv::pump();
        scroll.grab().save(QDir(dir).filePath(QStringLiteral("card_%1.png").arg(name)));
    }
}

} // namespace
