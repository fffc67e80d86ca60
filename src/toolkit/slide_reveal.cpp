/*
 * Opens a panel over the trailing part of one row when that row is slid toward the reading start.
 * The event filter watches press, move and release on the viewport; the release decides between
 * open() and close(). At most one row is open, and openChanged reports each change, with an
 * invalid index for closed.
 */
#include "toolkit/slide_reveal.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScrollBar>

SlideReveal::SlideReveal(QAbstractItemView *view, Factory factory)
    : QObject(view)
    , m_view(view)
    , m_factory(std::move(factory))
{
    view->viewport()->installEventFilter(this);
    // The panel is placed once, when it opens, and would not follow its row as the view scrolls.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SlideReveal::close);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &SlideReveal::close);
}

void SlideReveal::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        close();
}

int SlideReveal::panelWidth(const QModelIndex &index) const
{
    return qRound(m_view->visualRect(index).width() * kPanelShare);
}

bool SlideReveal::towardStart(int dx) const
{
    // Toward the start means leftwards in a left-to-right view and rightwards in a right-to-left
    // one.
    return m_view->layoutDirection() == Qt::RightToLeft ? dx > 0 : dx < 0;
}

int SlideReveal::offset(const QModelIndex &index) const
{
    // The value is positive in both layout directions; it carries no sign for the side.
    return m_open.isValid() && index == m_open ? panelWidth(index) : 0;
}

void SlideReveal::open(const QModelIndex &index)
{
    if (!index.isValid() || !m_enabled)
        return;
    if (m_open.isValid() && index == m_open)
        return;
    // When another row was open, listeners get openChanged with an invalid index first, then the
    // new one.
    close();
    m_open = index;
    const QRect row = m_view->visualRect(index);
    const int w = panelWidth(index);
    if (m_factory)
        m_panel = m_factory(index, m_view->viewport());
    if (m_panel) {
        const int x = m_view->layoutDirection() == Qt::RightToLeft ? row.left() : row.right() + 1 - w;
        m_panel->setGeometry(x, row.top(), w, row.height());
        m_panel->show();
        m_panel->raise();
    }
    m_view->viewport()->update();
    Q_EMIT openChanged(index);
}

void SlideReveal::close()
{
    if (!m_open.isValid() && !m_panel)
        return;
    m_open = QPersistentModelIndex();
    if (m_panel)
        m_panel->deleteLater();
    // Deletion is deferred, so a panel whose own handler led here can finish that handler first.
    m_panel = nullptr;
    m_view->viewport()->update();
    Q_EMIT openChanged(QModelIndex());
}

bool SlideReveal::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pressAt = e->position().toPoint();
        m_pressed = m_view->indexAt(m_pressAt);
        m_sliding = false;
        // A press on another row closes the open one and is that row's press as usual.
        if (m_open.isValid() && m_pressed != m_open)
            close();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_enabled || !m_pressed.isValid() || !(e->buttons() & Qt::LeftButton))
            break;
        const QPoint moved = e->position().toPoint() - m_pressAt;
        // Across must be more than twice down: 30 across with 15 down is not yet a slide. Once
        // set, the flag holds until release or the next press.
        if (!m_sliding && std::abs(moved.x()) > kStartPx && std::abs(moved.x()) > 2 * std::abs(moved.y()))
            m_sliding = true;
        if (m_sliding)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_sliding)
            break;
        m_sliding = false;
        const int dx = static_cast<QMouseEvent *>(event)->position().toPoint().x() - m_pressAt.x();
        // With a 100 pixel panel, 50 pixels decide; a shorter slide changes nothing but is still
        // swallowed.
        const bool far = std::abs(dx) >= panelWidth(m_pressed) / 2;
        if (far && towardStart(dx))
            open(m_pressed);
        else if (far)
            close();
        // A slide is no click.
        return true;
    }
    default:
        break;
    }
    return false;
}
