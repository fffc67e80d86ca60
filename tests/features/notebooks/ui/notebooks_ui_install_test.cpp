// The home's notebook card counts the notes before the notebooks tab is ever made: the stored
// notes from the home's first frame, and the notes the full sync stores.
#include "features/notebooks/ui/notebooks_ui_install.h"

#include "features/notebooks/note.h"
#include "features/notebooks/notebooks_install.h"
#include "screens/home_registry.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/app_state.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

class BareHost : public HomeHost
{
public:
    QWidget *homeWidget() override { return &m_page; }
    void showTab(int) override {}
    bool isTabletLayout() const override { return false; }
    HomeDeckView *deckView() const override { return nullptr; }
    bool showTodosSection() override { return false; }

private:
    QWidget m_page;
};

Note stored(const QString &id)
{
    Note n;
    n.noteUgid = id;
    n.title = id;
    n.status = QStringLiteral("complete");
    return n;
}

// The server's listing of the same note that stored() builds. Equal ids make the synced notes
// overlap the stored ones.
QJsonObject listed(const QString &id)
{
    return QJsonObject{{QStringLiteral("note_ugid"), id}, {QStringLiteral("title"), id}, {QStringLiteral("status"), QStringLiteral("complete")}};
}

class NotebooksUiInstallTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        NotebooksInstall::install();
        NotebooksUiInstall::install();
    }
    NoteProvider &notes() { return AppState::get<NoteProvider>(); }
};

} // namespace

TEST_F(NotebooksUiInstallTest, TheNotesAreCountedFromTheFirstFrameAndAfterTheFullSync)
{
    runTask(DatabaseService::instance().insertNotes({stored("n1"), stored("n2")}));
    BareHost host;
    HomeRegistry::run(HomeEvent::firstFrame, host);
    // The count is polled, not read straight after run(), so the hook may finish its loading
    // later.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notes().totalNotesCount() == 2; })) << "the stored notes, no tab made";
    EXPECT_TRUE(server.requests().isEmpty()) << "the first frame reads what is stored and asks the server nothing";

    server.on("GET", "/v1/note",
              Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonArray{listed("n1"), listed("n2"), listed("n3")}}}}}));
    // The step is looked up by name because its index depends on what else is registered. A
    // missing name gives -1, and the assertion stops the test before that is turned into a huge
    // unsigned index.
    const qsizetype step = HomeRegistry::syncStepNames().indexOf(QStringLiteral("NoteService.syncNotes"));
    ASSERT_GE(step, 0);
    runTask(HomeRegistry::syncSteps().at(size_t(step))([](const QString &) {}));
    // Two of the three listed notes are already stored, so 3 shows they were matched by id; adding
    // them again would give 5.
    EXPECT_EQ(notes().totalNotesCount(), 3) << "the full sync's notes are counted at once";
}
