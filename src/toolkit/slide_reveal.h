#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QWidget;

// Slide-to-reveal actions on the rows of an item view: sliding a row toward its start past half
// the panel opens a panel of kPanelShare of the row's width at its end side (right in a
// left-to-right view), made by the factory; sliding back, a press elsewhere or any scroll of
// the view closes it. One row is open at a time. The row's painter shifts the row by
// offset(index) so the panel slides in like a drawer.
class SlideReveal : public QObject
{
    Q_OBJECT
public:
    static constexpr double kPanelShare = 0.22;
    static constexpr int kStartPx = 10;

    using Factory = std::function<QWidget *(const QModelIndex &index, QWidget *parent)>;

    SlideReveal(QAbstractItemView *view, Factory factory);

    // While off, rows do not slide (and an open panel closes).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    QModelIndex openIndex() const { return m_open; }
    QWidget *panel() const { return m_panel; }
    // How far the row is shifted toward its start (0 for every row but the open one).
    int offset(const QModelIndex &index) const;
    void open(const QModelIndex &index);
    void close();

Q_SIGNALS:
    void openChanged(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int panelWidth(const QModelIndex &index) const;
    bool towardStart(int dx) const;

    QAbstractItemView *m_view;
    Factory m_factory;
    bool m_enabled = true;
    QPersistentModelIndex m_open;
    QPointer<QWidget> m_panel;
    QPersistentModelIndex m_pressed;
    QPoint m_pressAt;
    bool m_sliding = false;
};
