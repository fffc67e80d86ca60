#include "features/study/speech_engine.h"

#include "utils/reset_registry.h"

#include <QTimer>

namespace {

class SilentEngine : public SpeechEngine
{
public:
    void setVolume(double) override {}
    void setRate(double) override {}
    void setPitch(double) override {}
    QStringList availableLocales() const override { return {}; }
    bool setLocale(const QString &) override { return false; }
    void say(const QString &) override
    {
        // Failing from the event loop lets say return before failed arrives; the context object
        // drops the call if the engine is destroyed first.
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(QStringLiteral("no speech engine")); });
    }
    void stop() override {}
};

SpeechEngine::Maker &maker()
{
    static SpeechEngine::Maker m;
    return m;
}

} // namespace

void SpeechEngine::setMaker(Maker m)
{
    maker() = std::move(m);
}

std::unique_ptr<SpeechEngine> SpeechEngine::make()
{
    if (maker())
        if (std::unique_ptr<SpeechEngine> engine = maker()())
            return engine;
    return std::make_unique<SilentEngine>();
}
