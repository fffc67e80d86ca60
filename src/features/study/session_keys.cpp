/*
 * Maps a key and the session's state to an action, without side effects. Escape is tested before
 * the mode and the loading flags, so it closes in every state; the other keys depend on the mode.
 */
#include "features/study/session_keys.h"

#include <Qt>

namespace SessionKeys {

Action actionFor(int key, const State &state)
{
    if (key == Qt::Key_Escape)
        return Action::close;
    const bool test = state.mode == QLatin1String("Start") || state.mode == QLatin1String("Continue");
    if (test) {
        // A test ignores rightToLeft: the arrows name the side the card swipes to, not a reading
        // direction.
        if (state.isLoading || !state.hasCards || state.isFinishing || state.onOptionsCard)
            return Action::notHandled;
        switch (key) {
        case Qt::Key_Right:
            return Action::swipeKnow;
        case Qt::Key_Left:
            return Action::swipeDontKnow;
        case Qt::Key_Space:
            return Action::flip;
        default:
            return Action::notHandled;
        }
    }
    if (state.mode == QLatin1String("Study")) {
        if (state.isLoading || !state.hasCards)
            return Action::notHandled;
        // Right to left, the left arrow leads to the next card.
        const int forward = state.rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = state.rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        if (key == forward)
            return Action::nextCard;
        if (key == backward)
            return Action::previousCard;
    }
    return Action::notHandled;
}

} // namespace SessionKeys
