// A subject of 200 cached shared decks, from the tap on its tile to the painted deck list on
// the phone, against a bare QListView of the same 200 rows built and painted; then, while ten
// sample pictures decode for the details, the longest stall of the UI thread.
#include "benchmarks/bench_report.h"
#include "features/library/library_details.h"
#include "features/library/library_state.h"
#include "features/library/ui/library_details_view.h"
#include "features/library/ui/library_pieces.h"
#include "features/library/ui/library_widget.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Decides both the number of cached rows and when a tap counts as loaded: the timing loop waits
// until the state holds exactly this many decks.
constexpr int kDecks = 200;
// Odd, so the median is a time really measured: with 15 runs, index 15 / 2 = 7 has seven values on
// either side.
constexpr int kRuns = 15;
constexpr int kPictures = 10;

// Sorts its own copy, which matters to main: it reads tapToList.front() after taking the median
// and still needs the first run there. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Returns one card side as JSON text, not as an object, because the samples carry each side as a
// string inside the outer JSON. The index shifts the gradient's hues by 30 degrees, so picture 9
// runs from hue 270 to (270 + 120) % 360 = 30, and no two of the ten are alike.
QString pictureSide(int i)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1600, 1200);
    g.setColorAt(0, QColor::fromHsv(i * 30 % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((i * 30 + 120) % 360, 200, 120));
    p.fillRect(image.rect(), g);
    for (int k = 0; k < 200; ++k)
        p.fillRect((k * 97) % 1600, (k * 61) % 1200, 40, 40, QColor::fromHsv(k * 7 % 360, 200, 200));
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QJsonObject side{{"text", QStringLiteral("Picture %1").arg(i)}, {"image", QString::fromLatin1(png.toBase64())}};
    return QString::fromUtf8(QJsonDocument(side).toJson(QJsonDocument::Compact));
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first, so the directory outlasts everything in main that may use it.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QJsonArray decks;
    QStringList lines;
    for (int i = 0; i < kDecks; ++i) {
        decks.append(QJsonObject{{"box_ugid", QStringLiteral("s%1").arg(i)},
                                 {"box_title", QStringLiteral("Shared deck number %1").arg(i)},
                                 {"box_theme", i % 3 ? "math" : "physics"},
                                 {"cards_number", 40 + i},
                                 {"download_number", 1000 + i}});
        // The same titles as the decks, so the bare list has the same text to lay out.
        lines << QStringLiteral("Shared deck number %1").arg(i);
    }
    DatabaseService &db = DatabaseService::instance();
    runTask(db.ensureCategoriesTableExists());
    runTask(db.saveLibraryCategories("en", {{"Science", {"Math"}}}));
    // Stored under the category and subject that the loop below chooses.
    runTask(db.saveSharedBoxes("en", "Science", "Math", decks));

    LibraryWidget library;
    library.resize(390, 844);
    library.show();
    runTask(library.state().chooseLanguage("English", false));
    TestEnv::pump(100);

    std::vector<double> tapToList, bare;
    for (int run = 0; run < kRuns; ++run) {
        // Each run goes back to the category before the clock starts, so neither leaving the old
        // list nor settling is timed.
        library.state().leaveDeckList();
        library.state().chooseCategory("Science", false);
        TestEnv::pump(20);
        QElapsedTimer t;
        t.start();
        // The tap: the cached list is read and painted; the server's answer comes later.
        auto load = RunTask::startTask(library.state().chooseSubject("Math"));
        TestEnv::waitUntil([&] { return library.state().sharedBoxes().size() == kDecks; });
        QApplication::processEvents();
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it out of the time.
        if (auto *list = library.findChild<LibraryDeckList *>())
            list->viewport()->repaint();
        tapToList.push_back(double(t.nsecsElapsed()) / 1e6);
        // Waited for once the time is taken, so the rest of the load runs neither into the bare
        // list's turn nor into the next tap.
        RunTask::waitFor(load, 6000);

        QElapsedTimer b;
        b.start();
        {
            QListView rows;
            QStringListModel model(lines);
            rows.setModel(&model);
            rows.resize(390, 844);
            rows.show();
            QApplication::processEvents();
            rows.viewport()->repaint();
            // Taken inside the block, so the view and its model are destroyed after the reading
            // and their teardown isn't counted.
            bare.push_back(double(b.nsecsElapsed()) / 1e6);
        }
    }
    BenchReport::figure("library: 200 cached decks, tap to painted list, vs a bare QListView", median(tapToList), median(bare),
                        "ms", 1.5);
    // The later taps find their rows pictured already; the first paints every row it shows.
    std::printf("(the first tap, before any row was pictured: %.1f ms)\n", tapToList.front());

    // Ten sample pictures decode while a 1 ms timer measures the gaps between its turns.
    QJsonArray samples;
    for (int i = 0; i < kPictures; ++i)
        samples.append(QJsonObject{{"card_top", pictureSide(i)}, {"card_bottom", R"({"text":"back"})"}});
    const QJsonObject data{{"cardsNumberandSampleCArds", QJsonObject{{"totalCards", kPictures}, {"lastTenCards", samples}}}};
    double longest = 0;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(1);
    // The ticker fires on the UI thread, so work that holds the thread for 25 ms delays the next
    // turn and shows up as a gap of at least 25 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    // Started ahead of the ticker, as the first timeout already reads it.
    gap.start();
    ticker.start();
    LibraryDetailsPanel panel(library.state(), DeckDetails::parse({}, data), false, QSize(390, 844));
    panel.show();
    const double building = double(gap.nsecsElapsed()) / 1e6;
    // Without this restart the first tick would count the building of the panel as a stall of the
    // decoding.
    gap.restart();
    TestEnv::waitUntil([&] {
        const QList<LibrarySideView *> sides = panel.sides();
        // Sides without a picture, such as the text-only backs, count as done; otherwise the wait
        // would run to its limit.
        return std::all_of(sides.begin(), sides.end(), [](LibrarySideView *s) { return !s->picture() || s->pictureDecoded(); });
    }, 30000);
    ticker.stop();
    BenchReport::figure("library: longest UI stall while 10 sample pictures decode", longest, 16.0, "ms", 1.0);
    std::printf("(building the details itself took %.1f ms before the decoding began)\n", building);
    return 0;
}
