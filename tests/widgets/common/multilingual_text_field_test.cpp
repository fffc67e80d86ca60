/*
 * Checks a text field that switches between a raw input and a rendered view, and that picks its
 * direction and font from the script of its text. Each test builds a window with the field and a
 * second input, then either types into the field or sets its text from outside. The field's two
 * callbacks write to one shared log, which tells user edits from texts set by the caller. Focus
 * decides which view shows, so every test starts with the focus outside the field and moves it on
 * purpose.
 */
#include "widgets/common/multilingual_text_field.h"

#include "config/app_fonts.h"
#include "widgets/common/ai_markdown_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Types like a keyboard would, any script included (QTest's key helpers know only ASCII).
void type(QWidget *target, const QString &text)
{
    // Sends one press and release per UTF-16 unit, with key code 0 and the character carried in
    // the event's text. The events go straight to the target whatever has the focus, so callers
    // focus the input first.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// A window holding the field and a second input to move the focus to.
class FieldWindow
{
public:
    // The window owns the field and the second input, so the raw pointers live as long as this
    // object. The callbacks capture this, which stays valid because the QWidget member rules out
    // copying and moving.
    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        field = MultilingualTextField::buildTextField(
            QStringLiteral("Type here"),
            [this](const QString &text) {
                calls << QStringLiteral("changed:") + text;
            },
            [this] { calls << QStringLiteral("update"); }, &window);
        other = new QTextEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(420, 400);
        window.show();
        // A widget has the keyboard focus only while its window is active, so the focus checks
        // would fail without this wait.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // A focused field keeps showing raw text, so the tests that set markup from outside need
        // the focus elsewhere from the start.
        leaveField();
    }

    void leaveField()
    {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    void tapRendered()
    {
        AiMarkdownText *r = field->rendered();
        // Clicks near the top edge, so the click lands on the view even if it is only one line
        // high.
        QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier, QPoint(r->width() / 2, 4));
        QApplication::processEvents();
    }

    QWidget window;
    MultilingualTextField *field = nullptr;
    QTextEdit *other = nullptr;
    QStringList calls;
};

QString renderedText(const AiMarkdownText &r)
{
    QStringList parts;
    // Keeps text items only and joins them with a bar, so an expected string without a bar also
    // proves that the text came as one piece.
    for (const auto &item : r.shownItems()) {
        if (item.kind == MarkdownBoxes::ShownItem::Text)
            parts << item.text;
    }
    return parts.join(u'|');
}

TEST(MultilingualTextFieldTest, TypingPersianTurnsTheInputRightToLeftInTheArabicCardFont)
{
    FieldWindow w;
    w.field->focusInput();
    type(w.field->input(), QStringLiteral("ab"));
    EXPECT_EQ(w.field->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.field->input()->font().pixelSize(), 20);

    type(w.field->input(), QStringLiteral("\u0633\u0644\u0627\u0645"));
    EXPECT_EQ(w.field->text(), QStringLiteral("ab\u0633\u0644\u0627\u0645"));
    // The text still begins with Latin letters, so the first letter alone does not decide the
    // direction.
    EXPECT_EQ(w.field->textDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.field->input()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.field->input()->font().pixelSize(), 15);
    EXPECT_EQ(w.field->input()->font().families().value(0), AppFonts::cardArabic());
    EXPECT_FALSE(w.field->showsRendered());

    // Each edit reports the text, then asks the editor to update.
    ASSERT_GE(w.calls.size(), 2);
    EXPECT_EQ(w.calls.mid(w.calls.size() - 2),
              QStringList({QStringLiteral("changed:ab\u0633\u0644\u0627\u0645"), QStringLiteral("update")}));
    // Once per typed character: restyling the input for the new script is not an edit.
    EXPECT_EQ(w.calls.size(), 2 * 6);
    EXPECT_EQ(w.calls.value(0), QStringLiteral("changed:a"));
}

TEST(MultilingualTextFieldTest, TexSetFromOutsideShowsRenderedUntilTapped)
{
    FieldWindow w;
    w.field->setText(QStringLiteral("$x^2$"));
    EXPECT_TRUE(w.field->showsRendered());
    EXPECT_EQ(renderedText(*w.field->rendered()), QStringLiteral("x\u00B2"));
    EXPECT_TRUE(w.calls.isEmpty()) << "a text set by the caller is not an edit";

    // The tap must bring back the source with its dollar signs, not the rendered x², and put the
    // focus in the input.
    w.tapRendered();
    EXPECT_FALSE(w.field->showsRendered());
    EXPECT_TRUE(w.field->input()->hasFocus());
    EXPECT_EQ(w.field->input()->toPlainText(), QStringLiteral("$x^2$"));

    w.leaveField();
    EXPECT_TRUE(w.field->showsRendered()) << "leaving the field shows the rendered text again";
}

TEST(MultilingualTextFieldTest, PlainTextAndClearedFieldsKeepTheInput)
{
    FieldWindow w;
    w.field->focusInput();
    type(w.field->input(), QStringLiteral("$a$"));
    EXPECT_FALSE(w.field->showsRendered()) << "focused: raw text while typing";
    // Selecting all first lets a single Backspace empty the field, which must still report an
    // update and keep the input in view.
    w.field->input()->selectAll();
    QTest::keyClick(w.field->input(), Qt::Key_Backspace);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_FALSE(w.field->showsRendered());
    EXPECT_EQ(w.calls.last(), QStringLiteral("update"));

    type(w.field->input(), QStringLiteral("plain words"));
    // Leaving the field brings up the rendered view only for markup; plain words stay in the
    // input.
    w.leaveField();
    EXPECT_FALSE(w.field->showsRendered());
}

TEST(MultilingualTextFieldTest, HtmlCountsAsMarkupAndShowsBold)
{
    FieldWindow w;
    w.field->setText(QStringLiteral("<b>bold</b>"));
    EXPECT_TRUE(w.field->showsRendered());
    EXPECT_EQ(renderedText(*w.field->rendered()), QStringLiteral("bold"));
}

TEST(MultilingualTextFieldTest, TextSetFromOutsideSetsTheDirectionAndFont)
{
    FieldWindow w;
    w.field->setText(QStringLiteral("\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627"));
    EXPECT_FALSE(w.field->showsRendered());
    EXPECT_EQ(w.field->textDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.field->input()->font().pixelSize(), 15);
    // Going back to Latin text shows that direction and size follow each new text instead of
    // keeping the Persian setting.
    w.field->setText(QStringLiteral("hello"));
    EXPECT_EQ(w.field->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.field->input()->font().pixelSize(), 20);
    EXPECT_TRUE(w.calls.isEmpty());
}

} // namespace
