#pragma once

#include "features/progress/ui/theme_selection.h"

#include <QCoroTask>
#include <QWidget>

class MedalsShowcase;
class QLabel;
class QToolButton;

// The gamification page as it stands: a back button, the title, the cached star count, the
// medal collection and the theme selection with its download dialog.
class GamificationScreen : public QWidget
{
    Q_OBJECT
public:
    explicit GamificationScreen(QWidget *parent = nullptr);

    ThemeSelection *themeSelection() const { return m_selection; }
    MedalsShowcase *medals() const { return m_medals; }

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
    MedalsShowcase *m_medals;
    ThemeSelection *m_selection;
};
