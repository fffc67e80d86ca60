/*
 * Tests the two stages a note's text goes through: cleaning, which normalises escapes and formula
 * marks, and splitting, which cuts the result into typed blocks. Splitting looks for the $$ marks
 * that cleaning produces, so the stages have to run in that order. The last test runs them
 * together through the call that also remembers its results.
 */
#include "features/notebooks/note_content.h"

#include <gtest/gtest.h>

namespace {

using Blocks = QList<ContentBlock>;

ContentBlock block(const char *type, const QString &content)
{
    return {QString::fromLatin1(type), content};
}

TEST(NoteContent, CleaningRewritesTheServersEscapes)
{
    const struct {
        QString raw;
        QString cleaned;
    } cases[] = {
        {QStringLiteral(R"(a \\[x^2\\] b)"), QStringLiteral("a $$x^2$$ b")},
        {QStringLiteral(R"(a \[x\] b)"), QStringLiteral("a $$x$$ b")},
        {QStringLiteral("a \\[\nx\n\\] b"), QStringLiteral("a $$\nx\n$$ b")},
        {QStringLiteral(R"(then \(y\) and \\(z\\))"), QStringLiteral("then $y$ and $z$")},
        {QStringLiteral(R"(one\n two\n3)"), QStringLiteral("one\n two\n3")},
        {QStringLiteral(R"(two\\n three)"), QStringLiteral("two\n three")},
        {QStringLiteral(R"($\nabla f \neq 0$)"), QStringLiteral(R"($\nabla f \neq 0$)")},
        {QStringLiteral(R"(end\n)"), QStringLiteral("end\n")},
        {QString::fromUtf16(u"a\u200Bb\u200Ec\u202Ed\uFEFFe\u200Cf\u2063g"), QString::fromUtf16(u"abcde\u200Cfg")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteContent::preprocessContent(c.raw), c.cleaned) << c.raw.toStdString();
}

TEST(NoteContent, SplittingCutsTheBlocksOutOfTheText)
{
    const struct {
        const char *name;
        QString text;
        Blocks blocks;
    } cases[] = {
        {"plain text", QStringLiteral("just text"), {block("text", "just text")}},
        {"nothing", QString(), {}},
        {"a display formula",
         QStringLiteral("before $$ \\frac{1}{2} $$ after"),
         {block("text", "before "), block("math", "\\frac{1}{2}"), block("text", " after")}},
        {"an empty formula", QStringLiteral("$$   $$"), {block("math", "")}},
        {"a diagram and a chart",
         QStringLiteral("{chart}graph TD\n A-->B{/chart}\n\n{chartjs}{\"type\":\"bar\"}{/chartjs}"),
         {block("mermaid", "graph TD\n A-->B"), block("text", "\n\n"), block("chartjs", "{\"type\":\"bar\"}")}},
        {"an outline", QStringLiteral("{markmap}# Root\n## Kid{/markmap}"), {block("markmap", "# Root\n## Kid")}},
        {"an unclosed outline", QStringLiteral("{markmap}# Root"), {block("text", "{markmap}# Root")}},
        {"a lone pair of dollars", QStringLiteral("costs $$5"), {block("text", "costs $$5")}},
        {"a chart marker is not a chartjs marker", QStringLiteral("{chart}x{/chartjs}"), {block("text", "{chart}x{/chartjs}")}},
        {"dollars inside a diagram belong to it", QStringLiteral("{chart}A[$$x$$]{/chart}"), {block("mermaid", "A[$$x$$]")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Blocks got = NoteContent::parseContentBlocks(c.text);
        // Stops the case on a wrong count, because the loop below indexes both lists with the size
        // of one.
        ASSERT_EQ(got.size(), c.blocks.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.blocks[i].type) << i;
            EXPECT_EQ(got[i].content, c.blocks[i].content) << i;
        }
    }
}

TEST(NoteContent, CleaningThenSplittingMakesAFormulaABlockAndKeepsInlineMathInItsText)
{
    // The list is copied out of the returned pointer here, so it stays valid after that temporary
    // is gone.
    const Blocks blocks = *NoteContent::blocksOf(QStringLiteral(R"(Energy \\[E = mc^2\\] where \(m\) is mass)"));
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[1], block("math", "E = mc^2"));
    EXPECT_EQ(blocks[2], block("text", " where $m$ is mass"));
    // Both results live until the end of this statement, so equal addresses mean one shared object
    // and not memory that was freed and used again.
    EXPECT_EQ(NoteContent::blocksOf(QStringLiteral("same")).get(), NoteContent::blocksOf(QStringLiteral("same")).get())
        << "a content seen again is not cut again";
}

} // namespace
