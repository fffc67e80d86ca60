/*
 * Checks that JavaScript regular expressions behave the same when run on Qt's PCRE-based engine. A
 * pattern and its flags are translated and compiled, and the resulting QRegularExpression is used
 * for matching directly or handed to the replace and match-all helpers. The large table covers
 * where the two dialects differ; the later tests cover replacement texts, callbacks, empty matches
 * and patterns that do not compile.
 */
#include "utils/ecma_regex.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using namespace std::literals;

// One row of the match table: the subject is searched from its start and the first match, if there
// is one, is compared as a whole.
struct MatchCase
{
    std::u16string_view pattern;
    // JavaScript's flag letters; the table uses i, m and s.
    std::u16string_view flags;
    // A view with its own length, because a subject may contain a NUL. That row needs the sv
    // suffix: without it the view would be built from a plain pointer and stop at the first NUL.
    std::u16string_view subject;
    std::optional<std::u16string_view> firstMatch; // nullopt: no match
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the pattern and flags of
// a row, so it has to stay in the same namespace as the type.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << QStringView(c.pattern).toString().toStdString() << " /" << QStringView(c.flags).toString().toStdString();
}

// An empty fixture is enough: it only ties the parameter type to the suite.
class EcmaRegexMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

// Backslashes are doubled for C++, so "a\\sb" is the pattern a\sb. Some rows need a second look.
// \1 without a group is the character U+0001, but after (a) it refers back to the group. In []a]
// the class is already closed and empty, so nothing can match. [[:alpha:]] is a class of the
// characters "[:alph" followed by a plain "]", hence the match "a]". In [\d-z] the hyphen stands
// for itself, so "a-9z" gives "-9z".
const MatchCase kMatchCases[] = {
    // \s is ECMAScript's white space: Unicode spaces and line terminators, not ZWSP or NEL.
    {u"a\\sb", u"", u"a\u00A0b", u"a\u00A0b"},
    {u"a\\sb", u"", u"a\u2003b", u"a\u2003b"},
    {u"a\\sb", u"", u"a\u3000b", u"a\u3000b"},
    {u"a\\sb", u"", u"a\uFEFFb", u"a\uFEFFb"},
    {u"a\\sb", u"", u"a\u2028b", u"a\u2028b"},
    {u"a\\sb", u"", u"a\vb", u"a\vb"},
    {u"a\\sb", u"", u"a\u200Bb", std::nullopt},
    {u"a\\sb", u"", u"a\u0085b", std::nullopt},
    {u"a\\Sb", u"", u"a\u00A0b", std::nullopt},
    {u"a\\Sb", u"", u"a\u200Bb", u"a\u200Bb"},
    {u"a[^\\s]b", u"", u"a\u2003b", std::nullopt},
    {u"a[^\\S\\n]b", u"", u"a\u2003b", u"a\u2003b"},
    {u"a[^\\S\\n]b", u"", u"a\nb", std::nullopt},
    {u"[\\s\\S]+", u"", u"x\ny", u"x\ny"},
    {u"\\s+", u"", u"\U0001F600", std::nullopt},
    // $ is the very end only, unless multi-line; never before a final line feed.
    {u"abc$", u"", u"abc\n", std::nullopt},
    {u"abc$", u"", u"abc", u"abc"},
    {u"^b$", u"", u"a\nb\nc", std::nullopt},
    {u"^b$", u"m", u"a\nb\nc", u"b"},
    {u"^b$", u"m", u"a\rb\u2028c", u"b"},
    {u"^b$", u"m", u"a\u2029b\rc", u"b"},
    {u"^\\d+", u"m", u"x\n12", u"12"},
    // \w, \d and \b are ASCII.
    {u"\\w+", u"", u"\u00E9t\u00E9", u"t"},
    {u"\\d+", u"", u"\u0663\u0664 42", u"42"},
    {u"\\bcaf\\b", u"", u"caf\u00E9", u"caf"},
    {u"\\W", u"", u"ab\u00E9", u"\u00E9"},
    // . stops at every line terminator unless dot-all.
    {u"a.b", u"", u"a\rb", std::nullopt},
    {u"a.b", u"", u"a\u2028b", std::nullopt},
    {u"a.b", u"", u"a\nb", std::nullopt},
    {u"a.b", u"s", u"a\nb", u"a\nb"},
    {u"a.b", u"", u"a\u00E9b", u"a\u00E9b"},
    // Escapes with ECMAScript's meanings.
    {u"\\u00e9+", u"", u"caf\u00E9\u00E9", u"\u00E9\u00E9"},
    {u"\\uD83D\\uDE00", u"", u"x\U0001F600", u"\U0001F600"},
    {u"[\\u0600-\\u06FF]+", u"", u"hi \u0633\u0644\u0627\u0645", u"\u0633\u0644\u0627\u0645"},
    {u"\\x41", u"", u"zA", u"A"},
    {u"\\v", u"", u"\n\v", u"\v"},
    {u"\\0", u"", u"a\0b"sv, u"\0"sv},
    {u"\\cJ", u"", u"a\nb", u"\n"},
    {u"\\a\\e", u"", u"xae", u"ae"},
    {u"\\1", u"", u"a\u0001", u"\u0001"},
    {u"(a)\\1", u"", u"xaa", u"aa"},
    {u"(?<q>['\"]).*?\\k<q>", u"", u"say 'hi'", u"'hi'"},
    // Classes: [^] is any character, [] none, ] first closes, [ and - are plain characters.
    {u"a[^]b", u"", u"a\nb", u"a\nb"},
    {u"a[]b", u"", u"ab", std::nullopt},
    {u"[]a]", u"", u"a]", std::nullopt},
    {u"[[:alpha:]]", u"", u"a]", u"a]"},
    {u"[\\d-z]+", u"", u"a-9z", u"-9z"},
    {u"[a\\-z]+", u"", u"bz-a", u"z-a"},
    {u"[\\b]", u"", u"a\bb", u"\b"},
    {u"[.$^]+", u"", u"a.$^", u".$^"},
    // Flags.
    {u"abc", u"i", u"xABC", u"ABC"},
    {u"<(b|strong)\\b[^>]*>", u"i", u"<STRONG class=x>", u"<STRONG class=x>"},
    {u"(?<=\\S)\\n-{3,}", u"", u"a\n---", u"\n---"},
    {u"(?<=\\S)\\n-{3,}", u"", u" \n---", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, EcmaRegexMatchTest, ::testing::ValuesIn(kMatchCases));

// Compiles and searches one row. A translation that the engine rejects stops the row early and
// prints the translated pattern, so a syntax error is not mistaken for a missing match.
TEST_P(EcmaRegexMatchTest, MatchesAsJavaScriptDoes)
{
    const MatchCase &c = GetParam();
    QRegularExpression re = EcmaRegex::compile(QStringView(c.pattern), QStringView(c.flags));
    ASSERT_TRUE(re.isValid()) << re.errorString().toStdString() << " in "
                              << EcmaRegex::toPcre(QStringView(c.pattern), QStringView(c.flags)).toStdString();
    // The subject is turned into a QString by length, which keeps an embedded NUL.
    QRegularExpressionMatch m = re.match(QStringView(c.subject).toString());
    if (c.firstMatch) {
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(0), QStringView(*c.firstMatch).toString());
    } else {
        // An unwanted match is printed, since its text usually tells which part of the pattern was
        // too generous.
        EXPECT_FALSE(m.hasMatch()) << "matched " << m.captured(0).toStdString();
    }
}

// Replacement texts follow JavaScript: $& is the match, $` and $' the text before and after it, $$
// a dollar sign, and $<n> a named group.
TEST(EcmaRegexReplaceTest, ReplacementTextsReadLikeJavaScript)
{
    struct Case
    {
        const char16_t *pattern;
        const char16_t *subject;
        const char16_t *replacement;
        // With ten groups "$10$1" reads as group ten, then group one: "ja". With one group "$2$0$"
        // names nothing and stays as written. A group that took no part gives an empty text. x* on
        // "abc" matches emptily at 0, 1, 2 and 3, which gives "-a-b-c-". The end anchor matches
        // once in "a\n", after the line feed.
        const char16_t *expected;
    } cases[] = {
        {u"(\\w+)@(\\w+)", u"me@home, you@work", u"$2:$1", u"home:me, work:you"},
        {u"o", u"foo", u"[$&]", u"f[o][o]"},
        {u"b", u"abc", u"$`|$'", u"aa|cc"},
        {u"\\d", u"a1", u"$$", u"a$"},
        {u"(x)?y", u"y", u"[$1]", u"[]"},
        {u"(?<n>\\d+)", u"a12", u"<$<n>>", u"a<12>"},
        {u"(a)", u"a", u"$2$0$", u"$2$0$"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", u"abcdefghij", u"$10$1", u"ja"},
        {u"x*", u"abc", u"-", u"-a-b-c-"},
        {u"a*?", u"aaa", u"-", u"-a-a-a-"},
        {u"$", u"a\n", u"!", u"a\n!"},
    };
    for (const Case &c : cases) {
        QRegularExpression re = EcmaRegex::compile(QStringView(c.pattern));
        EXPECT_EQ(EcmaRegex::replaceAll(QString::fromUtf16(c.subject), re, QStringView(c.replacement)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(EcmaRegexReplaceTest, FirstOnlyAndCallbacks)
{
    QRegularExpression re = EcmaRegex::compile(u"(\\d+)");
    EXPECT_EQ(EcmaRegex::replaceFirst(QStringLiteral("1 22 333"), re, u"#"), QStringLiteral("# 22 333"));
    // The callback gets the whole match and returns the text to put in its place; it is used as it
    // stands, without a template.
    auto doubled = [](const QRegularExpressionMatch &m) { return QString::number(m.captured(1).toInt() * 2); };
    EXPECT_EQ(EcmaRegex::replaceAll(QStringLiteral("1 22 333"), re, doubled), QStringLiteral("2 44 666"));
    EXPECT_EQ(EcmaRegex::replaceFirst(QStringLiteral("x 5"), re, doubled), QStringLiteral("x 10"));
    // Without a match the text comes back unchanged and the callback is not needed.
    EXPECT_EQ(EcmaRegex::replaceAll(QStringLiteral("none"), re, doubled), QStringLiteral("none"));
}

TEST(EcmaRegexReplaceTest, MatchAllStepsOverEmptyMatchesAndSeesTextBeforeTheOffset)
{
    // The search must keep the earlier text in view when it goes on from an offset. If it looked
    // at a cut-off remainder, \b would hold before every letter and "one" would give o, n and e
    // instead of just o.
    QRegularExpression words = EcmaRegex::compile(u"\\b\\w");
    QStringList firsts;
    for (const auto &m : EcmaRegex::matchAll(QStringLiteral("one two  three"), words))
        firsts << m.captured(0);
    EXPECT_EQ(firsts, QStringList({QStringLiteral("o"), QStringLiteral("t"), QStringLiteral("t")}));

    QRegularExpression empty = EcmaRegex::compile(u"(?:)");
    // The empty pattern matches at 0, at 1 and at the end, 3. The emoji is a surrogate pair, and
    // stepping over it as a whole avoids a fourth match between its halves.
    EXPECT_EQ(EcmaRegex::matchAll(QString::fromUtf16(u"a\U0001F600"), empty).size(), 3);
}

TEST(EcmaRegexCompileTest, InvalidPatternsMatchNothingAndAreLogged)
{
    // The capture has to exist before the compile call, because that is where the message is
    // logged.
    DiagCapture log;
    QRegularExpression re = EcmaRegex::compile(u"(a");
    EXPECT_FALSE(re.isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("[Regex] invalid pattern (a")));
    // An invalid expression is harmless to the helpers: replacing returns the input and matching
    // all gives an empty list.
    EXPECT_EQ(EcmaRegex::replaceAll(QStringLiteral("aaa"), re, u"b"), QStringLiteral("aaa"));
    EXPECT_TRUE(EcmaRegex::matchAll(QStringLiteral("aaa"), re).isEmpty());
}

} // namespace
