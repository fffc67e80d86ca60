// The baseline of the home screen's start-up benchmark: a Qt window that opens the same store
// and links nothing of the app, so the app's libraries count against the app.
//
//   tavora_bench_bare_window STORE-PATH [hold]
//
// Prints "FRAME <cards>" on the loop turn after its first paint, then ends, or with "hold"
// stays up until it is killed.

#include "../bench_stages.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

TAVORA_BENCH_MARK_START

namespace {

class Window : public QWidget
{
public:
    Window(int cards, bool hold) : m_cards(cards), m_hold(hold) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            BenchStages::mark("frame");
            std::printf("FRAME %d%s\n", m_cards, BenchStages::report().c_str());
            std::fflush(stdout);
            if (!m_hold)
                QCoreApplication::exit(0);
        });
    }

private:
    int m_cards;
    bool m_hold;
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchStages::mark("main");
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    BenchStages::mark("application");
    SQLite::Database db(argv[1], SQLite::OPEN_READONLY);
    SQLite::Statement count(db, "SELECT COUNT(*) FROM card");
    count.executeStep();
    Window window(count.getColumn(0).getInt(), argc >= 3 && QByteArray(argv[2]) == "hold");
    window.resize(390, 844);
    window.show();
    BenchStages::mark("shown");
    return QApplication::exec();
}
