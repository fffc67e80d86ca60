#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// Stands in for the audio player's state until the audio player arrives: it only holds which
// cloud file is current, which decides whether the mini player bar shows.
class AudioPlayerProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasCurrentFile() const { return !m_currentFileUgid.isEmpty(); }
    QString currentFileUgid() const { return m_currentFileUgid; }
    QString currentFileName() const { return m_currentFileName; }
    void setCurrentFile(const QString &fileUgid, const QString &fileName);

    // Forgets the current file and the queue.
    QCoro::Task<> stop();

Q_SIGNALS:
    void changed();

private:
    QString m_currentFileUgid;
    QString m_currentFileName;
};
