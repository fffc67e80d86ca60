// Lays out 200 different card texts with math, once with empty caches (every formula goes
// through MathJax) and once more with the caches warm, and prints milliseconds per card.
#include "benchmarks/bench_report.h"
#include "services/math_renderer.h"
#include "widgets/common/ai_markdown_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times how long markdown cards with formulas take to build, lay out and paint. main() makes the
// texts, starts the formula engine on its own clock, empties the cache and then sends the same
// list through run() twice. run() destroys each card before the next, so the second pass gains
// only from what is kept outside the widgets. The two passes must stay in this order, with the
// conversion count read between them.
constexpr int kCards = 200;
constexpr int kCardWidth = 320;
constexpr int kScreenful = 8;

// The number from i + 2 differs for each card, so no two texts are equal; the second one only
// cycles through 3 to 9. For i = 6 they are 8 and 9, and 6 % 4 = 2 picks the square root text.
QString cardText(int i)
{
    const QString a = QString::number(i + 2);
    const QString b = QString::number(i % 7 + 3);
    switch (i % 4) {
    case 0:
        return QStringLiteral("## Fractions %1\nSimplify $\\frac{%1}{%2}$ and compare it with $x^2$ when $x = %2$.")
            .arg(a, b);
    case 1:
        return QStringLiteral("**Rule %1:** the derivative of $x^{%1}$ is $%1x^{%2}$, so\n\n"
                              "$$\\int_0^{%2} x^{%1}\\,dx = \\frac{%2^{%1+1}}{%1+1}$$")
            .arg(a, b);
    case 2:
        return QStringLiteral("<b>Root %1</b><br>$\\sqrt{%1} \\approx$ a number between $%2$ and $%1$; "
                              "in words: the square root of %1.")
            .arg(a, b);
    default:
        return QStringLiteral("Matrix %1:\n\n$$\\begin{pmatrix} %1 & %2 \\\\ %2 & %1 \\end{pmatrix}$$\n\n"
                              "Its determinant is $%1^2 - %2^2$ and $\\alpha_{%2} \\neq \\beta$.")
            .arg(a, b);
    }
}

struct Pass
{
    // Both are sums over all the texts of a pass; main() divides them by kCards.
    double buildMs = 0;
    double paintMs = 0;
};

Pass run(const QStringList &texts)
{
    TextStyle style;
    style.fontSize = 20;
    style.color = Qt::white;
    QImage canvas(kCardWidth, 600, QImage::Format_ARGB32_Premultiplied);
    Pass pass;
    QElapsedTimer t;
    for (const QString &text : texts) {
        t.start();
        auto card = std::make_unique<AiMarkdownText>(text, style, AiMarkdownText::kDefaultAccent, std::nullopt, true);
        const int height = card->heightForWidth(kCardWidth);
        card->resize(kCardWidth, height);
        pass.buildMs += t.nsecsElapsed() / 1e6;
        t.start();
        QPainter p(&canvas);
        // Empty flags leave out the window background and child widgets, so this times the card's
        // own painting.
        card->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        p.end();
        pass.paintMs += t.nsecsElapsed() / 1e6;
    }
    return pass;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so this has to come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList texts;
    for (int i = 0; i < kCards; ++i)
        texts << cardText(i);

    QElapsedTimer start;
    start.start();
    // Pays for the engine's start here, so that the first cold card isn't charged with it.
    MathRenderer::instance().render(QStringLiteral("x"), false, 20, Qt::white);
    const double engineMs = start.nsecsElapsed() / 1e6;
    MathRenderer::instance().clearCache();

    const qint64 before = MathRenderer::instance().engineConversions();
    const Pass cold = run(texts);
    // Taken before the warm pass, and as a difference, so the formula that started the engine
    // isn't counted.
    const qint64 conversions = MathRenderer::instance().engineConversions() - before;
    const Pass warm = run(texts);

    std::printf("MathJax engine start (load and first formula): %.1f ms\n", engineMs);
    std::printf("%d cards at %d px, %lld formulas through the engine\n", kCards, kCardWidth, conversions);
    std::printf("cold: build + layout %.2f ms/card, paint %.2f ms/card\n", cold.buildMs / kCards,
                cold.paintMs / kCards);
    std::printf("warm: build + layout %.3f ms/card, paint %.3f ms/card\n", warm.buildMs / kCards,
                warm.paintMs / kCards);
    // With warm sums of 120 ms and 80 ms this gives 200 / 200 * 8 = 8 ms, half a frame.
    std::printf("warm screenful of %d cards: %.2f ms (frame budget 16 ms)\n", kScreenful,
                (warm.buildMs + warm.paintMs) / kCards * kScreenful);
    BenchReport::figure("warm screenful of cards against one frame", (warm.buildMs + warm.paintMs) / kCards * kScreenful,
                        16.0, "ms", 1.0);
    return 0;
}
