#include "features/cloud_files/audio_player.h"

void AudioPlayerProvider::setCurrentFile(const QString &fileUgid, const QString &fileName)
{
    m_currentFileUgid = fileUgid;
    m_currentFileName = fileName;
    Q_EMIT changed();
}

QCoro::Task<> AudioPlayerProvider::stop()
{
    m_currentFileUgid.clear();
    m_currentFileName.clear();
    Q_EMIT changed();
    co_return;
}
