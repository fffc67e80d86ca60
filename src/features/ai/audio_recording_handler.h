#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AiWizardState;
class AudioRecorder;
class ClockTimer;
class QTemporaryDir;

// The wizard's voice source: records the microphone into a folder of the wizard's own inside
// the app's private temporary folder, counts the 900 seconds down on the clock and stops by
// itself at 0. A recording that is left (another type, another step, the wizard closed) is
// stopped and its file deleted; the folder goes with the wizard.
class AudioRecordingHandler : public QObject
{
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("[AiRecording] ");

    explicit AudioRecordingHandler(AiWizardState &state);
    ~AudioRecordingHandler() override;

    // Where toasts go; while it is gone the screen counts as not shown.
    void setContext(QObject *context) { m_context = context; }

    QCoro::Task<> startRecording();
    // The recorded file, or none.
    QCoro::Task<std::optional<QString>> stopRecording();
    // Ends a running or starting recording at once and deletes its file.
    void discard();
    // The wizard closes.
    void dispose();

    bool isStarting() const { return m_starting; }
    // The wizard's own folder of recordings; empty before the first one.
    QString folder() const;

private:
    QCoro::Task<bool> requestMicrophonePermission();
    QString newRecordingPath();
    void onTick();
    void stopCountdown();
    bool mounted() const { return !m_context.isNull(); }

    AiWizardState &m_state;
    QPointer<QObject> m_context;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::unique_ptr<QTemporaryDir> m_folder;
    ClockTimer *m_timer = nullptr;
    bool m_starting = false;
    // Raised by every discard, so a start still waiting learns that it was left.
    int m_session = 0;
};
