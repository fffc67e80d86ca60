// Dragging a test card whose face holds a picture and a page of math, frame by frame, against
// painting the same cached face pictures alone moved the same way (the floor): the p95 frame of
// each. Then the study panel's answer moved through its travel against the same floor.
#include "benchmarks/bench_report.h"
#include "features/study/ui/card_text.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_view_builder.h"
#include "features/study/ui/swipe_card.h"
#include "features/study/ui/test_view_builder.h"
#include "support/test_env.h"
#include "widgets/common/ai_markdown_text.h"
#include "toolkit/animation_controller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 240;

double p95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[size_t(values.size() * 0.95)];
}

QString mathPage()
{
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("Step %1: $\\int_0^{%1} x^2\\,dx = \\frac{%1^3}{3}$ and $\\sqrt{%1 + \\alpha^2}$.\n\n").arg(i);
    return text;
}

QWidget *face()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    QPixmap picture(300, 200);
    picture.fill(QColor(0xFF1E88E5));
    auto *image = new QLabel;
    image->setPixmap(picture);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addWidget(CardText::make(mathPage(), true, QColor(0xFF4E342E)));
    return TestViewBuilder::buildCardFace(nullptr, content, true, true, false, {}, {});
}

// The floor: the two cached pictures moved, tilted and scaled as the card moves them, and
// nothing else (no shadow, no tint, no stamp).
class PicturesOnly : public QWidget
{
public:
    QPixmap front, peek;
    double x = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF c = QRectF(rect()).center();
        p.save();
        p.translate(c);
        p.scale(0.97, 0.97);
        p.translate(-c);
        p.drawPixmap(QPointF(0, 0), peek);
        p.restore();
        p.translate(x, 0);
        p.translate(c);
        p.rotate(0.22 * x / width() * 180 / 3.14159265);
        p.translate(-c);
        p.drawPixmap(QPointF(0, 0), front);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QWidget window;
    window.resize(390, 600);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    SwipeCardController controller;
    ProgressValue progress;
    SwipeCard::Params params;
    params.front = face();
    params.peek = face();
    params.controller = &controller;
    params.progress = &progress;
    auto *card = new SwipeCard(std::move(params));
    layout->addWidget(card);
    window.show();
    TestEnv::pump(200);

    // One drag first, so the face pictures and the shadows are made before the frames are timed.
    card->dragStart(QPointF(100, 100), QPointF(100, 100), 0);
    for (int i = 0; i < kFrames; ++i) {
        card->dragUpdate(QPointF(100 + (i % 120), 100 + (i % 30)), 16 * i);
        card->repaint();
    }
    card->dragCancel();
    TestEnv::pump(400);

    // The floor in a window of its own of the same size, shown beside the card's; its frames
    // alternate with the drag's, so both meet the same load of a shared machine.
    PicturesOnly floorView;
    floorView.front = card->frontFace()->grab();
    floorView.peek = card->peekFace()->grab();
    floorView.resize(card->size());
    floorView.show();
    TestEnv::pump(100);
    card->dragStart(QPointF(100, 100), QPointF(100, 100), 0);
    std::vector<double> drag;
    std::vector<double> floor;
    for (int i = 0; i < kFrames; ++i) {
        QElapsedTimer t;
        t.start();
        card->dragUpdate(QPointF(100 + (i % 120), 100 + (i % 30)), 16 * i);
        card->repaint();
        drag.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        floorView.x = i % 120;
        floorView.repaint();
        floor.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    card->dragCancel();
    BenchReport::figure("swipe card drag frame p95", p95(drag), p95(floor), "ms", 1.5);

    // The study panel moving its answer up and down over a page of math.
    floorView.hide();
    card->hide();
    StudyPanelController panel(&window);
    auto *answer = new QWidget;
    auto *answerColumn = new QVBoxLayout(answer);
    answerColumn->addWidget(CardText::make(mathPage(), true, QColor(0xFF4E342E)));
    auto *area = new StudyCardArea(&panel, new QLabel(QStringLiteral("question")), answer, {});
    layout->addWidget(area);
    TestEnv::pump(200);
    std::vector<double> slide;
    for (int i = 0; i < kFrames; ++i) {
        QElapsedTimer t;
        t.start();
        panel.slide()->setValue(0.2 + 0.8 * std::abs(std::sin(i / 20.0)));
        area->repaint();
        slide.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    BenchReport::figure("study panel frame p95", p95(slide), p95(floor), "ms", 1.5);
    return 0;
}
