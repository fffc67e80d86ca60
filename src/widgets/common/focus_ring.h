#pragma once

#include <QPointer>
#include <QWidget>

// A ring drawn around whichever control inside a scope has the keyboard focus, so the control
// Space or Enter would press is always in sight, also on controls that paint themselves. Focus
// a pointer click gave shows none; text fields show their caret instead, and a widget marked
// with the property "noFocusRing" (a page taking keys for itself) none.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    // The ring of `scope`: made on the first call, a child of the scope that follows the focus.
    static FocusRing *attach(QWidget *scope);

    // The control the ring is around; none while it is hidden.
    QWidget *target() const { return isVisible() ? m_target.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget *scope);
    void follow(QWidget *focused, Qt::FocusReason reason);
    void place();

    QPointer<QWidget> m_target;
};
