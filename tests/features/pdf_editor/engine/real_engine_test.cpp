// The engine library itself, on generated files.
#include "features/pdf_editor/engine/pdf.h"
#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "features/pdf_editor/engine/wire_codec.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "support/run_task.h"
#include "utils/completer.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using PdfFixtures::Facts;
using PdfFixtures::Options;

// The process's threads once the count holds still: a thread's join returns before the kernel
// has taken the thread off the list, so one just joined may still be counted for a moment.
int threadCount()
{
    // Linux keeps one directory per live thread under /proc/self/task, so counting the directories
    // without the dot entries counts the threads.
    const auto listed = [] {
        return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    };
    // Two equal readings 5 ms apart count as settled. The loop gives up after 200 rounds, about
    // one second, and then the last reading is returned even if the number is still moving.
    int count = listed();
    for (int i = 0; i < 200; ++i) {
        QThread::msleep(5);
        const int again = listed();
        if (again == count)
            break;
        count = again;
    }
    return count;
}

// The page widths of the default three-page fixture. They all differ, so a width read back from a
// result tells which source page it was.
const QList<int> kWidths{300, 310, 320};

// Each operation gets the same untouched input and its result is parsed again. The sequence of
// widths then shows both which pages are left and in what order.
TEST(PdfRealEngine, PageOperationsGiveTheExpectedPages)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    struct Case {
        const char *name;
        std::function<QCoro::Task<QByteArray>()> run;
        QList<int> widths;
    };
    // A reorder lists the old index for each new position: {2, 0, 1} puts old page 2 first, which
    // gives 320, 300, 310. The third argument of an insert is the page count the caller believes
    // in, here 3, and the inserted page is recognised by its width of 123.
    const Case cases[] = {
        {"reorder", [&] { return PdfPageOpsService::reorderPages(doc, {2, 0, 1}); }, {320, 300, 310}},
        {"identity reorder", [&] { return PdfPageOpsService::reorderPages(doc, {0, 1, 2}); }, kWidths},
        {"delete the first", [&] { return PdfPageOpsService::deletePage(doc, 0); }, {310, 320}},
        {"delete the last", [&] { return PdfPageOpsService::deletePage(doc, 2); }, {300, 310}},
        {"insert at 0", [&] { return PdfPageOpsService::insertBlankPage(doc, 0, 3, 123, 456); }, {123, 300, 310, 320}},
        {"insert at 1", [&] { return PdfPageOpsService::insertBlankPage(doc, 1, 3, 123, 456); }, {300, 123, 310, 320}},
        {"insert at n", [&] { return PdfPageOpsService::insertBlankPage(doc, 3, 3, 123, 456); }, {300, 310, 320, 123}},
        {"extract the last page", [&] { return PdfPageOpsService::extractSinglePage(doc, 2); }, {320}},
    };
    for (const Case &c : cases) {
        const Facts facts = PdfFixtures::read(runTask(c.run()));
        EXPECT_EQ(facts.widths, c.widths) << c.name;
    }
    // The new page sits at index 1. Its height of 456.25 is expected back as 456, so this checks
    // the position and the whole points only; the fraction is left to the next test.
    const Facts inserted = PdfFixtures::read(runTask(PdfPageOpsService::insertBlankPage(doc, 1, 3, 123.5, 456.25)));
    EXPECT_EQ(inserted.heights[1], 456);
}

TEST(PdfRealEngine, BlankPagesHaveExactlyTheSizeAsked)
{
    // Builds a document from nothing, saves it to memory and opens those bytes again, so the sizes
    // compared are the ones that went through the file and not values the builder remembers.
    auto pdf = Pdf::create();
    auto builder = runTask(pdf->build().take());
    runTask(builder->addPage(123.5, 456.25).take());
    auto sink = std::make_shared<MemorySink>();
    runTask(builder->save(sink).take());
    auto doc = runTask(pdf->open(std::make_shared<MemorySource>(sink->takeBytes())).take());
    ASSERT_EQ(doc->pages().size(), 1);
    // Both 123.5 and 456.25 have an exact binary form, so a difference here means the size was
    // changed on the way and is not a rounding effect.
    EXPECT_DOUBLE_EQ(doc->pages()[0].width, 123.5);
    EXPECT_DOUBLE_EQ(doc->pages()[0].height, 456.25);
    pdf->dispose();
}

TEST(PdfRealEngine, MergeAppendsEveryPageOfEachInput)
{
    const QByteArray a = PdfFixtures::make(Options{});
    // Two pages, 300 and 310 wide, and a form field that only this second input brings.
    const QByteArray b = PdfFixtures::make(Options{2, false, true});
    auto pdf = Pdf::create();
    auto sink = std::make_shared<MemorySink>();
    // The order of the list is the order of the pages: three from the first input, then two from
    // the second, five in all.
    runTask(PdfSugar::merge(pdf, {std::make_shared<MemorySource>(a), std::make_shared<MemorySource>(b)}, sink).take());
    pdf->dispose();
    const Facts facts = PdfFixtures::read(sink->takeBytes());
    EXPECT_EQ(facts.widths, (QList<int>{300, 310, 320, 300, 310}));
    EXPECT_EQ(facts.formFields, 1) << "the appended form field comes along";
}

// One fixture carries an outline, a form field, a title and encryption together, so each operation
// has to keep all of them at once. The title holds a character outside Latin-1 to show that it is
// not cut down to single bytes.
TEST(PdfRealEngine, OutlineFormMetadataAndEncryptionSurviveEveryChange)
{
    Options o;
    o.outlineAndForm = true;
    o.title = QStringLiteral("Fixture title ✓");
    o.encrypt = true;
    const QByteArray doc = PdfFixtures::make(o);
    struct Case {
        const char *name;
        std::function<QCoro::Task<QByteArray>()> run;
        int pages;
    };
    // Starting from three pages, a reorder keeps 3, a delete leaves 2 and an insert makes 4.
    const Case cases[] = {
        {"reorder", [&] { return PdfPageOpsService::reorderPages(doc, {1, 0, 2}); }, 3},
        {"delete", [&] { return PdfPageOpsService::deletePage(doc, 2); }, 2},
        {"insert", [&] { return PdfPageOpsService::insertBlankPage(doc, 1, 3, 200, 200); }, 4},
    };
    for (const Case &c : cases) {
        const Facts facts = PdfFixtures::read(runTask(c.run()));
        EXPECT_EQ(facts.widths.size(), c.pages) << c.name;
        EXPECT_TRUE(facts.hasOutline) << c.name;
        EXPECT_EQ(facts.formFields, 1) << c.name;
        EXPECT_EQ(facts.title, o.title) << c.name;
        EXPECT_TRUE(facts.encrypted) << c.name;
        // 5 is the value that aes256 gives in the test of the save parameters below; a weaker
        // algorithm would show as 4 or 2.
        EXPECT_EQ(facts.encryptionV, 5) << c.name;
        EXPECT_TRUE(facts.ownerPasswordStillWorks) << c.name;
    }
    // Extraction is checked apart from the table because less is expected of it: protection and
    // form field have to come along, while outline and title are not looked at.
    const Facts extracted = PdfFixtures::read(runTask(PdfPageOpsService::extractSinglePage(doc, 0)));
    EXPECT_TRUE(extracted.encrypted) << "an extracted page keeps the source's protection";
    EXPECT_TRUE(extracted.ownerPasswordStillWorks);
    EXPECT_EQ(extracted.formFields, 1);
}

TEST(PdfRealEngine, ASaveAskingForEncryptionEncryptsWithThoseParameters)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    auto pdf = Pdf::create();
    // One editor handle serves all three saves below, so each save must take its encryption from
    // its own options and not from the save before it.
    auto handle = runTask(pdf->bridge()->openEditor(std::make_shared<MemorySource>(doc)).take());
    // Everything is allowed except assembling, so a failing page change further down can be traced
    // to this one permission.
    PdfPermissions noAssembly = PdfPermissions::all();
    noAssembly.assemble = false;
    struct Case {
        PdfEncryptionAlgorithm algorithm;
        int v;
    };
    // Each algorithm is paired with the encryption version expected in the saved file: 5 for
    // aes256, 4 for aes128 and 2 for rc4_128.
    const Case cases[] = {{PdfEncryptionAlgorithm::aes256, 5}, {PdfEncryptionAlgorithm::aes128, 4},
                          {PdfEncryptionAlgorithm::rc4_128, 2}};
    for (const Case &c : cases) {
        auto sink = std::make_shared<MemorySink>();
        const PdfSaveOptions options{
            true, true, PdfEncryptionConfig{PdfFixtures::ownerPassword(), QString(), c.algorithm, noAssembly}};
        runTask(handle->save(sink, options).take());
        const QByteArray saved = sink->takeBytes();
        const Facts facts = PdfFixtures::read(saved);
        EXPECT_EQ(facts.encryptionV, c.v);
        EXPECT_TRUE(facts.ownerPasswordStillWorks);
        // The service gets only the bytes and no password, so the file opens with the restricted
        // rights, although the owner password was just shown to work.
        EXPECT_THROW(runTask(PdfPageOpsService::deletePage(saved, 0)), PdfEngineError) << "assembly is not allowed";
    }
    pdf->dispose();
}

TEST(PdfRealEngine, WithoutTheAssemblePermissionPageChangesFailAsEngineErrors)
{
    Options o;
    o.encrypt = true;
    o.allowAssemble = false;
    const QByteArray doc = PdfFixtures::make(o);
    // Reorder, delete and insert all change the page structure, so each needs the permission. The
    // arguments are valid for three pages, which leaves the permission as the reason for the
    // failure.
    const std::function<QCoro::Task<QByteArray>()> cases[] = {
        [&] { return PdfPageOpsService::reorderPages(doc, {1, 0, 2}); },
        [&] { return PdfPageOpsService::deletePage(doc, 0); },
        [&] { return PdfPageOpsService::insertBlankPage(doc, 0, 3, 200, 200); },
    };
    for (const auto &run : cases)
        EXPECT_THROW(runTask(run()), PdfEngineError);
    // Extraction still works on the same file, as it does not need the assemble permission; page 1
    // is the one that is 310 wide.
    EXPECT_EQ(PdfFixtures::read(runTask(PdfPageOpsService::extractSinglePage(doc, 1))).widths, QList<int>{310});
}

TEST(PdfRealEngine, BadIndicesFailAsEngineErrors)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    // A document with one page, because deleting index 0 is in range there and must fail only for
    // leaving no page behind.
    const QByteArray single = PdfFixtures::make(Options{1});
    struct Case {
        const char *name;
        std::function<QCoro::Task<QByteArray>()> run;
    };
    // With three pages, delete and extract accept 0 to 2 and insert accepts 0 to 3, since 3 means
    // behind the last page. A reorder has to name each page exactly once, and the page count
    // passed to an insert has to match the document: 5 is refused although index 0 is fine.
    const Case cases[] = {
        {"reorder with a repeated page", [&] { return PdfPageOpsService::reorderPages(doc, {0, 0, 1}); }},
        {"reorder missing a page", [&] { return PdfPageOpsService::reorderPages(doc, {0, 1}); }},
        {"reorder out of range", [&] { return PdfPageOpsService::reorderPages(doc, {0, 1, 3}); }},
        {"delete out of range", [&] { return PdfPageOpsService::deletePage(doc, 3); }},
        {"delete a negative index", [&] { return PdfPageOpsService::deletePage(doc, -1); }},
        {"delete the only page", [&] { return PdfPageOpsService::deletePage(single, 0); }},
        {"extract out of range", [&] { return PdfPageOpsService::extractSinglePage(doc, 3); }},
        {"insert past the end", [&] { return PdfPageOpsService::insertBlankPage(doc, 4, 3, 100, 100); }},
        {"insert before the start", [&] { return PdfPageOpsService::insertBlankPage(doc, -1, 3, 100, 100); }},
        {"insert with a wrong page count", [&] { return PdfPageOpsService::insertBlankPage(doc, 0, 5, 100, 100); }},
        {"a file that is no PDF", [] { return PdfPageOpsService::deletePage("not a pdf at all", 0); }},
    };
    for (const Case &c : cases)
        EXPECT_THROW(runTask(c.run()), PdfEngineError) << c.name;
}

// Talks to the real engine through the router and looks at the raw reply. The router has to find
// and replace the handle without decoding the whole reply, and its scan stops at list fields, so
// the handle must come before the page list.
TEST(PdfRealEngine, TheOpenReplyPutsTheHandleFirstAndDescribesTheDocument)
{
    Options o;
    o.rotateSecond = true;
    o.encrypt = true;
    o.allowAssemble = false;
    o.title = QStringLiteral("Described");
    const QByteArray doc = PdfFixtures::make(o);
    auto router = std::make_shared<Router>(NativeLaneHost::createLaneHost(), 2);
    const QByteArray request = WireCodec::encodeRequest("open", WireMap{{"sourceLength", qint64(doc.size())}});
    RouterResult result = runTask(router->execute(request, CancelHook(), {std::make_shared<MemorySource>(doc)}, {0}));
    // 13 bytes are the status, two bytes of field count, the key length, the eight letters of
    // handleId and the tag. The ten bytes from offset 3 are therefore length 8, the key and tag 1,
    // the narrow integer that the router can patch.
    ASSERT_GE(result.bytes.size(), 13);
    EXPECT_EQ(result.bytes.mid(3, 10), QByteArray("\x08handleId\x01"));
    const WireMap reply = WireCodec::decodeResponse(result.bytes);
    EXPECT_EQ(*reply.find("pageCount")->as<qint64>(), 3);
    EXPECT_EQ(*reply.find("title")->as<QString>(), QStringLiteral("Described"));
    // 4 is the wire number for aes256.
    EXPECT_EQ(*reply.find("encryptionAlgorithm")->as<qint64>(), 4);
    const auto permissions = PdfWireFields::decodePermissionsFromMap(reply);
    ASSERT_TRUE(permissions);
    EXPECT_FALSE(permissions->assemble);
    EXPECT_TRUE(permissions->print);
    const QList<PdfPageInfo> pages = PdfWireFields::decodePageList(reply);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1].rotation, 90);
    EXPECT_EQ(pages[0].rotation, 0);
    EXPECT_DOUBLE_EQ(pages[2].width, 320);
    router->dispose();
}

// Holds the first chunk until released, so a cancel arrives while the save streams.
class HeldSink : public DataSink
{
public:
    // The chunk is taken by value so that it lives in the coroutine's frame while the write is
    // suspended. The sink itself has to outlive the wait too, because its bytes are touched
    // afterwards.
    QCoro::Task<> write(QByteArray chunk) override
    {
        arrived = true;
        co_await release.wait();
        bytes += chunk;
    }
    bool arrived = false;
    Completer<bool> release;
    QByteArray bytes;
};

TEST(PdfRealEngine, CancellingDuringASaveEndsItAsCancelled)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    auto pdf = Pdf::create();
    auto editor = runTask(pdf->edit(std::make_shared<MemorySource>(doc)).take());
    auto sink = std::make_shared<HeldSink>();
    // Kept in an optional so that the task can be cancelled first, then moved out for its result,
    // and the emptied task destroyed before the wait.
    std::optional<PdfTask<void>> save;
    save.emplace(editor->save(sink));
    // The sink is passed as an argument and not captured: arguments are copied into the
    // coroutine's frame, while captures stay in the lambda object, which is a temporary here.
    RunTask::waitFor(RunTask::startTask([](HeldSink *s) -> QCoro::Task<> {
        while (!s->arrived)
            co_await PdfTaskDetail::NextTurn{};
    }(sink.get())));
    ASSERT_TRUE(sink->arrived);
    // The cancel has to come before the release. The other way round the save could run to its end
    // first and there would be nothing left to cancel.
    save->cancel();
    sink->release.complete(true);
    auto outcome = RunTask::startTask(std::move(*save).take());
    save.reset();
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_TRUE(RunTask::failureOf<PdfCancelled>(outcome));
    pdf->dispose();
}

TEST(PdfRealEngine, DisposingWhileTheEngineWaitsForTheAppEndsTheJobAndItsThread)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    runTask(PdfPageOpsService::deletePage(doc, 0)); // the library is loaded once
    // Counted after the first operation, so that whatever loading the library leaves running is
    // already part of the baseline.
    const int before = threadCount();
    auto pdf = Pdf::create();
    auto editor = runTask(pdf->edit(std::make_shared<MemorySource>(doc)).take());
    auto sink = std::make_shared<HeldSink>();
    // Only started and not waited for, since the save cannot finish while the sink holds its
    // chunk.
    auto outcome = RunTask::startTask(editor->save(sink).take());
    RunTask::waitFor(RunTask::startTask([](HeldSink *s) -> QCoro::Task<> {
        while (!s->arrived)
            co_await PdfTaskDetail::NextTurn{};
    }(sink.get())));
    ASSERT_TRUE(sink->arrived) << "the lane waits on its write channel";
    pdf->dispose(); // returns only once the lane's thread has ended
    EXPECT_EQ(threadCount(), before);
    // The sink has still not answered, so it is the dispose alone that ends the save, and it ends
    // as cancelled.
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_TRUE(RunTask::failureOf<PdfCancelled>(outcome));
    sink->release.complete(true); // the late answer finds its channel gone and touches nothing
    // A few turns of the event loop let the suspended write resume. The bytes checked below are
    // appended after the wait, so they prove that the late write really ran to its end.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sink->bytes.size() > 0);
}

TEST(PdfRealEngine, NoLaneThreadOutlivesAnOperation)
{
    const QByteArray doc = PdfFixtures::make(Options{});
    runTask(PdfPageOpsService::reorderPages(doc, {1, 0, 2})); // the library is loaded once
    const int before = threadCount();
    runTask(PdfPageOpsService::insertBlankPage(doc, 1, 3, 100, 100));
    // Index 9 is out of range for three pages, so the failing path is covered as well: an
    // operation that throws must also end its thread.
    EXPECT_THROW(runTask(PdfPageOpsService::deletePage(doc, 9)), PdfEngineError);
    EXPECT_EQ(threadCount(), before);
}

} // namespace
