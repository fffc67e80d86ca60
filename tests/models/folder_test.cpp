/*
 * Checks how a folder is read from a server item, written back to JSON and copied with changes,
 * and how its colours become text. Items go in as JSON literals, and the results are compared
 * field by field, including the fallbacks for missing or unreadable values.
 */
#include "models/folder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject json(const char *text)
{
    // Text that does not parse yields an empty object, so a typo in a literal shows up as a folder
    // with default values.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(Folder, ReadsAServerItemByItsRules)
{
    struct Case {
        const char *item;
        const char *ugid;
        const char *name;
        const char *colorText;
        QRgb color;
        qint64 count;
        bool hasTime;
    };
    // Numbers and strings are both accepted for the id and the count. An unreadable colour keeps
    // its text but is drawn in the default: "#zzzzzz" and the short "#fff" both give 0xFF6366F1.
    // Eight digits start with the alpha, even without the #.
    const Case cases[] = {
        {R"({"folder_ugid":"f1","folder_name":"Maths","folder_color":"#ec4899","boxes_count":"3","time_created":"2026-01-02T10:00:00.000Z"})",
         "f1", "Maths", "#ec4899", 0xFFEC4899, 3, true},
        {R"({"folder_ugid":7,"folder_name":"Seven","boxes_count":2})", "7", "Seven", "#6366f1", 0xFF6366F1, 2, false},
        {R"({"folder_ugid":"f2","folder_color":"#zzzzzz","boxes_count":"many","time_created":"yesterday"})", "f2", "", "#zzzzzz",
         0xFF6366F1, 0, false},
        {R"({"folder_ugid":"f3","folder_color":"80ff0000"})", "f3", "", "80ff0000", 0x80FF0000, 0, false},
        {R"({"folder_ugid":"f4","folder_color":"#fff"})", "f4", "", "#fff", 0xFF6366F1, 0, false},
        {R"({})", "", "", "#6366f1", 0xFF6366F1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const Folder f = Folder::fromJson(json(c.item));
        EXPECT_EQ(f.folderUgid, QString::fromUtf8(c.ugid));
        EXPECT_EQ(f.folderName, QString::fromUtf8(c.name));
        EXPECT_EQ(f.folderColor, QString::fromUtf8(c.colorText));
        // rgba() keeps the alpha, which the 0x80FF0000 row needs.
        EXPECT_EQ(f.color().rgba(), c.color);
        EXPECT_EQ(f.boxesCount, c.count);
        EXPECT_EQ(f.timeCreated.has_value(), c.hasTime);
    }
}

TEST(Folder, KeepsItsIdentityThroughJsonAndCopies)
{
    const Folder f = Folder::fromJson(json(
        R"({"folder_ugid":"f1","folder_name":"Maths","folder_color":"#ec4899","boxes_count":4,"time_created":"2026-01-02T10:00:00.000Z"})"));
    EXPECT_EQ(Folder::fromJson(f.toJson()), f);
    // The colour comes first and the name second; both are strings, so swapping them would still
    // compile.
    const Folder renamed = f.copyWith(QStringLiteral("#22c55e"), QStringLiteral("Algebra"));
    EXPECT_EQ(renamed.folderUgid, f.folderUgid);
    EXPECT_EQ(renamed.boxesCount, 4);
    EXPECT_EQ(renamed.timeCreated, f.timeCreated);
    EXPECT_EQ(renamed.folderName, QStringLiteral("Algebra"));
    EXPECT_EQ(renamed.color(), QColor(0x22, 0xC5, 0x5E));
    // The key must be present with a null value; a missing key would be undefined, not null.
    EXPECT_TRUE(Folder().toJson().value(QStringLiteral("time_created")).isNull());
}

TEST(FolderColors, WritesOpaqueColoursAsSixLowerCaseDigits)
{
    EXPECT_EQ(FolderColors::colorToHex(QColor(0x06, 0xB6, 0xD4)), QStringLiteral("#06b6d4"));
    EXPECT_EQ(FolderColors::colorToHex(QColor(0, 0, 0)), QStringLiteral("#000000"));
    // The alpha is not part of the text.
    EXPECT_EQ(FolderColors::colorToHex(QColor(0x8B, 0x5C, 0xF6, 0x40)), QStringLiteral("#8b5cf6"));
    QStringList texts;
    for (const QColor &c : FolderColors::palette())
        texts << FolderColors::colorToHex(c);
    // The order counts too.
    EXPECT_EQ(texts, (QStringList{"#6366f1", "#8b5cf6", "#ec4899", "#ef4444", "#f97316", "#eab308", "#22c55e", "#14b8a6",
                                  "#06b6d4", "#3b82f6"}));
}

} // namespace
