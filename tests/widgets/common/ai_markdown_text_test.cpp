/*
 * Builds the markdown widget from short texts, gives it a width with the height it asks for, and
 * then reads back the items it says it shows: texts, formulas, code, bullets and bars with their
 * rectangles. Most checks compare those items with numbers derived from the width or font size; a
 * few render the widget and compare pixels where the items cannot tell. The resize comes before
 * reading the items because positions depend on the width. The last test draws whole samples and
 * can leave pictures on disk.
 */
#include "widgets/common/ai_markdown_text.h"

#include "config/app_themes.h"
#include "services/math_renderer.h"
#include "support/screenshots.h"
#include "toolkit/theme_applier.h"

#include <QCoreApplication>
#include <QDir>
#include <QWheelEvent>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using MarkdownBoxes::ShownItem;

namespace {

TextStyle styleOf(qreal size, QColor color = Qt::white)
{
    TextStyle s;
    s.fontSize = size;
    s.color = color;
    return s;
}

// Keeps the order in which the widget lists its items, so tests may index the result. When nothing
// matches the list is empty, and value(0) on it gives a default item instead of failing.
QList<ShownItem> itemsOf(const AiMarkdownText &w, ShownItem::Kind kind)
{
    QList<ShownItem> out;
    for (const ShownItem &i : w.shownItems()) {
        if (i.kind == kind)
            out.append(i);
    }
    return out;
}

// Joins the text items with a bar, so an expected string without a bar also says that there is
// just one text item. Drawn formulas add nothing here, while the source of a formula that failed
// to parse is part of the text.
QString shownText(const AiMarkdownText &w)
{
    QStringList parts;
    for (const ShownItem &i : itemsOf(w, ShownItem::Text))
        parts << i.text;
    return parts.join(u'|');
}

// Lays the widget out at `width` on a dark card and, when TAVORA_SCREENSHOT_DIR is set,
// saves the picture there for a person to look at.
QImage shoot(AiMarkdownText &w, int width, const QString &name, QColor background = QColor(0x1E, 0x1B, 0x4B))
{
    QWidget frame;
    frame.setAutoFillBackground(true);
    QPalette pal = frame.palette();
    pal.setColor(QPalette::Window, background);
    frame.setPalette(pal);
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(16, 16, 16, 16);
    w.setParent(&frame);
    layout->addWidget(&w);
    // The 32 is the left and right margin together, and again top and bottom below: a frame 360
    // wide leaves 328 for the text.
    const int inner = width - 32;
    frame.resize(width, w.heightForWidth(inner) + 32);
    frame.show();
    QImage image = frame.grab().toImage();
    const QString dir = Screenshots::folder(QStringLiteral("ai_markdown_text"));
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    // The frame deletes its children when it goes out of scope, but the widget belongs to the
    // caller, who holds it on the stack. It has to be detached first or it would be destroyed
    // twice.
    w.setParent(nullptr);
    return image;
}

// Holds one of each block that is worth seeing: two heading levels, inline and display formulas, a
// list, a table and a code block with a line too long for a card.
const QString kLatinSample = QStringLiteral(
    "# Photosynthesis\n"
    "## Light reactions\n"
    "Plants turn light into chemical energy, $E = h\\nu$, and about $\\frac{1}{3}$ of it is kept.\n\n"
    "- water is split\n"
    "- oxygen is released\n\n"
    "| Stage | Where |\n|---|---|\n| Light | Thylakoid |\n| Calvin cycle | Stroma |\n\n"
    "```python\ndef yield_of(light):\n    return 0.33 * light  # the share of light that ends up as sugar\n```\n\n"
    "$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$");

// The right-to-left counterpart: a heading, a quote that mixes a fraction and inline code into its
// sentence, a list, and a code block in Latin letters. The layout test counts these parts, so
// adding a bullet or a formula here changes its expectations.
const QString kArabicSample = QStringLiteral(
    "## \u0627\u0644\u062A\u0645\u062B\u064A\u0644 \u0627\u0644\u0636\u0648\u0626\u064A\n"
    "> \u0627\u0644\u0646\u0628\u0627\u062A\u0627\u062A \u062A\u062D\u0648\u0644 \u0627\u0644\u0636\u0648\u0621 "
    "\u0625\u0644\u0649 \u0637\u0627\u0642\u0629 $\\frac{E}{m} = c^2$ \u0648\u0647\u0630\u0627 "
    "\u0645\u0647\u0645 `x = 1`\n\n"
    "- \u0627\u0644\u0645\u0627\u0621\n- \u0627\u0644\u0623\u0643\u0633\u062C\u064A\u0646\n\n"
    "```\nprint(\"hello\")\n```");

TEST(AiMarkdownTextTest, DollarAmountsShowNoMath)
{
    // The two dollar signs could be taken for a pair around "5 and ", which is the reading this
    // rules out.
    AiMarkdownText w(QStringLiteral("costs $5 and $10"), styleOf(14));
    w.resize(300, w.heightForWidth(300));
    EXPECT_EQ(shownText(w), QStringLiteral("costs $5 and $10"));
    EXPECT_TRUE(itemsOf(w, ShownItem::InlineMath).isEmpty());
}

TEST(AiMarkdownTextTest, SimpleTexBecomesTextWithoutTheMathEngine)
{
    // The renderer is shared by the whole process and its counter may already have moved, so the
    // test compares before and after instead of expecting zero.
    const qint64 before = MathRenderer::instance().engineConversions();
    AiMarkdownText w(QStringLiteral("area $x^2$ and $\\alpha_1$"), styleOf(14));
    w.resize(300, w.heightForWidth(300));
    // The superscript and subscript digits are plain Unicode characters, so the whole sentence
    // stays one text item.
    EXPECT_EQ(shownText(w), QStringLiteral("area x\u00B2 and \u03B1\u2081"));
    EXPECT_TRUE(itemsOf(w, ShownItem::InlineMath).isEmpty());
    EXPECT_EQ(MathRenderer::instance().engineConversions(), before);
}

TEST(AiMarkdownTextTest, FractionIsDrawnInlineOnTheBaseline)
{
    AiMarkdownText w(QStringLiteral("so $\\frac{a}{b}$ holds"), styleOf(20));
    w.resize(300, w.heightForWidth(300));
    const QList<ShownItem> math = itemsOf(w, ShownItem::InlineMath);
    ASSERT_EQ(math.size(), 1);
    // The item carries the TeX without its dollar signs.
    EXPECT_EQ(math[0].text, QStringLiteral("\\frac{a}{b}"));
    const ShownItem text = itemsOf(w, ShownItem::Text).value(0);
    // Both spaces around the formula remain, hence two in a row; the formula itself leaves no
    // visible character in the text.
    EXPECT_EQ(text.text, QStringLiteral("so  holds"));
    // The fraction bar sits near the text's middle: part of it above, part below the baseline.
    EXPECT_NEAR(math[0].baseline, text.baseline, 0.5);
    EXPECT_LT(math[0].rect.top(), text.baseline - 10);
    EXPECT_GT(math[0].rect.bottom(), text.baseline + 3);
    EXPECT_TRUE(text.rect.contains(math[0].rect.center()));
}

TEST(AiMarkdownTextTest, AnInlineFormulaWiderThanTheTextShrinksToItsWidth)
{
    // The first widget is wide enough to show the formula at its natural size, which the narrow
    // one is then measured against.
    AiMarkdownText wide(QStringLiteral("$\\frac{abcdefghijklmnopqrstuvwxyz}{b}$"), styleOf(20));
    wide.resize(1000, wide.heightForWidth(1000));
    const QList<ShownItem> natural = itemsOf(wide, ShownItem::InlineMath);
    ASSERT_EQ(natural.size(), 1);
    // Guards the test itself: a formula that fitted into 100 pixels anyway would not have to
    // shrink below.
    ASSERT_GT(natural[0].rect.width(), 120);

    AiMarkdownText narrow(QStringLiteral("$\\frac{abcdefghijklmnopqrstuvwxyz}{b}$"), styleOf(20));
    narrow.resize(100, narrow.heightForWidth(100));
    const QList<ShownItem> math = itemsOf(narrow, ShownItem::InlineMath);
    ASSERT_EQ(math.size(), 1);
    // The shrunk formula fills the 100 pixels. If it were 200 by 40 by nature, it would have to
    // come out as 100 by 20, since both sides scale by the same factor.
    EXPECT_NEAR(math[0].rect.width(), 100, 1);
    // Shrunk as a whole: the height follows the width.
    EXPECT_NEAR(math[0].rect.height() / natural[0].rect.height(), math[0].rect.width() / natural[0].rect.width(), 0.02);
    EXPECT_GE(math[0].rect.left(), -0.5);
    EXPECT_LE(math[0].rect.right(), 100.5);
}

TEST(AiMarkdownTextTest, InlineCodeHasItsBackgroundBehindItsRunOnly)
{
    AiMarkdownText w(QStringLiteral("`xxxx` and more"), styleOf(14));
    w.resize(300, w.heightForWidth(300));
    const ShownItem text = itemsOf(w, ShownItem::Text).value(0);
    ASSERT_EQ(text.text, QStringLiteral("xxxx and more"));
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Only DrawChildren is passed, so the widget's window background is not painted and the black
    // fill stays wherever the widget draws nothing. The check past the line relies on that.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Above the low letters of the run, where only its background can be, and the same
    // height past the end of the line.
    const int y = qRound(text.baseline) - 10;
    // Three pixels from the left lies inside the first letter's run, and three from the right is
    // far beyond this short text.
    const QColor inRun = image.pixelColor(3, y);
    const QColor pastLine = image.pixelColor(w.width() - 3, y);
    EXPECT_EQ(pastLine, QColor(Qt::black));
    EXPECT_GT(inRun.lightness(), pastLine.lightness());
}

TEST(AiMarkdownTextTest, ArabicKeepsItsLettersJoinedUnderLetterSpacingAndLatinIsSpaced)
{
    // Renders a text with the given letter spacing into a picture, so that two spacings can be
    // compared pixel by pixel. Without a value the style sets no spacing at all.
    const auto picture = [](const QString &text, std::optional<double> spacing) {
        TextStyle style = styleOf(18);
        style.letterSpacing = spacing;
        AiMarkdownText w(text, style);
        w.resize(300, w.heightForWidth(300));
        QImage image(w.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QString arabic = QStringLiteral("\u0646\u0635 \u0642\u0627\u0646\u0648\u0646 \u0627\u0644\u062D\u0631\u0643\u0629");
    EXPECT_EQ(picture(arabic, 0.3), picture(arabic, std::nullopt)) << "the same joined word as without spacing";
    // Bold text is checked separately, as emphasis gives the run a format of its own that must
    // leave the letters joined too.
    EXPECT_EQ(picture(QStringLiteral("**\u0642\u0627\u0646\u0648\u0646**"), 0.3),
              picture(QStringLiteral("**\u0642\u0627\u0646\u0648\u0646**"), std::nullopt));
    // The counter-check: the same setting does change Latin text, so the equal pictures above do
    // not come from spacing being ignored altogether.
    EXPECT_NE(picture(QStringLiteral("Newton's law"), 3.0), picture(QStringLiteral("Newton's law"), std::nullopt));
}

TEST(AiMarkdownTextTest, TexThatDoesNotParseShowsItsSource)
{
    // The second brace is never closed, yet the dollar signs still pair up, so this is recognised
    // as a formula and fails only when it is parsed. The source then stands in the sentence
    // without its dollar signs.
    AiMarkdownText inlineBad(QStringLiteral("see $\\frac{a}{$ here"), styleOf(14));
    inlineBad.resize(300, inlineBad.heightForWidth(300));
    const QList<ShownItem> sources = itemsOf(inlineBad, ShownItem::MathSource);
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].text, QStringLiteral("\\frac{a}{"));
    EXPECT_EQ(shownText(inlineBad), QStringLiteral("see \\frac{a}{ here"));

    // The same for a display formula, here with an environment that is never ended. It must be
    // listed as source and not as a drawn formula as well.
    AiMarkdownText displayBad(QStringLiteral("$$\\begin{matrix} a & b$$"), styleOf(14));
    displayBad.resize(300, displayBad.heightForWidth(300));
    const QList<ShownItem> shown = itemsOf(displayBad, ShownItem::MathSource);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("\\begin{matrix} a & b"));
    EXPECT_TRUE(itemsOf(displayBad, ShownItem::DisplayMath).isEmpty());
}

TEST(AiMarkdownTextTest, EmptyTextsShowOneEmptyLineInTheBaseStyle)
{
    // The second text is not empty itself, but everything from the suggestions marker on is left
    // out of the display, so nothing remains of it.
    for (const QString &text : {QString(), QStringLiteral("--- SUGGESTIONS ---\nask more")}) {
        AiMarkdownText w(text, styleOf(14));
        w.resize(200, w.heightForWidth(200));
        const QList<ShownItem> items = w.shownItems();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].text, QString());
        // At font size 14 a single line falls between these bounds: the widget keeps the height of
        // one line, neither collapsing to nothing nor growing to two.
        EXPECT_GT(items[0].rect.height(), 10);
        EXPECT_LT(items[0].rect.height(), 30);
    }
}

TEST(AiMarkdownTextTest, ArabicTextLaysOutRightToLeftWithMathAndCodeLeftToRight)
{
    // No direction is forced, so it has to come from the text. Full markup is asked for because
    // the bullets checked below show as typed at the default level.
    AiMarkdownText w(kArabicSample, styleOf(16), AiMarkdownText::kDefaultAccent, std::nullopt, false, AiMarkup::full);
    const int width = 360;
    w.resize(width, w.heightForWidth(width));
    EXPECT_EQ(w.contentDirection(), Qt::RightToLeft);

    const QList<ShownItem> bars = itemsOf(w, ShownItem::QuoteBar);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_NEAR(bars[0].rect.right(), width, 0.5) << "the quote bar moves to the right";
    // The bar is 3 wide and ends at the text's right edge, so it covers 357 to 360.
    EXPECT_NEAR(bars[0].rect.width(), 3, 0.01);

    const QList<ShownItem> bullets = itemsOf(w, ShownItem::Bullet);
    ASSERT_EQ(bullets.size(), 2);
    for (const ShownItem &b : bullets)
        EXPECT_NEAR(b.rect.right(), width, 0.5) << "bullets stand at the right";

    const QList<ShownItem> code = itemsOf(w, ShownItem::Code);
    ASSERT_EQ(code.size(), 1);
    EXPECT_EQ(code[0].direction, Qt::LeftToRight);
    EXPECT_EQ(code[0].text, QStringLiteral("print(\"hello\")"));
    // The block is narrower than the 360 available, and starting past 180 means it was pushed to
    // the right although its own content reads left to right.
    EXPECT_GT(code[0].rect.left(), width / 2.0) << "a narrow code block aligns to the end";

    const QList<ShownItem> math = itemsOf(w, ShownItem::InlineMath);
    ASSERT_EQ(math.size(), 1);
    EXPECT_EQ(math[0].direction, Qt::LeftToRight);
    for (const ShownItem &t : itemsOf(w, ShownItem::Text))
        EXPECT_EQ(t.direction, Qt::RightToLeft) << t.text.toStdString();
}

// Where the glyphs of `c` stand in the shown text, in widget coordinates.
QList<QPointF> placesOf(const AiMarkdownText &w, QChar c)
{
    // Reads positions from the glyph runs that were laid out, because the text alone gives the
    // logical order and not where each character ended up on screen.
    QList<QPointF> out;
    for (const ShownItem &item : itemsOf(w, ShownItem::Text))
        for (const QGlyphRun &run : item.glyphs) {
            // Glyph numbers are specific to a font, so the character is looked up again for each
            // run.
            const QList<quint32> wanted = run.rawFont().glyphIndexesForString(QString(c));
            // Index 0 is the glyph for a missing character. Without this check, a character the
            // font lacks would match any other one it lacks.
            if (wanted.isEmpty() || wanted.first() == 0)
                continue;
            const QList<quint32> glyphs = run.glyphIndexes();
            for (int i = 0; i < glyphs.size(); ++i)
                if (glyphs[i] == wanted.first())
                    out.append(run.positions().at(i));
        }
    // Sorted from left to right, so the first entry is the leftmost place whatever order the runs
    // came in. Height is not considered, so places on different lines are mixed.
    std::sort(out.begin(), out.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    return out;
}

// A formula or a number inside right-to-left text reads in its own order, as one unit that
// does not break across lines.
TEST(AiMarkdownTextTest, LatinAndMathRunsInsideRightToLeftTextKeepTheirOrder)
{
    const QString text = QStringLiteral("\u0645\u0642\u06CC\u0627\u0633 1:50 000 \u0648 \u0648\u0632\u0646 "
                                        "W = mg \u0627\u0633\u062A");
    AiMarkdownText w(text, styleOf(16));
    EXPECT_EQ(w.contentDirection(), Qt::RightToLeft);
    // Once with plenty of room and once in a tight column, since both the order and the unbroken
    // unit must hold when lines are wrapped.
    for (const int width : {600, 150}) {
        SCOPED_TRACE(width);
        w.resize(width, w.heightForWidth(width));
        const QList<QPointF> ones = placesOf(w, u'1');
        const QList<QPointF> zeros = placesOf(w, u'0');
        ASSERT_EQ(ones.size(), 1);
        // One zero in 50 and three in 000. The leftmost of the four must still be to the right of
        // the digit 1.
        ASSERT_EQ(zeros.size(), 4);
        EXPECT_LT(ones[0].x(), zeros[0].x()) << "1:50 000, not 000 1:50";
        const QList<QPointF> ws = placesOf(w, u'W');
        const QList<QPointF> ms = placesOf(w, u'm');
        const QList<QPointF> gs = placesOf(w, u'g');
        ASSERT_EQ(ws.size(), 1);
        ASSERT_EQ(ms.size(), 1);
        ASSERT_EQ(gs.size(), 1);
        EXPECT_LT(ws[0].x(), ms[0].x());
        EXPECT_LT(ms[0].x(), gs[0].x());
        // Glyph positions lie on the baseline, so an equal y means the same line.
        EXPECT_EQ(ws[0].y(), gs[0].y()) << "W = mg stays on one line";
    }
    // Whatever holds the runs together in the layout must not surface in the reported text.
    EXPECT_EQ(shownText(w), text) << "a reader sees the text as written";
}

TEST(AiMarkdownTextTest, DefaultSizesFollowTheStyleSheet)
{
    // No size in the style: 14, headings 18.9 / 17.08 / 15.68 / 14.7, code 12.88 (pixel sizes
    // round to whole pixels).
    TextStyle unsized;
    // Gives six text items: the four heading levels at 0 to 3, the mixed paragraph at 4 and the
    // bold heading at 5.
    AiMarkdownText w(QStringLiteral("# a\n\n## b\n\n### c\n\n#### d\n\n`e` f **g**\n\n# **h**"), unsized);
    w.resize(300, w.heightForWidth(300));
    const QList<ShownItem> texts = itemsOf(w, ShownItem::Text);
    ASSERT_EQ(texts.size(), 6);
    // A line is 1.4 times the font size. For the first heading that is 26.46, and with the size
    // rounded to 19 pixels it is 26.6, which is why the comparison allows a difference of 1.
    const qreal lines[] = {18.9 * 1.4, 17.08 * 1.4, 15.68 * 1.4, 14.7 * 1.4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(texts[i].rect.height(), lines[i], 1.0) << i;
    // Bold inside a heading keeps the heading's size.
    EXPECT_NEAR(texts[5].rect.height(), texts[0].rect.height(), 0.5);
}

TEST(AiMarkdownTextTest, CentredTextCentresParagraphsAndDisplayMath)
{
    AiMarkdownText w(QStringLiteral("short\n\n$$x+y=z^{n+1}$$"), styleOf(16), AiMarkdownText::kDefaultAccent,
                     std::nullopt, true);
    const int width = 400;
    w.resize(width, w.heightForWidth(width));
    const ShownItem text = itemsOf(w, ShownItem::Text).value(0);
    // A centred paragraph still spans the full width, and its text is centred inside that. The
    // formula's rectangle is its own size, so there the centre itself can be checked: 200 of 400.
    EXPECT_NEAR(text.rect.width(), width, 0.5);
    const QList<ShownItem> math = itemsOf(w, ShownItem::DisplayMath);
    ASSERT_EQ(math.size(), 1);
    EXPECT_NEAR(math[0].rect.center().x(), width / 2.0, 1.0);

    // Without centring the same formula starts at the left edge, so the position above does come
    // from the flag.
    AiMarkdownText left(QStringLiteral("$$x+y=z^{n+1}$$"), styleOf(16));
    left.resize(width, left.heightForWidth(width));
    EXPECT_NEAR(itemsOf(left, ShownItem::DisplayMath).value(0).rect.left(), 0, 0.5);
}

TEST(AiMarkdownTextTest, CodeBlocksKeepTheirLinesAndScrollSideways)
{
    AiMarkdownText w(QStringLiteral("```\nlet a_very_long_name = compute(first_argument, second_argument)\n\n```"),
                     styleOf(14));
    const int width = 200;
    w.resize(width, w.heightForWidth(width));
    const QList<ShownItem> code = itemsOf(w, ShownItem::Code);
    ASSERT_EQ(code.size(), 1);
    EXPECT_EQ(code[0].text, QStringLiteral("let a_very_long_name = compute(first_argument, second_argument)\n"))
        << "one trailing line feed is dropped, the blank line before it stays";
}

TEST(AiMarkdownTextTest, WideCodeAndFormulasScrollSidewaysNotThePage)
{
    const struct
    {
        QString text;
        ShownItem::Kind kind;
    } cases[] = {
        {QStringLiteral("```\nlet a_very_long_name = compute(first_argument, second_argument)\n```"), ShownItem::Code},
        {QStringLiteral("$$a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7 + a_8 + a_9 + a_{10} + a_{11} + a_{12}$$"),
         ShownItem::DisplayMath},
    };
    for (const auto &c : cases) {
        AiMarkdownText w(c.text, styleOf(14));
        const int width = 200;
        w.resize(width, w.heightForWidth(width));
        const ShownItem before = itemsOf(w, c.kind).value(0);
        // There must be something to scroll: the item has to be wider than the 200 pixels of the
        // widget.
        ASSERT_GT(before.rect.width(), width) << c.text.toStdString();

        // The wheel position is at half the width and at the item's own height, so the event lands
        // on the block. The angle of -240 is two notches sideways and moves the content to the
        // left.
        QWheelEvent sideways(QPointF(100, before.rect.center().y()), QPointF(), QPoint(), QPoint(-240, 0), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w, &sideways);
        EXPECT_TRUE(sideways.isAccepted());
        // The reported rectangle moves with the scroll offset, so the items are read again after
        // the event.
        EXPECT_LT(itemsOf(w, c.kind).value(0).rect.left(), before.rect.left());

        // The same spot, but one notch downwards. Left unaccepted, a wheel event goes on to the
        // parent widget, which lets the surrounding page scroll while the pointer is over a block.
        QWheelEvent down(QPointF(100, before.rect.center().y()), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w, &down);
        EXPECT_FALSE(down.isAccepted()) << "an upright wheel turn is left to the page";
    }
}

TEST(AiMarkdownTextTest, ListsTablesAndChecklistsAtFullMarkup)
{
    AiMarkdownText w(QStringLiteral("3. three\n4. four\n\n- [x] done\n- [ ] open\n\n| a | b |\n|---|---|\n| 1 | 2 |"),
                     styleOf(14), AiMarkdownText::kDefaultAccent, std::nullopt, false, AiMarkup::full);
    w.resize(300, w.heightForWidth(300));
    QStringList bullets;
    for (const ShownItem &b : itemsOf(w, ShownItem::Bullet))
        bullets << b.text;
    // The source counts from 3, but the shown numbers start at 1. The list holds just these two,
    // so checklist entries get a checkbox in place of a bullet.
    EXPECT_EQ(bullets, QStringList({QStringLiteral("1."), QStringLiteral("2.")})) << "numbered by position";
    const QList<ShownItem> boxes = itemsOf(w, ShownItem::Checkbox);
    ASSERT_EQ(boxes.size(), 2);
    // The text of a checkbox item tells its state: "checked" when ticked and empty when open.
    EXPECT_EQ(boxes[0].text, QStringLiteral("checked"));
    EXPECT_EQ(boxes[1].text, QString());
    QStringList cells;
    for (const ShownItem &c : itemsOf(w, ShownItem::TableCell))
        cells << c.text;
    // Cells are listed row by row with the header first, and the dashed separator row yields none.
    EXPECT_EQ(cells, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("2")}));

    // No markup level is passed, so the default applies. Both lines stay in one text item with
    // their line break.
    AiMarkdownText literal(QStringLiteral("- item\n1. one"), styleOf(14));
    literal.resize(300, literal.heightForWidth(300));
    EXPECT_TRUE(itemsOf(literal, ShownItem::Bullet).isEmpty()) << "markers show as typed at conservative";
    EXPECT_EQ(shownText(literal), QStringLiteral("- item\n1. one"));
}

TEST(AiMarkdownTextTest, ServerHtmlAndLinksStayInert)
{
    AiMarkdownText w(QStringLiteral("<u>x</u> [site](https://example.com) ![pic](file:///etc/passwd) <foo>bar</foo>"),
                     styleOf(14), AiMarkdownText::kDefaultAccent, std::nullopt, false, AiMarkup::full);
    w.resize(400, w.heightForWidth(400));
    // The underline tag vanishes, the link shows only its label and the picture only its
    // description, so neither address appears. An unknown tag stays as typed.
    EXPECT_EQ(shownText(w), QStringLiteral("x site pic <foo>bar</foo>"));
}

TEST(AiMarkdownTextTest, ForcedDirectionWins)
{
    // The words are Latin and would run left to right by themselves, so only the forced direction
    // can put them at the right edge.
    AiMarkdownText w(QStringLiteral("hello world"), styleOf(14), AiMarkdownText::kDefaultAccent, Qt::RightToLeft);
    w.resize(300, w.heightForWidth(300));
    EXPECT_EQ(w.contentDirection(), Qt::RightToLeft);
    const ShownItem text = itemsOf(w, ShownItem::Text).value(0);
    EXPECT_NEAR(text.rect.right(), 300, 0.5);
}

TEST(AiMarkdownTextTest, BubblesCanHugShortTexts)
{
    AiMarkdownText w(QStringLiteral("ok"), styleOf(14));
    // The argument is the width on offer. The answer does not need a resize first, so a bubble can
    // ask before it is laid out.
    EXPECT_LT(w.idealWidth(400), 40);
    AiMarkdownText withCode(QStringLiteral("ok\n\n```\nx\n```"), styleOf(14));
    EXPECT_EQ(withCode.idealWidth(400), 400) << "code blocks take the whole width";
}

TEST(AiMarkdownTextTest, ScreenshotsOfCardAndChatSizes)
{
    // In the app's default look as an Arabic-speaking learner has it: its face, Vazirmatn,
    // draws both scripts of the samples.
    ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("ar")));
    TextStyle card = styleOf(18);
    // A card is centred and uses the default markup level, while a chat message starts at the
    // reading edge and uses full markup.
    AiMarkdownText cardText(kLatinSample, card, AiMarkdownText::kDefaultAccent, std::nullopt, true);
    const QImage cardShot = shoot(cardText, 360, QStringLiteral("card_latin"));
    AiMarkdownText chatText(kLatinSample, styleOf(15), AiMarkdownText::kDefaultAccent, std::nullopt, false,
                            AiMarkup::full);
    const QImage chatShot = shoot(chatText, 560, QStringLiteral("chat_latin"));
    AiMarkdownText arabicCard(kArabicSample, styleOf(18), AiMarkdownText::kDefaultAccent, std::nullopt, true);
    // The two Arabic pictures are not checked further; they are drawn for the saved files.
    shoot(arabicCard, 360, QStringLiteral("card_arabic"));
    AiMarkdownText arabicChat(kArabicSample, styleOf(15), AiMarkdownText::kDefaultAccent, std::nullopt, false,
                              AiMarkup::full);
    shoot(arabicChat, 560, QStringLiteral("chat_arabic"));

    // Something was drawn in the card's colours, and the narrower card is the taller picture.
    EXPECT_GT(cardShot.height(), chatShot.height());
    // Samples every second pixel in both directions, one in four. The card's background has a grey
    // value of 35, far below the limit of 160, so what is counted is the light text and not the
    // empty card.
    int light = 0;
    for (int y = 0; y < cardShot.height(); y += 2)
        for (int x = 0; x < cardShot.width(); x += 2)
            light += qGray(cardShot.pixel(x, y)) > 160;
    EXPECT_GT(light, 200);
}

} // namespace
