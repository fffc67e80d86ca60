/*
 * Drives the tutor's input field with key, mouse and input method events and checks what it sends,
 * holds and shows. The fixture gives each test a fresh, visible widget whose callback appends the
 * current text to a list, so an empty list means that nothing was sent. Tests that go through
 * several cases on one widget reset both text and list between them. The cases cover sending
 * against breaking the line, a running turn, composition, the length limit and the writing
 * direction.
 */
#include "features/ai/ui/ai_tutor_input.h"

#include "support/test_env.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AiTutorInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback reads the text at the moment of sending, so a case sees exactly what the
        // field held then.
        input = std::make_unique<AiTutorInput>([this] { sent << input->text(); }, QStringLiteral("en"));
        input->resize(360, 60);
        input->show();
        // The focus checks need a window that is really on screen; a failed assertion here keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(input.get()));
    }
    QTextEdit *field() const { return input->field(); }
    void key(QEvent::Type type, Qt::KeyboardModifiers mods = {}, bool repeat = false, int code = Qt::Key_Return)
    {
        // The event is built by hand so that a test can set the repeat flag and put other events
        // between press and release. It carries the "\r" that the line break handling of a text
        // field may look at.
        QKeyEvent e(type, code, mods, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(field(), &e);
    }
    void press(Qt::KeyboardModifiers mods = {}, bool repeat = false, int code = Qt::Key_Return)
    {
        key(QEvent::KeyPress, mods, repeat, code);
        key(QEvent::KeyRelease, mods, repeat, code);
    }
    // A preedit is text still being composed and not yet part of the document. A null commit sends
    // no commit string, and an empty preedit ends the composition.
    void compose(const QString &preedit, const QString &commit = QString())
    {
        QInputMethodEvent e(preedit, {});
        if (!commit.isNull())
            e.setCommitString(commit);
        QApplication::sendEvent(field(), &e);
    }

    QStringList sent;
    // Declared after the list, so it is destroyed first and its callback cannot write to a list
    // that is gone.
    std::unique_ptr<AiTutorInput> input;
};

} // namespace

TEST_F(AiTutorInputTest, EnterSendsAndShiftOrAltEnterBreakTheLine)
{
    struct Case {
        const char *name;
        QString text;
        Qt::KeyboardModifiers mods;
        bool repeat;
        int code;
        QString after;
        QStringList sends;
    };
    // The limit is 500 and a line break counts as a character: at 499 it takes the last place, at
    // 500 it is refused.
    const QString full(500, u'x');
    const QString almost(499, u'x');
    // A sent text stays in the field, as the first two rows show; clearing it is left to whoever
    // receives it.
    const Case cases[] = {
        {"plain Enter", "Hi", {}, false, Qt::Key_Return, "Hi", {"Hi"}},
        {"keypad Enter", "Hi", Qt::KeypadModifier, false, Qt::Key_Enter, "Hi", {"Hi"}},
        {"Shift+Enter", "Hi", Qt::ShiftModifier, false, Qt::Key_Return, "Hi\n", {}},
        {"Alt+Enter", "Hi", Qt::AltModifier, false, Qt::Key_Return, "Hi\n", {}},
        {"Shift+keypad Enter", "Hi", Qt::ShiftModifier | Qt::KeypadModifier, false, Qt::Key_Enter, "Hi\n", {}},
        {"held Enter repeats nothing", "Hi", {}, true, Qt::Key_Return, "Hi", {}},
        {"held Shift+Enter keeps breaking", "Hi", Qt::ShiftModifier, true, Qt::Key_Return, "Hi\n", {}},
        {"blanks only", "  \n ", {}, false, Qt::Key_Return, "  \n ", {}},
        {"Shift+Enter at 500", full, Qt::ShiftModifier, false, Qt::Key_Return, full, {}},
        {"Shift+Enter at 499", almost, Qt::ShiftModifier, false, Qt::Key_Return, almost + "\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input->setText(c.text);
        // Without this, sends from the previous row would count for this one.
        sent.clear();
        press(c.mods, c.repeat, c.code);
        EXPECT_EQ(input->text(), c.after);
        EXPECT_EQ(sent, c.sends);
    }
}

TEST_F(AiTutorInputTest, WhileATurnRunsEnterDoesNothingAndTheFieldTakesTheFocusBackAfterwards)
{
    input->setText("Question");
    input->setLoading(true);
    press();
    press(Qt::ShiftModifier);
    QTest::mouseClick(input->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(input->text(), QStringLiteral("Question"));
    EXPECT_FALSE(input->sendButton()->isEnabled());
    // The focus is taken away first, so that finding it in the field afterwards shows that the end
    // of loading put it back.
    field()->clearFocus();
    input->setLoading(false);
    EXPECT_TRUE(field()->hasFocus());
    QTest::mouseClick(input->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{"Question"});
    EXPECT_TRUE(field()->hasFocus()) << "the button leaves the focus in the field";
}

TEST_F(AiTutorInputTest, AnEnterDuringACompositionGoesToTheInputMethod)
{
    struct Case {
        const char *name;
        QString commit;
        Qt::KeyboardModifiers mods;
        QString after;
        QStringList sends;
    };
    // The rows differ in what the method commits between key down and key up. A commit ending in a
    // line break stands for Enter, so the break is removed and the text sent; with Shift held the
    // break stays and nothing is sent.
    const Case cases[] = {
        {"the method breaks the line: sent without it", "你好\n", {}, "你好", {"你好"}},
        {"the method commits only: nothing sent", "你好", {}, "你好", {}},
        {"Shift held: never sent", "你好\n", Qt::ShiftModifier, "你好\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input->clear();
        sent.clear();
        compose("nihao");
        ASSERT_TRUE(input->isComposing());
        // The press arrives while the composition is open, the commit follows, and the release
        // comes last. The order matters, because the result is checked only after the key is up.
        key(QEvent::KeyPress, c.mods);
        EXPECT_EQ(input->text(), QString()) << "the field adds no line break of its own";
        compose(QString(), c.commit);
        key(QEvent::KeyRelease, c.mods);
        EXPECT_EQ(sent, c.sends);
        EXPECT_EQ(input->text(), c.after);
    }
    input->clear();
    sent.clear();
    // No commit comes before the release here, so the composition is still open and this Enter
    // must not send.
    compose("ni");
    key(QEvent::KeyPress);
    key(QEvent::KeyRelease);
    EXPECT_TRUE(sent.isEmpty()) << "still composing when the key came up";
}

TEST_F(AiTutorInputTest, TheFieldHoldsFiveHundredCharactersAndCountsFromFourHundredFifty)
{
    // 449 characters show no counter; the typed one makes 450, where it first appears.
    input->setText(QString(449, u'a'));
    EXPECT_EQ(input->counterText(), QString());
    QTest::keyClicks(field(), "b");
    EXPECT_EQ(input->counterText(), QStringLiteral("450/500"));
    // From 498 only two of the five typed letters fit, so "bc" is kept and "def" dropped.
    input->setText(QString(498, u'a'));
    QTest::keyClicks(field(), "bcdef");
    EXPECT_EQ(input->text(), QString(498, u'a') + "bc") << "further input is refused";
    EXPECT_EQ(input->counterText(), QStringLiteral("500/500"));
    // Committed text reaches the field by another way than typed keys, and the limit has to hold
    // there as well.
    compose(QString(), "xyz");
    EXPECT_EQ(input->text().size(), 500);
}

TEST_F(AiTutorInputTest, TheFieldsDirectionFollowsItsTextThenTheAppLanguage)
{
    EXPECT_EQ(input->fieldDirection(), Qt::LeftToRight);
    input->setText(QStringLiteral("مرحبا كيف حالك"));
    EXPECT_EQ(input->fieldDirection(), Qt::RightToLeft);
    // The document's own option is checked too, since that is what lays out the text.
    EXPECT_EQ(field()->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    input->clear();
    EXPECT_EQ(input->fieldDirection(), Qt::LeftToRight);

    AiTutorInput persian([] {}, QStringLiteral("fa"));
    EXPECT_EQ(persian.fieldDirection(), Qt::RightToLeft);
    EXPECT_EQ(persian.field()->placeholderText(), QStringLiteral("سوالت رو بنویس..."));
    // The Latin letters outweigh the Persian app language, which decides only while the text gives
    // no direction.
    persian.setText(QStringLiteral("What is $x^2$?"));
    EXPECT_EQ(persian.fieldDirection(), Qt::LeftToRight);
}
