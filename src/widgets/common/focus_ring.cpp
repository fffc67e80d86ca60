/*
 * Keeps an overlay widget wrapped around the focused control inside a scope. An event filter on
 * the application drives it: focus changes go to follow(), which takes or drops the target, while
 * moves, resizes, shows and hides go to place(), which recomputes the geometry in the scope's
 * coordinates. Painting uses nothing but the overlay's own rect.
 */
#include "widgets/common/focus_ring.h"

#include "toolkit/back_request.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr int kGap = 2;
constexpr qreal kWidth = 2;
const QColor kColor(0x9F, 0x7D, 0xFF);

bool takesRing(const QWidget *widget)
{
    return !BackRequest::isEditableText(widget) && !widget->property("noFocusRing").toBool();
}

} // namespace

FocusRing *FocusRing::attach(QWidget *scope)
{
    if (auto *ring = scope->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly))
        return ring;
    return new FocusRing(scope);
}

FocusRing::FocusRing(QWidget *scope)
    : QWidget(scope)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Focus and geometry events go to the controls themselves, so the filter has to sit on the
    // application to see them.
    qApp->installEventFilter(this);
    if (QWidget *focused = QApplication::focusWidget())
        follow(focused, Qt::OtherFocusReason);
}

void FocusRing::follow(QWidget *focused, Qt::FocusReason reason)
{
    QWidget *scope = parentWidget();
    // isAncestorOf() is false for the scope itself, so focus on the scope clears the ring too.
    if (!scope || !scope->isAncestorOf(focused) || reason == Qt::MouseFocusReason || !takesRing(focused)) {
        m_target = nullptr;
        hide();
        return;
    }
    m_target = focused;
    place();
}

void FocusRing::place()
{
    QWidget *scope = parentWidget();
    if (!m_target || !scope || !m_target->isVisible()) {
        hide();
        return;
    }
    const QRect around(m_target->mapTo(scope, QPoint(0, 0)), m_target->size());
    // 3 px on each side: a 100 x 30 control gets a 106 x 36 overlay. The 2 px stroke then runs
    // from 0.5 to 2.5 px inside its edge, clear of the control.
    setGeometry(around.adjusted(-kGap - 1, -kGap - 1, kGap + 1, kGap + 1));
    show();
    raise();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            follow(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusOut:
        if (watched == m_target) {
            m_target = nullptr;
            hide();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Moving an ancestor shifts the target without an event of its own. The ring's own events
        // match neither test, so place() does not set itself off again.
        if (m_target && (watched == m_target || (watched->isWidgetType() && static_cast<QWidget *>(watched)->isAncestorOf(m_target))))
            place();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kColor, kWidth));
    p.setBrush(Qt::NoBrush);
    const qreal inset = kWidth / 2 + 0.5;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
}
