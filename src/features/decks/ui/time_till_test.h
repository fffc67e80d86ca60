#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class ClockTimer;

// The deck screen's row that counts down to the deck's next test, or says it is ready. Its
// status half opens the test interval sheet, its gear the study settings sheet. When the next
// test time passes it asks the deck screen to refresh the deck once. It ticks every second
// while it is on screen; hidden (the screen covered by another page, the window minimised) it
// stops, and shown again it catches up with the clock at once and ticks on.
class TimeTillTest : public QWidget
{
    Q_OBJECT
public:
    struct Inputs {
        QString timeLastFinish;
        int testTimeInterval = 0;
        QString boxUgid;
        QString themeName;
        bool isLocked = false;
        bool hasReserveCards = false;
    };
    static constexpr int kRowHeight = 48;

    TimeTillTest(Inputs inputs, std::function<void()> onRefresh, QWidget *parent = nullptr);

    // New inputs from the deck screen at each build: the countdown starts again only when the
    // time of the last test or the interval changed.
    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_in; }

    // What the row says: "Test Ready", "05:09:03 to Test", or nothing.
    QString statusText() const;
    bool isTestReady() const { return m_isTestReady; }
    QString remainingTime() const { return m_remainingTime; }
    // Whether the row takes space (a deck tested at least once, or ready).
    bool isShown() const;
    bool isTicking() const;
    QRect statusHalf() const;
    QRect settingsHalf() const;
    // Where the status text is drawn inside the status half.
    QRect textRect() const;

    // What a tap on each half does.
    void openIntervalSheet();
    void openSettingsSheet();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Look;
    Look look() const;
    void scheduleCheck();
    void checkReadiness();
    void setupTimer();
    void tick();
    void becomeReady(bool afterFrame);
    void applyShape();
    void stopTimer();
    void intervalChanged();

    Inputs m_in;
    std::function<void()> m_onRefresh;
    QString m_remainingTime;
    bool m_isTestReady = false;
    bool m_readyNotified = false;
    std::optional<QDateTime> m_next;
    ClockTimer *m_timer = nullptr;
    AnimationController *m_fade;
    double m_fadeTarget = 0;
    int m_checkGeneration = 0;
};
