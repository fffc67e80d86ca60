/*
 * Takes the card wizard through its five steps in the phone and tablet layouts and compares what
 * is shown with the wizard's state. Widgets are found by object name through shown(), while step()
 * and mainButton() choose the layout on show, so the same clicks work in both. Files come from a
 * replaced picker, the fake recorder or the modelled drive, and a FakeClock moves the recording's
 * countdown. Step content is looked up again after a move, since it belongs to the step shown at
 * that moment. The chip and circle tests at the side need no window.
 */
#include "features/ai/ui/ai_wizard_fixture.h"

#include "features/ai/audio_recording_handler.h"
#include "features/ai/ui/ai_source_step.h"
#include "features/ai/ui/ai_step_views.h"
#include "features/cloud_files/ui/cloud_files_sheet.h"
#include "features/ai/ui/phone_ai_wizard.h"
#include "features/ai/ui/tablet_ai_processor.h"
#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "l10n/app_language.h"
#include "providers/locale.h"
#include "support/fake_clock.h"
#include "support/paint_recorder.h"
#include "support/qt_printers.h"
#include "utils/app_state.h"
#include "widgets/common/overlay_toast_presenter.h"
#include "widgets/common/toast_widget.h"

#include "platform/share_sheet.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSlider>
#include <QTextCursor>

namespace {

// A chooser's answer, given at once.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> path)
{
    // The path is a by-value parameter, so the coroutine holds its own copy however late it is
    // awaited.
    co_return path;
}

class AiWizardScreens : public AiWizardScreensTest
{
protected:
    // Ask again after each move or resize: the result belongs to the step and the layout shown
    // now.
    QWidget *step(AiFileProcessorModule *w) const
    {
        return w->showsTablet() ? w->tablet()->stepContent() : w->phone()->stepContent();
    }
    AiMainButton *mainButton(AiFileProcessorModule *w) const
    {
        return w->showsTablet() ? w->tablet()->mainButton() : w->phone()->mainButton();
    }
    // Needs the wizard on step 0, where the type tiles are, and leaves it on step 1. For "audio"
    // it clicks tile_audio and then Next. A failed ASSERT ends only this helper, so a caller that
    // must stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
    void chooseType(AiFileProcessorModule *w, const QString &type)
    {
        click(shown(step(w), QStringLiteral("tile_") + type));
        click(mainButton(w));
        ASSERT_EQ(w->state().currentStep(), 1);
    }
};

} // namespace

TEST_F(AiWizardScreens, TheAddCardsSheetOpensTheWizardWhichWalksItsFiveSteps)
{
    AddCardsOptionsModal::show(QJsonObject{{"box_ugid", "d1"}, {"box_title", "Genetics"}}, QJsonObject{{"boxTheme", "biology"}}, screen, [] {});
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(AddCardsOptionsModal::kRouteName)));
    // Although the option is named ai_pdf, the wizard chooses no type beforehand: it starts on
    // step 0 with Next disabled.
    click(current()->content()->findChild<QWidget *>(QStringLiteral("ai_pdf")));
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(DialogHandlerBox::kRouteName)));
    auto *wizard = current()->content()->findChild<AiFileProcessorModule *>();
    ASSERT_NE(wizard, nullptr);
    // The title can arrive after the route is up, so it is waited for and not read at once.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().deck().boxTitle == QLatin1String("Genetics"); }))
        << "the title the host read";
    EXPECT_EQ(wizard->state().deck().boxTheme, QStringLiteral("biology"));
    ASSERT_FALSE(wizard->showsTablet());
    PhoneAiWizard *phone = wizard->phone();
    EXPECT_EQ(shownText(step(wizard), "stepTitle"), QStringLiteral("Select Content Type"));
    EXPECT_FALSE(phone->backButton()->isVisible());
    EXPECT_FALSE(phone->mainButton()->isEnabled());
    EXPECT_EQ(phone->mainButton()->text(), QStringLiteral("Next"));
    click(phone->mainButton());
    EXPECT_EQ(wizard->state().currentStep(), 0) << "a disabled Next does nothing";

    click(shown(step(wizard), "tile_text"));
    EXPECT_TRUE(static_cast<AiChoiceTile *>(shown(step(wizard), "tile_text"))->isChosen());
    click(phone->mainButton());
    EXPECT_EQ(shownText(step(wizard), "stepTitle"), QStringLiteral("Enter Your Text"));
    EXPECT_FALSE(phone->mainButton()->isEnabled());
    auto *text = shown<QPlainTextEdit>(step(wizard), "textContent");
    ASSERT_NE(text, nullptr);
    text->setFocus();
    // These blanks stay in the box, so the sentence typed next follows three spaces.
    QTest::keyClicks(text, "   ");
    EXPECT_FALSE(phone->mainButton()->isEnabled()) << "blanks are no text";
    QTest::keyClicks(text, "Mitosis splits one cell into two.");
    EXPECT_TRUE(phone->mainButton()->isEnabled());
    // The state changes while keys come in; if the step were rebuilt each time, the field would
    // lose the focus and the rest of the typing.
    EXPECT_TRUE(text->hasFocus()) << "typing keeps the field";
    click(phone->mainButton());

    // Steps count from zero, so 2 is the third one, the card language.
    EXPECT_EQ(phone->indicator()->step(), 2);
    auto *first = shown<AiChoiceTile>(step(wizard), "tile_english");
    ASSERT_NE(first, nullptr);
    // English is chosen from the start, so this step could be passed without a click.
    EXPECT_TRUE(first->isChosen());
    click(shown(step(wizard), "tile_german"));
    EXPECT_EQ(wizard->state().cardLanguage(), QStringLiteral("german"));
    click(phone->mainButton());

    auto *slider = shown<QSlider>(step(wizard), "cardCount");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(wizard->state().cardCount(), 10);
    // Going to the slider's own ends checks its range as well as the way its value reaches the
    // state: 50 at the top, 5 at the bottom.
    slider->setValue(slider->maximum());
    EXPECT_EQ(wizard->state().cardCount(), 50);
    // The count stays at 5 from here, which is what the circle and the later step back have to
    // show.
    slider->setValue(slider->minimum());
    EXPECT_EQ(wizard->state().cardCount(), 5);
    EXPECT_EQ(static_cast<AiCountCircle *>(shown(step(wizard), "countCircle"))->count(), 5);
    click(phone->mainButton());

    EXPECT_EQ(phone->mainButton()->text(), QStringLiteral("Generate Cards"));
    EXPECT_TRUE(phone->mainButton()->isEnabled());
    EXPECT_TRUE(static_cast<AiChoiceTile *>(shown(step(wizard), "tile_general"))->isChosen());
    // German was picked as the card language two steps earlier, while the button still reads
    // English: the two languages are independent.
    auto *systems = shown<AiChoiceTile>(step(wizard), "tile_systems");
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(systems->label(), QStringLiteral("Biologische Systeme und Prozesse")) << "labels follow the card language";
    click(phone->backButton());
    EXPECT_EQ(phone->mainButton()->text(), QStringLiteral("Next"));
    EXPECT_EQ(wizard->state().cardCount(), 5) << "going back keeps the choices";
}

TEST_F(AiWizardScreens, ThePickersTakeWhatFitsTheTypeAndRefuseTheRest)
{
    // One pick and what has to follow from it. With an empty `toast` no toast may appear and
    // `toastMs` is not read.
    struct Case {
        const char *what;
        QString type;
        QString button;
        std::optional<QString> picked;
        QString shownName; // empty: the step stays empty
        QString toast;
        int toastMs;
    };
    // The capitals matter: talk.WAV and SCAN.PDF are taken in spite of them, while song.M4A is
    // refused and its toast names the format. The three sources without a file differ as well: a
    // cancel stays silent, but an entry without a path gets a toast.
    const Case cases[] = {
        {"an m4a for audio", "audio", "uploadAudio", "/music/song.M4A", "", "Unsupported file format: M4A", 4000},
        {"a wav for audio", "audio", "uploadAudio", "/voice/talk.WAV", "talk.WAV", "", 0},
        {"an mp3 for audio", "audio", "uploadAudio", "/voice/lecture.mp3", "lecture.mp3", "", 0},
        {"cancelled audio", "audio", "uploadAudio", std::nullopt, "", "", 0},
        {"a text file for pdf", "pdf", "tapToSelect", "/docs/notes.txt", "", "Please select a PDF file", 3000},
        {"a capital PDF", "pdf", "tapToSelect", "/docs/SCAN.PDF", "SCAN.PDF", "", 0},
        {"an entry without a path", "pdf", "tapToSelect", QString(), "", "Unable to access file", 3000},
        {"cancelled pdf", "pdf", "tapToSelect", std::nullopt, "", "", 0},
        {"a photo", "image", "tapToSelect", "/pics/board.png", "board.png", "", 0},
        {"cancelled image", "image", "tapToSelect", std::nullopt, "", "", 0},
    };
    for (const Case &c : cases) {
        // Each case gets a wizard of its own, so no file carries over from the one before.
        AiFileProcessorModule *wizard = openWizard();
        ASSERT_NE(wizard, nullptr);
        chooseType(wizard, c.type);
        // Cleared just before the pick, so that the count of toasts below belongs to this pick
        // alone.
        toasts.shown.clear();
        pickerGives(c.picked);
        click(shown(step(wizard), c.button));
        // A fixed pause, since a cancelled pick leaves no sign that could be waited for.
        TestEnv::pump(20);
        EXPECT_EQ(shownText(step(wizard), "fileName"), c.shownName) << c.what;
        // The name on show, the state and the main button must agree: all three say that a file is
        // there, or none does.
        EXPECT_EQ(wizard->state().selectedFile().has_value(), !c.shownName.isEmpty()) << c.what;
        EXPECT_EQ(mainButton(wizard)->isEnabled(), !c.shownName.isEmpty()) << c.what;
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(toasts.shown.isEmpty()) << c.what << ": " << toasts.texts().join('|').toStdString();
        } else {
            // ASSERT, because the first toast is read by index right after.
            ASSERT_EQ(toasts.shown.size(), 1) << c.what;
            // The catalogue adds a line on what the picker takes.
            EXPECT_TRUE(toasts.shown[0].text.startsWith(c.toast)) << c.what << ": " << toasts.shown[0].text.toStdString();
            EXPECT_EQ(toasts.shown[0].durationMs, c.toastMs) << c.what;
        }
        if (c.type == QLatin1String("audio") && !c.shownName.isEmpty()) {
            EXPECT_EQ(shownText(step(wizard), "audioReady"), QStringLiteral("Audio file ready")) << c.what;
        }
        if (!c.shownName.isEmpty()) {
            // Removing the file must bring the picking button back, not just clear the name.
            click(shown(step(wizard), "remove"));
            EXPECT_FALSE(wizard->state().selectedFile().has_value()) << c.what;
            EXPECT_NE(shown(step(wizard), c.button), nullptr) << c.what << ": back to the empty step";
        }
        navigator()->pop();
        TestEnv::pump(50);
    }
}

TEST_F(AiWizardScreens, TheCountdownChipChangesColourAtFiveMinutesAndAtOneMinute)
{
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    chooseType(wizard, "audio");
    // Made before the recording starts, so that the countdown runs on this clock and not in real
    // time.
    FakeClock clock;
    EXPECT_EQ(shown(step(wizard), "countdown"), nullptr) << "no chip before a recording";
    EXPECT_EQ(shownText(step(wizard), "recordHint"), QStringLiteral("Tap to start recording"));
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().isRecording(); }));
    // Looks the chip up at each call, so every check reads the one on show at that moment.
    auto chip = [&] { return static_cast<AiCountdownChip *>(shown(step(wizard), "countdown")); };
    ASSERT_NE(chip(), nullptr);
    EXPECT_EQ(chip()->text(), QStringLiteral("15:00"));
    EXPECT_EQ(shownText(step(wizard), "recordHint"), QStringLiteral("Tap to stop recording"));
    EXPECT_FALSE(shown(step(wizard), "uploadAudio")->isEnabled()) << "no other source while recording";
    EXPECT_FALSE(shown(step(wizard), "fromCloud")->isEnabled());
    const QColor green(0xFF22C55E), orange(0xFFF59E0B), red(0xFFEF4444);
    struct Mark {
        int left;
        QColor colour;
        const char *text;
    };
    // Both sides of each limit: 301 seconds is still green and 300 turns orange, 61 is still
    // orange and 60 turns red. The marks have to go downwards, because the time left only shrinks.
    const Mark marks[] = {{301, green, "05:01"}, {300, orange, "05:00"}, {61, orange, "01:01"}, {60, red, "01:00"}};
    for (const Mark &m : marks) {
        // Moves on second by second and asks the state how much is left, so the ticks on the way
        // are run as well. From 900 to 301 that is 599 of them.
        while (wizard->state().remainingSeconds() > m.left)
            clock.advance(1000);
        EXPECT_EQ(chip()->text(), QString::fromLatin1(m.text));
        EXPECT_EQ(chip()->color(), m.colour) << m.left;
    }
    // The same button starts and stops; the file turns up in the state some time after the click,
    // hence the wait.
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().selectedFile().has_value(); }));
    EXPECT_EQ(shownText(step(wizard), "audioReady"), QStringLiteral("Audio file ready"));
    EXPECT_EQ(shownText(step(wizard), "fileName"), QFileInfo(recorder.log.paths.first()).fileName());
    EXPECT_TRUE(mainButton(wizard)->isEnabled());
    click(shown(step(wizard), "remove"));
    EXPECT_NE(shown(step(wizard), "mic"), nullptr);
    // Removing the recording gives the full 15 minutes back, 15 * 60 = 900 seconds.
    EXPECT_EQ(wizard->state().remainingSeconds(), 900);
}

TEST_F(AiWizardScreens, AResizeAcrossSixHundredSwitchesTheLayoutAndKeepsEveryChoiceAndTheRecording)
{
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_FALSE(wizard->showsTablet());
    chooseType(wizard, "audio");
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().isRecording(); }));
    // Kept to show that the file chosen in the end, after two changes of layout, is the one begun
    // here.
    const QString path = recorder.log.paths.first();

    app->resize(1280, 800);
    // The layout may change some time after the resize, so it is waited for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->showsTablet(); }));
    EXPECT_TRUE(wizard->state().isRecording()) << "the recording runs on";
    EXPECT_EQ(wizard->state().currentStep(), 1);
    EXPECT_NE(shown(step(wizard), "countdown"), nullptr) << "the tablet shows the same recording";
    // Leaving the phone layout must not throw away the recording it started.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(wizard->tablet()->stepItems()[0]->summary(), QStringLiteral("Audio Recording"));

    // step() now gives the tablet's content, so the recording is stopped from a different layout
    // than the one that started it.
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().selectedFile().has_value(); }));
    EXPECT_EQ(wizard->tablet()->_getUploadLabel(), QFileInfo(path).fileName());
    click(wizard->tablet()->mainButton());
    // Persian is not the language chosen at the start, so finding it after the next resize proves
    // that the choice was kept and not set anew.
    click(shown(step(wizard), "tile_persian"));

    app->resize(390, 844);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !wizard->showsTablet(); }));
    EXPECT_EQ(wizard->state().currentStep(), 2);
    EXPECT_EQ(wizard->state().contentType(), QStringLiteral("audio"));
    // An optional compared with a plain string is equal only if it holds a value and that value is
    // this path.
    EXPECT_EQ(wizard->state().selectedFile(), path);
    EXPECT_TRUE(static_cast<AiChoiceTile *>(shown(step(wizard), "tile_persian"))->isChosen());
    EXPECT_EQ(wizard->phone()->indicator()->step(), 2);
}

TEST_F(AiWizardScreens, TheTabletListSummarisesTheChoicesAndGoesBackOnlyToFinishedSteps)
{
    // Resized before the wizard opens, so that it starts in the tablet layout and does not have to
    // switch.
    app->resize(1280, 800);
    TestEnv::pump(50);
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->showsTablet());
    TabletAiProcessor *tablet = wizard->tablet();
    // The text counts from one while the state counts from zero: step 0 is "Step 1 of 5" and 1/5
    // gives 20%. In the same way step 2 gives 60% and step 4 gives 100%.
    EXPECT_EQ(tablet->progressText(), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(tablet->percentText(), QStringLiteral("20%"));
    EXPECT_FALSE(tablet->backButton()->isVisible());
    EXPECT_FALSE(tablet->mainButton()->isEnabled());
    // Reads the list afresh at each call, in the order of the steps.
    auto summaries = [&] {
        QStringList out;
        for (AiStepItem *item : tablet->stepItems())
            out << item->summary();
        return out;
    };
    // Type and content have no choice to begin with and stay blank; the other three already show
    // their defaults.
    EXPECT_EQ(summaries(), (QStringList{"", "", "EN English", "10 cards", "General Coverage"}));

    chooseType(wizard, "text");
    QTest::keyClicks(shown<QPlainTextEdit>(step(wizard), "textContent"), "   ");
    // The summary counts blanks as characters, but the main button wants real text: three spaces
    // read "3 characters" and still leave it disabled.
    EXPECT_EQ(summaries()[1], QStringLiteral("3 characters"));
    EXPECT_FALSE(tablet->mainButton()->isEnabled());
    QTest::keyClicks(shown<QPlainTextEdit>(step(wizard), "textContent"), "Cells");
    click(tablet->mainButton());
    EXPECT_EQ(tablet->percentText(), QStringLiteral("60%"));

    click(tablet->stepItems()[4]);
    EXPECT_EQ(wizard->state().currentStep(), 2) << "a later step is out of reach";
    // A click on the step already shown changes nothing.
    click(tablet->stepItems()[2]);
    EXPECT_EQ(wizard->state().currentStep(), 2);
    click(tablet->mainButton());
    click(tablet->mainButton());
    EXPECT_EQ(tablet->mainButton()->text(), QStringLiteral("Generate Cards"));
    EXPECT_EQ(tablet->percentText(), QStringLiteral("100%"));
    click(shown(step(wizard), "tile_terminology"));
    EXPECT_EQ(summaries()[4], QStringLiteral("Terminology and Definitions"));

    // The first step is finished, so it can be reached straight from the last, and nothing chosen
    // later is lost.
    click(tablet->stepItems()[0]);
    EXPECT_EQ(wizard->state().currentStep(), 0);
    // The three blanks and the five letters of "Cells" make 8 characters.
    EXPECT_EQ(summaries(), (QStringList{"Text Input", "8 characters", "EN English", "10 cards", "Terminology and Definitions"}));
    EXPECT_TRUE(static_cast<AiChoiceTile *>(shown(step(wizard), "tile_text"))->isChosen());
}

// What is typed stands on its own reading side, Persian at the right and English at the left,
// in a Persian wizard as in an English one; an empty box keeps the wizard's side.
TEST_F(AiWizardScreens, TheTextBoxAlignsWhatIsTypedByItsOwnReadingDirection)
{
    // With nothing typed the side follows the wizard's language; with text it follows the letters,
    // so a Persian wizard puts English at the left and an English one puts Persian at the right.
    const struct {
        const char *app;
        const char *typed;
        bool atRight;
    } cases[] = {
        {"fa", "", true},
        {"fa", "\u0633\u0644\u0648\u0644 \u0647\u0627", true},
        {"fa", "Cells and tissues", false},
        {"en", "", false},
        {"en", "\u0633\u0644\u0648\u0644 \u0647\u0627", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.app) + " \"" + c.typed + "\"");
        // Set before the wizard opens, so that it is built in this language.
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(c.app)));
        AiFileProcessorModule *wizard = openWizard();
        ASSERT_NE(wizard, nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseType(wizard, "text"));
        auto *text = shown<QPlainTextEdit>(step(wizard), "textContent");
        ASSERT_NE(text, nullptr);
        text->setFocus();
        // As typed: Persian letters have no key for QTest to press.
        text->insertPlainText(QString::fromUtf8(c.typed));
        TestEnv::pump();
        // The start of the text shows its side: the first letter stands at the right edge for
        // Persian and at the left edge for English. It also works for an empty box, where it is
        // the only position.
        QTextCursor start(text->document());
        start.movePosition(QTextCursor::Start);
        const int x = text->cursorRect(start).center().x();
        // The start has to lie in the outer quarter, so centred text would fail either way. In a
        // box 320 wide, right means beyond 240 and left means below 80.
        if (c.atRight)
            EXPECT_GT(x, text->viewport()->width() * 3 / 4);
        else
            EXPECT_LT(x, text->viewport()->width() / 4);
        navigator()->pop();
        TestEnv::pump();
    }
    // The language belongs to the whole app and would otherwise carry over into the tests that
    // follow.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

// The recording's countdown reads left to right but in the language's digits.
TEST(AiCountdownChipTest, TheTimeLeftIsInTheLanguagesDigits)
{
    AiCountdownChip chip;
    // 896 seconds, set once before either language. text() therefore has to follow the language in
    // force when it is asked, and not one remembered from here.
    chip.setSeconds(14 * 60 + 56);
    AppLanguage::setCurrent(QStringLiteral("fa"));
    EXPECT_EQ(chip.text(), QString::fromUtf8("\u06F1\u06F4:\u06F5\u06F6"));
    AppLanguage::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(chip.text(), QStringLiteral("14:56"));
}

// The chosen number of cards in its circle is in the language's digits, like the slider's ends.
TEST(AiCountCircleTest, TheCountIsInTheLanguagesDigits)
{
    // Persian and Arabic use separate sets of digits, U+06F0 onwards and U+0660 onwards, so one
    // shared set for both would fail here.
    const struct {
        const char *language;
        const char *drawn;
    } cases[] = {{"en", "10"}, {"fa", "\u06F1\u06F0"}, {"ar", "\u0661\u0660"}};
    for (const auto &c : cases) {
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        AiCountCircle circle(160, 56);
        circle.setCount(10);
        circle.resize(160, 160);
        // The number is checked as it is painted, so the circle is rendered into a recorder that
        // collects the drawn texts.
        PaintRecorder recorder;
        circle.render(&recorder);
        EXPECT_EQ(recorder.texts(), QString::fromUtf8(c.drawn)) << c.language;
    }
    // Puts the global language back for the tests that follow.
    AppLanguage::setCurrent(QStringLiteral("en"));
}

TEST_F(AiWizardScreens, TheTabletMainButtonStaysPutWhenBackAppearsUnderIt)
{
    app->resize(1180, 820);
    TestEnv::pump(50);
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->showsTablet());
    TabletAiProcessor *tablet = wizard->tablet();
    // Places are compared in window coordinates: a button's own geometry is relative to its parent
    // and would not show that the parent had moved.
    const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(app.get(), QPoint(0, 0)), w->size()); };
    ASSERT_FALSE(tablet->backButton()->isVisible());
    // Measured on step 0, where Back is hidden; the later places are compared with this one.
    const QRect first = inWindow(tablet->mainButton());

    chooseType(wizard, "text");
    TestEnv::pump(50);
    ASSERT_TRUE(tablet->backButton()->isVisible());
    EXPECT_EQ(inWindow(tablet->mainButton()), first) << "Back's arrival moves nothing above it";
    EXPECT_GT(inWindow(tablet->backButton()).top(), first.bottom()) << "Back stands under the main button";
    QTest::keyClicks(shown<QPlainTextEdit>(step(wizard), "textContent"), "Cells");
    click(tablet->mainButton());
    TestEnv::pump(50);
    // Holds on the next step too, whose content is quite different.
    EXPECT_EQ(inWindow(tablet->mainButton()), first);
    // Twice, from step 2 to step 0, where Back hides again.
    click(tablet->backButton());
    click(tablet->backButton());
    TestEnv::pump(50);
    ASSERT_FALSE(tablet->backButton()->isVisible());
    EXPECT_EQ(inWindow(tablet->mainButton()), first) << "nor its leaving";
}

TEST_F(AiWizardScreens, AToastStandsClearOfEveryStepTitleAndQuestionInBothLayouts)
{
    // Where a toast stands can only be measured on the widget itself, so the window's presenter is
    // needed here.
    auto *presenter = app->findChild<OverlayToastPresenter *>();
    ASSERT_NE(presenter, nullptr);
    for (const QSize size : {QSize(390, 844), QSize(1180, 820)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        TestEnv::pump(50);
        AiFileProcessorModule *wizard = openWizard();
        ASSERT_NE(wizard, nullptr);
        // Brings the wizard to step `at`: step 0 is there on opening, chooseType() leads to step
        // 1, and the main button leads to the others. The text has to be typed on step 1, or the
        // button would stay disabled and the walk would stop there.
        for (int at = 0; at < AiWizardState::kStepCount; ++at) {
            SCOPED_TRACE(at);
            if (at == 1)
                chooseType(wizard, "text");
            else if (at > 1)
                click(mainButton(wizard));
            if (at == 1)
                QTest::keyClicks(shown<QPlainTextEdit>(step(wizard), "textContent"), "Cells");
            TestEnv::pump(50);
            // Makes sure that the toast is measured against the intended step and not the one
            // before.
            ASSERT_EQ(wizard->state().currentStep(), at);
            auto *title = shown<QLabel>(step(wizard), "stepTitle");
            ASSERT_NE(title, nullptr);
            ToastService::show(step(wizard), QStringLiteral("Please select a file first"));
            TestEnv::pump();
            ToastWidget *toast = presenter->current();
            ASSERT_NE(toast, nullptr);
            // Only the pill is compared, not the whole toast widget. Both rectangles are brought
            // into window coordinates, because the toast and the title have different parents.
            const QRect pill(toast->pill()->mapTo(app.get(), QPoint(0, 0)), toast->pill()->size());
            const QRect titleRect(title->mapTo(app.get(), QPoint(0, 0)), title->size());
            EXPECT_FALSE(pill.intersects(titleRect)) << "the title " << title->text().toStdString() << " stays readable";
            // Every step but the phone's first asks its question under the title.
            auto *question = shown<QLabel>(step(wizard), "stepQuestion");
            EXPECT_EQ(question != nullptr, size.width() > 390 || at > 0);
            if (question) {
                const QRect questionRect(question->mapTo(app.get(), QPoint(0, 0)), question->size());
                EXPECT_FALSE(pill.intersects(questionRect)) << "the question " << question->text().toStdString() << " stays readable";
            }
            // Taken away before the next step, so that presenter->current() gives the new toast
            // there and not this one.
            ToastService::_hideCurrentToast();
        }
        navigator()->pop();
        // The wizard has to be gone before the window takes its next size, so that the next one
        // opens over the blank page.
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    }
}

TEST_F(AiWizardScreens, FromCloudListsTheDrivesFilesOfTheTypeAndTakesTheDownloadedOne)
{
    drive.addFile(QStringLiteral("Lecture 3.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    // There to be left out: the type chosen is pdf, so the sheet may not list this file.
    drive.addFile(QStringLiteral("Voice note.wav"), QByteArray("RIFF0000WAVE"));
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    chooseType(wizard, "pdf");
    click(shown(step(wizard), "fromCloud"));
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(CloudFilesSheet::kRouteName)));
    auto *sheet = qobject_cast<CloudFilesSheet *>(current()->content());
    ASSERT_NE(sheet, nullptr);
    // The list can fill after the route is up. The wait ends at the first file, and the pump after
    // it gives a wrongly listed second one time to show before the exact count.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->files().isEmpty(); }));
    TestEnv::pump(100);
    ASSERT_EQ(sheet->files().size(), 1) << "only the PDFs";
    EXPECT_EQ(sheet->files()[0].originalFilename, QStringLiteral("Lecture 3.pdf"));
    auto *confirm = sheet->findChild<QPushButton *>(QStringLiteral("confirm"));
    // The button appears only once a file is picked, and then carries the number of picked files.
    EXPECT_FALSE(confirm->isVisible());
    click(sheet->findChild<QWidget *>(QStringLiteral("file_") + sheet->files()[0].fileUgid));
    EXPECT_EQ(confirm->text(), QStringLiteral("Add Files (1)"));
    click(confirm);
    // The state gets the file only after the download, so the sheet's closing would not be enough
    // to go by.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().selectedFile().has_value(); }));
    // The wizard shows the name the file has in the drive.
    EXPECT_EQ(shownText(step(wizard), "fileName"), QStringLiteral("Lecture 3.pdf"));
    EXPECT_TRUE(mainButton(wizard)->isEnabled());
}

TEST_F(AiWizardScreens, ShareSavesACopyOfTheRecordingWhereAskedAndAFailureSaysSo)
{
    AiFileProcessorModule *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    chooseType(wizard, "audio");
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().isRecording(); }));
    // The second click on the same button ends the recording and makes it the chosen file.
    click(shown(step(wizard), "mic"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return wizard->state().selectedFile().has_value(); }));
    QTemporaryDir out;
    QString target = out.filePath(QStringLiteral("my talk.aac"));
    QStringList asked;
    // `target` is captured by reference, so changing it below sends the second share elsewhere
    // through the same chooser.
    ShareSheet::setChooser([&](QString name, QRect) {
        asked << name;
        return answer(target);
    });
    click(shown(step(wizard), "share"));
    // Success shows no toast, so the copy on disk is the sign to wait for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return QFileInfo::exists(target); }));
    // The name put forward is that of the recording, not the one finally chosen; "my talk.aac"
    // comes from the chooser.
    EXPECT_EQ(asked, QStringList{QFileInfo(*wizard->state().selectedFile()).fileName()});
    EXPECT_TRUE(toasts.shown.isEmpty());

    // Its folder was never made, so the copy cannot be written and the failure path runs.
    target = out.filePath(QStringLiteral("missing/folder/talk.aac"));
    click(shown(step(wizard), "share"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }));
    EXPECT_EQ(toasts.texts(), QStringList{"Failed to share audio"});
    EXPECT_TRUE(wizard->state().selectedFile().has_value()) << "the file stays chosen";
}
