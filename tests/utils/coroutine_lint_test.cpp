// The lint step that keeps out the coroutine forms g++ 12 and QCoro 0.8 get wrong.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One snippet for the lint and whether it must be reported. The name also becomes the snippet's
// file name, so it has to be unique and usable as one.
struct Form {
    const char *name;
    const char *code;
    bool flagged;
};

// Several flagged forms have a close relative that must pass: awaiting inside a condition against
// awaiting into a local first, a capturing lambda written in the call against a named one moved
// in, a bare member returned against one read through a call. The same forms inside comments and
// string literals must not be reported.
const Form kForms[] = {
    {"capturing lambda as an argument", "co_await run([x] { return x; });", true},
    {"lambda over several lines in a returned await",
     "co_return co_await sorted(m, silent,\n    [&]() -> QCoro::Task<int> {\n        co_return 1;\n    });", true},
    {"init-capture handed to a plain function", "const int n = co_await QtConcurrent::run([s = text]() { return s.size(); });",
     true},
    {"immediately invoked coroutine lambda", "co_await [this]() -> QCoro::Task<> { co_return; }();", true},
    {"member returned", "co_return m_value;", true},
    {"member returned through this", "co_return this->m_value;", true},
    {"awaited in an if condition", "if (!co_await owner())\n    co_return;", true},
    {"awaited in a while condition", "while (co_await next()) {\n    ++n;\n}", true},
    {"awaited among other tests of a condition", "if (ready && co_await check(a, b)) {\n    co_return;\n}", true},
    {"awaited into a local, then tested", "const bool owner = co_await isOwner();\nif (!owner)\n    co_return;", false},
    {"named lambda moved in", "auto job = [x] { return x; };\nco_await run(std::move(job));", false},
    {"lambda without captures", "co_await run([] { return 1; });", false},
    {"indexing and structured bindings", "const auto [a, b] = co_await pair(items[0], m_list[i]);", false},
    {"lambda after the awaited statement", "co_await ready();\nauto later = [x] { return x; };", false},
    {"forms in comments and texts",
     "// co_await run([x] { return x; });\nconst char *t = \"co_await f([x]{})\"; /* co_return m_value; */", false},
    {"member read through a call or copied", "co_return m_value.size();\nco_return std::as_const(m_value);", false},
};

} // namespace

// Writes each snippet to its own file, runs the lint once over all of them, and then looks for
// each file name in the report.
TEST(CoroutineLint, FlagsExactlyTheFormsThatBreak)
{
    QTemporaryDir dir;
    QStringList files;
    for (const Form &form : kForms) {
        const QString path = dir.filePath(QString::fromLatin1(form.name).replace(u' ', u'_') + QStringLiteral(".cpp"));
        // The file object ends with each pass of the loop, which flushes and closes it, so the
        // lint later reads complete files.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The wrapper makes the snippet the body of a coroutine. The snippets use names that are
        // declared nowhere, so they are there to be read by the lint and not to be compiled.
        f.write(QByteArray("QCoro::Task<> body()\n{\n") + form.code + "\n}\n");
        files << path;
    }
    QProcess lint;
    lint.start(QStringLiteral(TAVORA_PYTHON), QStringList{QStringLiteral(TAVORA_COROUTINE_LINT)} + files);
    ASSERT_TRUE(lint.waitForFinished(60000));
    const QString report = QString::fromUtf8(lint.readAllStandardOutput());
    // The files were appended in table order, so one index serves both lists.
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(kForms[i].name);
        // The colon ties the match to a report entry: "member returned" is looked for as
        // "member_returned.cpp:".
        EXPECT_EQ(report.contains(QFileInfo(files[i]).fileName() + u':'), kForms[i].flagged) << report.toStdString();
    }
    // The files share one run, so the flagged ones alone decide the exit code.
    EXPECT_EQ(lint.exitCode(), 1);
}
