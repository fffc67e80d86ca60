/*
 * Checks the wording of byte counts, with the cases gathered around the points where rounding or
 * the unit changes.
 */
#include "utils/byte_size_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteSizeText, EverySizeReadsInTheUnitItsMagnitudeCalls)
{
    // Kilobytes round to whole numbers and larger units to one decimal: 1535 / 1024 is just under
    // 1.5 and gives "1 KB", 1536 / 1024 is exactly 1.5 and gives "2 KB".
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 B"},
        {409, "409 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},
        {145408, "142 KB"},
        // Just under a megabyte would round to "1024 KB": it reads as the megabyte it is.
        {1048575, "1.0 MB"},
        {1048576, "1.0 MB"},
        {2202010, "2.1 MB"},
        {734003200, "700.0 MB"},
        {1073741823, "1.0 GB"},
        {1073741824, "1.0 GB"},
        {qint64(5) * 1073741824 / 2, "2.5 GB"},
        {qint64(2048) * 1073741824, "2048.0 GB"},
        {-5, "-5 B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ByteSizeText::of(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

} // namespace
