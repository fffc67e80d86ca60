#include "screens/home_backdrop.h"

#include "providers/theme.h"
#include "support/run_task.h"
#include "utils/app_state.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QList<QSize> kSizes = {{390, 844}, {1180, 820}};

struct Range {
    int min = 255, max = 0;
    void take(int v)
    {
        min = qMin(min, v);
        max = qMax(max, v);
    }
};

struct Survey {
    Range red, green, blue, lightness;
    double minLuminance = 1;
    int colours = 0;
};

// Relative luminance as the contrast formula of the web's accessibility guidelines takes it.
double luminance(QRgb rgb)
{
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

Survey survey(const QImage &scene)
{
    const QImage image = scene.convertToFormat(QImage::Format_RGB32);
    Survey s;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            s.red.take(qRed(line[x]));
            s.green.take(qGreen(line[x]));
            s.blue.take(qBlue(line[x]));
            s.lightness.take(QColor(line[x]).lightness());
            s.minLuminance = qMin(s.minLuminance, luminance(line[x]));
            colours.insert(line[x]);
        }
    }
    s.colours = int(colours.size());
    return s;
}

} // namespace

// Under a veil of 0x001238 at 65 % no pixel of a night look can be brighter than 35 % of white
// over the veil, whatever the scene: the looks' light labels read anywhere on it.
TEST(HomeBackdropScenes, TheNightLooksShowAPaintedSceneUnderTheirVeil)
{
    for (ThemeLook look : {ThemeLook::fantasy, ThemeLook::anime}) {
        for (const QSize &size : kSizes) {
            SCOPED_TRACE(testing::Message() << int(look) << " at " << size.width() << "x" << size.height());
            const QImage scene = HomeBackdrop::paintScene(look, size);
            ASSERT_EQ(scene.size(), size);
            const Survey s = survey(scene);
            EXPECT_LE(s.red.max, 90);
            EXPECT_GE(s.green.min, 11);
            EXPECT_LE(s.green.max, 102);
            EXPECT_GE(s.blue.min, 36);
            EXPECT_LE(s.blue.max, 127);
            // A scene, not the veil's plain colour.
            EXPECT_GT(s.colours, 400);
            EXPECT_GT(s.lightness.max - s.lightness.min, 30);
        }
    }
}

// The paper look carries dark brown labels: wherever they lie on the sheet they keep a contrast
// of at least 4.5 to 1.
TEST(HomeBackdropScenes, ThePaperLookIsALightSheetWithCutShapes)
{
    const double label = luminance(ThemeLooks::brown800.rgb());
    for (const QSize &size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const Survey s = survey(HomeBackdrop::paintScene(ThemeLook::papercraft, size));
        EXPECT_GE((s.minLuminance + 0.05) / (label + 0.05), 4.5);
        EXPECT_GT(s.colours, 200);
    }
}

TEST(HomeBackdropScenes, TheDefaultLookIsItsBlueGradient)
{
    const QImage scene = HomeBackdrop::paintScene(ThemeLook::standard, {390, 844});
    EXPECT_EQ(QColor(scene.pixel(10, 0)), QColor(0xFF00123E));
    EXPECT_EQ(QColor(scene.pixel(380, 843)).rgb() & 0xFFFFFF, QColor(0xFF011A53).rgb() & 0xFFFFFF);
}

// Pictures of the home screen are compared run to run: a scene depends on its inputs only.
TEST(HomeBackdropScenes, ASceneIsTheSameEveryTimeItIsPainted)
{
    for (ThemeLook look : {ThemeLook::fantasy, ThemeLook::anime, ThemeLook::papercraft})
        EXPECT_EQ(HomeBackdrop::paintScene(look, {390, 844}, 2.0), HomeBackdrop::paintScene(look, {390, 844}, 2.0))
            << int(look);
}

// The bar's glass grabs the backdrop at every frame it paints: the scene is painted once per
// look and size, not at every grab.
TEST(HomeBackdropScenes, TheSceneIsPaintedOncePerLookAndSize)
{
    AppState::reset();
    AppState::declare<ThemeProvider>([] { return std::make_unique<ThemeProvider>(QStringLiteral("fantasy")); });
    {
        HomeBackdrop backdrop;
        backdrop.resize(390, 844);
        backdrop.grab();
        backdrop.grab();
        EXPECT_EQ(backdrop.scenesPainted(), 1);

        backdrop.resize(1180, 820);
        backdrop.grab();
        EXPECT_EQ(backdrop.scenesPainted(), 2);

        runTask(AppState::get<ThemeProvider>().setTheme(QStringLiteral("papercraft")));
        const QImage paper = backdrop.grab().toImage();
        backdrop.grab();
        EXPECT_EQ(backdrop.scenesPainted(), 3);
        EXPECT_EQ(paper.convertToFormat(QImage::Format_RGB32),
                  HomeBackdrop::paintScene(ThemeLook::papercraft, {1180, 820}, paper.devicePixelRatio())
                      .convertToFormat(QImage::Format_RGB32));
    }
    AppState::reset();
}
