#pragma once

#include "features/productivity/review/review_model.h"

#include <QAbstractButton>
#include <QSet>
#include <QWidget>

#include <functional>

// The coach's answer for a week: its title, where the week stands, the feedback and up to
// three suggestions, each of which can become a task for next week. All plain text.
class CoachCard : public QWidget
{
    Q_OBJECT
public:
    CoachCard(const CoachFeedback &feedback, const QSet<QString> &added, std::function<void(const QString &)> onAdd,
              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The button that asks the coach: the coach's gradient, a sparkle and its label, or a spinner
// and the busy label; it takes no clicks while busy or disabled.
class CoachButton : public QAbstractButton
{
    Q_OBJECT
public:
    CoachButton(QString label, QString busyLabel, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_label;
    QString m_busyLabel;
    bool m_busy = false;
    int m_angle = 0;
};
