#pragma once

#include <QString>

// What a key does in the session screen. The screen acts only on key-down events while its
// page is the topmost one; a key it does not use is left to other handlers.
namespace SessionKeys {

enum class Action {
    notHandled,
    close,         // Escape: onClose, then the page closes
    swipeKnow,     // the test card swipes right
    swipeDontKnow, // the test card swipes left
    flip,          // the test card turns
    nextCard,      // study: the next card, the first after the last (→, or ← right to left)
    previousCard,  // study: the previous card, the last before the first
};

struct State {
    QString mode; // "Study", "Start", "Continue" or anything else
    bool isLoading = false;
    bool hasCards = false;
    bool isFinishing = false;
    bool onOptionsCard = false;
    // The cards are paged in the reading direction: the arrow toward the end goes on.
    bool rightToLeft = false;
};

// `key` is a Qt::Key.
Action actionFor(int key, const State &state);

} // namespace SessionKeys
