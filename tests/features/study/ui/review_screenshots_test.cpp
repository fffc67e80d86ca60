/*
 * Renders the review setup sheet, the review player and the image widget into PNG files, and skips
 * itself when no screenshot folder is configured. One loop applies each look in turn and walks the
 * screens through their states, with a fake clock advancing the player from question to answer.
 * Card images are gradients drawn in memory, handed out by loader callbacks that can also report a
 * failure. After the loop one fixed look is set again for the loading, failed and shown images and
 * the full-screen viewer.
 */
#include "features/study/ui/dialog_image_utils.h"
#include "features/study/ui/review_module.h"
#include "features/study/ui/review_option_box.h"
#include "features/study/ui/stable_image_widget.h"
#include "features/study/ui/study_screens_fixture.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"
#include "toolkit/named_routes.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace {

// Returns encoded PNG bytes because that is what the image loaders in this test hand out. The
// circle scales with the size: at 800 by 500 its centre is (560, 175) and its radius 90.
QByteArray picture(int w, int h, QColor a, QColor b)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.7, h * 0.35), h * 0.18, h * 0.18);
    // The painter must be finished with the image before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ReviewPictures : public StudyScreensTest
{
protected:
    // Runs the event loop for `ms` before grabbing, so that layout, loading and transitions have
    // time to reach the picture. The look is part of the file name, which keeps one look from
    // overwriting another.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 300)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    ReviewModule *player(const QList<QJsonObject> &cards, const QString &theme = QStringLiteral("english"))
    {
        const QByteArray bytes = picture(800, 500, QColor(0xFF1E88E5), QColor(0xFF90CAF9));
        // The loader holds its own handle on the bytes because it can be called after player() has
        // returned. The name "broken" yields no image, which produces the failed-image picture.
        auto *p = new ReviewModule(QStringLiteral("d1"), theme, cards, 8, [bytes](QString image, QString) -> QCoro::Task<std::optional<QByteArray>> {
            if (image == QLatin1String("broken"))
                co_return std::nullopt;
            co_return bytes;
        });
        RunTask::startTask(navigator()->push(new PageRoute(p, QStringLiteral("review_player"))));
        return p;
    }
};

} // namespace

// Pictures of the card images, the review setup and the review player for a person to look at;
// written only when a folder is given.
TEST_F(ReviewPictures, ScreenshotsOfCardImagesTheReviewSetupAndThePlayer)
{
    const QString dir = Screenshots::folder(QStringLiteral("review"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    FakeClock clock;
    store(deck(QStringLiteral("d1"), QStringLiteral("Everyday words"), QJsonArray{1, 2, 3, 4, 5}));
    QList<QJsonObject> cards{
        card("c1", "d1", 1, 4, side(QStringLiteral("What is the **colour** of a clear sky at noon?"), QStringLiteral("sky")),
             side(QStringLiteral("Blue: air scatters blue light the most."))),
        card("c2", "d1", 2, 7, side(QStringLiteral("Which word names a young tree?")), side(QStringLiteral("A *sapling*."), QStringLiteral("broken"))),
        card("c3", "d1", 0, 0), card("c4", "d1", 6, 11), card("c5", "d1", 3, 0),
    };
    // The setup sheet is opened with only the deck id, so the cards must be there to look up;
    // player() gets the same list directly.
    serverDecks.addDeck(QJsonObject{{QStringLiteral("box_ugid"), QStringLiteral("d1")}}, cards);
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());

        // The setup sheet, two categories picked.
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"),
                          {{QStringLiteral("type"), QStringLiteral("review")}, {QStringLiteral("boxUgid"), QStringLiteral("d1")}});
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
        auto *box = current()->findChild<ReviewOptionBox *>();
        // The categories are toggled only once the box has finished loading.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !box->isLoading(); }));
        box->toggleCategory(QStringLiteral("newOrChallenging"));
        box->toggleCategory(QStringLiteral("failedThreeTimes"));
        save(dir, QStringLiteral("review_setup"), look, 700);
        backToBlank();

        // The player: question, answer, paused.
        ReviewModule *p = player(cards);
        // Time on the fake clock should count towards the card, so the countdown has to be running
        // before the clock is advanced.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return p->isCountdownRunning(); }));
        clock.advance(3000);
        save(dir, QStringLiteral("player_question"), look);
        // 3000 ms have passed already, so this brings the total to 8000 ms, matching the 8 given
        // to the player, and the answer is due.
        clock.advance(5000);
        save(dir, QStringLiteral("player_answer"), look);
        p->_togglePause();
        save(dir, QStringLiteral("player_paused"), look);
        p->_togglePause();
        // The second card in the list carries the "broken" image on its answer side, so the page
        // is turned and then the answer opened.
        p->_goToPage(p->currentPage() + 1);
        p->_toggleAnswer();
        save(dir, QStringLiteral("player_failed_image"), look);
        backToBlank();

        QList<QJsonObject> many;
        for (int i = 0; i < 45; ++i)
            many << card(QStringLiteral("m%1").arg(i), "d1", 1, 0);
        ReviewModule *long45 = player(many, QStringLiteral("biology"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return long45->isCountdownRunning(); }));
        long45->_goToPage(long45->currentPage() + 2);
        clock.advance(4000);
        save(dir, QStringLiteral("player_45_cards"), look);
        backToBlank();
    }

    // The image view's three states and the viewer, in the default look.
    runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("default")));
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
    app->resize(390, 844);
    // Image sizes remembered from the loop must not shape the placeholders in these pictures.
    StableImageWidget::clearSizeCache();
    auto *frame = new QWidget;
    frame->setStyleSheet(QStringLiteral("background: #0F2346;"));
    auto *row = new QVBoxLayout(frame);
    const QByteArray wide = picture(1000, 420, QColor(0xFF2E7D32), QColor(0xFFC5E1A5));
    // This loader sleeps for an hour of clock time (60 × 60 × 1000 ms), so its widget is still
    // loading when the picture is taken.
    row->addWidget(new StableImageWidget(QStringLiteral("loading"), std::nullopt, 300, 250,
                                         []() -> QCoro::Task<std::optional<QByteArray>> {
                                             co_await ClockUtil::sleep(3'600'000);
                                             co_return std::nullopt;
                                         }, {}), 0, Qt::AlignHCenter);
    row->addWidget(new StableImageWidget(QStringLiteral("failed"), std::nullopt, 300, 250,
                                         []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }, {}), 0, Qt::AlignHCenter);
    row->addWidget(new StableImageWidget(QStringLiteral("shown"), std::nullopt, 300, 250,
                                         [wide]() -> QCoro::Task<std::optional<QByteArray>> { co_return wide; }, {}), 0, Qt::AlignHCenter);
    row->addStretch(1);
    RunTask::startTask(navigator()->push(new PageRoute(frame, QStringLiteral("images"))));
    save(dir, QStringLiteral("image_states"), QStringLiteral("default_en_390x844"));
    RunTask::startTask(DialogImageUtils::showFullScreenImage(frame, wide));
    save(dir, QStringLiteral("image_viewer"), QStringLiteral("default_en_390x844"));
    backToBlank();
    // The endless load ends after its picture has gone, leaving nothing waiting behind the test.
    clock.advance(3'600'000);
    // Lets the woken loader run to its end while the clock and the app still exist.
    TestEnv::pump(50);
}
