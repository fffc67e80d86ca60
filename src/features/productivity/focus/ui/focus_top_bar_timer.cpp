#include "features/productivity/focus/ui/focus_top_bar_timer.h"

FocusTopBarTimer::FocusTopBarTimer(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
