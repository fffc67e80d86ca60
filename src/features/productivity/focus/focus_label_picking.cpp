/*
 * Holds one process-wide picker function, which pick awaits on the caller's behalf; until set has
 * stored one, pick ends at once with none.
 */
#include "features/productivity/focus/focus_label_picking.h"

namespace {

FocusLabelPicking::Picker &picker()
{
    // Built on first use, so set works however early it runs.
    static FocusLabelPicking::Picker p;
    return p;
}

} // namespace

namespace FocusLabelPicking {

void set(Picker p)
{
    picker() = std::move(p);
}

bool available()
{
    return bool(picker());
}

QCoro::Task<std::optional<FocusLabelChoice>> pick(QWidget *context, std::optional<QString> selectedId)
{
    // A copy: the task outlives a later set.
    const Picker p = picker();
    if (!p)
        co_return std::nullopt;
    co_return co_await p(context, std::move(selectedId));
}

} // namespace FocusLabelPicking
