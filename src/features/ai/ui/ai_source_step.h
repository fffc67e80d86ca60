#pragma once

#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <optional>

class AiWizardState;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The chip under the microphone: the time left in the countdown's colour.
class AiCountdownChip : public QWidget
{
    Q_OBJECT
public:
    explicit AiCountdownChip(QWidget *parent = nullptr);
    void setSeconds(int seconds);
    QString text() const;
    QColor color() const { return colorFor(m_seconds); }
    // Green with more than five minutes left, orange down to 61 seconds, red in the last minute.
    static QColor colorFor(int seconds);
    QSize sizeHint() const override { return {150, 48}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_seconds = 0;
};

// The wizard's source step for the chosen type: a text field, a file to pick (here or from
// the drive), or a voice recording. Both layouts show this same step over the shared state.
class AiSourceStep : public QWidget
{
    Q_OBJECT
public:
    explicit AiSourceStep(AiWizardState &state, QWidget *parent = nullptr);

    // The step's actions, as its buttons run them.
    void pickFile();
    void pickAudioFile();
    QCoro::Task<> fromCloud();
    QCoro::Task<> toggleRecording();
    QCoro::Task<> share();
    void remove();

private:
    QString modeKey() const;
    void sync();
    void rebuild();
    void buildText(QVBoxLayout *body);
    void buildFile(QVBoxLayout *body);
    void buildAudio(QVBoxLayout *body);
    QCoro::Task<> takeFromCloud(QString fileUgid, QString name);

    AiWizardState &m_state;
    QString m_mode;
    QWidget *m_body = nullptr;
    QPlainTextEdit *m_text = nullptr;
    AiCountdownChip *m_chip = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_mic = nullptr;
    QList<QWidget *> m_otherSources;
};
