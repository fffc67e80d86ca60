#include "features/notebooks/ui/chart_block.h"

namespace ChartBlock {

QWidget *make(const QString &, bool, const QString &, QWidget *)
{
    return nullptr;
}

} // namespace ChartBlock
