/*
 * An application-wide event filter turns key and mouse presses into back requests. request() finds
 * the navigator's current route and offers the trigger to the scopes inside it, then falls back to
 * dismissing a modal route. Its answer becomes the filter's result, so a taken request keeps the
 * event from the widgets. Scopes live in one process-wide list that does not own their widgets.
 */
#include "toolkit/back_request.h"

#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace BackRequest {

namespace {

struct Scope {
    QPointer<QWidget> owner;
    Handler handler;
};

std::vector<Scope> &scopes()
{
    static std::vector<Scope> list;
    return list;
}

class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type first: other events also reach objects being destroyed, whose type may not
        // be asked any more.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress)
            return onKey(widget, *static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::MouseButtonPress)
            return onMouse(widget, *static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    // A key press reaches the focus widget (or the window without one) first, then its
    // parents; only that first stop counts.
    static bool onKey(QWidget *widget, const QKeyEvent &key)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow())
            return false;
        const std::optional<Trigger> trigger = triggerOf(key, focus);
        return trigger && request(widget, *trigger);
    }
    // A press travels up from the widget under the pointer while nobody takes it; the same
    // event is asked about once.
    bool onMouse(QWidget *widget, const QMouseEvent &press)
    {
        if (press.button() != Qt::BackButton)
            return false;
        // The address alone is not enough, because a later event can reuse it, so the timestamp
        // must match as well.
        if (&press == m_lastPress && press.timestamp() == m_lastStamp)
            return false;
        m_lastPress = &press;
        m_lastStamp = press.timestamp();
        return request(widget, Trigger::mouseBack);
    }

    // Only compared, never dereferenced: the event is gone once its delivery ends.
    const QMouseEvent *m_lastPress = nullptr;
    quint64 m_lastStamp = 0;
};

// Turns null when the application deletes the filter, so install() can then put a new one in
// place.
QPointer<Filter> g_filter;

} // namespace

void install()
{
    if (g_filter || !qApp)
        return;
    g_filter = new Filter(qApp);
    qApp->installEventFilter(g_filter);
}

void addScope(QWidget *owner, Handler handler)
{
    install();
    std::vector<Scope> &list = scopes();
    // Scopes whose owner is gone are dropped here, on the next addition; until then request()
    // skips them.
    std::erase_if(list, [](const Scope &s) { return !s.owner; });
    list.push_back({owner, std::move(handler)});
}

void leaveOnBack(QWidget *screen)
{
    // The handler is kept in the list, and in the copy request() makes, so it can outlast the
    // screen and must not hold a bare pointer.
    QPointer<QWidget> guard(screen);
    addScope(screen, [guard](Trigger) {
        Route *route = guard ? Route::of(guard) : nullptr;
        // On a route that cannot be popped the request is left untaken and goes on to older
        // scopes.
        if (!route || !route->navigator() || !route->navigator()->canPop())
            return false;
        route->close();
        return true;
    });
}

bool request(QWidget *context, Trigger trigger)
{
    Navigator *navigator = Navigator::of(context);
    Route *route = navigator ? navigator->current() : nullptr;
    if (!route)
        return false;
    // A handler may add or end scopes; ask a copy, newest first.
    const std::vector<Scope> asked = scopes();
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
        // Read afresh at each step: a handler asked earlier may have destroyed this owner, which
        // turns the pointer null in the copy too.
        QWidget *owner = it->owner;
        if (!owner || !owner->isVisible() || Route::of(owner) != route)
            continue;
        if (it->handler(trigger))
            return true;
    }
    // Reached when no scope took the request. Alt+Left or the mouse's back button counts as taken
    // even if the modal is not dismissible, so nothing beneath it reacts; Escape is passed on.
    if (auto *modal = qobject_cast<ModalRoute *>(route)) {
        if (trigger == Trigger::escape)
            return false;
        if (modal->isDismissible())
            modal->dismiss();
        return true;
    }
    return false;
}

bool isEditableText(const QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

std::optional<Trigger> triggerOf(const QKeyEvent &event, const QWidget *focus)
{
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return std::nullopt;
    // The keypad flag is ignored, since arrow keys can carry it, on macOS for instance. Other
    // modifiers must match exactly: Ctrl+Alt+Left is no trigger.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape && mods == Qt::NoModifier)
        return Trigger::escape;
    // In an editable field the key stays with the text; without a focus widget it counts as a back
    // request.
    if (event.key() == Qt::Key_Left && mods == Qt::AltModifier && !isEditableText(focus))
        return Trigger::altLeft;
    return std::nullopt;
}

} // namespace BackRequest
