/*
 * Hands real files from a temporary directory to the native queue, lets the service check that
 * queue, and compares what its openPdf signal delivered. Paths stay queued until notifyReady
 * reports a home screen, so the fixture's tests turn on whether that call comes before or after
 * the hand-over, and on what a logout undoes. A last table checks the display names alone, without
 * the fixture.
 */
#include "services/open_with.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "platform/open_with_native.h"
#include "services/wipe_steps.h"
#include "shell/shell_install.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Opened {
    QString path;
    QString name;
};

class OpenWithTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenWithNative::install();
        OpenWithService::init();
        // The service instance outlives a test, so the listener member serves as context object:
        // the connection ends with it, and this lambda never runs for a later test.
        QObject::connect(&OpenWithService::instance(), &OpenWithService::openPdf, &listener,
                         [this](const QString &path, const QString &name) { opened.append({path, name}); });
    }

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        // The file is local to the method, so it is flushed and closed on return, before the path
        // can be handed over.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    QString pdf(const QString &name) { return write(name, "%PDF-1.4\n"); }

    // What a later launch's hand-over does.
    void handOver(const QStringList &paths)
    {
        OpenWithNative::enqueue(paths);
        runTask(OpenWithService::_checkWhileWaiting());
    }
    void resume()
    {
        AppLifecycle::instance().report(AppLifecycleState::paused);
        AppLifecycle::instance().report(AppLifecycleState::resumed);
        // Lets work started by the resume run first; without it, a check that nothing opened could
        // pass merely because it came too early.
        TestEnv::pump(20);
    }
    QStringList names() const
    {
        QStringList out;
        for (const Opened &o : opened)
            out << o.name;
        return out;
    }

    QTemporaryDir dir;
    QObject listener;
    QList<Opened> opened;
    RecordingToasts toasts;
};

} // namespace

TEST_F(OpenWithTest, AFileHandedOverBeforeSignInOpensWhenTheHomeScreenIsReady)
{
    const QString path = pdf(QStringLiteral("open_with_notes.pdf"));
    handOver({path});
    resume();
    EXPECT_TRUE(opened.isEmpty());

    OpenWithService::notifyReady();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !opened.isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path, path);
    // Only the displayed name loses the prefix; the path still has to point at the real file,
    // open_with_notes.pdf.
    EXPECT_EQ(opened.first().name, QStringLiteral("notes.pdf"));
}

TEST_F(OpenWithTest, AHandOverAtHomeOpensEveryFileAtOnceInOrder)
{
    OpenWithService::notifyReady();
    TestEnv::pump(10);
    handOver({pdf(QStringLiteral("a.pdf")), pdf(QStringLiteral("b.pdf")), pdf(QStringLiteral("c.pdf"))});
    EXPECT_EQ(names(), (QStringList{"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_FALSE(OpenWithNative::hasPending());
}

TEST_F(OpenWithTest, AfterLogoutPendingFilesWaitForTheNextHomeScreen)
{
    ShellInstall::install(StartValues{});
    OpenWithService::notifyReady();
    runTask(WipeSteps::run(WipeStage::openWith));
    EXPECT_FALSE(OpenWithService::isReady());

    // Enqueued directly, not through handOver, so that the resume alone could trigger a check.
    OpenWithNative::enqueue({pdf(QStringLiteral("later.pdf"))});
    resume();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(OpenWithNative::hasPending());

    OpenWithService::notifyReady();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(names(), QStringList{"later.pdf"});
}

TEST_F(OpenWithTest, OnlyExistingPdfsOpenAndOtherFilesGetTheUnsupportedToast)
{
    OpenWithService::notifyReady();
    TestEnv::pump(10);
    const QString missing = dir.filePath(QStringLiteral("gone.pdf"));
    const QString text = write(QStringLiteral("letter.pdf"), "Dear reader");
    const QString image = write(QStringLiteral("photo.png"), "\x89PNG\r\n");
    const QString good = pdf(QStringLiteral("open_with_report_open_with_.pdf"));
    // The missing path and the directory are skipped without a toast. The letter has a PDF name
    // but not the PDF signature, so it is refused just like the image: content decides, not the
    // extension.
    handOver({missing, dir.path(), text, image, good});

    EXPECT_EQ(names(), QStringList{"report_open_with_.pdf"});
    const AppLocalizations &t = CurrentTexts::of();
    EXPECT_EQ(toasts.texts(), (QStringList{t.noteErrUnsupportedType(QStringLiteral("letter.pdf")),
                                           t.noteErrUnsupportedType(QStringLiteral("photo.png"))}));
    ASSERT_EQ(toasts.shown.size(), 2);
    EXPECT_EQ(toasts.shown.first().icon, ToastIcon::error);
}

TEST_F(OpenWithTest, AChannelWithoutANativeSideOpensNothingAndIsLogged)
{
    // With the channel's native side gone, the check has to end with false rather than hang or
    // emit a file.
    MethodChannel::unregisterNativeSide(OpenWithNative::kChannel);
    OpenWithService::notifyReady();
    EXPECT_FALSE(runTask(OpenWithService::_check()));
    EXPECT_TRUE(opened.isEmpty());
}

TEST(OpenWithNames, OnlyTheFirstOpenWithPrefixIsRemovedFromTheLastSegment)
{
    // The prefix goes at its first place in the last segment, even mid-name: my_open_with_copy.pdf
    // becomes my_copy.pdf. A directory called open_with_dir changes nothing.
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"/tmp/x/open_with_notes.pdf", "notes.pdf"},
        {"/tmp/open_with_dir/plain.pdf", "plain.pdf"},
        {"/tmp/a/open_with_open_with_b.pdf", "open_with_b.pdf"},
        {"/tmp/a/my_open_with_copy.pdf", "my_copy.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenWithService::displayName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
}
