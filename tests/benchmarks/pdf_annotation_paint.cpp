// The ink of a page holding annotations right at the 1,000,000-byte save cap: one repaint by
// the annotation painter against a bare QPainter pass over the same strokes (pens and points
// ready, the floor). Then one step of dragging a text note on that page, the layer rebuilt
// and the page's layers repainted, and one undo snapshot of the editor holding that list (with
// its undo history full), each against one 60 Hz frame.
#include "benchmarks/bench_report.h"
#include "features/pdf_editor/annotation_painter.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "features/pdf_editor/pdf_editor_screen_state.h"
#include "features/pdf_editor/pdf_editor_state_probe.h"
#include "features/pdf_editor/ui/annotation_ink_layer.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr QSize kPage(800, 1100);
constexpr int kRuns = 15;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Picks the sample at 95% of the sorted copy. With 120 samples that is index 114, leaving five
// larger ones; with 60 it is index 57, leaving two. The vector must not be empty.
double p95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(values.size() * 0.95))];
}

// Strokes of 60 points each, pens and highlighters mixed, added while the list still fits.
QList<PdfAnnotation> strokesAtTheCap()
{
    // The fixed seed gives the same walk on every run, so times from different runs are for the
    // same points.
    QRandomGenerator random(7);
    QList<PdfAnnotation> list;
    // The running size starts at 2 for the list's own enclosing characters. Each stroke then adds
    // its size encoded alone, less those 2, plus 1 for a separator: 3,000 bytes alone would add
    // 2,999. This avoids encoding the whole list again for each stroke.
    qsizetype bytes = 2;
    const QStringList colours{QStringLiteral("#1F2937"), QStringLiteral("#EF4444"), QStringLiteral("#FFEB3B"),
                              QStringLiteral("#2563EB")};
    for (int n = 0;; ++n) {
        QList<AnnotationPoint> points;
        double x = random.bounded(1.0), y = random.bounded(1.0);
        for (int i = 0; i < 60; ++i) {
            // Each step moves by at most 0.01 of the page and is clamped to its edges: from 0.995,
            // a step of 0.008 would reach 1.003 and ends at 1.0.
            x = std::clamp(x + random.bounded(0.02) - 0.01, 0.0, 1.0);
            y = std::clamp(y + random.bounded(0.02) - 0.01, 0.0, 1.0);
            points.append({x, y});
        }
        // One stroke in four, the one with the third colour, is wide at 0.045; the others are
        // 0.004.
        const PdfAnnotation a = PdfAnnotation::drawing(colours[n % 4], 1, points, n % 4 == 2 ? 0.045 : 0.004);
        const qsizetype more = encodeAnnotationsUncapped({a}).size() - 2 + 1;
        // The only way out of the loop. The stroke that would pass the cap is dropped, not added.
        if (bytes + more > PdfAnnotation::kMaxEncodedBytes)
            break;
        bytes += more;
        list.append(a);
    }
    return list;
}

// A stroke already turned into page pixels and a finished pen, so the floor pays for nothing but
// setting pens and drawing.
struct Bare {
    QPolygonF line;
    QPen pen;
};

// The painters are created inside the timed work and end with it, so beginning and finishing the
// painting count on both sides.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);

    const QList<PdfAnnotation> strokes = strokesAtTheCap();
    const std::optional<QByteArray> file = encodeAnnotations(strokes);
    // Prints -1 for the size when the encoder returns no bytes.
    std::printf("%lld strokes, %lld bytes encoded (cap %lld)\n", qlonglong(strokes.size()),
                qlonglong(file ? file->size() : -1), qlonglong(PdfAnnotation::kMaxEncodedBytes));

    AnnotationPainter::Input input;
    input.drawings = std::make_shared<const QList<PdfAnnotation>>(strokes);
    std::vector<Bare> bare;
    for (const PdfAnnotation &a : strokes) {
        QPolygonF line;
        // Points are stored as fractions of the page: (0.5, 0.5) becomes (400, 550) on this 800 by
        // 1100 page.
        for (const AnnotationPoint &p : a.points())
            line << QPointF(p.x * kPage.width(), p.y * kPage.height());
        bare.push_back({line, QPen(annotationColor(a.color(), AnnotationPainter::storedOpacity(a.strokeWidth())),
                                   strokePx(QSizeF(kPage), a.strokeWidth()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)});
    }

    QImage target(kPage, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> painter, floor;
    for (int run = 0; run < kRuns; ++run) {
        // Each pass starts from a cleared image, and the clearing is not timed. Floor and painter
        // take turns within a run, so a slow spell of the machine tends to touch both.
        target.fill(Qt::transparent);
        floor.push_back(timeMs([&] {
            QPainter p(&target);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            for (const Bare &b : bare) {
                p.setPen(b.pen);
                p.drawPolyline(b.line);
            }
        }));
        target.fill(Qt::transparent);
        painter.push_back(timeMs([&] {
            QPainter p(&target);
            AnnotationPainter::paint(p, QSizeF(kPage), input);
        }));
    }
    BenchReport::figure("repaint at the 1,000,000-byte cap vs bare QPainter pass", median(painter), median(floor), "ms",
                        1.5);

    // A note dragged across that page: each pointer move rebuilds the note layer and repaints
    // the page's ink and notes.
    QWidget page;
    page.resize(kPage);
    // The ink is created before the notes, so as siblings the notes are stacked above it. Both
    // belong to the page, which deletes them.
    auto *ink = new AnnotationInkLayer(&page);
    ink->setGeometry(page.rect());
    ink->setInput(input);
    auto *notes = new AnnotationTextLayer(&page);
    notes->setGeometry(page.rect());
    AnnotationTextLayer::Input noteInput;
    // Lays the 40 notes out in four columns and ten rows. Note 6 is in column 2, row 1, at 0.49
    // across and 0.14 down.
    for (int i = 0; i < 40; ++i)
        noteInput.notes.append(PdfAnnotation::text(QStringLiteral("#DC2626"), 1, QStringLiteral("Note %1 on the page").arg(i),
                                                   0.02, 0.05 + (i % 4) * 0.22, 0.05 + (i / 4) * 0.09));
    noteInput.selectMode = true;
    const QString dragged = noteInput.notes[0].annotationUgid();
    // Finds the note by its id, replaces it with the moved copy and hands the whole list back to
    // the layer. The captured input and layer must stay alive for as long as the callbacks can
    // run.
    notes->setCallbacks({{}, {}, [&](const QString &id, double x, double y) {
                             for (PdfAnnotation &n : noteInput.notes)
                                 if (n.annotationUgid() == id)
                                     n = n.movedTo(x, y);
                             notes->setInput(noteInput);
                         }, {}, {}});
    notes->setInput(noteInput);
    page.show();
    TestEnv::pump(100);
    // Four pixels in from the corner, so the press lands on the note. The rectangle is read after
    // the page has been shown and events pumped.
    const QPointF start = notes->noteRect(dragged)->topLeft() + QPointF(4, 4);
    // sendEvent returns only after the layer has handled the event, so that handling falls inside
    // a timed step.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, notes->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(notes, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QImage frame(kPage, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    // Moves by (2, 1) pixels a step and ends at (240, 120), where the release below happens. The
    // press and the release are not timed.
    for (int i = 1; i <= 120; ++i) {
        const QPointF at = start + QPointF(i * 2.0, i * 1.0);
        steps.push_back(timeMs([&] {
            send(QEvent::MouseMove, at, Qt::LeftButton);
            frame.fill(Qt::white);
            page.render(&frame);
        }));
    }
    send(QEvent::MouseButtonRelease, start + QPointF(240, 120), Qt::NoButton);
    BenchReport::figure("note-drag step (p95) vs one 60 Hz frame", p95(steps), 1000.0 / 60, "ms", 1.0);

    // The editor's undo snapshot copies every annotation deeply; with fifty snapshots held the
    // oldest also goes.
    CloudFile shown;
    shown.fileUgid = QStringLiteral("bench");
    shown.originalFilename = QStringLiteral("bench.pdf");
    PdfEditorArgs args;
    args.cloudFile = shown;
    PdfEditorScreenState state(args);
    // Gives the editor the full list before the loop, so each snapshot copies all the strokes.
    PdfEditorStateProbe::edit(state, strokes);
    std::vector<double> snapshots;
    // Sixty exceeds the fifty snapshots held, so the last ones also pay for dropping the oldest.
    for (int i = 0; i < 60; ++i)
        snapshots.push_back(timeMs([&] { state._pushUndo(); }));
    BenchReport::figure("undo snapshot at the cap (p95) vs one 60 Hz frame", p95(snapshots), 1000.0 / 60, "ms", 1.0);
    return 0;
}
