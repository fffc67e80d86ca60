/*
 * Drives the text layer with mouse events on a shown page and checks where notes stand, how they
 * are dragged and deleted, and how the inline editor grows. The fixture holds one input, which
 * tests change and hand over again with setInput; the layer answers through callbacks that write
 * to a log. Of these callbacks only the move changes the input and feeds it back. A commit leaves
 * the edit session in place until a test replaces or clears it.
 */
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "support/test_env.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A page of 400 x 800 with two notes, and an editor standing in for the screen: it records the
// callbacks and applies moves to its notes as the screen would.
class AnnotationTextLayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        page.resize(400, 800);
        layer = new AnnotationTextLayer(&page);
        layer->setGeometry(page.rect());
        // On this 400 x 800 page the first note starts at (0.25 * 400, 0.25 * 800) = (100, 200)
        // and the second at (200, 400). The font size 0.025 is a fraction of the height, so 20
        // pixels.
        first = PdfAnnotation::text(QStringLiteral("#000000"), 1, QStringLiteral("First note"), 0.025, 0.25, 0.25);
        second = PdfAnnotation::text(QStringLiteral("#FF0000"), 1, QStringLiteral("Second"), 0.025, 0.5, 0.5);
        input.notes = {first, second};
        layer->setCallbacks({
            [this](const QString &id) { log.append(QStringLiteral("tap ") + id); },
            [this] { log.append(QStringLiteral("undo")); },
            [this](const QString &id, double x, double y) {
                log.append(QStringLiteral("move"));
                // Matched by id: movedTo has to keep the id, or the next step of the drag and
                // positionOf would no longer find the note.
                for (PdfAnnotation &note : input.notes)
                    if (note.annotationUgid() == id)
                        note = note.movedTo(x, y);
                layer->setInput(input);
            },
            [this](const QString &id) { log.append(QStringLiteral("delete ") + id); },
            [this](const QString &text) { log.append(QStringLiteral("commit ") + text); },
        });
        layer->setInput(input);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Changes only the two mode flags, so a selectedUgid set just before goes to the layer in the
    // same setInput.
    void mode(bool select, bool text)
    {
        input.selectMode = select;
        input.textMode = text;
        layer->setInput(input);
    }
    // Only for notes on show: noteRect has no value for a note whose edit is open, and it is read
    // here without a check.
    QPoint inside(const PdfAnnotation &note) { return layer->noteRect(note.annotationUgid())->topLeft().toPoint() + QPoint(5, 5); }
    // Reads the stored fractions, not the layer's rectangle; an unknown id gives (0, 0).
    QPointF positionOf(const PdfAnnotation &note)
    {
        for (const PdfAnnotation &n : input.notes)
            if (n.annotationUgid() == note.annotationUgid())
                return QPointF(n.x(), n.y());
        return {};
    }
    // The events go to the window rather than to the layer, so Qt's hit testing and the layer's
    // mask take part. Multiplying before dividing keeps rounding errors from adding up: a drag of
    // 10 pixels moves 2, 4, 6, 8, 10.
    void drag(QPoint from, QPoint by)
    {
        QWindow *w = page.windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(w, from + by * i / steps);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
    }

    // Whether every letter of the editor lies inside its field, with nothing scrolled away.
    bool everythingTypedShows() const
    {
        QPlainTextEdit *field = layer->editor();
        // A scroll range of 0 both ways means the text fits the field; the cursor check below then
        // catches letters cut off at an edge.
        if (field->verticalScrollBar()->maximum() != 0 || field->horizontalScrollBar()->maximum() != 0)
            return false;
        const QRect view = field->viewport()->rect().adjusted(-2, -1, 2, 1);
        QTextCursor at(field->document());
        // characterCount also counts the closing paragraph mark, so the last i is the position
        // after the last letter, and an empty document is still checked once, at 0.
        for (int i = 0; i < field->document()->characterCount(); ++i) {
            at.setPosition(i);
            if (!view.contains(field->cursorRect(at)))
                return false;
        }
        return true;
    }
    // A new session object starts a new edit, while handing over the same one again keeps what was
    // typed.
    void open(std::shared_ptr<TextEditSession> edit)
    {
        input.editSession = std::move(edit);
        input.textPlaceholder = QStringLiteral("Type here");
        layer->setInput(input);
    }
    // QRect::right() is x + width - 1, so one is added to get the true edge.
    int boxRight() const { return layer->editorBox()->geometry().right() + 1; }

    QWidget page;
    // Owned by the page through Qt's parent link, so it is not deleted here.
    AnnotationTextLayer *layer = nullptr;
    PdfAnnotation first, second;
    AnnotationTextLayer::Input input;
    QStringList log;
};

} // namespace

TEST_F(AnnotationTextLayerTest, NotesStandAtTheirFractionsAndWrapAtThePageEdge)
{
    const QRectF a = *layer->noteRect(first.annotationUgid());
    EXPECT_EQ(a.topLeft(), QPointF(100, 200));
    const PdfAnnotation wide = PdfAnnotation::text(QStringLiteral("#000000"), 1, QString(200, u'w'), 0.025, 0.75, 0.1);
    // Starting at 0.75 * 400 = 300, the note has 100 pixels for 200 letters without a space, so it
    // has to break inside the word and grow beyond three lines of 20 pixels.
    input.notes.append(wide);
    layer->setInput(input);
    const QRectF w = *layer->noteRect(wide.annotationUgid());
    EXPECT_LE(w.right(), 400);
    EXPECT_GT(w.height(), 3 * 0.025 * 800);
}

TEST_F(AnnotationTextLayerTest, SelectModeTapsSelectAndDragsMoveWithOneUndo)
{
    mode(true, false);
    // Three pixels stay under the drag threshold, so press and release count as a tap: the log
    // holds nothing else and the note keeps its place.
    drag(inside(first), QPoint(3, 0));
    EXPECT_EQ(log, QStringList{QStringLiteral("tap ") + first.annotationUgid()});
    EXPECT_EQ(positionOf(first), QPointF(0.25, 0.25));

    log.clear();
    drag(inside(first), QPoint(10, 0));
    // One undo for the whole drag, although it moves the note several times, and ahead of the
    // first move, while the notes still stand at their old places.
    EXPECT_EQ(log.count(QStringLiteral("undo")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("tap ") + first.annotationUgid()));
    EXPECT_EQ(log.first(), QStringLiteral("undo"));
    // The first step (2 pixels) stays below the threshold and is not applied: 8 of the 10.
    EXPECT_NEAR(positionOf(first).x(), 0.25 + 8.0 / 400, 1e-9);

    // Dragged past the bottom right it stops at 0.95.
    drag(inside(second), QPoint(600, 900));
    EXPECT_EQ(positionOf(second), QPointF(0.95, 0.95));
}

TEST_F(AnnotationTextLayerTest, TheSelectedNotesDeleteButtonAndPointersOutsideNotesPassThrough)
{
    input.selectedUgid = first.annotationUgid();
    mode(true, false);
    const QRectF note = *layer->noteRect(first.annotationUgid());
    const QRectF del = *layer->deleteButtonRect();
    EXPECT_EQ(del.size(), QSizeF(26, 26));
    // With a height of 26 and a top 30 above the note, the button leaves a gap of 4 pixels.
    EXPECT_EQ(del.top(), note.top() - 30);
    EXPECT_EQ(del.right(), note.right() + 8);
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, del.center().toPoint());
    EXPECT_EQ(log, QStringList{QStringLiteral("delete ") + first.annotationUgid()});
    // Off the notes the layer is not there for pointers.
    EXPECT_FALSE(layer->mask().contains(QPoint(20, 700)));
    EXPECT_TRUE(layer->mask().contains(inside(second)));
    // With neither mode on, pointers pass through even over the notes, which the mask alone would
    // still catch.
    mode(false, false);
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AnnotationTextLayerTest, TextModeOpensATappedNoteOnceAndTheEditorCommitsOrCancels)
{
    mode(false, true);
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, inside(second));
    EXPECT_EQ(log, QStringList{QStringLiteral("tap ") + second.annotationUgid()});

    // The screen opens the edit: the note hides and the editor shows its text.
    auto edit = std::make_shared<TextEditSession>(
        TextEditSession{second.annotationUgid(), 1, second.x(), second.y(), second.text()});
    input.editSession = edit;
    input.textPlaceholder = QStringLiteral("Type here");
    layer->setInput(input);
    EXPECT_FALSE(layer->noteRect(second.annotationUgid()));
    ASSERT_TRUE(layer->editorBox()->isVisible());
    EXPECT_EQ(layer->editorBox()->pos(), QPoint(200, 400));
    EXPECT_GE(layer->editorBox()->width(), 80);
    EXPECT_EQ(layer->currentEditText(), QStringLiteral("Second"));
    // bottom() is y + height - 1, so the 1 gives the box's true edge and the 4 is the gap to the
    // button.
    EXPECT_EQ(layer->confirmButton()->y(), layer->editorBox()->geometry().bottom() + 1 + 4);

    layer->editor()->selectAll();
    layer->editor()->insertPlainText(QStringLiteral("سلام دنیا خوب"));
    // The page itself is left to right here; the editor takes its direction from the typed text.
    EXPECT_EQ(layer->editor()->layoutDirection(), Qt::RightToLeft);
    // A rebuild with the same edit keeps what was typed.
    layer->setInput(input);
    EXPECT_EQ(layer->currentEditText(), QStringLiteral("سلام دنیا خوب"));

    log.clear();
    // Both buttons use the commit callback, and cancel passes an empty text. As the log callback
    // does not end the session, the cancel button is still there to be clicked second.
    QTest::mouseClick(layer->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(layer->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{QStringLiteral("commit سلام دنیا خوب"), QStringLiteral("commit ")}));

    // A new edit starts from its own text.
    input.editSession = std::make_shared<TextEditSession>(TextEditSession{QStringLiteral("new"), 1, 0.1, 0.1, QString()});
    layer->setInput(input);
    EXPECT_EQ(layer->currentEditText(), QString());
    EXPECT_EQ(layer->editor()->placeholderText(), QStringLiteral("Type here"));
}


TEST_F(AnnotationTextLayerTest, RightToLeftANewNoteGrowsLeftFromItsTapShowsAllThatIsTypedAndEndsThere)
{
    page.setLayoutDirection(Qt::RightToLeft);
    mode(false, true);
    // Tapped at 300 of 400: the note begins there and reads to the left.
    open(std::make_shared<TextEditSession>(TextEditSession{QString(), 1, 0.75, 0.3, QString()}));
    EXPECT_EQ(boxRight(), 300) << "empty, it already reads from the tap";
    int left = 300;
    QString typed;
    for (const QString &word : {QStringLiteral("تقسیم"), QStringLiteral(" سلولی"), QStringLiteral(" در"), QStringLiteral(" گیاهان")}) {
        layer->editor()->moveCursor(QTextCursor::End);
        layer->editor()->insertPlainText(word);
        typed += word;
        EXPECT_EQ(boxRight(), 300) << typed.toStdString();
        EXPECT_LE(layer->editorBox()->x(), left) << "it grows to the left";
        left = layer->editorBox()->x();
        EXPECT_TRUE(everythingTypedShows()) << typed.toStdString();
    }
    // 80 is the least width the editor is held to in the test above, so the box has outgrown it.
    EXPECT_LT(left, 300 - 80);
    // Confirmed, the note ends where it was begun.
    const std::optional<double> start = layer->editStart();
    // A note is stored by its left edge even when it reads from the right. editStart therefore
    // turns the fixed right edge at 300 into the left fraction, and a note made from it must end
    // at 300 again.
    ASSERT_TRUE(start);
    const PdfAnnotation made = PdfAnnotation::text(QStringLiteral("#000000"), 1, typed, input.fontSize, *start, 0.3);
    input.editSession.reset();
    input.notes.append(made);
    layer->setInput(input);
    EXPECT_NEAR(layer->noteRect(made.annotationUgid())->right(), 300, 1.5);

    // More than the room to its left wraps, and every line stays in sight; so does a new line.
    open(std::make_shared<TextEditSession>(TextEditSession{QString(), 1, 0.5, 0.6, QString()}));
    layer->editor()->insertPlainText(typed + QStringLiteral(" ") + typed + QStringLiteral("\nو یک خط دیگر"));
    // Tapped at 0.5 * 400 = 200, the box has 200 pixels to its left and must not pass the page
    // edge at 0.
    EXPECT_EQ(boxRight(), 200);
    EXPECT_GE(layer->editorBox()->x(), 0);
    EXPECT_GE(layer->editorBox()->height(), 3 * 20) << "three lines or more";
    EXPECT_TRUE(everythingTypedShows());
}

TEST_F(AnnotationTextLayerTest, ARightToLeftNoteTakenUpAgainKeepsItsEndEdgeAndLeftToRightKeepsItsStart)
{
    page.setLayoutDirection(Qt::RightToLeft);
    const PdfAnnotation persian = PdfAnnotation::text(QStringLiteral("#000000"), 1, QStringLiteral("یادداشت کوتاه"), 0.025, 0.3, 0.7);
    input.notes.append(persian);
    mode(false, true);
    // Read before the edit opens, because the layer gives no rectangle for the note being edited.
    const QRectF shown = *layer->noteRect(persian.annotationUgid());
    open(std::make_shared<TextEditSession>(TextEditSession{persian.annotationUgid(), 1, persian.x(), persian.y(), persian.text()}));
    EXPECT_NEAR(boxRight(), shown.right(), 1);
    EXPECT_TRUE(everythingTypedShows());
    // The tolerance of 0.005 is 2 pixels on a width of 400.
    EXPECT_NEAR(*layer->editStart(), persian.x(), 0.005) << "unchanged, it stays where it was";
    layer->editor()->moveCursor(QTextCursor::End);
    layer->editor()->insertPlainText(QStringLiteral(" و بلندتر"));
    EXPECT_NEAR(boxRight(), shown.right(), 1);
    EXPECT_LT(*layer->editStart(), persian.x()) << "a longer note reaches further left";

    // Latin text in a right-to-left app still reads, and grows, from its left edge.
    open(std::make_shared<TextEditSession>(TextEditSession{QString(), 1, 0.2, 0.1, QString()}));
    layer->editor()->insertPlainText(QStringLiteral("Mitosis"));
    // 0.2 * 400 = 80: for this text the tap is the left edge, so editStart gives back the tapped
    // fraction unchanged.
    EXPECT_EQ(layer->editorBox()->x(), 80);
    EXPECT_DOUBLE_EQ(*layer->editStart(), 0.2);
    EXPECT_TRUE(everythingTypedShows());
}
