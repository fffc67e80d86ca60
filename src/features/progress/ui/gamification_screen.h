#pragma once

#include "features/progress/ui/theme_selection.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QToolButton;

// Stands in for the gamification page until the progress subsystem arrives: a back button,
// the title, the cached star count and the theme selection with its download dialog.
class GamificationScreen : public QWidget
{
    Q_OBJECT
public:
    explicit GamificationScreen(QWidget *parent = nullptr);

    ThemeSelection *themeSelection() const { return m_selection; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reread();
    void rereadStars();
    QCoro::Task<> loadStreakData();
    QCoro::Task<> checkDownloadStatus();
    QCoro::Task<> showDownloadDialog(QString theme);
    void setInputs(const std::function<void(ThemeSelection::Inputs &)> &change);

    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_stars;
    ThemeSelection *m_selection;
};
