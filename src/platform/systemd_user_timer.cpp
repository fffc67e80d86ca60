/*
 * Schedules a reminder run by writing a systemd service and timer into the user's unit folder and
 * driving them with systemctl. Arming goes through files, reload, enable and restart, and stops at
 * the first failure with false. The text builders only produce unit contents; the coroutines do
 * the waiting on the process runner.
 */
#include "platform/systemd_user_timer.h"

#include "platform/process_runner.h"
#include "utils/diag.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kTag = QStringLiteral("[Notification] ");

// True needs both a started process and exit code 0; otherwise the full argument list and the
// trimmed output are logged.
QCoro::Task<bool> systemctl(QStringList arguments)
{
    arguments.prepend(QStringLiteral("--user"));
    const ProcessRunner::Result result = co_await ProcessRunner::instance().run(QStringLiteral("systemctl"), arguments);
    if (!result.started || result.exitCode != 0)
        Diag::line(kTag + QStringLiteral("systemctl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ")
                   + QString::fromUtf8(result.output).trimmed());
    co_return result.started && result.exitCode == 0;
}

// One word of an ExecStart line: quoted, with systemd's specifiers and variables kept literal.
QString execWord(const QString &word)
{
    // Backslashes must be doubled first, since the next step adds one before each quote. For
    // example, a"b becomes a\"b; doubling afterwards would give a\\"b, where the quote ends the
    // word early. A percent sign is doubled too, so 100% is written as 100%%.
    QString out = word;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    out.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool writeIfChanged(const QString &path, const QString &text)
{
    QFile current(path);
    // Compares bytes, so an identical unit is left untouched. A missing file fails to open and
    // goes on to be written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text.toUtf8())
        return true;
    current.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result is not checked here because QSaveFile remembers a write error and commit then
    // returns false. The old unit stays in place until commit replaces it.
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

namespace SystemdUserTimer {

QString unitFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("systemd/user"));
}

QString timerText(const QDateTime &at)
{
    // OnCalendar without a zone is read as local time, hence the conversion. A full date such as
    // 2030-03-04 07:05:00 matches one moment, so the timer does not repeat.
    return QStringLiteral("[Unit]\n"
                          "Description=Tavora's planned study reminders\n"
                          "\n"
                          "[Timer]\n"
                          "OnCalendar=%1\n"
                          "Persistent=true\n"
                          "AccuracySec=1s\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString serviceText(const QString &program)
{
    // Both values go into one arg call, which substitutes in a single pass. With chained calls, a
    // %2 inside the program path could be taken for the second placeholder.
    return QStringLiteral("[Unit]\n"
                          "Description=Shows Tavora's due study reminders\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%1 %2\n")
        .arg(execWord(program), QString::fromLatin1(kDeliverArgument));
}

QCoro::Task<bool> managerAnswers()
{
    // Asks the manager for a property, which needs a running manager but changes nothing. It
    // bypasses the systemctl helper, so a missing manager is not logged as a failure.
    QStringList arguments{QStringLiteral("--user"), QStringLiteral("show"), QStringLiteral("--property=Version")};
    const ProcessRunner::Result result = co_await ProcessRunner::instance().run(QStringLiteral("systemctl"), std::move(arguments));
    co_return result.started && result.exitCode == 0;
}

// The parameters are taken by value so that the coroutine owns them across its suspensions.
QCoro::Task<bool> arm(QDateTime at, QString program)
{
    const QString folder = unitFolder();
    if (!QDir().mkpath(folder)) {
        Diag::line(kTag + QStringLiteral("cannot make ") + folder);
        co_return false;
    }
    const QDir dir(folder);
    if (!writeIfChanged(dir.filePath(QString::fromLatin1(kServiceUnit)), serviceText(program))
        || !writeIfChanged(dir.filePath(QString::fromLatin1(kTimerUnit)), timerText(at))) {
        Diag::line(kTag + QStringLiteral("cannot write the timer units in ") + folder);
        co_return false;
    }
    const QString timer = QString::fromLatin1(kTimerUnit);
    // The manager works from its loaded copy of the units, so it has to reread the files before
    // enable and restart can act on the new time.
    QStringList reload{QStringLiteral("daemon-reload")};
    QStringList enable{QStringLiteral("enable"), timer};
    // A restart takes the new time, also when the timer has already elapsed.
    QStringList restart{QStringLiteral("restart"), timer};
    const bool reloaded = co_await systemctl(std::move(reload));
    if (!reloaded)
        co_return false;
    const bool enabled = co_await systemctl(std::move(enable));
    if (!enabled)
        co_return false;
    const bool restarted = co_await systemctl(std::move(restart));
    co_return restarted;
}

QCoro::Task<bool> disarm()
{
    // Disabling removes the link that starts the timer at login; --now also stops the one running
    // at present.
    QStringList arguments{QStringLiteral("disable"), QStringLiteral("--now"), QString::fromLatin1(kTimerUnit)};
    co_return co_await systemctl(std::move(arguments));
}

} // namespace SystemdUserTimer
