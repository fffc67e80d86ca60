/*
 * Checks how left-to-right runs (Latin words, formulas, numbers) inside right-to-left text are
 * wrapped in Unicode isolates so that each displays as one unit. One test compares whole results
 * in a readable notation, the other checks the index map that leads from each source character to
 * its place in the longer result.
 */
#include "utils/bidi_runs.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The text with each isolate written as "[" … "]" and no-break spaces as "_".
QString marked(const QString &text)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes one; both are invisible, so without
    // this swap a failed comparison would print two texts that look alike.
    QString out = BidiRuns::isolated(text);
    out.replace(QChar(0x2066), u'[');
    out.replace(QChar(0x2069), u']');
    out.replace(QChar(0x00A0), u'_');
    return out;
}

} // namespace

// Inside formulas and grouped numbers the spaces become no-break ones, as in "1:50 000" to
// "[1:50_000]", while a phrase of words keeps ordinary spaces and can still wrap. In the last row
// the text already has isolates and comes back untouched, plain spaces included.
TEST(BidiRunsTest, LeftToRightRunsInsideRightToLeftTextBecomeOneUnit)
{
    const struct {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"a formula with units", "قانون دوم: 1 N = 1 kg·m/s² است", "قانون دوم: [1_N_=_1_kg·m/s²] است"},
        {"a scale", "مقیاس 1:50 000 است", "مقیاس [1:50_000] است"},
        {"a short formula", "وزن W = mg است", "وزن [W_=_mg] است"},
        {"a phrase of words wraps", "کتاب The Origin of Species است", "کتاب [The Origin of Species] است"},
        {"brackets and end punctuation stay outside", "(W = mg). بعدی", "([W_=_mg]). بعدی"},
        {"a percent goes with its number", "پیشرفت 60% است", "پیشرفت [60%] است"},
        {"a sign before a number goes with it", "دما -5 درجه", "دما [-5] درجه"},
        {"the Arabic comma ends a run", "W = mg، F = ma", "[W_=_mg]، [F_=_ma]"},
        {"Persian digits are numbers too", "مقیاس ۱:۵۰ ۰۰۰", "مقیاس [۱:۵۰_۰۰۰]"},
        {"a line break ends a run", "a b\u2028c d", "[a b]\u2028[c d]"},
        {"text without Latin letters or digits", "سلام دنیا", "سلام دنیا"},
        {"text that already has isolates", "سلام \u2066W = mg\u2069", "سلام [W = mg]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(marked(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.name;
}

// Each character of the text is found where `positions` says, so highlights can follow it.
TEST(BidiRunsTest, PositionsFollowEachCharacterIntoTheIsolatedText)
{
    for (const char *raw : {"وزن W = mg است", "W = mg، F = ma", "سلام دنیا", "abc", "مقیاس 1:50 000", ""}) {
        const QString text = QString::fromUtf8(raw);
        QList<int> at;
        const QString out = BidiRuns::isolated(text, &at);
        // The map has one entry more than the text has characters. The extra one is the length of
        // the result, so a range that ends at the end of the text can be mapped too; for the empty
        // text it is the only entry.
        ASSERT_EQ(at.size(), text.size() + 1) << raw;
        EXPECT_EQ(at.last(), out.size()) << raw;
        for (int i = 0; i < text.size(); ++i) {
            const QChar shown = out.at(at[i]);
            // Only a plain space may change, into its no-break form; other characters must arrive
            // as they were.
            EXPECT_TRUE(shown == text.at(i) || (text.at(i) == u' ' && shown == QChar(0x00A0))) << raw << " at " << i;
        }
    }
}
