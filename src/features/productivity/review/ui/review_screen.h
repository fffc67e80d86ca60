#pragma once

#include "features/productivity/review/review_week_state.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class ArcSpinner;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Route;

// The weekly review of one week: its figures against the week before, the learner's notes,
// the coach, and the history of earlier weeks. A full page; back with unsaved notes saves
// first and, when that fails, lets the next back through.
class ReviewScreen : public QWidget
{
    Q_OBJECT
public:
    // `week` names the week's first day; it need not be the learner's week start.
    explicit ReviewScreen(QDate week, QWidget *parent = nullptr);
    ReviewScreen(QString week, ReviewApi api, ReviewSides sides, QWidget *parent = nullptr);
    ~ReviewScreen() override;

    QDate week() const { return QDate::fromString(m_state->week(), Qt::ISODate); }
    ReviewWeekState &state() const { return *m_state; }
    // A back navigation (the back button, Escape): closes, or holds once for unsaved notes.
    void back();

    static Route *route(QDate week);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void rebuildLines();
    QWidget *weekBar();
    QWidget *content();
    QWidget *notesBlock(ReviewWeekState::Block block);
    QWidget *coachArea();
    void openHistory();
    void setGoal();
    void onNotice(ReviewWeekState::Notice notice, const QDateTime &resetsAt);
    void loadTitles();
    void close();

    ReviewWeekState *m_state;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QString m_weekTitle;
    QHash<QString, QString> m_dayNames;
    int m_titleGeneration = 0;
    bool m_rebuildPending = false;
    bool m_closing = false;
    QList<QPointer<QLineEdit>> m_editors[2];
    QPointer<QWidget> m_notesHost[2];
};
