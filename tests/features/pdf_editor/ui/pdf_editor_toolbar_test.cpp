/*
 * Checks the editor's toolbar on its own, without a screen or document, and the side on which the
 * snack bar sets its message. The toolbar takes its whole state through one inputs value and
 * reports choices through the callbacks in it; it does not change tool or page by itself. The
 * fixture fills those callbacks with recorders, so a test sets inputs, lets events run, clicks and
 * compares the record. Where the look itself matters, the widgets are drawn into an image and
 * pixels are compared.
 */
#include "features/pdf_editor/ui/pdf_editor_toolbar.h"

#include "features/pdf_editor/ui/pdf_editor_chrome.h"
#include "l10n/app_language.h"
#include "platform/haptics.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>

namespace {

// Holds one shown toolbar and two records: calls lists the callbacks with their values in order,
// ticks the haptic signals.
class PdfEditorToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.resize(600, 100);
        bar.show();
        // The observer is global and captures this fixture, so TearDown has to clear it; a later
        // tick would otherwise write into a destroyed object.
        Haptics::setObserver([this](Haptics::Kind kind) { ticks.append(kind); });
    }
    void TearDown() override { Haptics::setObserver({}); }
    // Page 2 of 5 leaves both page buttons usable. Callbacks are written down as text, for example
    // "width 0.04", so one list shows the kind, value and order of the calls.
    PdfEditorToolbarInputs editing(EditorTool tool)
    {
        PdfEditorToolbarInputs in;
        in.canEdit = true;
        in.tool = tool;
        in.page = 2;
        in.pageCount = 5;
        in.onTool = [this](EditorTool t) { calls.append(QStringLiteral("tool ") + EditorTools::name(t)); };
        in.onColor = [this](const QString &hex) { calls.append(QStringLiteral("color ") + hex); };
        in.onStrokeWidth = [this](double v) { calls.append(QStringLiteral("width %1").arg(v)); };
        in.onFontSize = [this](double v) { calls.append(QStringLiteral("size %1").arg(v)); };
        in.onPrevPage = [this] { calls.append(QStringLiteral("prev")); };
        in.onNextPage = [this] { calls.append(QStringLiteral("next")); };
        return in;
    }

    PdfEditorToolbar bar;
    QStringList calls;
    QList<Haptics::Kind> ticks;
};

} // namespace

TEST_F(PdfEditorToolbarTest, RowsShowWhatTheToolNeeds)
{
    struct Case {
        const char *what;
        bool canEdit;
        EditorTool tool;
        bool tools, secondRow;
        QStringList chipValues;
    } cases[] = {
        {"viewer", false, EditorTool::pen, false, false, {}},
        {"select", true, EditorTool::select, true, false, {}},
        {"pen", true, EditorTool::pen, true, true, {"0.002", "0.006", "0.015", "0.04"}},
        {"text", true, EditorTool::text, true, true, {"0.015", "0.025", "0.035", "0.05"}},
    };
    for (const Case &c : cases) {
        PdfEditorToolbarInputs in = editing(c.tool);
        in.canEdit = c.canEdit;
        bar.setInputs(in);
        TestEnv::pump();
        EXPECT_EQ(bar.toolButton(EditorTool::select)->isVisible(), c.tools) << c.what;
        EXPECT_EQ(bar.secondRowShown(), c.secondRow) << c.what;
        QStringList values;
        // The chips carry their value as accessible name, which lets the test read pen widths and
        // text sizes without looking at the drawing.
        for (QAbstractButton *chip : bar.chips())
            values.append(chip->accessibleName());
        EXPECT_EQ(values, c.chipValues) << c.what;
        EXPECT_EQ(bar.colorDots().size(), c.secondRow ? 5 : 0) << c.what;
        EXPECT_TRUE(bar.previousButton()->isVisible()) << c.what;
    }
}

TEST_F(PdfEditorToolbarTest, PageLabelAndButtonsFollowThePosition)
{
    struct Case {
        int page, count;
        std::optional<int> second;
        QString label;
        bool prev, next;
    } cases[] = {
        {1, 1, std::nullopt, "1 / 1", false, false},
        {3, 3, std::nullopt, "3 / 3", true, false},
        {1, 4, std::nullopt, "1 / 4", false, true},
        {3, 7, 4, "3–4 / 7", true, true},
        {7, 7, std::nullopt, "7 / 7", true, false},
    };
    for (const Case &c : cases) {
        PdfEditorToolbarInputs in = editing(EditorTool::select);
        in.page = c.page;
        in.pageCount = c.count;
        in.secondPage = c.second;
        bar.setInputs(in);
        EXPECT_EQ(bar.pageLabel(), c.label);
        EXPECT_EQ(bar.previousButton()->isEnabled(), c.prev) << c.label.toStdString();
        EXPECT_EQ(bar.nextButton()->isEnabled(), c.next) << c.label.toStdString();
        calls.clear();
        // Both buttons are clicked whatever their state; the disabled one must leave no entry.
        QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
        QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
        QStringList expected;
        if (c.prev)
            expected.append("prev");
        if (c.next)
            expected.append("next");
        EXPECT_EQ(calls, expected) << "a disabled button does nothing: " << c.label.toStdString();
    }
}

TEST_F(PdfEditorToolbarTest, EveryChoiceCallsItsActionAfterATick)
{
    bar.setInputs(editing(EditorTool::pen));
    TestEnv::pump();
    QTest::mouseClick(bar.toolButton(EditorTool::text), Qt::LeftButton);
    QTest::mouseClick(bar.chips().at(3), Qt::LeftButton);
    QTest::mouseClick(bar.colorDots().at(2), Qt::LeftButton);
    // Clicking the text tool just reported the choice. The new inputs are what switch the toolbar,
    // and the chips are fetched again because they now stand for text sizes: the first is 0.015,
    // while the pen's fourth was 0.04.
    bar.setInputs(editing(EditorTool::text));
    TestEnv::pump();
    QTest::mouseClick(bar.chips().at(0), Qt::LeftButton);
    QTest::mouseClick(bar.colorDots().at(4), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({"tool text", "width 0.04", "color #00BFFF", "size 0.015", "color #EF4444"}));
    // The total and the count of selection ticks are both five, so there is one tick for each
    // click and none of another kind.
    EXPECT_EQ(ticks.size(), 5);
    EXPECT_EQ(ticks.count(Haptics::Kind::selection), 5);
}

TEST_F(PdfEditorToolbarTest, HighlighterChipPreviewsLighterAndTheCurrentChipIsMarked)
{
    PdfEditorToolbarInputs in = editing(EditorTool::pen);
    in.color = QStringLiteral("#A855F7");
    bar.setInputs(in);
    TestEnv::pump();
    const QList<QAbstractButton *> chips = bar.chips();
    ASSERT_EQ(chips.size(), 4);
    const QImage shot = bar.grab().toImage();
    auto at = [&](QAbstractButton *chip, QPoint p) { return shot.pixelColor(chip->mapTo(&bar, p)); };
    // Adds up the differences of red, green and blue, so 0 means the same colour and 765 is the
    // largest result.
    auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor ground = at(chips[2], QPoint(4, 16));
    const int pen = distance(at(chips[2], QPoint(19, 16)), ground);
    const int highlighter = distance(at(chips[3], QPoint(19, 16)), ground);
    // Drawn at 40 %, the dot should differ from the ground by about 0.4 of what the solid one
    // does. If the solid one differs by 300, about 120 is expected and 180 is the limit.
    EXPECT_LT(highlighter, pen * 0.6) << "the 0.04 dot is drawn at 40 %";
    // The chip of the current width (0.006) has the indigo fill; its neighbour does not.
    EXPECT_GT(at(chips[1], QPoint(6, 16)).blue(), at(chips[0], QPoint(6, 16)).blue() + 20);
}

// The snackbar's message stands on its own reading side: a Persian message led by "PDF" at the
// right, an English one at the left, one without letters on the app's side.
TEST(PdfSnackBarTest, TheMessageIsAlignedByItsOwnLettersOrTheAppsDirection)
{
    // The time "12:30" has no letters to decide the side, so it appears under both languages and
    // must change sides with them; the other messages keep theirs.
    const struct {
        const char *app;
        const char *text;
        bool atRight;
    } cases[] = {
        {"fa", "PDF \u0630\u062E\u06CC\u0631\u0647 \u0634\u062F", true},
        {"fa", "\u0630\u062E\u06CC\u0631\u0647 \u0634\u062F", true},
        {"fa", "Saved", false},
        {"en", "\u0630\u062E\u06CC\u0631\u0647 \u0634\u062F", true},
        {"en", "Saved", false},
        {"fa", "12:30", true},
        {"en", "12:30", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.app) + " " + c.text);
        AppLanguage::setCurrent(QString::fromLatin1(c.app));
        QWidget host;
        host.setLayoutDirection(AppLanguage::isRightToLeft(AppLanguage::current()) ? Qt::RightToLeft : Qt::LeftToRight);
        host.resize(600, 300);
        auto *bar = new PdfSnackBar(&host);
        host.show();
        bar->showMessage(QString::fromUtf8(c.text), false);
        TestEnv::pump();
        QImage image(bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        // DrawChildren alone leaves out the bar's own background, so the light pixels on the black
        // image come from the message.
        bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Starts with an empty range beyond both ends. If no light pixel is found, last stays at
        // -1 and the check after the loop stops the test.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.red() > 200 && p.green() > 200 && p.blue() > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        ASSERT_GE(last, 0) << "the message is drawn";
        // The whole message has to lie in its half, so the nearer end is compared: its first pixel
        // for the right side, its last for the left.
        if (c.atRight)
            EXPECT_GT(first, image.width() / 2);
        else
            EXPECT_LT(last, image.width() / 2);
    }
    // The language is shared by the whole process and is put back for tests that run later.
    AppLanguage::setCurrent(QStringLiteral("en"));
}
