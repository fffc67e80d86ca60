#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class AnimationController;

// The short celebration once the cards exist: a card that springs in with a green badge and
// three lines. It completes by itself once, 3.5 s after it opened, while it is still shown.
class SuccessDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 320;

    explicit SuccessDialog(std::function<void()> onComplete, QWidget *parent = nullptr);

    QString headline() const;
    QString readyLine() const;
    QString aceLine() const;
    // The card's scale (0..1, overshooting a little on the way).
    double scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_onComplete;
    AnimationController *m_scale;
    AnimationController *m_badge;
};
