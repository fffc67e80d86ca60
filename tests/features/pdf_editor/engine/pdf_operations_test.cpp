// The requests each operation sends, in order, over a stand-in engine that answers at once.
#include "features/pdf_editor/engine/fake_engine.h"
#include "features/pdf_editor/engine/pdf.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <gtest/gtest.h>

namespace {

using FakeEngine::state;

// Fixture that points both a Pdf made by pdf() and the page service at the fake engine. Each
// submitted request goes to answer(), which writes it as one text line into requests and then
// replies, fails it or holds it, depending on holdOp and failOp. Tests set those fields, or
// description, before they start the work.
class PdfOperations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::reset();
        state().onSubmit = [this](const FakeEngine::Submit &s) { answer(s); };
        // A cancel ends a job only if that job is still held. The port leaves held before the
        // reply goes out, so it gets no second reply from onKill.
        state().onCancel = [this](int64_t, int64_t job) {
            for (const auto &s : state().submits)
                if (s.job == job && held.count(s.port)) {
                    held.erase(s.port);
                    FakeEngine::reply(s.port, QByteArray(1, '\x02'));
                }
        };
        // Killing an engine releases whatever is held, so work waiting on a held port still comes
        // to an end when its Pdf is disposed.
        state().onKill = [this](int64_t) {
            for (int64_t port : held)
                FakeEngine::reply(port, QByteArray(1, '\x02'));
            held.clear();
        };
        Diag::setSink([this](const QString &line) { lines << line; });
        // The service functions are static and take no Pdf, so this factory is how their requests
        // reach the fake engine.
        PdfPageOpsService::setPdfFactory([] {
            return std::make_shared<Pdf>(createBridge(std::make_shared<NativeLaneHost>(FakeEngine::api())));
        });
    }
    void TearDown() override
    {
        // Pumping comes before the sink is removed, so that a line logged meanwhile still lands in
        // lines.
        FakeEngine::pump();
        Diag::setSink(nullptr);
    }

    void answer(const FakeEngine::Submit &s)
    {
        // The first byte of a request is the length of the name that follows it. Skipping both
        // leaves the encoded map: for a length of 4, five bytes go. The \x01 put in front gives
        // the rest the form of a successful response, which is what decodeResponse expects. The
        // quint8 cast keeps a length above 127 from turning negative.
        const WireMap request = WireCodec::decodeResponse(QByteArray(1, '\x01') + s.request.mid(1 + quint8(s.request[0])));
        QString line = s.op();
        // The keys are tried in this fixed order, so the text does not depend on the order inside
        // the request. Absent keys add nothing, which is why "open" stands alone in the expected
        // lists. Fields outside this list, such as the size of an added page, go unrecorded.
        for (const char *key : {"editOp", "page", "pages", "encryptMode", "encryptAlgo", "encryptPermissions"}) {
            const WireValue *v = request.find(QString::fromLatin1(key));
            if (!v)
                continue;
            if (const qint64 *i = v->as<qint64>())
                line += QStringLiteral(" %1=%2").arg(QLatin1String(key)).arg(*i);
            else if (const QString *t = v->as<QString>())
                line += QStringLiteral(" %1=%2").arg(QLatin1String(key), *t);
            else if (const auto *l = v->as<WireValue::IntList>()) {
                // A list is joined with commas, so {2, 0, 1} becomes "pages=2,0,1".
                QStringList parts;
                for (qint64 p : *l)
                    parts << QString::number(p);
                line += QStringLiteral(" %1=%2").arg(QLatin1String(key), parts.join(QLatin1Char(',')));
            }
        }
        // Recorded before the hold and fail checks, so requests that are held or fail show up as
        // well.
        requests << line;
        if (s.op() == holdOp) {
            held.insert(s.port);
            return;
        }
        if (s.op() == failOp) {
            FakeEngine::reply(s.port, failReply);
            return;
        }
        // Requests that create something get a fresh handle. The rest, saves included, get an
        // empty map, hence the outBytes=0 in the service's log lines.
        WireMap reply;
        if (s.op() == "open") {
            reply.set("handleId", nextHandle++);
            // The description travels with the "open" reply only, so a test changes what the
            // document looks like by setting it before the first open.
            for (const auto &[k, v] : description.entries())
                reply.set(k, v);
        } else if (s.op() == "editorOpen" || s.op() == "builderCreate") {
            reply.set("handleId", nextHandle++);
        }
        FakeEngine::reply(s.port, WireCodec::encodeReply(reply));
    }

    std::shared_ptr<Pdf> pdf()
    {
        return std::make_shared<Pdf>(createBridge(std::make_shared<NativeLaneHost>(FakeEngine::api())));
    }
    DataSourcePtr source() { return std::make_shared<MemorySource>("%PDF"); }

    QStringList requests;
    QStringList lines;
    WireMap description{{"pageCount", 3}};
    QString holdOp, failOp;
    QByteArray failReply;
    // Ports of requests left unanswered by holdOp, until a cancel or a kill replies to them.
    std::set<int64_t> held;
    int nextHandle = 5;
};

TEST_F(PdfOperations, EachOperationSendsItsRequestsInOrder)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<QByteArray>()> run;
        QStringList expected;
    };
    const QString save = QStringLiteral("editorSave encryptMode=0 encryptAlgo=0 encryptPermissions=-1");
    // For the insert, the blank page is built first and merged behind source pages 0 to 2, which
    // makes it page 3. Selecting 0,3,1,2 then moves it to index 1. Extracting needs neither "open"
    // nor a save, since its request returns the pages itself.
    const Case cases[] = {
        {"reorder", [] { return PdfPageOpsService::reorderPages("%PDF", {2, 0, 1}); },
         {"open", "editorOpen", "editorMutate editOp=selectPages pages=2,0,1", save, "editorDispose", "docDispose"}},
        {"delete", [] { return PdfPageOpsService::deletePage("%PDF", 0); },
         {"open", "editorOpen", "editorMutate editOp=deletePage page=0", save, "editorDispose", "docDispose"}},
        {"extract", [] { return PdfPageOpsService::extractSinglePage("%PDF", 2); },
         {"editorOpen", "editorExtractPages pages=2", "editorDispose"}},
        {"insert keeps the source as the base", [] { return PdfPageOpsService::insertBlankPage("%PDF", 1, 3, 200, 100); },
         {"builderCreate", "builderAddPage", "builderSave", "builderDispose", "open", "editorOpen", "editorMergeFrom",
          "editorMutate editOp=selectPages pages=0,3,1,2", save, "editorDispose", "docDispose"}},
    };
    // Each run is a stored function, not a started task, so requests can be emptied before any of
    // its work begins.
    for (const Case &c : cases) {
        requests.clear();
        runTask(c.run());
        EXPECT_EQ(requests, c.expected) << c.name;
    }
}

// Deleting a page moves the later ones down by one. With 1 deleted first, the page meant by 4
// would already be at 3. The input is out of order to show that the sorting happens inside. The
// fake engine checks no index, so page 4 is accepted although three pages are described.
TEST_F(PdfOperations, DeletePagesGoesFromTheHighestIndexDown)
{
    auto p = pdf();
    runTask(PdfSugar::deletePages(p, source(), std::make_shared<MemorySink>(), {1, 4, 2}).take());
    EXPECT_EQ(requests.filter("editorMutate"),
              (QStringList{"editorMutate editOp=deletePage page=4", "editorMutate editOp=deletePage page=2",
                           "editorMutate editOp=deletePage page=1"}));
    p->dispose();
}

TEST_F(PdfOperations, MergingOneInputSavesItWithoutAppending)
{
    auto p = pdf();
    runTask(PdfSugar::merge(p, {source()}, std::make_shared<MemorySink>()).take());
    EXPECT_TRUE(requests.filter("editorMergeFrom").isEmpty());
    EXPECT_EQ(requests.filter("editorSave").size(), 1);
    // Having no input is refused by the call itself, before there is a task to run.
    EXPECT_THROW(PdfSugar::merge(p, {}, std::make_shared<MemorySink>()), std::invalid_argument);
    p->dispose();
}

TEST_F(PdfOperations, EncryptedSourcesAreSavedKeepingTheirOwnEncryption)
{
    description = WireMap{{"encryptionAlgorithm", 4}, {"isEncrypted", true}};
    auto p = pdf();
    runTask(PdfSugar::reorderPages(p, source(), std::make_shared<MemorySink>(), {0}).take());
    // The save request is the same as for a plain document: the algorithm 4 from the description
    // is not copied into it.
    EXPECT_EQ(requests.filter("editorSave"),
              QStringList{"editorSave encryptMode=0 encryptAlgo=0 encryptPermissions=-1"});
    p->dispose();
}

TEST_F(PdfOperations, EngineErrorsBecomePdfEngineErrorAndTheServiceDisposesFirst)
{
    struct Case {
        QByteArray reply;
        QString message;
    };
    // A reply that names an error but carries no text gets the general message, while one with
    // text passes it on unchanged.
    const Case cases[] = {
        {QByteArray::fromHex("01 0100 05") + "error" + QByteArray::fromHex("00"), "Engine error"},
        {QByteArray::fromHex("00 04000000") + "oops", "oops"},
    };
    failOp = "editorMutate";
    for (const Case &c : cases) {
        failReply = c.reply;
        lines.clear();
        // Emptied for each case, so that the count of one below belongs to this deletion alone.
        state().kills.clear();
        try {
            runTask(PdfPageOpsService::deletePage("%PDF", 0));
            ADD_FAILURE() << "no failure";
        } catch (const PdfEngineError &e) {
            EXPECT_EQ(e.error(), c.message);
        }
        EXPECT_EQ(state().kills.size(), 1u) << "the Pdf was disposed before the failure arrived";
        EXPECT_TRUE(lines.filter("deletePage done").isEmpty());
    }
}

TEST_F(PdfOperations, ADescriptionOfTheWrongKindDisposesTheNewHandle)
{
    description = WireMap{{"pageCount", QStringLiteral("three")}};
    auto p = pdf();
    EXPECT_THROW(runTask(p->open(source()).take()), std::invalid_argument);
    // The engine has already handed out a handle when the description is rejected. Without the
    // docDispose nobody would hold that handle to release it.
    EXPECT_EQ(requests, (QStringList{"open", "docDispose"}));
    p->dispose();
}

TEST_F(PdfOperations, DisposedObjectsRefuseWork)
{
    auto p = pdf();
    auto editor = runTask(p->edit(source()).take());
    runTask(editor->dispose().take());
    // Refusal comes straight from the call, so no task is run here.
    EXPECT_THROW(editor->selectPages({0}), std::logic_error);
    const int before = requests.size();
    runTask(editor->dispose().take());
    EXPECT_EQ(requests.size(), before) << "a second dispose does nothing";
    p->dispose();
    try {
        p->edit(source());
        ADD_FAILURE();
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "This Pdf instance has been disposed");
    }
}

TEST_F(PdfOperations, AGroupCancelledMidStepFailsAsCancelledAndReportsNothing)
{
    holdOp = "editorMutate";
    auto p = pdf();
    // Held in an optional so that the task object can be destroyed while its outcome is still
    // awaited.
    std::optional<PdfTask<void>> task;
    task.emplace(PdfSugar::reorderPages(p, source(), std::make_shared<MemorySink>(), {0}));
    TestEnv::waitUntil([this] { return !held.empty(); }, 3000);
    ASSERT_EQ(held.size(), 1u) << "the second step runs";
    task->cancel();
    EXPECT_EQ(state().cancels.size(), 1u) << "the running step's lane job is cancelled";
    auto outcome = RunTask::startTask(std::move(*task).take());
    // The moved-from task goes away before the wait, so the outcome must not depend on it.
    task.reset();
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_TRUE(RunTask::failureOf<PdfCancelled>(outcome));
    EXPECT_TRUE(requests.filter("editorSave").isEmpty());

    // Dropped unawaited, a cancel stays silent as well.
    holdOp = "editorSave";
    {
        PdfTask<void> dropped = PdfSugar::reorderPages(p, source(), std::make_shared<MemorySink>(), {0});
        // The earlier cancel emptied held, so this wait ends when the new save is held.
        TestEnv::waitUntil([this] { return !held.empty(); }, 3000);
        dropped.cancel();
    }
    FakeEngine::pump();
    EXPECT_TRUE(lines.filter("[PdfTask]").isEmpty());
    p->dispose();
}

TEST_F(PdfOperations, AnUnawaitedEngineFailureIsLoggedOnTheNextLoopTurn)
{
    failOp = "builderCreate";
    failReply = QByteArray::fromHex("00 04000000") + "boom";
    auto p = pdf();
    {
        PdfTask<std::shared_ptr<PdfBuilder>> dropped = p->build();
    }
    // The failure may be reported only after control is back in the event loop, so nothing is
    // logged yet at this point.
    EXPECT_TRUE(lines.filter("[PdfTask]").isEmpty()) << "not inside the work that dropped it";
    TestEnv::waitUntil([this] { return !lines.filter("[PdfTask]").isEmpty(); }, 3000);
    EXPECT_EQ(lines.filter("[PdfTask]"), QStringList{"[PdfTask] unhandled failure: PdfEngineError: boom"});
    p->dispose();
}

TEST_F(PdfOperations, TheServiceLogsStartAndDoneLines)
{
    // inBytes=4 is the length of "%PDF".
    runTask(PdfPageOpsService::reorderPages("%PDF", {1, 0}));
    runTask(PdfPageOpsService::insertBlankPage("%PDF", 0, 3, 612, 792));
    EXPECT_EQ(lines.filter("[PdfPageOps]"),
              (QStringList{"[PdfPageOps] reorderPages: order=[1, 0] inBytes=4", "[PdfPageOps] reorderPages done: outBytes=0",
                           "[PdfPageOps] insertBlankPage: index=0 612x792 pageCount=3 inBytes=4",
                           "[PdfPageOps] blank page built", "[PdfPageOps] insertBlankPage done: outBytes=0"}));
}

} // namespace
