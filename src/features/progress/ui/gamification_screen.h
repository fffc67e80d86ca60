#pragma once

#include "features/progress/ui/theme_selection.h"

#include <QWidget>

class MedalsShowcase;
class QLabel;
class QToolButton;
class StrikeWidget;

// The gamification page the top bar's stars open: a transparent bar with the way back and the
// title over the navy (or paper) background, and the page's body, StrikeWidget.
class GamificationScreen : public QWidget
{
    Q_OBJECT
public:
    explicit GamificationScreen(QWidget *parent = nullptr);

    StrikeWidget *strikeWidget() const { return m_body; }
    ThemeSelection *themeSelection() const;
    MedalsShowcase *medals() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();

    QToolButton *m_back;
    QLabel *m_title;
    StrikeWidget *m_body;
};
