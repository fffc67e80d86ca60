#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

class AnalyticsButtonState;
class AnimationController;
class IdlePausableLoops;

// The small analytics button beside a subject chip's label: it takes no space until the
// subject turns out to have answers, then pulses gently and opens the subject's analytics sheet.
class AnalyticsIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Options {
        QString subjectKey;
        QString subjectTitle;
        QString languageCode;
        bool isTablet = false;
        int size = 17;
        std::optional<QColor> color;
        bool isPapercraft = false;
    };
    explicit AnalyticsIconButton(Options options, QWidget *parent = nullptr);

    // A chip that now stands for another subject checks again.
    void setSubjectKey(const QString &subjectKey, const QString &subjectTitle);
    AnalyticsButtonState *state() const { return m_state; }
    QColor iconColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    AnalyticsButtonState *m_state;
    AnimationController *m_pulse;
    IdlePausableLoops *m_loops;
};
