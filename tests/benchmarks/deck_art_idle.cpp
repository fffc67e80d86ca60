// The deck screen's themed art at rest. Two figures:
//  - how often the papercraft sheet is painted while its children repaint 200 times over three
//    sizes, next to the three paints it needs;
//  - the CPU a fantasy deck page (its shapes and a ticking countdown) takes over an idle
//    stretch, next to a page with the countdown alone (and, for scale, an empty page and the
//    fantasy page while the user is active).
//
//   tavora_bench_deck_art_idle [idle-seconds]     (default 60)

#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "features/decks/ui/floating_fantasy_elements.h"
#include "features/decks/ui/papercraft_background_painter.h"
#include "features/decks/ui/time_till_test.h"
#include "utils/clock.h"
#include "utils/idle_gate.h"
#include "utils/iso_time.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    IdleGate::install();

    {
        QWidget window;
        window.resize(390, 844);
        auto *background = new PapercraftBackgroundPainter(&window);
        background->setGeometry(window.rect());
        auto *label = new QLabel(QStringLiteral("deck"), background);
        label->move(40, 40);
        window.show();
        IdleCpu::run(200);
        const QSize sizes[] = {{390, 844}, {1180, 820}, {820, 1180}};
        for (const QSize &size : sizes) {
            background->resize(size);
            IdleCpu::run(50);
            for (int i = 0; i < 200; ++i) {
                label->setText(QStringLiteral("deck %1").arg(i));
                label->repaint();
            }
        }
        BenchReport::figure("papercraft sheet paints over 3 sizes and 600 child repaints", background->renders(), 3,
                            "paints", 1.0);
    }

    const int ms = idleSeconds * 1000;
    // A deck page: the countdown, and with `shapes` the fantasy layer over it.
    const auto idleCpuOf = [ms](bool withShapes, bool withCountdown, double *activeCpu) {
        QWidget window;
        window.resize(390, 844);
        auto *column = new QVBoxLayout(&window);
        if (withCountdown) {
            TimeTillTest::Inputs in{IsoTime::format(Clock::instance().now().addSecs(-3600)), 12, QStringLiteral("b1"),
                                    QStringLiteral("fantasy")};
            column->addWidget(new TimeTillTest(in, [] {}));
        }
        column->addStretch(1);
        if (withShapes) {
            auto *shapes = new FloatingFantasyElements(QStringLiteral("purple"), &window);
            shapes->setGeometry(window.rect());
        }
        window.show();
        IdleGate::poke();
        const double active = IdleCpu::cpuOver(5000);
        if (activeCpu)
            *activeCpu = active;
        IdleCpu::waitIdle();
        return IdleCpu::cpuOver(ms);
    };
    const double emptyCpu = idleCpuOf(false, false, nullptr);
    const double countdownCpu = idleCpuOf(false, true, nullptr);
    double activeCpu = 0;
    const double fantasyCpu = idleCpuOf(true, true, &activeCpu);
    BenchReport::figure("fantasy deck page (shapes and countdown), CPU while idle", fantasyCpu, countdownCpu, "s", 1.5);
    std::printf("INFO over %d idle s: empty page %.3f s CPU; the fantasy page while the user is active: %.3f s CPU"
                " over 5 s\n", idleSeconds, emptyCpu, activeCpu);
    return 0;
}
