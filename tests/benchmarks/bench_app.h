#pragma once

#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

// A benchmark's application: its home a throw-away folder, set before the application is made
// so nothing of the learner's is read or written, and its log silent.
class BenchApp
{
public:
    BenchApp(int &argc, char **argv)
        : m_app(argc, argv)
    {
        TestEnv::setQuietSink();
    }

private:
    struct Home {
        Home()
        {
            TestEnv::useThrowAwayHome(dir.path());
            QStandardPaths::setTestModeEnabled(true);
        }
        QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tavora-bench-home-XXXXXX")};
    };
    Home m_home; // before the application
    QApplication m_app;
};
