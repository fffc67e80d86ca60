#pragma once

#include "features/cloud_files/voice_recording.h"

#include <QCoroTask>
#include <QWidget>

class ArcSpinner;
class CircleButton;
class QLabel;
class RecorderPulse;

// The drive's voice recorder: opens recording, counts the recorded time, pauses and resumes,
// discards (asking once something was recorded), and uploads into the folder open in the
// drive. A failed upload keeps the recording and the sheet, with the error, for another try;
// closing then asks before the recording goes.
class VoiceRecorderSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kRouteName = "voiceRecorder";

    explicit VoiceRecorderSheet(bool isPapercraft, QWidget *parent = nullptr);

    // Completes when the sheet has closed.
    static QCoro::Task<> show(QWidget *context, bool isPapercraft);

    VoiceRecording &recording() const { return *m_recording; }
    QString timeText() const;
    // The upload's failure and what to do, empty while there is none.
    QString errorText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> begin();
    QCoro::Task<> discard();
    void onSettled(VoiceRecording::Outcome outcome);
    void follow();
    void closeSheet();

    bool m_papercraft;
    VoiceRecording *m_recording;
    QLabel *m_title;
    RecorderPulse *m_pulse;
    QLabel *m_time;
    QLabel *m_error;
    ArcSpinner *m_busy;
    CircleButton *m_discard;
    CircleButton *m_pause;
    CircleButton *m_upload;
    bool m_asking = false;
    bool m_closing = false;
};
