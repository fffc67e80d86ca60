#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// The files shared into the app (a later launch with --share, drops on the home window), kept
// until the home screen takes them: it drains the queue after its first frame, and a share
// while it is up drains at once. Files are the user's own: after an upload the intake deletes
// only copies it staged itself, and only when the upload succeeded (on Linux it stages none).
class ShareIntakeService : public QObject
{
    Q_OBJECT
public:
    static ShareIntakeService &instance();

    // Queues files and hands them over at once when a screen listens.
    static void add(const QStringList &files);
    // Hands every queued file at once to the listening screen, emptying the queue; while none
    // listens the files wait.
    static void _drain();
    static QStringList queued();

    // A copy the intake made of a shared file; it goes after a good upload.
    static void addStagedCopy(const QString &path);
    // The upload of `files` ended: on success the intake's own copies among them are deleted.
    static void uploadEnded(const QStringList &files, bool succeeded);

Q_SIGNALS:
    void filesShared(const QStringList &files);

private:
    ShareIntakeService() = default;
};
