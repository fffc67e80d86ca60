// A long note (about 60,000 characters with 220 formulas, 4 charts, 4 diagrams and 2 mind
// maps) made and painted up to its first screen: cold (formulas through the engine), then warm,
// against a bare QTextDocument painting the same screen's text.
#include "benchmarks/bench_report.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "services/math_renderer.h"
#include "widgets/common/markdown_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 844;

// Adds whole parts until the length reaches 60,000, so the last one may run a little over. An even
// part brings two formulas and an odd one brings one: parts 0 to 145 make 219, part 146 adds the
// last, and later parts have none.
QString longNote()
{
    QString note;
    int formulas = 0;
    for (int i = 0; note.size() < 60000; ++i) {
        note += QStringLiteral("## Part %1\n\nA paragraph about cells and energy, with words enough to wrap over several "
                               "lines of a phone's width, and a **bold** idea and an *italic* one.\n\n").arg(i);
        if (formulas < 220) {
            note += QStringLiteral("The rate is $k_{%1} = \\frac{%1}{t}$ and so on.\n\n").arg(i);
            ++formulas;
            // The count is checked again because the inline formula just above may have been the
            // 220th.
            if (i % 2 == 0 && formulas < 220) {
                note += QStringLiteral("$$E_{%1} = m c^2 + \\sum_{j=0}^{%1} j$$\n\n").arg(i);
                ++formulas;
            }
        }
        // The remainders keep the kinds in separate parts: charts fall in 5, 45, 85 and 125,
        // diagrams in 15, 55, 95 and 135, mind maps in 25 and 105. The bound of 160 stops them
        // there.
        if (i % 40 == 5 && i < 160)
            note += QStringLiteral("{chartjs}{\"type\":\"bar\",\"data\":{\"labels\":[\"a\",\"b\",\"c\"],\"datasets\":[{\"data\":[%1,20,40]}]}}{/chartjs}\n\n").arg(i);
        if (i % 40 == 15 && i < 160)
            note += QStringLiteral("{chart}\nflowchart LR\n A[Light] --> B[Chlorophyll %1] --> C[Sugar]\n{/chart}\n\n").arg(i);
        if (i % 80 == 25 && i < 160)
            note += QStringLiteral("{markmap}\n# Cell %1\n## Nucleus\n## Membrane\n### Lipids\n{/markmap}\n\n").arg(i);
    }
    return note;
}

// Makes a new renderer on each call, so construction and layout are timed with the painting. The
// text of the screen is gathered only when shownText is given.
double firstScreenMs(const QString &note, QString *shownText)
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    NoteContentRenderer renderer(note, false, false, QString());
    // The width is set first and the height hint read afterwards; the widget then takes its full
    // height, while the region passed to render() limits the painting to the first screen.
    renderer.resize(kWidth, kHeight);
    renderer.resize(kWidth, renderer.sizeHint().height());
    QPainter p(&canvas);
    renderer.render(&p, QPoint(), QRegion(0, 0, kWidth, kHeight), QWidget::DrawChildren);
    p.end();
    // Taken before the text is collected, so that the walk over the views costs the measurement
    // nothing.
    const double ms = t.nsecsElapsed() / 1e6;
    if (shownText) {
        for (QWidget *view : renderer.views())
            if (auto *text = qobject_cast<MarkdownView *>(view); text && text->y() < kHeight)
                for (const MarkdownBoxes::ShownItem &item : text->shownItems())
                    *shownText += item.text + u'\n';
    }
    return ms;
}

// The first screen painted again by a renderer already made and laid out.
double repaintMs(NoteContentRenderer &renderer)
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    QPainter p(&canvas);
    renderer.render(&p, QPoint(), QRegion(0, 0, kWidth, kHeight), QWidget::DrawChildren);
    p.end();
    return t.nsecsElapsed() / 1e6;
}

// Takes a document that already holds its text and width, the counterpart of repaintMs with its
// finished renderer.
double bareRepaintMs(QTextDocument &doc)
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    QPainter p(&canvas);
    doc.drawContents(&p, QRectF(0, 0, kWidth, kHeight));
    p.end();
    return t.nsecsElapsed() / 1e6;
}

// Times a new document from construction to painted text, as firstScreenMs does for the renderer.
// The text goes in as plain text, so no markup is parsed.
double bareDocumentMs(const QString &text)
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    QTextDocument doc;
    doc.setTextWidth(kWidth);
    doc.setPlainText(text);
    QPainter p(&canvas);
    doc.drawContents(&p, QRectF(0, 0, kWidth, kHeight));
    p.end();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString note = longNote();
    // The engine's first use happens here, outside the cold time. The formula is not one of the
    // note's, so those are still new to it when the cold run starts.
    MathRenderer::instance().render(QStringLiteral("x"), false, 16, Qt::white);

    QString shown;
    // Has to be the first run over the note, or its formulas would have been met before. It also
    // fills the text that both bare documents paint.
    const double cold = firstScreenMs(note, &shown);
    double warm = 1e9;
    double floor = 1e9;
    for (int i = 0; i < 5; ++i) {
        warm = std::min(warm, firstScreenMs(note, nullptr));
        floor = std::min(floor, bareDocumentMs(shown));
    }
    NoteContentRenderer made(note, false, false, QString());
    made.resize(kWidth, kHeight);
    made.resize(kWidth, made.sizeHint().height());
    // A first repaint whose time is dropped, so work put off until the first painting stays out of
    // the samples. The bare document gets the same below.
    repaintMs(made);
    QTextDocument doc;
    doc.setTextWidth(kWidth);
    doc.setPlainText(shown);
    bareRepaintMs(doc);
    double repaint = 1e9;
    double bareRepaint = 1e9;
    for (int i = 0; i < 5; ++i) {
        repaint = std::min(repaint, repaintMs(made));
        bareRepaint = std::min(bareRepaint, bareRepaintMs(doc));
    }
    std::printf("note of %lld characters at %dx%d; first screen's text %lld characters\n", qlonglong(note.size()), kWidth,
                kHeight, qlonglong(shown.size()));
    std::printf("cold first screen: %.2f ms\n", cold);
    // The 16 ms is a fixed frame time, while the two figures below compare against a measured
    // document.
    BenchReport::figure("warm first screen against one frame", warm, 16.0, "ms", 1.0);
    BenchReport::figure("warm first screen made and painted against a bare text document", warm, floor, "ms", 2.0);
    BenchReport::figure("first screen painted again against a bare text document", repaint, bareRepaint, "ms", 2.0);
    return 0;
}
