#pragma once

#include "features/study/review_categories.h"
#include "widgets/common/fill_slider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class AnimatedStartButton;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;
class StudySpinner;
class ReviewCategoryTile;

// The setup of a timed review of one deck: the deck's cards sorted into ten categories with
// their counts, the seconds each card stays, and the start control that hands the picked cards
// to the review player. It reads the local cards, refreshed from the server first when online.
class ReviewOptionBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kDefaultSeconds = 8.0;

    ReviewOptionBox(QString boxUgid, QString boxTheme, QString boxTitle, std::function<void()> onClose, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    double secondsPerCard() const { return m_secondsPerCard; }
    int handedSeconds() const { return int(m_secondsPerCard); }
    const ReviewCategories &categories() const { return m_categories; }
    const QSet<QString> &selected() const { return m_selected; }
    QList<QJsonObject> pickedCards() const { return m_categories.picked(m_selected); }
    ReviewCategoryTile *tile(const QString &key) const;
    AnimatedStartButton *startButton() const { return m_start; }
    QSlider *slider() const { return m_slider; }
    QString timeText() const;

    void toggleCategory(const QString &key);
    // Moves the slider to stop `value` (in seconds) as a drag would.
    void setSliderSeconds(double seconds);

    void _handleStartReview();
    void _closeModal();

    // What a start hands over, so a test or another host can open the player itself.
    using StartHandler = std::function<void(QWidget *context, const QString &boxUgid, const QString &boxTheme,
                                            const QList<QJsonObject> &cards, int seconds)>;
    static void setStartHandler(StartHandler handler);
    static void openPlayer(QWidget *context, const QString &boxUgid, const QString &boxTheme, const QList<QJsonObject> &cards,
                           int seconds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> _fetchCardsData();
    void build();
    void refresh();
    void onSlider(int value);

    QString m_boxUgid;
    QString m_boxTheme;
    bool m_paper;
    bool m_loading = true;
    bool m_starting = false;
    double m_secondsPerCard = kDefaultSeconds;
    QList<int> m_bounds;
    ReviewCategories m_categories;
    QSet<QString> m_selected;

    QToolButton *m_back = nullptr;
    QLabel *m_timeLabel = nullptr;
    FillSlider *m_slider = nullptr;
    StudySpinner *m_spinner = nullptr;
    QWidget *m_tiles = nullptr;
    QList<ReviewCategoryTile *> m_tileList;
    AnimatedStartButton *m_start = nullptr;
    QWidget *m_content = nullptr;
};

// One category row: label, marks, the count badge and the tick circle.
class ReviewCategoryTile : public QWidget
{
    Q_OBJECT
public:
    ReviewCategoryTile(ReviewCategories::Category category, QString label, bool paper, QWidget *parent = nullptr);
    void setState(int count, bool selected);
    int count() const { return m_count; }
    bool isSelected() const { return m_selected; }
    bool isDimmed() const { return m_count == 0; }
    QString label() const { return m_label; }
    QSize sizeHint() const override { return QSize(320, 56); }

Q_SIGNALS:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ReviewCategories::Category m_category;
    QString m_label;
    bool m_paper;
    int m_count = 0;
    bool m_selected = false;
};
