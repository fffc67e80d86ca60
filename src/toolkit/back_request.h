#pragma once

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// The user asks to go back: Escape, Alt+Left or the mouse's back button (never a key repeat,
// and Alt+Left never while the focus types into a text field). The request goes to the current
// route of the navigator it happened in. Scopes inside that route are asked first, the newest
// first; one that takes it ends it, which is how a route refuses to be left and does a step of
// its own instead. Untaken, a dismissible sheet or dialog goes away (Escape stays the route's
// own key), and the event goes on to the widgets as before.
namespace BackRequest {

enum class Trigger { escape, altLeft, mouseBack, programmatic };

// Answers true when it took the request.
using Handler = std::function<bool(Trigger)>;

// Asked while `owner` is visible and lies in the current route; it ends with `owner`.
void addScope(QWidget *owner, Handler handler);
// The route that holds `screen` is closed by a back request when its navigator can pop.
void leaveOnBack(QWidget *screen);

// Runs one request from `context` (where the focus or the pointer was); true when taken.
bool request(QWidget *context, Trigger trigger);

// The trigger a key press is, if any; `focus` is the widget with the keyboard focus.
std::optional<Trigger> triggerOf(const QKeyEvent &event, const QWidget *focus);
// A widget the user types text into (not read-only).
bool isEditableText(const QWidget *widget);

// Puts the application's filter in place; the navigator does it, more calls do nothing.
void install();

} // namespace BackRequest
