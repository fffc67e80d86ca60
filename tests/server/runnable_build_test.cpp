// What scripts/run builds on a fresh clone before the first window: the app, the engines it
// loads, the reference server and its theme packs, and no test, benchmark or fuzz target.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(RunnableBuild, ScriptsRunBuildsTheAppItsEnginesTheServerAndThePacksAndNoTest)
{
    QFile run(QStringLiteral(TAVORA_SOURCE_DIR "/../scripts/run"));
    ASSERT_TRUE(run.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(run.readAll()).contains(QStringLiteral("configure_and_build \"$PRESET\" tavora_runnable\n")));

    const QString ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
    ASSERT_FALSE(ninja.isEmpty());
    // Every command a cold build of the target runs, built or not.
    QProcess commands;
    commands.setWorkingDirectory(QStringLiteral(TAVORA_BUILD_DIR));
    commands.start(ninja, {QStringLiteral("-t"), QStringLiteral("commands"), QStringLiteral("tavora_runnable")});
    ASSERT_TRUE(commands.waitForFinished(60000));
    ASSERT_EQ(commands.exitCode(), 0) << commands.readAllStandardError().toStdString();
    const QString all = QString::fromUtf8(commands.readAllStandardOutput());
    for (const char *made : {"-o src/tavora ", "libtavora_web.so", "libtavora_math.so", "libtavora_media.so", "libtavora_speech.so",
                             "libtavora_pdf_render.so", "libtavora_pdf_engine.so", "libtavora_net.so", "-o server/tavora_server ",
                             "theme_packs"})
        EXPECT_TRUE(all.contains(QLatin1String(made))) << made;
    for (const char *left : {"/tests/", "/fuzz/", "tavora_bench_", "tavora_core_tests", "tavora_ui_tests"})
        EXPECT_FALSE(all.contains(QLatin1String(left))) << left;
}
