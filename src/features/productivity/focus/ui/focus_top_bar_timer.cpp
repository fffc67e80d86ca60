#include "features/productivity/focus/ui/focus_top_bar_timer.h"

#include "features/productivity/focus/focus_provider.h"
#include "utils/app_state.h"

FocusTopBarTimer::FocusTopBarTimer(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The chip follows the focus state, which it makes in the home screen's first frame.
    AppState::get<FocusProvider>();
}
