/*
 * Shows one page at a time from a stacked layout and turns pages by index, by an animated slide or
 * by a mouse swipe. All of them go through setCurrentIndex, so currentChanged comes from the
 * layout in each case. A slide turns the page first, then lays a short-lived overlay on the pager
 * that paints a picture of the old page and moves the new one. Swipes are followed by an
 * application-wide event filter.
 */
#include "toolkit/swipe_pager.h"

#include "toolkit/animation_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QStackedLayout>

namespace {

// The page that was shown, as a picture moving out, while the new page itself moves in beside
// it; the two never overlap. Gone, with the page back in place, when the slide ends.
class PageSlide : public QWidget
{
public:
    PageSlide(QPixmap from, QWidget *to, bool toTheLeft, int durationMs, QWidget *parent)
        : QWidget(parent)
        , m_from(std::move(from))
        , m_to(to)
        , m_sign(toTheLeft ? -1 : 1)
        , m_run(new AnimationController(this, durationMs))
    {
        setObjectName(QStringLiteral("pageSlide"));
        // The overlay covers the pager while it runs, so mouse events must pass through it to the
        // page below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_run, &AnimationController::valueChanged, this, &PageSlide::step);
        connect(m_run, &AnimationController::completed, this, [this] {
            if (m_to)
                m_to->move(0, 0);
            // Deferred because the controller, a child of this object, is still emitting its
            // signal.
            deleteLater();
        });
    }
    ~PageSlide() override
    {
        // Covers a slide deleted midway, which would otherwise leave the new page off its place.
        if (m_to)
            m_to->move(0, 0);
    }
    void start()
    {
        step();
        m_run->animateTo(1.0, m_run->duration(), QEasingCurve::InOutCubic);
    }
    double progress() const { return m_run->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(m_sign * shift(), 0, m_from);
    }

private:
    int shift() const { return qRound(width() * m_run->value()); }
    // In a pager 400 wide, a slide to the left with a shift of 100 draws the picture at x = -100
    // and puts the page at 300, edge to edge.
    void step()
    {
        if (m_to)
            m_to->move(-m_sign * (width() - shift()), 0);
        update();
    }

    QPixmap m_from;
    QPointer<QWidget> m_to;
    int m_sign;
    AnimationController *m_run;
};

} // namespace

SwipePager::SwipePager(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(m_stack, &QStackedLayout::currentChanged, this, &SwipePager::currentChanged);
    // Presses land on the pages' own widgets, so the pager watches them on their way there.
    qApp->installEventFilter(this);
}

int SwipePager::addPage(QWidget *page)
{
    return m_stack->addWidget(page);
}

void SwipePager::clearPages()
{
    while (m_stack->count() > 0) {
        QWidget *w = m_stack->widget(0);
        m_stack->removeWidget(w);
        delete w;
    }
}

int SwipePager::count() const
{
    return m_stack->count();
}

int SwipePager::currentIndex() const
{
    return m_stack->currentIndex();
}

QWidget *SwipePager::page(int index) const
{
    return m_stack->widget(index);
}

// An index out of range is ignored, so a swipe past the first or last page changes nothing.
void SwipePager::setCurrentIndex(int index)
{
    if (index >= 0 && index < count())
        m_stack->setCurrentIndex(index);
}

void SwipePager::slideTo(int index, int durationMs)
{
    const int from = currentIndex();
    if (index < 0 || index >= count() || index == from)
        return;
    // A slide still running goes first: its destructor puts its page back in place before that
    // page is grabbed.
    delete m_slide;
    QWidget *old = currentWidget();
    // Grabbed while still current. A null picture, as for no duration or a hidden pager, means the
    // page turns without a slide.
    const QPixmap before = durationMs > 0 && old && isVisible() ? old->grab() : QPixmap();
    setCurrentIndex(index);
    if (before.isNull())
        return;
    QWidget *now = currentWidget();
    // The next page lies to the right (to the left in a right-to-left layout).
    const bool next = index > from;
    const bool toTheLeft = (layoutDirection() == Qt::RightToLeft) ? !next : next;
    auto *slide = new PageSlide(before, now, toTheLeft, durationMs, this);
    slide->setGeometry(rect());
    slide->show();
    slide->raise();
    m_slide = slide;
    slide->start();
}

double SwipePager::slideProgress() const
{
    return m_slide ? static_cast<const PageSlide *>(m_slide.data())->progress() : -1;
}

QWidget *SwipePager::currentWidget() const
{
    return m_stack->currentWidget();
}

bool SwipePager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !isVisible() || !(w == this || isAncestorOf(w)))
        return false;
    auto *e = static_cast<QMouseEvent *>(event);
    const QPoint at = e->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        m_tracking = m_swipeEnabled && e->button() == Qt::LeftButton;
        m_swiping = false;
        m_pressAt = at;
        return false;
    case QEvent::MouseMove: {
        if (!m_tracking)
            return false;
        const QPoint moved = at - m_pressAt;
        // Moving 20 across and 9 down starts a swipe (20 > 16 and 20 > 18); 20 across and 10 down
        // does not. Once started, it stays a swipe until the release or a new press.
        if (!m_swiping && std::abs(moved.x()) > kStartPx && std::abs(moved.x()) > 2 * std::abs(moved.y()))
            m_swiping = true;
        return m_swiping;
    }
    default: {
        const bool swiped = m_swiping;
        const int dx = at.x() - m_pressAt.x();
        m_tracking = m_swiping = false;
        if (!swiped)
            return false;
        // A pager 400 wide turns at 100 px; a shorter swipe turns nothing, yet its release is
        // eaten too.
        if (std::abs(dx) >= width() / 4) {
            const bool forward = layoutDirection() == Qt::RightToLeft ? dx > 0 : dx < 0;
            setCurrentIndex(currentIndex() + (forward ? 1 : -1));
        }
        return true;
    }
    }
}
