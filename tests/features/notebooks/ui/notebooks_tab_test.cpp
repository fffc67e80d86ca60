#include "features/notebooks/note.h"
#include "features/notebooks/ui/mermaid_block.h"
#include "features/notebooks/ui/mind_map_block.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "features/notebooks/ui/note_sections_screen.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "server/model/notebooks_part.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class NotebooksTabTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model.addSession(tokenOf(kAccount), kAccount);
        const QStringList problems = model.use<NotebooksPart>().addSamples(kAccount, QStringLiteral(TAVORA_SERVER_SAMPLE_DIR "/notes"));
        ASSERT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    }
    std::pair<QWidget *, QString> firstPage() override
    {
        tab = new NotebooksMain;
        return {tab, QStringLiteral("notebooks")};
    }

    QList<QPushButton *> rows() const
    {
        QList<QPushButton *> out;
        for (QPushButton *b : tab->findChildren<QPushButton *>(QStringLiteral("noteRow")))
            if (b->isVisible())
                out << b;
        std::sort(out.begin(), out.end(), [](QPushButton *a, QPushButton *b) { return a->y() < b->y(); });
        return out;
    }
    NoteSectionsScreen *sections() const { return app->findChild<NoteSectionsScreen *>(); }
    void openRow(const QString &title)
    {
        for (QPushButton *row : rows())
            if (row->accessibleName() == title) {
                QTest::mouseClick(row, Qt::LeftButton);
                break;
            }
        ASSERT_TRUE(waitForRoute(QStringLiteral("noteSections")));
        TestEnv::pump(50);
    }
    bool diagramsPlaced() const
    {
        for (MermaidBlock *d : sections()->findChildren<MermaidBlock *>())
            if (!d->isPlaced() && !d->hasFailed() && !d->findChild<QWidget *>(QStringLiteral("noteSource")))
                return false;
        return true;
    }

    ServerModel model{server};
    NotebooksMain *tab = nullptr;
};

} // namespace

TEST_F(NotebooksTabTest, TheTabListsTheNotesAndANoteOpensItsSections)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    EXPECT_EQ(rows().first()->accessibleName(), "Cells and how they divide");
    openRow("Cells and how they divide");
    // The guide comes with the note's own fetch.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sections()->findChildren<NoteContentRenderer *>().size() == 3; }));
    QStringList titles;
    for (QLabel *l : sections()->findChildren<QLabel *>())
        if (l->isVisible())
            titles << l->text();
    EXPECT_TRUE(titles.contains("The cell"));
    EXPECT_TRUE(titles.contains("Cell division"));
    EXPECT_TRUE(titles.contains("What does photosynthesis make?")) << "a section's question shows";
    EXPECT_EQ(sections()->findChildren<NoteContentRenderer *>().size(), 3);
    EXPECT_GE(sections()->findChildren<MindMapBlock *>().size(), 1);
}

TEST_F(NotebooksTabTest, ANoteStillBeingWrittenShowsItsGuideOnceThePollFindsItDone)
{
    FakeClock clock;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    NoteProvider &notes = AppState::get<NoteProvider>();
    const std::optional<Note> made = runTask(notes.createNote("Fresh", "en", "full_review", ""));
    ASSERT_TRUE(made);
    runTask(notes.addYoutube(made->noteUgid, "https://youtu.be/abc"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 5; }));
    openRow("Fresh");
    auto shows = [&](const QString &text) {
        for (QLabel *l : sections()->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shows("Your study guide is being generated. This may take a minute..."); }));
    for (int tick = 0; tick < 3 && !shows("Overview"); ++tick) {
        clock.advance(NoteProvider::kPollMs);
        TestEnv::waitUntil([&] { return shows("Overview"); }, 3000);
    }
    EXPECT_TRUE(shows("Overview")) << "the guide the server wrote";
    EXPECT_FALSE(shows("Your study guide is being generated. This may take a minute..."));
}

TEST_F(NotebooksTabTest, ScreenshotsOfANotesSections)
{
    const QString dir = Screenshots::folder(QStringLiteral("notebooks"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rows().size() == 4; }));
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1280, 800)}, "fa")) {
        const QString name = look.apply(app.get());
        TestEnv::pump(200);
        app->grab().save(QStringLiteral("%1/list_%2.png").arg(dir, name));
        openRow(look.language == "fa" ? "سلول و بخش‌های آن" : "Cells and how they divide");
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sections()->findChildren<NoteContentRenderer *>().isEmpty() && diagramsPlaced(); }));
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/section_%2.png").arg(dir, name));
        QScrollArea *scroll = sections()->scrollArea();
        // Down to each block kind in turn: the diagram, every chart, then the map locked and open.
        const auto stops = [&]() -> QList<QWidget *> {
            QList<QWidget *> out;
            if (auto *d = sections()->findChild<MermaidBlock *>())
                out << d;
            for (QWidget *c : sections()->findChildren<QWidget *>(QStringLiteral("noteChart")))
                out << c;
            if (auto *m = sections()->findChild<MindMapBlock *>())
                out << m;
            return out;
        }();
        int shot = 0;
        for (QWidget *stop : stops) {
            scroll->verticalScrollBar()->setValue(stop->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
            TestEnv::pump(300);
            app->grab().save(QStringLiteral("%1/section_%2_%3.png").arg(dir).arg(++shot).arg(name));
        }
        if (auto *map = sections()->findChild<MindMapBlock *>()) {
            map->setInteractive(true);
            TestEnv::pump(200);
            app->grab().save(QStringLiteral("%1/map_open_%2.png").arg(dir, name));
        }
        navigator()->pop();
        TestEnv::pump(100);
    }
}
