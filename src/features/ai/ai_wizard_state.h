#pragma once

#include "features/ai/flashcard_generation_utils.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AudioRecordingHandler;

// The card generation wizard's choices, shared by the phone and the tablet layout: the module
// owns one and swaps only the layout on a resize, so nothing chosen is lost, also while a
// request runs. Each intent changes its own field and emits changed().
class AiWizardState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStepCount = 5;
    static constexpr int kRecordingLimitSeconds = 900;

    struct Deck
    {
        QString boxUgid;
        QString boxTheme;
        QString boxTitle;
        std::function<void()> onClose;
    };

    explicit AiWizardState(Deck deck, QObject *parent = nullptr);
    ~AiWizardState() override;

    const Deck &deck() const { return m_deck; }
    void setBoxTitle(const QString &title);

    int currentStep() const { return m_currentStep; }
    const QString &contentType() const { return m_contentType; }
    const std::optional<QString> &selectedFile() const { return m_selectedFile; }
    const QString &textContent() const { return m_textContent; }
    const QString &cardLanguage() const { return m_cardLanguage; }
    int cardCount() const { return m_cardCount; }
    const QString &focus() const { return m_focus; }
    bool isRecording() const { return m_isRecording; }
    const std::optional<QString> &recordingPath() const { return m_recordingPath; }
    int remainingSeconds() const { return m_remainingSeconds; }

    AudioRecordingHandler &recording() { return *m_recording; }
    // A recording runs or is starting: the other sources wait.
    bool recordingBusy() const;

    // The gate of the current step.
    bool canProceed() const;

    // A new type stops a recording and drops a file that cannot be sent as it.
    void chooseContentType(const QString &type);
    // The source step's file callback: none also puts the countdown back to its start. Ignored
    // while a recording runs.
    void setSelectedFile(std::optional<QString> file);
    void setTextContent(const QString &text);
    void setCardLanguage(const QString &language);
    void setCardCount(int count);
    void setFocus(const QString &id);

    // Leaving the source step stops and discards a recording.
    void goToStep(int step);
    void next() { goToStep(qMin(m_currentStep + 1, kStepCount - 1)); }
    void back() { goToStep(qMax(m_currentStep - 1, 0)); }

    // The request the last step sends.
    GenerationRequest request() const;

signals:
    void changed();

private:
    friend class AudioRecordingHandler;
    void recordingStarted(const QString &path);
    void recordingEnded();
    void recordingDiscarded();
    void tick();

    Deck m_deck;
    int m_currentStep = 0;
    QString m_contentType;
    std::optional<QString> m_selectedFile;
    QString m_textContent;
    QString m_cardLanguage = QStringLiteral("english");
    int m_cardCount = 10;
    QString m_focus;
    bool m_isRecording = false;
    std::optional<QString> m_recordingPath;
    int m_remainingSeconds = kRecordingLimitSeconds;
    AudioRecordingHandler *m_recording;
};
