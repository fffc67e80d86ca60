/*
 * Steps one item either way from the current index without wrapping: in a queue of three, index 2
 * has no next.
 */
#include "features/cloud_files/queue_player.h"

std::optional<int> QueuePlayer::nextIndex() const
{
    const std::optional<int> at = currentIndex();
    if (!at || *at + 1 >= count())
        return std::nullopt;
    return *at + 1;
}

std::optional<int> QueuePlayer::previousIndex() const
{
    const std::optional<int> at = currentIndex();
    if (!at || *at <= 0)
        return std::nullopt;
    return *at - 1;
}
