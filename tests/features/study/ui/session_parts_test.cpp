/*
 * Tests the separate parts of the study session screen: toolbar, tags, answer rows, card faces,
 * hints, text and flying stars. The fixture gives each test a shown window with an overlay host
 * and a fake clock; parts are placed in the window's layout, driven by clicks or direct handler
 * calls, and then asked for their state. Animated parts are stepped frame by frame on the fake
 * clock, so timing checks don't depend on the machine's speed. Text checks compare glyph positions
 * or recorded paint operations instead of reference images. Settings shared by the whole process,
 * such as the overlay root, language and haptics observer, are put back after use.
 */
#include "features/study/color_tags.h"
#include "features/study/ui/card_text.h"
#include "features/study/ui/color_tag_button.h"
#include "features/study/ui/flying_star_overlay.h"
#include "features/study/ui/hint_overlay_builder.h"
#include "features/study/ui/jelly_button.h"
#include "features/study/ui/study_toolbar.h"
#include "features/study/ui/swipe_card.h"
#include "features/study/ui/test_view_builder.h"
#include "widgets/common/ai_markdown_text.h"

#include "l10n/app_language.h"
#include "platform/haptics.h"
#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/paint_recorder.h"
#include "support/recording_toasts.h"
#include "support/test_env.h"
#include "toolkit/overlay_host.h"

#include <QGlyphRun>
#include <QJsonArray>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with an overlay host, like the app's, for the parts of the session screen.
class SessionPartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        host = std::make_unique<OverlayHost>(window.get());
        // The root is a global pointer to an object the fixture owns, so it has to be set before a
        // part opens an overlay and cleared again in TearDown().
        OverlayHost::setRoot(host.get());
        new QVBoxLayout(window.get());
        window->show();
        // Clicks and geometry checks need a window that is really on screen, so a window that
        // fails to appear ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The order matters: the global root is cleared before its host dies, and the host goes
        // before the window it was built on. Resetting the window first would leave the host with
        // a dangling window.
        OverlayHost::setRoot(nullptr);
        host.reset();
        window.reset();
    }
    // Adds the widget to the window's layout, which makes the window its parent and owner, and
    // pumps events so that it has its geometry on return. Tests that place several widgets delete
    // the earlier ones by hand, which also takes them out of the layout.
    template <typename W>
    W *place(W *w)
    {
        window->layout()->addWidget(w);
        TestEnv::pump();
        return w;
    }
    template <typename T>
    QList<T *> all(const QString &name = QString()) const
    {
        return window->findChildren<T *>(name);
    }

    // Declared first, so it is destroyed last and outlives the window and host.
    FakeClock clock;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<OverlayHost> host;
};

QJsonObject testCard(qint64 failed)
{
    return QJsonObject{{QStringLiteral("card_ugid"), QStringLiteral("c1")}, {QStringLiteral("test_failed_counter"), failed}};
}

} // namespace

TEST_F(SessionPartsTest, TheToolbarShowsWhereTheLearnerIsAndWhatTheModeOffers)
{
    // Test mode: a blue chip, no colour tags, no edit.
    QWidget *test = place(StudyToolbar::buildToolbar(QStringLiteral("english"), window.get(), 0, 0, true, [] {}, {}, [] {}, 10));
    auto *chip = test->findChild<ProgressChip *>();
    // The index passed in counts from 0 and the chip from 1: index 0 of 10 reads 1/10, and index 9
    // below reads 10/10.
    EXPECT_EQ(chip->text(), QStringLiteral("1/10"));
    EXPECT_EQ(chip->iconColor(), QColor(0xFF3B82F6));
    EXPECT_EQ(test->findChild<ColorTagButton *>(), nullptr);
    EXPECT_EQ(test->findChild<QWidget *>(QStringLiteral("editCard")), nullptr);
    EXPECT_NE(test->findChild<QWidget *>(QStringLiteral("speakFront")), nullptr) << "English has a voice";
    EXPECT_EQ(test->findChild<QWidget *>(QStringLiteral("speakBack")), nullptr) << "no back speech given";
    delete test;

    // The tag button and the edit button appear only in this second toolbar, which is given
    // colours and both callbacks and isn't in test mode.
    StudyToolbar::Options options;
    options.currentCardColors = QStringList{QStringLiteral("#FF5252")};
    options.onColorsChanged = [](QStringList) {};
    options.onEditTap = [] {};
    QWidget *study = place(StudyToolbar::buildToolbar(QStringLiteral("no-such-subject"), window.get(), 9, 0, false, [] {}, [] {}, [] {}, 10,
                                                      options));
    EXPECT_EQ(study->findChild<ProgressChip *>()->text(), QStringLiteral("10/10"));
    EXPECT_EQ(study->findChild<ProgressChip *>()->iconColor(), QColor(0xFF4ECDC4));
    EXPECT_NE(study->findChild<ColorTagButton *>(), nullptr);
    EXPECT_NE(study->findChild<QWidget *>(QStringLiteral("editCard")), nullptr);
    EXPECT_EQ(study->findChild<QWidget *>(QStringLiteral("speakFront")), nullptr) << "a subject without a voice has no speech";
}

// The counter reads in the language's digits, the icon at the reading start, and the text
// keeps its padding from both edges of the chip.
TEST_F(SessionPartsTest, TheCounterChipKeepsItsPaddingInEitherDirection)
{
    // All three cases show index 0 of 29; only the digits and the direction differ, so the layout
    // checks below cover the same counter each time.
    const struct {
        const char *language;
        Qt::LayoutDirection direction;
        const char *text;
    } cases[] = {{"en", Qt::LeftToRight, "1/29"}, {"fa", Qt::RightToLeft, "۱/۲۹"}, {"ar", Qt::RightToLeft, "١/٢٩"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        ProgressChip chip(0, false, false, 29);
        chip.setLayoutDirection(c.direction);
        EXPECT_EQ(chip.text(), QString::fromUtf8(c.text));
        // The recorder takes the place of a real paint device and keeps where the icon and text
        // were drawn, which the chip's own geometry wouldn't tell.
        PaintRecorder recorder;
        chip.render(&recorder);
        ASSERT_EQ(recorder.pictures().size(), 1);
        const QRectF icon = recorder.pictures().first();
        const QRectF text = recorder.textSpan();
        EXPECT_GE(text.left(), 10);
        EXPECT_LE(text.right(), chip.width() - 10) << "not touching the chip's edge";
        // The icon belongs at the reading start: right of the text in a right-to-left chip, left
        // of it otherwise. The strict comparison also rules out an overlap.
        if (c.direction == Qt::RightToLeft)
            EXPECT_GT(icon.left(), text.right());
        else
            EXPECT_LT(icon.right(), text.left());
    }
    // The language is process-wide, so leaving it at Arabic would change the digits and captions
    // in later tests.
    AppLanguage::setCurrent(QStringLiteral("en"));
}

TEST_F(SessionPartsTest, TheAiTutorButtonNamesItselfOnlyOnAWindowWiderThan600)
{
    // Both sides of the limit are tried: at exactly 600 the button still has no name, at 601 it
    // has one.
    for (const auto &[width, named] : {std::pair{600, false}, std::pair{601, true}}) {
        window->resize(width, 800);
        TestEnv::pump();
        QWidget *bar = place(StudyToolbar::buildToolbar(QStringLiteral("english"), window.get(), 0, 0, true, [] {}, {}, {}, 3));
        EXPECT_EQ(bar->findChild<AiTutorButton *>()->showsText(), named) << width;
        delete bar;
    }
}

TEST_F(SessionPartsTest, TheBadgeWarnsFromFourMissesAndTapsGiveATip)
{
    // The counts sit on the edges of the ranges: up to 3 gives no colour, 4 to 6 amber, and 7 red.
    const struct {
        qint64 count;
        std::optional<QColor> color;
    } cases[] = {{0, std::nullopt}, {3, std::nullopt}, {4, QColor(0xFFFFA000)}, {6, QColor(0xFFFFA000)}, {7, QColor(0xFFF44336)}};
    for (const auto &c : cases)
        EXPECT_EQ(FailedCounterBadge::colorFor(c.count), c.color) << c.count;
    // The badge object exists even with 3 misses; it is hidden, so findChild() must still return
    // it.
    QWidget *none = place(StudyToolbar::buildToolbar(QString(), window.get(), 0, 3, true, {}, {}, {}, 1));
    EXPECT_FALSE(none->findChild<FailedCounterBadge *>()->isVisible()) << "three misses take no space";

    RecordingToasts toasts;
    int light = 0;
    Haptics::setObserver([&light](Haptics::Kind k) { light += k == Haptics::Kind::light; });
    // Fixes the otherwise variable tip, so that the end of the toast text can be compared word for
    // word.
    FailedCounterBadge::setTipPicker([] { return 4; });
    auto *badge = place(new FailedCounterBadge(7));
    QTest::mouseClick(badge, Qt::LeftButton);
    // Both hooks are removed before the first ASSERT, which could leave the test early. The
    // observer refers to the local `light`, so it must not outlive this function.
    FailedCounterBadge::setTipPicker({});
    Haptics::setObserver({});
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_TRUE(toasts.shown[0].text.startsWith(QStringLiteral("You've missed this card 7 times\n")));
    EXPECT_TRUE(toasts.shown[0].text.endsWith(QStringLiteral("Try teaching this to someone else")));
    EXPECT_EQ(toasts.shown[0].durationMs, 5000);
    EXPECT_EQ(light, 1);
}

TEST_F(SessionPartsTest, ColourTapsKeepFourTagsOldestOutAndTheDropdownStaysOpen)
{
    QList<QStringList> reported;
    auto *button = place(new ColorTagButton({}, [&reported](QStringList c) { reported << c; }, false));
    // Steps the animations from the fake clock, so the 180 ms opening and closing below are exact.
    AnimationClock frames(clock, button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isDropdownOpen());
    ColorTagPanel *panel = button->panel();
    EXPECT_EQ(panel->parentWidget(), window.get()) << "the dropdown lies on the window's overlay";
    // The panel is a child of the window, not of the button, so the button's offset has to be
    // mapped into window coordinates before comparing.
    EXPECT_EQ(panel->geometry().topLeft(), button->mapTo(window.get(), QPoint(-2, 44)));
    frames.run(180);
    EXPECT_DOUBLE_EQ(button->dropdownValue(), 1);

    // The panel draws its circles itself and has no child widget for each, so a tap is aimed at
    // the centre of a circle's rectangle.
    auto tap = [&](int index) { QTest::mouseClick(panel, Qt::LeftButton, {}, panel->circleRect(index).center()); };
    for (int i : {0, 1, 2, 3})
        tap(i);
    EXPECT_EQ(button->colors(), (QStringList{"#FF5252", "#4CAF50", "#2196F3", "#FFC107"}));
    // Four tags are the limit: a fifth pushes out the one chosen first, #FF5252, and is appended
    // at the end.
    tap(4);
    EXPECT_EQ(button->colors(), (QStringList{"#4CAF50", "#2196F3", "#FFC107", "#9C27B0"}));
    // Circle 1 is #4CAF50, which is chosen at this point, so the tap removes it instead of adding
    // it again.
    tap(1);
    EXPECT_EQ(button->colors(), (QStringList{"#2196F3", "#FFC107", "#9C27B0"}));
    // Four first picks, one replacement and one removal make 6; the replacement counts as a single
    // change.
    EXPECT_EQ(reported.size(), 6) << "every change is reported";
    EXPECT_TRUE(button->isDropdownOpen()) << "choosing leaves it open";

    // A tap elsewhere closes it with its animation and still reaches what it hit.
    auto *beneath = place(new QPushButton(QStringLiteral("beneath")));
    int clicked = 0;
    QObject::connect(beneath, &QPushButton::clicked, [&clicked] { ++clicked; });
    QTest::mouseClick(beneath, Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(button->isDropdownOpen()) << "closing runs 180 ms";
    frames.run(180);
    EXPECT_FALSE(button->isDropdownOpen());

    // A button that goes away takes its dropdown at once.
    QTest::mouseClick(button, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, so the check after the delete doesn't
    // read a dead panel. No events are pumped in between, which proves that the panel goes at
    // once.
    QPointer<ColorTagPanel> open = button->panel();
    ASSERT_TRUE(open);
    delete button;
    EXPECT_FALSE(open);
}

TEST_F(SessionPartsTest, TheButtonFillFollowsTheNumberOfTags)
{
    const QRectF box(0, 0, 40, 40);
    EXPECT_EQ(ColorTagButton::_buildColorDecoration({"#2196F3"}, box).color(), QColor(33, 150, 243));
    EXPECT_EQ(ColorTagButton::_buildColorDecoration({"#2196F3", "#FF5252"}, box).style(), Qt::LinearGradientPattern);
    // Three and five tags give slices of 120 and 72 degrees. The sampled pixels lie well inside a
    // slice in both cases, so blending at the borders can't affect the colour.
    for (const QStringList &tags : {QStringList{"#FF5252", "#4CAF50", "#2196F3"}, QStringList{"#FF5252", "#4CAF50", "#2196F3", "#FFC107", "#9C27B0"}}) {
        QImage image(40, 40, QImage::Format_ARGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), ColorTagButton::_buildColorDecoration(tags, box));
        p.end();
        // Clockwise from the right: the first tag just below the right edge's middle, the next at the bottom-left.
        EXPECT_EQ(image.pixelColor(36, 24), ColorTags::hexToColor(tags[0])) << tags.size();
        EXPECT_EQ(image.pixelColor(10, 34), ColorTags::hexToColor(tags[1])) << tags.size();
        // The top point is 270 degrees clockwise from the right. With three tags that is the third
        // slice, 240 to 360, so tags[2]; with five it is the fourth, 216 to 288, so tags[3].
        EXPECT_EQ(image.pixelColor(20, 4), ColorTags::hexToColor(tags[2 + (tags.size() > 3 ? 1 : 0)])) << tags.size();
    }
}

TEST_F(SessionPartsTest, OptionRowsShowTheDecisionOnce)
{
    QList<int> taps;
    const QStringList options{"one", "two", "three", "four"};
    // Nothing is selected and the decision flag is false, so all four rows must look alike and
    // take taps, although the correct answer is already passed in.
    QScrollArea *neutral = place(TestViewBuilder::_buildMcqOptions(window.get(), 3, false, false, [&taps](int i) { taps << i; }, options, std::nullopt));
    QList<McqOptionRow *> rows = neutral->findChildren<McqOptionRow *>();
    ASSERT_EQ(rows.size(), 4);
    QStringList letters;
    for (McqOptionRow *r : rows) {
        letters << r->letter();
        EXPECT_EQ(r->look(), McqOptionRow::Look::neutral);
        EXPECT_TRUE(r->isTappable());
    }
    EXPECT_EQ(letters, (QStringList{"A", "B", "C", "D"}));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    // The callback receives the row's index from 0, so the second row, B, reports 1.
    EXPECT_EQ(taps, QList<int>{1});
    delete neutral;

    // `correct` counts from 1 while `selected` counts from 0. In the first case 3 means the row at
    // index 2, and the pick at index 1 is therefore wrong; in the second, a pick of 2 is right.
    const struct {
        const char *what;
        int correct;
        int selected;
        QList<McqOptionRow::Look> looks;
    } cases[] = {
        {"a wrong pick", 3, 1, {McqOptionRow::Look::dimmed, McqOptionRow::Look::wrong, McqOptionRow::Look::correct, McqOptionRow::Look::dimmed}},
        {"the right pick", 3, 2, {McqOptionRow::Look::dimmed, McqOptionRow::Look::dimmed, McqOptionRow::Look::correct, McqOptionRow::Look::dimmed}},
        {"no correct_option means the first", 1, 0, {McqOptionRow::Look::correct, McqOptionRow::Look::dimmed, McqOptionRow::Look::dimmed, McqOptionRow::Look::dimmed}},
    };
    for (const auto &c : cases) {
        QScrollArea *decided = place(TestViewBuilder::_buildMcqOptions(window.get(), c.correct, false, true, [&taps](int i) { taps << i; }, options, c.selected));
        rows = decided->findChildren<McqOptionRow *>();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i]->look(), c.looks[i]) << c.what << " row " << i;
            EXPECT_FALSE(rows[i]->isTappable()) << c.what;
            EXPECT_DOUBLE_EQ(rows[i]->rowOpacity(), c.looks[i] == McqOptionRow::Look::dimmed ? 0.4 : 1.0) << c.what;
        }
        // `taps` is shared with the neutral rows above, so a tap that got through here would show
        // up as a second entry in the final comparison.
        QTest::mouseClick(rows[0], Qt::LeftButton);
        delete decided;
    }
    EXPECT_EQ(taps, QList<int>{1}) << "decided rows take no taps";
}

TEST_F(SessionPartsTest, AFaceOffersItsLargerTextPast150CharactersAndItsImage)
{
    // The first two cases stand on either side of the limit: 150 characters is still short text,
    // 151 is long.
    const struct {
        const char *what;
        int length;
        bool image;
        QStringList buttons;
    } cases[] = {
        {"150 characters", 150, false, {}},
        {"151 characters", 151, false, {"expandText"}},
        {"an image and a long text", 200, true, {"expandText", "expandImage"}},
    };
    for (const auto &c : cases) {
        const bool longText = c.length > TestViewBuilder::kLongText;
        auto *face = place(new TestCardFace(new QLabel(QString(c.length, QLatin1Char('x'))), c.image, longText, false, {}, {}));
        QStringList shown;
        QList<QAbstractButton *> buttons = face->findChildren<QAbstractButton *>();
        // findChildren() returns the buttons in the order of the object tree, which needn't be
        // their order on screen. Sorting by x makes the comparison one of visible order from left
        // to right.
        std::sort(buttons.begin(), buttons.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (QAbstractButton *b : buttons)
            shown << b->objectName();
        EXPECT_EQ(shown, c.buttons) << c.what;
        EXPECT_FALSE(face->hasAnswerHeader());
        delete face;
    }
    auto *back = place(new TestCardFace(new QLabel, false, false, true, {}, {}));
    EXPECT_NE(back->findChild<QWidget *>(QStringLiteral("answerHeader")), nullptr) << "the header is on the back only";
}

TEST_F(SessionPartsTest, AnImageWithoutTextShowsNoContentBelowIt)
{
    // The content has an image name but an empty text, so the image widget and the "No content"
    // label must both be there.
    QWidget *content = place(ContentBuilder::buildTestCardContent(window.get(), QStringLiteral("d1"), 0, QStringLiteral("pic.png"), {}, QString()));
    EXPECT_NE(content->findChild<QWidget *>(QStringLiteral("test_pic.png_0")), nullptr);
    auto *none = content->findChild<QLabel *>(QStringLiteral("noContent"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("No content"));
}

TEST_F(SessionPartsTest, TheAnswerRowStaysLeftToRightInARightToLeftLayout)
{
    // Set on the window before the view is built, so the whole view inherits right-to-left and the
    // answer row has to resist it by itself.
    window->setLayoutDirection(Qt::RightToLeft);
    int know = 0, dontKnow = 0;
    TestViewBuilder::Actions actions;
    actions.know = [&know] { ++know; };
    actions.dontKnow = [&dontKnow] { ++dontKnow; };
    QWidget *view = place(TestViewBuilder::buildTestView(window.get(), 0, {testCard(0)}, QString(), new QWidget, actions, false, std::nullopt, std::nullopt));
    TestEnv::pump(20);
    auto *no = view->findChild<JellyButton *>(QStringLiteral("dontKnowButton"));
    auto *yes = view->findChild<JellyButton *>(QStringLiteral("knowButton"));
    ASSERT_TRUE(no && yes);
    // The buttons' own x values are relative to their parents, so both are mapped to the window
    // before they are compared.
    EXPECT_LT(no->mapTo(window.get(), QPoint()).x(), yes->mapTo(window.get(), QPoint()).x());
    QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    QTest::mouseClick(no, Qt::LeftButton, {}, no->rect().center());
    EXPECT_EQ(know, 1);
    EXPECT_EQ(dontKnow, 1);
}

TEST_F(SessionPartsTest, TheJellyButtonSquashesOnPressAndWobblesBackPastRest)
{
    int taps = 0;
    auto *button = place(new JellyButton(QStringLiteral("round/check"), QColor(0xFF2FD080), [&taps] { ++taps; }));
    AnimationClock frames(clock, button);
    // The handlers are called directly rather than through mouse events, which lets the press run
    // its full 110 ms before the tap is completed.
    button->_onTapDown();
    frames.run(110);
    EXPECT_DOUBLE_EQ(button->press(), 1);
    // Glow and spread are plain functions of the press value, so they can be checked without
    // painting; -1 covers the overshoot side of rest.
    EXPECT_DOUBLE_EQ(JellyButton::glow(1), 42);
    EXPECT_DOUBLE_EQ(JellyButton::spread(1), 6);
    EXPECT_DOUBLE_EQ(JellyButton::glow(-1), 10);
    button->_onTap();
    EXPECT_EQ(taps, 1);
    double lowest = 1;
    // Looks at every frame, because the dip below 0 is over by the time the 2000 ms have run and
    // the final value is back at rest.
    frames.onFrame([&](qint64) { lowest = std::min(lowest, button->press()); });
    frames.run(2000);
    EXPECT_LT(lowest, 0) << "it overshoots below rest";
    EXPECT_DOUBLE_EQ(button->press(), 0);
    // A press that is cancelled must leave the count at the 1 reached above.
    button->_onTapDown();
    button->_onTapCancel();
    EXPECT_EQ(taps, 1) << "a cancelled tap calls nothing";
}

TEST_F(SessionPartsTest, TheSwipeHintFadesWithTheDragAndLosesItsTapWhenTurned)
{
    // The hint gets a pointer to this value and follows its changes. Opacity runs against the
    // drag: 0 gives 1, 0.5 gives 0.5, and 1 gives 0.
    ProgressValue progress;
    auto *hint = static_cast<SwipeHintOverlay *>(place(HintOverlayBuilder::buildSwipeHintOverlay(window.get(), false, false, &progress)));
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(hint->opacity(), 1);
    progress.setValue(0.5);
    EXPECT_DOUBLE_EQ(hint->opacity(), 0.5);
    progress.setValue(1);
    EXPECT_DOUBLE_EQ(hint->opacity(), 0);
    EXPECT_TRUE(hint->showsTap());
    // Turning the card affects only the tap part of the hint; the band keeps its 80 pixels of
    // height and its 30 pixels above the bottom edge.
    hint->setFlipped(true);
    EXPECT_FALSE(hint->showsTap());
    EXPECT_EQ(hint->band().height(), 80);
    EXPECT_EQ(hint->band().bottom(), hint->height() - 30);
    // A dismissed hint is still a widget, with no size, so callers needn't handle null. It isn't
    // placed in the layout and is deleted by hand.
    QWidget *dismissed = HintOverlayBuilder::buildSwipeHintOverlay(window.get(), true, false, &progress);
    EXPECT_EQ(dismissed->size(), QSize(0, 0));
    delete dismissed;
}

TEST_F(SessionPartsTest, CardTextKeepsAGivenStyleOutsidePapercraftAndLoadsNothing)
{
    TextStyle style;
    style.color = QColor(Qt::red);
    style.fontFamily = QStringLiteral("Exo2");
    // The last argument switches papercraft on. Without it a given style wins over the paper
    // colour; with it, in the last case, the paper colour and another font replace the given ones.
    const TextStyle kept = CardText::resolve(style, QColor(0xFF4E342E), false);
    EXPECT_EQ(kept.color, QColor(Qt::red));
    EXPECT_EQ(kept.fontFamily, QStringLiteral("Exo2"));
    const TextStyle standard = CardText::resolve(std::nullopt, QColor(0xFF4E342E), false);
    EXPECT_EQ(standard.color, QColor(Qt::white));
    EXPECT_EQ(standard.fontSize, 15);
    EXPECT_EQ(standard.fontWeight, 300);
    const TextStyle paper = CardText::resolve(style, QColor(0xFF4E342E), true);
    EXPECT_EQ(paper.color, QColor(0xFF4E342E));
    EXPECT_NE(paper.fontFamily, QStringLiteral("Exo2"));

    // Side text from a shared deck with an image tag and a link: nothing is fetched.
    FakeServer server;
    // The server is there to record requests, not to serve an image: if the text fetched
    // something, the request list would not be empty.
    server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("no"));
    const QString url = server.baseUrl() + QStringLiteral("/pixel.png");
    // arg() replaces every %1 at once, so the same address appears as an HTML image, a link and a
    // Markdown image.
    AiMarkdownText *text = place(CardText::make(QStringLiteral("Look <img src=\"%1\"> and [here](%1) ![x](%1)").arg(url), true, QColor()));
    text->resize(300, 200);
    // Grabbing forces a paint, in case loading would start only on drawing, and the pump that
    // follows gives a request time to arrive.
    text->grab();
    TestEnv::pump(200);
    EXPECT_TRUE(server.requests().isEmpty());
}

namespace {

// The glyph runs a card side is drawn with, in the given letter spacing.
QList<QGlyphRun> cardGlyphs(const QString &text, std::optional<double> spacing)
{
    TextStyle style = CardText::kStandardCardTextStyle();
    style.letterSpacing = spacing;
    std::unique_ptr<AiMarkdownText> view(CardText::make(text, true, Qt::black, CardText::resolve(style, Qt::black, false)));
    // The view is never shown, so it gets its height for a fixed width of 360 by hand; both
    // spacings are thus laid out at the same width and can be compared.
    view->resize(360, view->heightForWidth(360));
    QList<QGlyphRun> out;
    for (const MarkdownBoxes::ShownItem &item : view->shownItems())
        out += item.glyphs;
    return out;
}

// Flattens the runs into one list of glyph positions, so that two layouts are equal only if each
// glyph sits at the same point.
QList<QPointF> places(const QList<QGlyphRun> &runs)
{
    QList<QPointF> out;
    for (const QGlyphRun &run : runs)
        out += run.positions();
    return out;
}

} // namespace

// Read from the glyph runs, not by eye: Arabic and Persian study cards are drawn without
// letter spacing, and no word's ink reaches into the space before the next word, also where a
// bold run begins (the sample Arabic deck's "ما نص **قانون نيوتن الأول**؟").
TEST_F(SessionPartsTest, JoiningScriptsDrawWithoutLetterSpacingAndKeepTheSpacesBetweenTheirRuns)
{
    const QString texts[] = {
        QStringLiteral("ما نص **قانون نيوتن الأول**؟"),
        QStringLiteral("ما الفرق بين **الكتلة** و**الوزن**؟"),
        QStringLiteral("قانون **دوم** نیوتن چیست؟"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QList<QGlyphRun> runs = cardGlyphs(text, 0.3);
        ASSERT_FALSE(runs.isEmpty());
        // With the spacing in effect, the 0.3 would shift the glyphs along the line, so equal
        // positions prove that it was dropped.
        EXPECT_EQ(places(runs), places(cardGlyphs(text, std::nullopt))) << "the letters sit as without spacing";
        // Every space keeps its width free of the ink of the letters around it.
        for (const QGlyphRun &space : runs) {
            const QRawFont spaceFont = space.rawFont();
            // Glyph numbers belong to one font, and the bold run may use another, so the number of
            // the space is looked up for each run's own font.
            const quint32 spaceGlyph = spaceFont.glyphIndexesForString(QStringLiteral(" ")).value(0);
            for (qsizetype i = 0; i < space.glyphIndexes().size(); ++i) {
                if (space.glyphIndexes()[i] != spaceGlyph)
                    continue;
                const qreal left = space.positions()[i].x();
                const qreal right = left + spaceFont.advancesForGlyphIndexes({spaceGlyph}).value(0).x();
                // Guards the check below: a space without width would have no room for ink to
                // intrude on, and the test would pass for nothing.
                ASSERT_GT(right - left, 1.0);
                // Ink is compared across all runs, not just the run holding the space, because the
                // neighbouring word may be in the bold run beside it.
                for (const QGlyphRun &word : runs)
                    for (qsizetype j = 0; j < word.glyphIndexes().size(); ++j) {
                        if (word.glyphIndexes()[j] == word.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0))
                            continue;
                        const QRectF ink = word.rawFont().boundingRect(word.glyphIndexes()[j]).translated(word.positions()[j]);
                        // A glyph without an outline has nothing to draw and can't reach into the
                        // space.
                        if (ink.isEmpty())
                            continue;
                        // Half a pixel of overlap is allowed on either side. For a space from 100
                        // to 106, ink may end at 100.5 or begin at 105.5.
                        EXPECT_TRUE(ink.right() <= left + 0.5 || ink.left() >= right - 0.5)
                            << "ink " << ink.left() << ".." << ink.right() << " in the space " << left << ".." << right;
                    }
            }
        }
    }
    // The counter-check: if spacing were dropped for all text, the comparisons above would pass as
    // well, so Latin text must still move with it.
    EXPECT_NE(places(cardGlyphs(QStringLiteral("Newton's law"), 3.0)), places(cardGlyphs(QStringLiteral("Newton's law"), std::nullopt)))
        << "Latin keeps its spacing";
}

// The captions the study screens space out (the swipe labels, the answer header, the control
// buttons) lose the spacing in a joining script and keep it in Latin.
TEST(StudyCaptions, SpacingIsTakenOffOnlyForAJoiningScript)
{
    QFont font;
    font.setPixelSize(20);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    // Lays the text out as a single line and returns its glyph positions, so a difference in
    // letter spacing shows up as moved glyphs.
    auto advances = [](const QString &text, const QFont &f) {
        QTextLayout layout(text, f);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return places(layout.glyphRuns());
    };
    // The reference is the same font with only the spacing set to 0, so a difference can't come
    // from size or family.
    QFont unspaced = font;
    unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    for (const QString &arabic : {QStringLiteral("أعرف"), QStringLiteral("لا أعرف"), QStringLiteral("می‌دانم")})
        EXPECT_EQ(advances(arabic, TextStyle::spacedFor(font, arabic)), advances(arabic, unspaced)) << arabic.toStdString();
    const QString latin = QStringLiteral("I know");
    EXPECT_NE(advances(latin, TextStyle::spacedFor(font, latin)), advances(latin, unspaced));
}

TEST_F(SessionPartsTest, ThreeQuickStarsFlyTogetherAndEachLandsAfterItsOwn750ms)
{
    auto *layer = place(new FlyingStarOverlay(new QWidget));
    TestEnv::pump(10);
    AnimationClock frames(clock, layer);
    layer->showStar(true, layer->mapToGlobal(QPoint(200, 300)));
    // Starts the later two stars 100 ms after the first, so that their landings can be told apart.
    frames.run(100);
    layer->showStar(false, layer->mapToGlobal(QPoint(100, 300)));
    layer->showStar(true, layer->mapToGlobal(QPoint(150, 300)));
    QList<int> ids;
    for (const auto &s : layer->stars())
        ids << s.id;
    EXPECT_EQ(ids, (QList<int>{0, 1, 2}));
    EXPECT_EQ(layer->stars()[0].position, QPointF(200, 300)) << "screen points come into the layer's own";
    // The first star has now flown 100 + 650 = 750 ms and lands, while the other two are at 650 ms
    // and must remain.
    frames.run(650);
    TestEnv::pump();
    ASSERT_EQ(layer->stars().size(), 2);
    EXPECT_EQ(layer->stars()[0].id, 1);
    // Brings the second and third stars to 650 + 100 = 750 ms, so they land together.
    frames.run(100);
    TestEnv::pump();
    EXPECT_TRUE(layer->stars().isEmpty());
    TestEnv::pump();
    // The list of stars and the widgets that draw them are checked separately; an emptied list
    // alone wouldn't show that the widgets are gone too.
    EXPECT_TRUE(layer->findChildren<FlyingStarWidget *>().isEmpty());

    // This overlay is neither placed nor shown, so it has no screen position to convert the point
    // with.
    FlyingStarOverlay unplaced(new QWidget);
    unplaced.showStar(true, QPointF(12, 34));
    EXPECT_EQ(unplaced.stars()[0].position, QPointF(12, 34)) << "before a layout the point stays as given";
}
