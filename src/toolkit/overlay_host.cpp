#include "toolkit/overlay_host.h"

#include <QEvent>

#include <algorithm>

namespace {
QPointer<OverlayHost> g_root;
constexpr const char *kHostProperty = "tavoraOverlayHost";
} // namespace

OverlayHost::OverlayHost(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->setProperty(kHostProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    window->installEventFilter(this);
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
    remove(entry);
    // An entry that hid itself (nothing to show yet) stays hidden.
    const bool keepHidden = entry->isHidden() && entry->testAttribute(Qt::WA_WState_ExplicitShowHide);
    entry->setParent(m_window);
    m_entries.append(Entry{entry, std::move(placement), layer});
    connect(entry, &QObject::destroyed, this, [this] {
        m_entries.removeIf([](const Entry &e) { return e.widget.isNull(); });
    });
    relayout(entry);
    if (!keepHidden)
        entry->show();
    restack();
}

void OverlayHost::remove(QWidget *entry)
{
    m_entries.removeIf([entry](const Entry &e) { return e.widget == entry; });
}

void OverlayHost::relayout(QWidget *entry)
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.widget == entry && e.placement)
            entry->setGeometry(e.placement(size()));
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

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayoutAll();
    return QObject::eventFilter(watched, event);
}

void OverlayHost::restack()
{
    QList<Entry> ordered = m_entries;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry &a, const Entry &b) { return a.layer < b.layer; });
    for (const Entry &e : ordered) {
        if (e.widget)
            e.widget->raise();
    }
}

void OverlayHost::relayoutAll()
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.widget && e.placement)
            e.widget->setGeometry(e.placement(size()));
    }
}
