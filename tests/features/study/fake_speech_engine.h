/*
 * Stands in for the speech engine without making a sound. Calls on the engine are written to a
 * shared log, and an utterance goes on until the test ends it through finish or fail, or the code
 * stops it. A test calls install before the code makes its engine, then reaches that engine
 * through the log's latest pointer.
 */
#pragma once

#include "features/study/speech_engine.h"

#include <QStringList>

#include <memory>

// A speech engine that records what it was asked and ends utterances when the test says.
struct SpeechLog {
    QStringList spoken;
    QStringList locales; // every locale asked for
    int stops = 0;
    // These keep -9 until the matching setter is called.
    double volume = -9, rate = -9, pitch = -9;
    QStringList offered{QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("de-DE")};
    class FakeSpeechEngine *latest = nullptr;
};

class FakeSpeechEngine : public SpeechEngine
{
public:
    explicit FakeSpeechEngine(std::shared_ptr<SpeechLog> log)
        : m_log(std::move(log))
    {
        m_log->latest = this;
    }
    ~FakeSpeechEngine() override
    {
        // A newer engine may already have taken this place, and its pointer must survive the end
        // of the older one.
        if (m_log->latest == this)
            m_log->latest = nullptr;
    }

    void setVolume(double v) override { m_log->volume = v; }
    void setRate(double r) override { m_log->rate = r; }
    void setPitch(double p) override { m_log->pitch = p; }
    QStringList availableLocales() const override { return m_log->offered; }
    bool setLocale(const QString &tag) override
    {
        m_log->locales << tag;
        return m_log->offered.contains(tag);
    }
    void say(const QString &text) override
    {
        m_log->spoken << text;
        m_speaking = true;
    }
    void stop() override
    {
        ++m_log->stops;
        // The stop is counted either way, but cancelled is sent only for a running utterance.
        if (m_speaking) {
            m_speaking = false;
            Q_EMIT cancelled();
        }
    }

    bool speaking() const { return m_speaking; }
    void finish()
    {
        m_speaking = false;
        Q_EMIT finished();
    }
    void fail(const QString &message)
    {
        m_speaking = false;
        Q_EMIT failed(message);
    }

    // Installs a maker of fakes that record into `log`.
    static std::shared_ptr<SpeechLog> install()
    {
        auto log = std::make_shared<SpeechLog>();
        // The maker holds the log too, so it outlives single engines.
        SpeechEngine::setMaker([log] { return std::make_unique<FakeSpeechEngine>(log); });
        return log;
    }

private:
    std::shared_ptr<SpeechLog> m_log;
    bool m_speaking = false;
};
