#pragma once

#include "features/settings/ai_usage.h"
#include "features/settings/ui/settings_ui_kit.h"

#include <QWidget>

class ArcSpinner;
class LineChart;
class QToolButton;
class QVBoxLayout;

// The lower part of the AI settings card: how much of the server's AI allowance the learner
// has used, refreshed on request. Windows cards show use against each limit with a sparkline
// of the window; without "fileAi" the per-feature log cards show thirty days of use.
class AiUsageSection : public QWidget
{
    Q_OBJECT
public:
    // Below this width the windows stand one above the other.
    static constexpr int kSideBySideWidth = 520;

    explicit AiUsageSection(QWidget *parent = nullptr);

    AiUsageState *state() const { return m_state; }
    QToolButton *refreshButton() const { return m_refresh; }
    void reread();

private:
    void rebuild();
    QWidget *windowsCard(const QList<AiUsage::Window> &windows, const QString &title, const QColor &color);
    QWidget *logCard(const AiUsage::LogCard &card, const QString &title, const QColor &color, const QString &name);

    AiUsageState *m_state;
    SettingsIcon *m_icon;
    QLabel *m_title;
    QToolButton *m_refresh;
    ArcSpinner *m_refreshSpinner;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
};
