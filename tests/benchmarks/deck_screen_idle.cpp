// The whole deck screen of a fantasy deck at "Start" at rest: its shapes, its countdown and
// its main button's shimmer all settle while the user is idle, so the page should cost little
// more than a page where only the countdown ticks. One figure: the CPU over an idle stretch,
// next to that page's; an empty page's is printed for scale.
//
//   tavora_bench_deck_screen_idle [idle-seconds]     (default 60)

#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/time_till_test.h"
#include "providers/theme.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/idle_gate.h"
#include "utils/iso_time.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    IdleGate::install();
    AppState::declare<ThemeProvider>(2, [] { return std::make_unique<ThemeProvider>(QStringLiteral("fantasy")); });
    const int ms = idleSeconds * 1000;

    enum class Page { empty, countdown, deck };
    const auto idleCpuOf = [ms](Page what) {
        QWidget window;
        window.resize(390, 844);
        if (what == Page::countdown) {
            TimeTillTest::Inputs in{IsoTime::format(Clock::instance().now().addSecs(-3600)), 12, QStringLiteral("b1"),
                                    QStringLiteral("fantasy")};
            auto *row = new TimeTillTest(in, [] {}, &window);
            row->setGeometry(0, 500, 390, TimeTillTest::kRowHeight);
        }
        if (what == Page::deck) {
            const QJsonObject deck{
                {"box_ugid", "b1"},
                {"box_title", "Cell biology"},
                {"box_image", "biology"},
                {"total_cards_count", 24},
                {"position_one_cards_count", 6},
                {"time_last_finish", IsoTime::format(Clock::instance().now().addSecs(-3600))},
                {"test_time_interval", 12},
                {"sections", QJsonObject{{"section_one", 6}, {"section_2", 5}, {"section_3", 4}}},
                {"boxStatus", QJsonObject{{"mainButtonLevel", "Start"}}},
            };
            auto *page = new FieldBox(deck, [] {}, [] {}, &window);
            page->setGeometry(window.rect());
        }
        window.show();
        IdleGate::poke();
        IdleCpu::run(3000);
        IdleCpu::waitIdle();
        return IdleCpu::cpuOver(ms);
    };
    const double emptyCpu = idleCpuOf(Page::empty);
    const double countdownCpu = idleCpuOf(Page::countdown);
    const double deckCpu = idleCpuOf(Page::deck);
    BenchReport::figure("fantasy deck screen at Start, CPU while idle", deckCpu, std::max(countdownCpu, 0.001), "s", 1.5);
    std::printf("INFO over %d idle s: empty page %.3f s CPU\n", idleSeconds, emptyCpu);
    return 0;
}
