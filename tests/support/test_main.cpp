// Test entry: an offscreen QApplication in a throw-away home, so no test touches the user's
// files, preferences or keychain entries outside the private session bus scripts/test starts.
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers undefined behaviour fails a test as a memory fault does, and leaks
// inside Qt's and the system's own libraries are suppressed, each one explained in the file.
// Options given in the environment still win.
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" TAVORA_LSAN_SUPPRESSIONS;
}
#endif

namespace {

// Work a test started and left running (a request nobody awaits) ends here, not during the
// next test or as coroutine frames still alive when the process exits; then every singleton
// goes back to how a fresh process has it, so the next test inherits nothing.
class BetweenTests : public ::testing::EmptyTestEventListener
{
public:
    // A test left work waiting for good, or the state after it could not be reset.
    bool failed = false;

private:
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        try {
            TestEnv::resetAll();
        } catch (const std::exception &e) {
            failed = true;
            std::fprintf(stderr, "%s.%s: the resets after it failed: %s\n", test.test_suite_name(), test.name(), e.what());
        }
        if (const int left = TestEnv::takeLeftWaiting()) {
            failed = true;
            std::fprintf(stderr, "%s.%s left %d detached tasks waiting for good\n", test.test_suite_name(), test.name(),
                         left);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleMock(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-test-home-XXXXXX"));
    if (!home.isValid())
        return 2;
    TestEnv::useThrowAwayHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking");
    // Implementer settings come only from the tests; a test that forgets its fake server gets
    // a refused connection, never the real server.
    qputenv("TAVORA_BASE_URL", "http://127.0.0.1:1");

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));

    // Diagnostic lines stay quiet unless asked for; tests that assert on them capture them.
    TestEnv::setQuietSink();

    auto *between = new BetweenTests;
    ::testing::UnitTest::GetInstance()->listeners().Append(between);
    const int result = RUN_ALL_TESTS();
    // A task waiting for good is a frame still alive at exit, so it fails every build, not only
    // the sanitizers' leak check.
    return between->failed ? 1 : result;
}
