#pragma once

#include "platform/media_backend.h"

#include <QSoundEffect>

// QSoundEffect keeps its sound loaded after it ends and always plays with little latency.
class QtSoundEffect : public MediaBackend::SoundEffect
{
public:
    void setSource(const QUrl &url) override { m_effect.setSource(url); }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }

private:
    QSoundEffect m_effect;
};
