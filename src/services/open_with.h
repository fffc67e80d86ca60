#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// Opens the files the desktop asked the app to open, once a signed-in home screen is ready:
// it asks "tavora/open_with" for the next file when the home screen is first up, at every
// return to the foreground and at a hand-over from a later launch. A PDF goes to the PDF
// screen (the window layer listens to openPdf); anything else gets a toast.
class OpenWithService : public QObject
{
    Q_OBJECT
public:
    static OpenWithService &instance();

    // Registers its lifecycle watcher once.
    static void init();
    static bool isInitialised();
    // The home screen is up: files opened with the app may be delivered now.
    static void notifyReady();
    // The logout's first step: files wait for the next home screen.
    static void markNotReady();
    static bool isReady();

    // One file from the channel; answers whether it took one.
    static QCoro::Task<bool> _check();
    // Checks while files wait (a hand-over may bring several).
    static QCoro::Task<> _checkWhileWaiting();

    // A copy the native side named open_with_notes.pdf shows as notes.pdf.
    static QString displayName(const QString &path);

Q_SIGNALS:
    void openPdf(const QString &path, const QString &displayName);

private:
    OpenWithService() = default;
};
