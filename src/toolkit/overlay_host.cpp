/*
 * Places widgets over a window's content and keeps their geometry and stacking up to date. insert
 * records an entry, place turns the window's size into its rectangle, and restack orders the
 * entries by layer. An event filter on the window and the route stack runs the placements again
 * when their geometry changes, while stackChanged leads to a new stacking. Apart from that, one
 * watcher shared by all hosts reports changes of the registered controls; each host gathers these
 * into keepClearChanged and leaves it to the listeners to call keepClearRects and relayout.
 */
#include "toolkit/overlay_host.h"

#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {
QPointer<OverlayHost> g_root;
constexpr const char *kHostProperty = "tavoraOverlayHost";

// Watches the kept-clear controls of every window and tells the hosts when one shows, hides
// or moves.
class KeepClearWatcher : public QObject
{
    Q_OBJECT
public:
    static KeepClearWatcher &instance()
    {
        // Made on first use and never deleted, so it outlives the controls and hosts connected to
        // it.
        static auto *watcher = new KeepClearWatcher;
        return *watcher;
    }
    void add(QWidget *control)
    {
        // Registering a control again moves its record to the end instead of doubling it, and
        // records of destroyed controls go along the way.
        m_controls.removeIf([control](const QPointer<QWidget> &c) { return c.isNull() || c == control; });
        m_controls.append(control);
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, &KeepClearWatcher::changed);
        Q_EMIT changed();
    }
    QList<QWidget *> controls() const
    {
        QList<QWidget *> out;
        for (const QPointer<QWidget> &c : m_controls) {
            if (c)
                out << c.data();
        }
        return out;
    }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        // A new parent can carry the control into another window, which changes the rectangles of
        // both hosts.
        case QEvent::ParentChange:
            Q_EMIT changed();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_controls;
};

} // namespace

OverlayHost::OverlayHost(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_keepClearTimer(new QTimer(this))
{
    // of reads this property from the window of any widget, so a second host made for the same
    // window takes the place of the first.
    window->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    window->installEventFilter(this);
    // Many moves in one turn (a layout pass) make one notice.
    m_keepClearTimer->setSingleShot(true);
    m_keepClearTimer->setInterval(0);
    connect(m_keepClearTimer, &QTimer::timeout, this, &OverlayHost::keepClearChanged);
    // Each host hears of controls in every window; keepClearRects later picks those of its own.
    connect(&KeepClearWatcher::instance(), &KeepClearWatcher::changed, this, &OverlayHost::scheduleKeepClear);
}

OverlayHost::~OverlayHost()
{
    if (g_root == this)
        g_root = nullptr;
}

OverlayHost *OverlayHost::root()
{
    return g_root;
}

void OverlayHost::setRoot(OverlayHost *host)
{
    g_root = host;
}

OverlayHost *OverlayHost::of(const QWidget *context)
{
    if (context) {
        if (const QWidget *w = context->window()) {
            if (auto *host = qobject_cast<OverlayHost *>(w->property(kHostProperty).value<QObject *>()))
                return host;
        }
    }
    return g_root;
}

QSize OverlayHost::size() const
{
    return m_window ? m_window->size() : QSize();
}

void OverlayHost::insert(QWidget *entry, Placement placement, Layer layer)
{
    if (!m_window || !entry)
        return;
    // Inserting an entry again replaces its record, with the new placement and layer, and puts it
    // last within its layer.
    remove(entry);
    // An entry that hid itself (nothing to show yet) stays hidden.
    const bool keepHidden = entry->isHidden() && entry->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // setParent hides the widget, so keepHidden has to be read before it, and the show below
    // brings the entry back.
    entry->setParent(parentFor(layer));
    m_entries.append(Entry{entry, std::move(placement), layer});
    connect(entry, &QObject::destroyed, this, [this] {
        m_entries.removeIf([](const Entry &e) { return e.widget.isNull(); });
    });
    relayout(entry);
    if (!keepHidden)
        entry->show();
    restack();
}

// Drops only the host's record: the widget keeps its parent, geometry and visibility, and the host
// no longer places or restacks it.
void OverlayHost::remove(QWidget *entry)
{
    m_entries.removeIf([entry](const Entry &e) { return e.widget == entry; });
}

void OverlayHost::relayout(QWidget *entry)
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.widget == entry)
            place(e);
    }
}

QList<QWidget *> OverlayHost::entries() const
{
    QList<QWidget *> out;
    for (const Entry &e : m_entries) {
        if (e.widget)
            out << e.widget.data();
    }
    return out;
}

void OverlayHost::setRouteStack(Navigator *navigator)
{
    if (m_routes == navigator)
        return;
    if (m_routes) {
        m_routes->removeEventFilter(this);
        disconnect(m_routes, nullptr, this, nullptr);
    }
    m_routes = navigator;
    if (navigator) {
        navigator->installEventFilter(this);
        connect(navigator, &Navigator::stackChanged, this, [this] {
            restack();
            scheduleKeepClear();
        });
    }
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.widget && e.layer == floating) {
            // Read before setParent, which hides the widget, and put back after it. isHidden tells
            // the entry's own state even while the window isn't shown, where isVisible would be
            // false for all of them.
            const bool shown = !e.widget->isHidden();
            e.widget->setParent(parentFor(e.layer));
            e.widget->setVisible(shown);
        }
    }
    relayoutAll();
    restack();
}

void OverlayHost::keepClear(QWidget *control)
{
    if (control)
        KeepClearWatcher::instance().add(control);
}

QList<QRect> OverlayHost::keepClearRects(const QWidget *in) const
{
    QList<QRect> out;
    if (!m_window || !in || in->window() != m_window)
        return out;
    // Both positions are taken in the window's coordinates, so their difference holds even if the
    // control and this widget share no nearer ancestor.
    const QPoint origin = in->mapTo(m_window, QPoint(0, 0));
    for (QWidget *control : KeepClearWatcher::instance().controls()) {
        if (control->window() != m_window || !control->isVisible())
            continue;
        out << QRect(control->mapTo(m_window, QPoint(0, 0)) - origin, control->size());
    }
    return out;
}

QRect OverlayHost::liftClear(QRect rect, const QList<QRect> &obstacles, int gap)
{
    // Each lift clears one obstacle; lifting past one can only meet those above it.
    for (qsizetype round = 0; round <= obstacles.size(); ++round) {
        const QRect padded = rect.adjusted(-gap, -gap, gap, gap);
        int lowestTop = INT_MAX;
        for (const QRect &o : obstacles) {
            if (!o.isEmpty() && o.intersects(padded))
                lowestTop = std::min(lowestTop, o.top());
        }
        if (lowestTop == INT_MAX)
            break;
        // With a gap of 8 and an obstacle whose top is 140, the bottom moves to 131. Rows 132 to
        // 139 stay free, the padded rectangle ends at 139, and the next round no longer meets this
        // obstacle.
        rect.moveBottom(lowestTop - gap - 1);
    }
    // The top edge wins over the gap: without enough room the rectangle may still lie over an
    // obstacle.
    if (rect.top() < 0)
        rect.moveTop(0);
    return rect;
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    // A move of the route stack counts like a resize, because place subtracts the stack's
    // position; a move of the window changes nothing in its own coordinates.
    const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if ((watched == m_window && event->type() == QEvent::Resize) || (watched == m_routes && resized))
        relayoutAll();
    return QObject::eventFilter(watched, event);
}

void OverlayHost::restack()
{
    QList<Entry> ordered = m_entries;
    // The stable sort keeps insertion order within a layer, and since the loop below raises one
    // entry after another, the last ends on top.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry &a, const Entry &b) { return a.layer < b.layer; });
    // Floating entries go right above the top screen: under the sheets and dialogs over it,
    // and under a screen on its way out.
    QWidget *under = nullptr;
    if (m_routes) {
        const QObjectList children = m_routes->children();
        // Later children are drawn above earlier ones, so this walks from the top down and stops
        // at the topmost active opaque route. With page A, page B, sheet C and an inactive page D
        // on its way out, it passes D and C and stops at B; under is then C, and floating entries
        // go between B and C.
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            auto *route = qobject_cast<Route *>(children.at(i));
            if (!route)
                continue;
            if (route->isActive() && route->isOpaque())
                break;
            under = route;
        }
    }
    for (const Entry &e : ordered) {
        if (!e.widget)
            continue;
        // stackUnder needs both widgets to have the same parent. If under is null, no route lies
        // above the top screen and raising is enough.
        if (e.layer == floating && under && e.widget->parentWidget() == m_routes)
            e.widget->stackUnder(under);
        else
            e.widget->raise();
    }
}

void OverlayHost::relayoutAll()
{
    for (const Entry &e : std::as_const(m_entries))
        place(e);
}

void OverlayHost::place(const Entry &entry)
{
    // An entry without a placement function keeps the geometry it has.
    if (!entry.widget || !entry.placement)
        return;
    // Placements are in the window's coordinates, also for entries inside the route stack.
    QRect r = entry.placement(size());
    // With the route stack at (0, 40) in the window, a placement at (10, 50) becomes (10, 10)
    // inside the stack.
    if (QWidget *parent = entry.widget->parentWidget(); parent && parent != m_window && m_window)
        r.translate(-parent->mapTo(m_window, QPoint(0, 0)));
    entry.widget->setGeometry(r);
}

QWidget *OverlayHost::parentFor(Layer layer) const
{
    if (layer == floating && m_routes)
        return m_routes;
    return m_window;
}

void OverlayHost::scheduleKeepClear()
{
    // Waits for the event loop, so listeners read the controls' positions after the moves of this
    // turn.
    m_keepClearTimer->start();
}

#include "overlay_host.moc"
