/*
 * Renders TeX through the one MathRenderer of the process and judges the result by its metrics,
 * its inked pixels and the number of engine conversions. As that renderer and its cache outlive a
 * single test, conversions are counted from a starting value, and the check on loading the engine
 * skips itself once a formula has been drawn.
 */
#include "services/math_renderer.h"

#include "support/test_env.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Pixels of the drawing that are not transparent.
int inkedPixels(const MathFormula &f)
{
    // The two extra pixels leave a margin of one around the drawing and absorb the rounding: a
    // width of 20.4 becomes 22, and the drawing ends at 21.4.
    QImage img(f.size.toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    f.paint(&p, QRectF(QPointF(1, 1), f.size));
    p.end();
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            inked += qAlpha(img.pixel(x, y)) > 0;
    return inked;
}

TEST(MathRendererTest, FractionIsDrawnAroundTheBaselineAndCached)
{
    MathRenderer &r = MathRenderer::instance();
    const qint64 before = r.engineConversions();
    auto f = r.render(QStringLiteral("\\frac{a}{b}"), false, 20, Qt::black);
    ASSERT_TRUE(f->ok) << f->error.toStdString();
    EXPECT_EQ(r.engineConversions(), before + 1);
    // A fraction reaches above the x-height and below the baseline.
    EXPECT_GT(f->ascent, 10);
    EXPECT_GT(f->depth(), 4);
    EXPECT_GT(f->size.width(), 10);
    EXPECT_GT(inkedPixels(*f), 20);

    auto again = r.render(QStringLiteral("\\frac{a}{b}"), false, 20, Qt::black);
    // The same pointer shows that the finished formula came from the cache, not just an equal one.
    EXPECT_EQ(again.get(), f.get());
    auto larger = r.render(QStringLiteral("\\frac{a}{b}"), false, 40, QColor(255, 0, 0));
    // Metrics scale with the font size, so 40 instead of 20 doubles the width.
    EXPECT_NEAR(larger->size.width(), 2 * f->size.width(), 0.01);
    EXPECT_EQ(larger->color, QColor(255, 0, 0));
    EXPECT_EQ(r.engineConversions(), before + 1) << "size and colour reuse the engine's drawing";
}

TEST(MathRendererTest, BadTexComesBackAsAnErrorNotADrawing)
{
    MathRenderer &r = MathRenderer::instance();
    // An unclosed group, an unknown macro, a macro that expands to itself without end, a file link
    // and a package request. The endless one must come back as an error too, not hang.
    for (const QString &tex : {QStringLiteral("\\frac{a}{"), QStringLiteral("\\notamacro{x}"),
                               QStringLiteral("\\def\\x{\\x}\\x"), QStringLiteral("\\href{file:///etc/passwd}{x}"),
                               QStringLiteral("\\require{mhchem}")}) {
        auto f = r.render(tex, true, 20, Qt::white);
        EXPECT_FALSE(f->ok) << tex.toStdString();
        EXPECT_FALSE(f->error.isEmpty()) << tex.toStdString();
    }
}

TEST(MathRendererTest, DisplayAndTextStylesDiffer)
{
    MathRenderer &r = MathRenderer::instance();
    auto inlineSum = r.render(QStringLiteral("\\sum_{i=1}^{n} i"), false, 20, Qt::black);
    auto displaySum = r.render(QStringLiteral("\\sum_{i=1}^{n} i"), true, 20, Qt::black);
    ASSERT_TRUE(inlineSum->ok && displaySum->ok);
    // Display style sets the limits above and below the sum, text style beside it, so display is
    // taller.
    EXPECT_GT(displaySum->size.height(), inlineSum->size.height());
}

// The app starts without Qt's JavaScript engine; the first formula brings it.
TEST(MathRendererTest, TheJavaScriptEngineArrivesWithTheFirstFormula)
{
    if (TestEnv::libraryMapped(QStringLiteral("libtavora_math.so")))
        GTEST_SKIP() << "a formula was drawn earlier in this process";
    EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libQt6Qml.so")));
    auto f = MathRenderer::instance().render(QStringLiteral("x^2"), false, 20, Qt::black);
    ASSERT_TRUE(f->ok) << f->error.toStdString();
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libQt6Qml.so")));
}

} // namespace
