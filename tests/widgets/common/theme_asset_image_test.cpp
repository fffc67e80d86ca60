// A themed picture shows the pack's file when the pack holds one that decodes, and otherwise
// the built-in art or the broken-image box, never a file outside the pack.
#include "widgets/common/theme_asset_image.h"

#include "platform/directories.h"
#include "providers/theme.h"
#include "services/theme_download.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"
#include "utils/idle_gate.h"
#include "widgets/common/gradient_icon_box.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The folder must already exist, since saving creates none. A failed ASSERT returns from this
// helper only; the test that called it runs on.
void writePicture(const QString &path, QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Loading finishes on a later event turn, so this polls for up to five seconds and returns false
// if the state never comes.
bool shows(ThemeAssetImage &image, const QString &state)
{
    return QTest::qWaitFor([&] { return image.shownState() == state; }, 5000);
}

// grab() renders the widget even when it was never shown, so callers only have to give it a size.
QColor centreOf(ThemeAssetImage &image)
{
    return image.grab().toImage().pixelColor(image.width() / 2, image.height() / 2);
}

// The box's grey at 30 % over the pixel's own background: what the box alone shows.
bool isBoxGrey(const QColor &c, const QColor &background)
{
    // 77 / 255 is about 30 %. Over white this gives (158 × 77 + 255 × 178) / 255 = 225, over black
    // 47; the checks allow 2 for rounding.
    const auto mix = [](int grey, int under) { return (grey * 77 + under * (255 - 77)) / 255; };
    return std::abs(c.red() - mix(158, background.red())) <= 2 && std::abs(c.green() - mix(158, background.green())) <= 2
        && std::abs(c.blue() - mix(158, background.blue())) <= 2;
}

} // namespace

TEST(ThemeAssetImage, ShowsThePackPictureElseTheFallbackAndReadsNothingOutside)
{
    // The pixmap cache is shared by the whole process, so pictures left by an earlier test must
    // not answer for this one.
    QPixmapCache::clear();
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    writePicture(pack + "/music.box.png", 0xffcc0000);
    // A sound picture outside the pack, so a broken box for "../x.box.png" means the path was
    // refused and not that the file was missing.
    writePicture(Directories::documents() + "/themes/x.box.png", 0xff00cc00);
    // A cut pack file gives way to the built-in picture; without one, to the broken box.
    for (const char *name : {"law.box.png", "unknown.box.png"}) {
        // The file opens with a PNG signature but holds no image, so it is found and then fails to
        // decode. The QFile closes at the end of each pass, which writes the bytes out.
        QFile broken(pack + "/" + name);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG\r\n\x1a\n cut");
    }
    struct Case {
        const char *fileName;
        QString state;
        QString source;
    };
    // A name that climbs out of the pack, one that contains a folder and an empty one all end in
    // the broken box with no source.
    const Case cases[] = {
        {"music.box.png", "picture", pack + "/music.box.png"},
        {"law.box.png", "picture", ":/assets/images/theme/default/law.box.png"},
        {"unknown.box.png", "broken", ""},
        {"../x.box.png", "broken", ""},
        {"a/b", "broken", ""},
        {"", "broken", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        ThemeAssetImage image("anime", c.fileName);
        image.resize(40, 40);
        // Waiting for any state but "loading" lets a wrong outcome fail in the comparison below,
        // with its name, instead of as a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return image.shownState() != "loading"; }, 5000));
        EXPECT_EQ(image.shownState(), c.state);
        if (c.state == "picture")
            EXPECT_EQ(image.shownSource(), c.source);
        else
            EXPECT_TRUE(image.shownSource().isEmpty());
    }
    TestEnv::resetAppFolders();
}

TEST(ThemeAssetImage, APictureReplacedByALaterDownloadShowsAnew)
{
    QPixmapCache::clear();
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("fantasy"));
    const QString file = pack + "/music.box.png";
    writePicture(file, 0xffcc0000);
    {
        ThemeAssetImage image("fantasy", "music.box.png");
        image.resize(40, 40);
        ASSERT_TRUE(shows(image, "picture"));
        EXPECT_EQ(centreOf(image), QColor(0xcc, 0, 0));
    }
    // Same path and same image size, and the cache is not cleared this time: a picture remembered
    // by name alone would still be red.
    writePicture(file, 0xff0000cc);
    QFile touched(file);
    // ReadWrite keeps the contents; WriteOnly would truncate the new picture.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Both writes can fall within one tick of the file system's clock, so the time is pushed five
    // seconds ahead to make the change certain to show.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    ThemeAssetImage again("fantasy", "music.box.png");
    again.resize(40, 40);
    ASSERT_TRUE(shows(again, "picture"));
    EXPECT_EQ(centreOf(again), QColor(0, 0, 0xcc));
    TestEnv::resetAppFolders();
}

TEST(ThemeAssetImage, TheDecodedPicturesGoWhenTheThemeChangesButNotTheLanguage)
{
    AppState::reset();
    AppState::declare<ThemeProvider>([] { return std::make_unique<ThemeProvider>("anime"); });
    AppState::get<ThemeProvider>();
    ThemeAssetImage image("anime", "music.box.png");
    // An entry of the test's own stands for the decoded pictures: it disappears when the whole
    // cache is cleared.
    QPixmap sentinel(4, 4);
    sentinel.fill(Qt::red);
    const auto cached = [] {
        QPixmap found;
        return QPixmapCache::find("sentinel", &found);
    };
    ASSERT_TRUE(QPixmapCache::insert("sentinel", sentinel));

    // A notification without a change of theme must leave the cache alone.
    Appearance::instance().notifyChanged(); // the language or the font changed
    EXPECT_TRUE(cached());
    // The theme changes first and the notification follows, so the check after it sees the effect
    // of both.
    runTask(AppState::get<ThemeProvider>().setTheme("papercraft"));
    Appearance::instance().notifyChanged();
    EXPECT_FALSE(cached());
    AppState::reset();
    TestEnv::resetAll();
}

TEST(ThemeAssetImage, TheLoadingBoxSpinsWhileTheUserIsThereAndTheBrokenBoxShowsItsIcon)
{
    FakeClock clock;
    IdleGate::poke();
    // A file where the themes folder should be: the pack folder cannot be made, the box keeps loading.
    QDir().mkpath(Directories::documents());
    // A plain file with this name keeps a folder of the same name from being created.
    QFile blocker(Directories::documents() + "/themes");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QWidget window;
    window.resize(200, 100);
    auto *loading = new ThemeAssetImage("anime", "music.box.png", ThemeAssetImage::Fit::cover, &window);
    loading->setGeometry(0, 0, 100, 100);
    // This path leads out of the theme, so the box settles as broken while its neighbour goes on
    // loading.
    auto *broken = new ThemeAssetImage("default", "../nothing.png", ThemeAssetImage::Fit::cover, &window);
    broken->setGeometry(100, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(shows(*broken, "broken"));
    // Gives the blocked load time to end by mistake before its state is checked.
    TestEnv::pump(100);
    ASSERT_EQ(loading->shownState(), "loading");

    const QColor background = window.palette().color(QPalette::Window);
    const QImage spinA = loading->grab().toImage();
    // The corner lies well outside the ring and shows the bare box.
    EXPECT_TRUE(isBoxGrey(spinA.pixelColor(3, 3), background));
    // The ring (36 across, in the middle) is drawn in the spinner's violet.
    int violet = 0;
    // In a 100-pixel box a ring 36 across spans 32 to 68; the scan takes two pixels more on each
    // side.
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) {
            const QColor c = spinA.pixelColor(x, y);
            violet += std::abs(c.red() - 0x9f) < 12 && std::abs(c.green() - 0x7d) < 12 && c.blue() > 240;
        }
    EXPECT_GT(violet, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loading->grab().toImage() != spinA; }, 2000)) << "it turns";

    // The gate turns idle at its second check, so one period would not be enough.
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    // A frame already under way may still land; the reference picture is taken after it.
    TestEnv::pump(50);
    const QImage parked = loading->grab().toImage();
    TestEnv::pump(300);
    EXPECT_EQ(loading->grab().toImage(), parked) << "no frames while the user is away";
    IdleGate::poke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loading->grab().toImage() != parked; }, 2000));

    // The broken box: grey, with the white icon (24 across) at about half strength in its middle.
    const QImage box = broken->grab().toImage();
    EXPECT_TRUE(isBoxGrey(box.pixelColor(3, 3), background));
    EXPECT_TRUE(isBoxGrey(box.pixelColor(50, 30), background)) << "nothing above the icon";
    const int boxLightness = box.pixelColor(3, 3).lightness();
    int lighter = 0;
    // An icon 24 across in a 100-pixel box covers 38 to 62, which is also why the pixel at y = 30
    // must be plain grey.
    for (int y = 38; y < 62; ++y)
        for (int x = 38; x < 62; ++x)
            lighter += box.pixelColor(x, y).lightness() > boxLightness + 10;
    // Only the icon's strokes are lighter than the box, so a small part of the 576 pixels is
    // enough.
    EXPECT_GT(lighter, 30);
    // Deleting the children takes them off the window's list, so the window does not delete them
    // again.
    delete loading;
    delete broken;
    TestEnv::resetAll();
}

TEST(ThemeAssetImage, ScreenshotOfTheArtBoxes)
{
    // The folder is empty unless the environment variable is set, and then the test is skipped.
    const QString dir = Screenshots::folder(QStringLiteral("theme_art_widgets"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the picture";
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    QImage art(120, 80, QImage::Format_ARGB32);
    QLinearGradient sky(0, 0, 120, 80);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(220, 170, 90));
    // The temporary painter ends with this statement, so the image is free to be saved.
    QPainter(&art).fillRect(art.rect(), sky);
    ASSERT_TRUE(art.save(pack + "/music.box.png"));

    QWidget sheet;
    sheet.setStyleSheet("background: white");
    auto *row = new QHBoxLayout(&sheet);
    for (const char *file : {"music.box.png", "../nothing.png"}) {
        auto *image = new ThemeAssetImage("anime", file);
        image->setFixedSize(96, 96);
        // The layout hands the widget to the sheet, which deletes it at the end of the test.
        row->addWidget(image);
    }
    for (const auto &[icon, colour] : {std::pair{"round/cloud", QColor(0xFF2196F3)}, std::pair{"round/favorite", QColor(0xFFE91E63)},
                                       std::pair{"round/checklist", QColor(0xFF4CAF50)}})
        row->addWidget(new GradientIconBox(icon, colour, 56));
    sheet.resize(520, 120);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The picture loads on later event turns; grabbing at once could catch the loading box.
    TestEnv::pump(500);
    ASSERT_TRUE(sheet.grab().save(dir + "/art_boxes.png"));
    TestEnv::resetAppFolders();
}
