#pragma once

#include <QWidget>

class AnimationController;
class QGraphicsOpacityEffect;

// A row's entrance: it fades in from transparent while it slides up from a quarter of its own
// height below its place, over 260 ms, eased out. `begun` (0 to 1) is how far an entrance of
// the same row had come before a rebuild made it anew, so a rebuild does not start it over.
// Once in place the effect is dropped and the row draws as if unwrapped.
class ReportsFadeIn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 260;

    explicit ReportsFadeIn(QWidget *child, double begun = 0, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // The eased progress, 0 to 1.
    double progress() const;
    bool done() const;
    // The child's opacity and how far below its place it stands.
    double opacity() const;
    int offset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply();

    QWidget *m_child;
    AnimationController *m_clock;
    QGraphicsOpacityEffect *m_effect = nullptr;
};
