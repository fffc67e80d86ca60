#pragma once

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <qcorotask.h>

#include <functional>
#include <optional>

class AnimationController;
class IdlePausableLoops;
class OnlineMainButton;

// The big button at the foot of a deck's screen: what to do next with the deck, by its level.
// It takes no space for a deck without cards or while the app is offline.
class MainButton : public QWidget
{
    Q_OBJECT
public:
    // How a deck's pending test finish is queued; the study-answer queue unless a test swaps it.
    using Enqueue = std::function<QCoro::Task<std::optional<QJsonArray>>(QString boxUgid)>;
    static void setEnqueue(Enqueue enqueue);
    static Enqueue enqueue();
    // How long the Update flow waits for the queue's report before it refreshes anyway.
    static constexpr int kUpdateWaitMs = 15000;

    MainButton(QJsonObject boxStatus, QJsonObject boxData, QJsonObject boxInfo, std::function<void()> onRefresh,
               QWidget *parent = nullptr);

    // New inputs at each build of the deck screen.
    void setInputs(QJsonObject boxStatus, QJsonObject boxData, QJsonObject boxInfo);
    // The drawn button while one is shown.
    OnlineMainButton *button() const { return m_button; }

private:
    void rebuild();

    QJsonObject m_boxStatus;
    QJsonObject m_boxData;
    QJsonObject m_boxInfo;
    std::function<void()> m_onRefresh;
    QPointer<OnlineMainButton> m_button;
};

class OnlineMainButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kLoopMs = 2500;
    static constexpr int kHeight = 56;

    OnlineMainButton(std::optional<QString> level, QJsonObject boxData, QJsonObject boxInfo, std::function<void()> onRefresh,
                     QWidget *parent = nullptr);
    ~OnlineMainButton() override;

    void setInputs(std::optional<QString> level, QJsonObject boxData, QJsonObject boxInfo);

    std::optional<QString> level() const { return m_level; }
    bool isTestLevel() const;
    // "Start" whose test, as the server counted it, holds no card: the button says so and
    // starts nothing. A tap while the count is on its way waits for it.
    bool hasNothingToTest() const;
    QString label() const;
    // The number the badge shows; no badge at 0.
    qint64 cardCount() const;
    std::optional<qint64> testCardCount() const { return m_testCardCount; }
    bool isLoadingCount() const { return m_isLoadingCount; }
    bool isUpdating() const { return m_isUpdating; }
    AnimationController *loop() const { return m_loop; }
    // The rounded button inside the margins.
    QRectF buttonRect() const;

    QSize sizeHint() const override { return {320, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void tapped();
    void openModule();
    void fetchTestCardCount();
    static QCoro::Task<> fetchCount(QPointer<OnlineMainButton> self, QString boxUgid);
    void runUpdate();
    static QCoro::Task<> queueFinish(QPointer<OnlineMainButton> self, QString boxUgid, std::shared_ptr<bool> done);
    void updateEnded(bool refresh);
    void paintPapercraft(QPainter &p, const QFont &font);
    void paintBadge(QPainter &p, const QRectF &box, const QFont &font, QColor pill, QColor ink, QColor shadow);

    std::optional<QString> m_level;
    QJsonObject m_boxData;
    QJsonObject m_boxInfo;
    std::function<void()> m_onRefresh;
    std::optional<qint64> m_testCardCount;
    bool m_isLoadingCount = false;
    bool m_isUpdating = false;
    bool m_tapAfterCount = false;
    AnimationController *m_loop;
    IdlePausableLoops *m_loops;
};
