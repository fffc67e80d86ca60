#include "utils/file_type_util.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(FileTypeUtil, SanitizedSegmentsCannotNameAnotherFolder)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("a\\b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line_break_tab")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("Übung – 数学.pdf"), QStringLiteral("Übung – 数学.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileTypeUtil::sanitizeSegment(c.in), c.out) << c.in.toStdString();
}
