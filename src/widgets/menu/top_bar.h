#pragma once

#include "widgets/common/theme_look.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

// The round settings button of the top bar, in the look of the theme.
class SettingsButton : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsButton(std::function<void()> onTap, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    QSize sizeHint() const override { return QSize(34, 34); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    static QString iconName(ThemeLook look);

    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_hovered = false;
};

// The star count in its chip; a tap opens the gamification page.
class StarsChip : public QWidget
{
    Q_OBJECT
public:
    explicit StarsChip(QWidget *parent = nullptr);
    void setStars(qint64 stars);
    qint64 stars() const { return m_stars; }
    QString text() const;
    QSize sizeHint() const override { return QSize(92, 32); }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 m_stars = 0;
    bool m_pressed = false;
};

// The strip above the home screen's tabs: the settings button (phone layout only), the running
// focus timer's chip pushed to the right, and the stars chip, whose tap opens the "gamification"
// route. It is laid out left to right in every language.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TopBar(std::function<void()> onSettingsTap, bool isDashboardTab, QWidget *parent = nullptr);

    // Without a callback the settings button goes (the tablet rail has its own).
    void setOnSettingsTap(std::function<void()> onSettingsTap);
    // The running focus timer's chip, left of the stars; the bar takes it over.
    void setTimerChip(QWidget *chip);
    bool hasSettingsButton() const { return bool(m_onSettingsTap); }
    void setIsDashboardTab(bool isDashboardTab);
    bool isDashboardTab() const { return m_isDashboardTab; }

    qint64 stars() const;
    StarsChip *starsChip() const { return m_chip; }
    SettingsButton *settingsButton() const { return m_settings; }

    // Below 100000 the digits; from there the thousands, rounded half away from zero, and "k".
    static QString _formatStars(qint64 stars);

Q_SIGNALS:
    // A load of the star count has finished (shown or not).
    void starsLoaded();

protected:
    bool event(QEvent *event) override;

private:
    QCoro::Task<> _loadStars();
    void startLoad();

    std::function<void()> m_onSettingsTap;
    bool m_isDashboardTab;
    std::optional<bool> m_lastTickerEnabled;
    SettingsButton *m_settings;
    QWidget *m_timer;
    StarsChip *m_chip;
};
