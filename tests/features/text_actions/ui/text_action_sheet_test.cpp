// The text actions on screen: the menu entries of selected text, the result sheet in each of
// its phases, the floating bar's narrow form and the settings card's highlight.
#include "features/text_actions/ui/text_action_sheet.h"

#include "features/text_actions/text_actions.h"
#include "features/text_actions/ui/text_actions_settings_widget.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "server/model/text_actions_part.h"
#include "support/app_window_test.h"
#include "toolkit/route.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "utils/detached.h"
#include "widgets/common/text_selection_actions.h"
#include "widgets/common/text_selection_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Phase = TextActionSheetState::Phase;

// Builds the answer of a run that made n cards, numbered from 0: cardsAnswer(3) holds "Front 0"
// with "Back 0" up to "Front 2" with "Back 2". No side is empty, so each draft starts out
// complete.
QVariantMap cardsAnswer(int n)
{
    QVariantList cards;
    for (int i = 0; i < n; ++i)
        cards.append(QVariantMap{{"front", QStringLiteral("Front %1").arg(i)}, {"back", QStringLiteral("Back %1").arg(i)}});
    return {{"ok", true}, {"kind", "cards"}, {"cards", cards}};
}

// Runs the sheet, the menu and the settings card in an app window over a server model with one
// account and one deck. A test either lets an action go its whole way or puts canned answers in
// the static hooks runAction, saveCards and loadBoxes. Opening is started detached, so a test
// waits for a phase before it looks at the widgets.
class TextActionScreensTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model = std::make_unique<ServerModel>(server);
        model->addSession(tokenOf(kAccount), kAccount);
        // Saved cards land in this deck of the model, while the pickers read `decks`. The two are
        // tied only by the id "d1", so emptying `decks` leaves the model's deck in place.
        model->use<DecksPart>().addDeck(QJsonObject{{"box_ugid", "d1"}, {"box_title", "Biology"}}, {});
        model->use<TextActionsPart>();
        // Reads the member at each call, so a test can change `decks` later and the next load
        // answers with the new list.
        TextActionsService::loadBoxes = [this]() -> QCoro::Task<QList<QJsonObject>> { co_return QList<QJsonObject>(decks); };
    }
    void afterWindow() override { model.reset(); }

    // The sheet of the route on top, if that is a sheet's.
    TextActionSheet *sheet() const
    {
        // The route on top decides, as a sheet may still be a child of the app after its route has
        // gone. The null at the end is what the tests wait for to know that a sheet has closed.
        for (TextActionSheet *s : app->findChildren<TextActionSheet *>(QStringLiteral("textActionSheet")))
            if (Route::of(s) == current())
                return s;
        return nullptr;
    }
    // Needs a sheet on top, as the result of sheet() is used unchecked. The same object name
    // serves Save, Copy and Retry, so the text tells which of them the phase offers.
    QPushButton *footer() const { return sheet()->findChild<QPushButton *>(QStringLiteral("footerButton")); }
    QString footerText() const { return footer()->text(); }
    // Opens the sheet with the answers given instead of the server's.
    TextActionSheet *open(const QString &action, QVariantMap answer)
    {
        // Captured by copy, since the handler outlives this call and its parameter.
        TextActionSheetState::runAction = [answer](QString, QString) -> QCoro::Task<QVariantMap> { co_return QVariantMap(answer); };
        Detached::start(TextActionSheet::show(app.get(), action, QStringLiteral("Cells divide.")), QStringLiteral("[Test] "));
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value. After a timeout the failure is recorded and the caller may get null.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return sheet() && sheet()->state().phase() != Phase::loading; }));
        TestEnv::pump();
        return sheet();
    }

    std::unique_ptr<ServerModel> model;
    // The answer of loadBoxes. The id matches the deck in the model, so a save to this choice
    // finds its deck there.
    QList<QJsonObject> decks{QJsonObject{{"box_ugid", "d1"}, {"box_title", "Biology"}, {"box_theme", "biology"}}};
};

// Neither runAction nor saveCards is replaced in this test, so it follows the path from a
// selection through the menu and the sheet to the cards in the model's deck.
TEST_F(TextActionScreensTest, SelectedTextGoesThroughTheMenuToTheSheetAndItsCardsAreSaved)
{
    // The entries follow the platform's own, in this order.
    QString selection = QStringLiteral("  Mitochondria make energy. Ribosomes make proteins.  ");
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    bool hidden = false;
    // The first callback clears the selection as well as noting the call. An entry that read the
    // text only after hiding the menu would therefore send an empty one, and the checks of the
    // result would fail.
    for (QAction *a : TextSelectionActions::menuItems(
             app.get(), [&] { hidden = true; selection.clear(); }, [&] { return selection; }, &menu))
        menu.addAction(a);
    QStringList labels;
    for (QAction *a : menu.actions())
        labels << a->text();
    EXPECT_EQ(labels, (QStringList{"Copy", "Explain", "Translate", "Make Cards", "Make a Card", "Settings"}));

    // The selection is read before the menu goes, so the text survives its hiding.
    menu.actions().at(1)->trigger();
    // When the wait fails, the message tells the two cases apart: a sheet in the wrong phase
    // prints its phase, code and message, and no sheet at all prints the names of the routes.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet() && sheet()->state().phase() == Phase::text; }))
        << (sheet() ? QStringLiteral("phase %1 %2 %3").arg(int(sheet()->state().phase())).arg(sheet()->state().failureCode(), sheet()->state().failureMessage()).toStdString()
                    : routeNames().join(QLatin1Char(',')).toStdString());
    EXPECT_TRUE(hidden);
    // The two spaces at either end of the selection are gone, while the text between them is
    // unchanged.
    EXPECT_EQ(sheet()->state().text(), QStringLiteral("Mitochondria make energy. Ribosomes make proteins."));
    EXPECT_TRUE(sheet()->findChild<QLabel *>(QStringLiteral("result"))->text().contains(QLatin1String("Mitochondria")));
    sheet()->findChild<QPushButton *>(QStringLiteral("close"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet(); }));

    TextSelectionActions::run(app.get(), QStringLiteral("makeCards"), QStringLiteral("Mitochondria make energy. Ribosomes make proteins."));
    // The phase alone is not enough: the decks load separately, and the button can't save before
    // there is a deck to save to.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet() && sheet()->state().phase() == Phase::cards && sheet()->state().decksLoaded(); }));
    TestEnv::pump();
    // The number counts the drafts to be saved, and the same two must turn up in deck d1 at the
    // end.
    EXPECT_EQ(footerText(), QStringLiteral("Save 2"));
    ASSERT_TRUE(footer()->isEnabled());
    footer()->click();
    // The sheet stays open after a save to show its message, which is why sheet() is used here
    // without a null check.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet()->state().phase() == Phase::saved; }));
    EXPECT_EQ(sheet()->findChild<QLabel *>(QStringLiteral("savedMessage"))->text(), QStringLiteral("Saved to Biology"));
    EXPECT_EQ(model->use<DecksPart>().cards(QStringLiteral("d1")).size(), 2);
}

// Follows the label through the ticks: three drafts give "Save 3", unticking the second gives
// "Save 2", unticking the other two disables the button, and selecting all brings "Save 3" back.
TEST_F(TextActionScreensTest, TheSaveButtonFollowsTheSelectedCompleteDraftsAndTheDeck)
{
    TextActionSheet *s = open(QStringLiteral("makeCards"), cardsAnswer(3));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().decksLoaded(); }));
    TestEnv::pump();
    EXPECT_EQ(footerText(), QStringLiteral("Save 3"));
    const QList<QCheckBox *> checks = s->findChildren<QCheckBox *>(QStringLiteral("selected"));
    // ASSERT, because the indexes 0 to 2 below need exactly three boxes.
    ASSERT_EQ(checks.size(), 3);
    checks[1]->click();
    EXPECT_EQ(footerText(), QStringLiteral("Save 2"));
    checks[0]->click();
    checks[2]->click();
    // With nothing selected only the disabled state is checked, not what the label says.
    EXPECT_FALSE(footer()->isEnabled());
    s->findChild<QPushButton *>(QStringLiteral("selectAll"))->click();
    EXPECT_EQ(footerText(), QStringLiteral("Save 3"));
    EXPECT_TRUE(footer()->isEnabled());

    // A selected draft with an empty side holds the button back until it is filled.
    QPlainTextEdit *back = s->findChildren<QPlainTextEdit *>(QStringLiteral("back")).at(0);
    // Two spaces count as empty, so a side needs more than blanks. The draft is selected at this
    // point, since selecting all ticked it again; an unselected one would not hold the button
    // back.
    back->setPlainText(QStringLiteral("  "));
    EXPECT_FALSE(footer()->isEnabled());
    back->setPlainText(QStringLiteral("Filled"));
    EXPECT_TRUE(footer()->isEnabled());
}

TEST_F(TextActionScreensTest, WithoutDecksTheSheetSaysSoAndCannotSave)
{
    // Emptied before the sheet opens, because its load reads the list as it is at that time.
    decks.clear();
    TextActionSheet *s = open(QStringLiteral("makeCard"), {{"ok", true}, {"kind", "card"}, {"front", "F"}, {"back", "B"}});
    // An empty list that has loaded differs from one still on its way. Only after the load does
    // the missing deck account for the message and the disabled button.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().decksLoaded(); }));
    TestEnv::pump();
    ASSERT_NE(s->findChild<QLabel *>(QStringLiteral("noDecks")), nullptr);
    EXPECT_EQ(s->findChild<QLabel *>(QStringLiteral("noDecks"))->text(), QStringLiteral("Create a deck in Tavora first"));
    EXPECT_FALSE(footer()->isEnabled());
}

// Covers two kinds of refusal. The code "box" leaves the sheet in its card phase, shows the
// message beside the draft and loads the decks again; "signedOut" moves the sheet to its failed
// phase.
TEST_F(TextActionScreensTest, SaveFailuresKeepTheDraftsOrShowTheFailure)
{
    int settingsLoads = 0;
    // Counts the loads, as the reload after a refused deck shows in no other way here: the list it
    // brings is the same.
    TextActionsService::loadBoxes = [&]() -> QCoro::Task<QList<QJsonObject>> {
        ++settingsLoads;
        co_return QList<QJsonObject>(decks);
    };
    TextActionSheet *s = open(QStringLiteral("makeCard"), {{"ok", true}, {"kind", "card"}, {"front", "F"}, {"back", "B"}});
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().decksLoaded(); }));
    // Taken after the first load has finished, so a higher count can only come from a later one.
    const int loadsBefore = settingsLoads;
    TextActionSheetState::saveCards = [](std::optional<QString>, QVariant, QString) -> QCoro::Task<QVariantMap> {
        co_return QVariantMap{{"ok", false}, {"code", "box"}, {"message", "This deck isn't available. Pick another one."}};
    };
    // Read before the first save and compared with the key that the second one sends. A key made
    // anew for each press would differ.
    const QString key = s->state().idempotencyKey();
    footer()->click();
    // The phase does not change after this refusal, so the reload is what there is to wait for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return settingsLoads > loadsBefore; }));
    TestEnv::pump();
    EXPECT_EQ(s->state().phase(), Phase::card);
    EXPECT_TRUE(s->findChild<QLabel *>(QStringLiteral("saveError"))->isVisible());
    EXPECT_EQ(s->findChild<QLabel *>(QStringLiteral("saveError"))->text(), QStringLiteral("This deck isn't available. Pick another one."));
    // Saving the same drafts again is the same save to the server.
    QString sentKey;
    // Takes the place of the first handler for the second press and keeps the key it was given,
    // then refuses in a way that another deck would not cure.
    TextActionSheetState::saveCards = [&](std::optional<QString>, QVariant, QString k) -> QCoro::Task<QVariantMap> {
        sentKey = k;
        co_return QVariantMap{{"ok", false}, {"code", "signedOut"}, {"message", "Sign in to Tavora"}};
    };
    footer()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().phase() == Phase::failed; }));
    TestEnv::pump();
    EXPECT_EQ(sentKey, key);
    // The icon is found by its object name, which ends in the name of the icon.
    EXPECT_NE(s->findChild<QLabel *>(QStringLiteral("failureIcon_person")), nullptr);
    EXPECT_EQ(s->findChild<QLabel *>(QStringLiteral("failureMessage"))->text(), QStringLiteral("Sign in to Tavora"));
    EXPECT_FALSE(footer()->isVisible()) << "no Retry after a sign-in failure";
}

// Sets two failures side by side: "offline" keeps the sheet open with Retry, while "stale" takes
// it off the screen without a press.
TEST_F(TextActionScreensTest, AStaleRunClosesTheSheetAndAFailedOneOffersRetry)
{
    open(QStringLiteral("explain"), {{"ok", false}, {"code", "offline"}, {"message", "No internet connection"}});
    EXPECT_TRUE(footer()->isVisible());
    EXPECT_EQ(footerText(), QStringLiteral("Retry"));
    sheet()->findChild<QPushButton *>(QStringLiteral("close"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet(); }));

    TextActionSheetState::runAction = [](QString, QString) -> QCoro::Task<QVariantMap> {
        co_return QVariantMap{{"ok", false}, {"code", "stale"}};
    };
    // Started directly and not through open(), which waits for a sheet past its loading phase;
    // here the sheet closes itself and that wait could time out.
    Detached::start(TextActionSheet::show(app.get(), QStringLiteral("explain"), QStringLiteral("x")), QStringLiteral("[Test] "));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return routeNames().last() != QLatin1String("textActionSheet") && !sheet(); }));
}

// The label returns 1500 ms after the last press. The presses come at 0 and 1000: at 2000 it still
// says "Copied", though the first press alone would have run out at 1500, and at 2500 it says
// "Copy" again.
TEST_F(TextActionScreensTest, CopyPutsTheExampleAfterAnEmptyLineAndSaysCopiedForAMomentAfterTheLastPress)
{
    // Made before the sheet, so that the time after a press is counted on this clock and moves
    // only when the test advances it.
    FakeClock clock;
    TextActionSheet *s = open(QStringLiteral("explain"), {{"ok", true}, {"kind", "text"}, {"text", "Cells split."}, {"example", "Skin heals."}});
    footer()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Cells split.\n\nSkin heals."));
    EXPECT_EQ(footerText(), QStringLiteral("Copied"));
    clock.advance(1000);
    footer()->click();
    clock.advance(1000);
    EXPECT_EQ(footerText(), QStringLiteral("Copied"));
    clock.advance(500);
    EXPECT_EQ(footerText(), QStringLiteral("Copy"));
    EXPECT_FALSE(s->copied());
}

// sizeWithin only works out a size for the space on offer; the form follows once the bar is
// resized to it. Each step below therefore does both before it looks at the buttons.
TEST_F(TextActionScreensTest, ANarrowBarDropsItsLabelsAndScalesDown)
{
    TextSelectionBar bar([](const QString &) {}, [] {});
    bar.show();
    const QSize wide = bar.sizeWithin(QSize(1200, 400));
    bar.resize(wide);
    EXPECT_TRUE(bar.showsLabels());
    EXPECT_EQ(wide.height(), 36);
    // A button that shows its label needs no tooltip. In the narrow form the name moves there, so
    // it can still be read.
    EXPECT_TRUE(bar.button(QStringLiteral("translate"))->toolTip().isEmpty());

    const QSize narrow = bar.sizeWithin(QSize(160, 400));
    EXPECT_LE(narrow.width(), 160);
    // The height shrinks below 36 along with the width, so the bar is scaled as a whole and not
    // just cut down to its icons.
    EXPECT_LT(narrow.height(), 36);
    bar.resize(narrow);
    EXPECT_FALSE(bar.showsLabels());
    EXPECT_EQ(bar.button(QStringLiteral("translate"))->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(bar.button(QStringLiteral("translate"))->toolTip(), QStringLiteral("Translate"));

    // Back to the first width, to show that the narrow form is not kept once there is room again.
    bar.resize(bar.sizeWithin(QSize(1200, 400)));
    EXPECT_TRUE(bar.showsLabels());
    EXPECT_EQ(bar.button(QStringLiteral("translate"))->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

// Has two parts on one card: first the exact end of the highlight, then a slow load that is
// overtaken by a change.
TEST_F(TextActionScreensTest, TheSettingsCardLightsUpForOnePointSixSecondsAndDropsStaleAnswers)
{
    // Comes before the card, so that the highlight is timed by this clock and can be checked to
    // the millisecond.
    FakeClock clock;
    QScrollArea scroll;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *spacer = new QWidget;
    // Taller than the view of 600, so the card starts out below its visible part.
    spacer->setFixedHeight(1500);
    column->addWidget(spacer);
    auto *card = new TextActionsSettingsWidget(true);
    column->addWidget(card);
    scroll.setWidget(page);
    scroll.setWidgetResizable(true);
    scroll.resize(390, 600);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    // The reveal waits for the card's first frame.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Moves the time by nothing, so none of the highlight's time is used up before the exact
        // count below.
        clock.advance(0);
        return card->highlighted();
    }));
    // shown() is empty until the first load has answered, and the lines below read through it
    // unchecked.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->shown().has_value(); }));
    // Checks both sides of the limit: one millisecond before it the card is still lit, and at the
    // limit it is not.
    clock.advance(TextActionsSettingsWidget::kHighlightMs - 1);
    EXPECT_TRUE(card->highlighted());
    clock.advance(1);
    EXPECT_FALSE(card->highlighted());
    // No system-wide menu on Linux: the in-app hint and the command to bind.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Selected text"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("command"))->text(), TextActionsSettingsWidget::kCommand);

    // A load that answers after a newer change is not shown.
    bool release = false;
    int calls = 0;
    TextActionsService::loadBoxes = [&]() -> QCoro::Task<QList<QJsonObject>> {
        // Only the first call is held; later ones answer at once and so overtake it. The sleep
        // runs on the fake clock, so the held call looks at `release` again only when the clock is
        // advanced.
        if (++calls == 1)
            while (!release)
                co_await ClockUtil::sleep(10);
        co_return QList<QJsonObject>(decks);
    };
    TextActionsService::settingsRevision().add(); // a reload, held
    // The newer change, made while the reload is still held.
    card->findChild<QPushButton *>(QStringLiteral("long"))->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->shown()->value(QStringLiteral("explainLength")) == QLatin1String("long"); }));
    TestEnv::pump();
    // The list is read when the held load returns, so emptying it first marks that answer: it
    // would bring 0 decks, and the 1 still shown proves that it was not used.
    decks.clear();
    release = true;
    // Matches the sleep of 10 in the held load. Setting `release` alone would not wake it.
    clock.advance(10);
    TestEnv::pump();
    EXPECT_EQ(card->shown()->value(QStringLiteral("boxes")).toList().size(), 1) << "the held load's answer was dropped";
}

// Takes each of the three pickers through the same steps: open and dismiss, open and choose, then
// compare the card, the label of the row and the stored settings with the choice.
TEST_F(TextActionScreensTest, TheCardsPickersStoreTheChosenLanguagesAndDeckAndItsHintCopiesTheCommand)
{
    // A second deck, since with only d1 there would be no other deck to change to.
    decks.append(QJsonObject{{"box_ugid", "d2"}, {"box_title", "Chemistry"}, {"box_theme", "chemistry"}});
    auto *page = new QScrollArea;
    page->setWidgetResizable(true);
    auto *card = new TextActionsSettingsWidget(false);
    page->setWidget(card);
    // The route gets a name so that the test can tell when the picker has gone and the page is on
    // top again.
    Detached::start(navigator()->push(new PageRoute(page, QStringLiteral("settingsPage"))), QStringLiteral("[Test] "));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->isVisible() && card->shown().has_value(); }));
    // A copy, so it keeps the values from before the first pick while the card's own change from
    // row to row.
    const QVariantMap before = *card->shown();

    // The picker over the page, its list and the row that holds `title`.
    const auto picker = [&]() -> QListWidget * {
        // Null while anything but the picker is on top, so the result also tells whether the
        // picker is open.
        QWidget *content = top();
        return content && content->objectName() == QLatin1String("textActionsPicker") ? content->findChild<QListWidget *>(QStringLiteral("choices"))
                                                                                      : nullptr;
    };
    const auto itemTitled = [](QListWidget *list, const QString &title) -> QListWidgetItem * {
        // Compares the end of the text because the checked row has "✓ " in front of its title.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().endsWith(title))
                return list->item(i);
        return nullptr;
    };
    // `row` is the object name of the button and `key` the setting it changes, which differ for
    // the deck: "deck" and "boxUgid". `choice` is the value stored and `title` the text shown for
    // it.
    struct Case {
        QString row;
        QString key;
        QString choice;
        QString title;
    };
    // Picks a language that is not the stored one, so that choosing it is a change: a stored "de"
    // gives "fr", anything else gives "de".
    const QString otherLanguage = before.value(QStringLiteral("targetLang")) == QLatin1String("de") ? QStringLiteral("fr") : QStringLiteral("de");
    for (const Case &c : {Case{"targetLang", "targetLang", otherLanguage, TextActionsService::languageName(otherLanguage)},
                          Case{"explainLang", "explainLang", otherLanguage, TextActionsService::languageName(otherLanguage)},
                          Case{"deck", "boxUgid", "d2", "Chemistry"}}) {
        SCOPED_TRACE(c.row.toStdString());
        auto *row = card->findChild<QPushButton *>(c.row);
        ASSERT_TRUE(row->isEnabled());
        // Dismissed, the picker changes nothing.
        row->click();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return picker() != nullptr; }));
        navigator()->pop();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->name() == QLatin1String("settingsPage"); }));
        // Gives a change that arrives late the time to show before the value is compared.
        TestEnv::pump();
        EXPECT_EQ(card->shown()->value(c.key), before.value(c.key));

        row->click();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return picker() != nullptr; }));
        // Looked up again, as this is a new picker and not the one dismissed above.
        QListWidget *list = picker();
        // The stored choice is the checked one.
        int checked = 0;
        for (int i = 0; i < list->count(); ++i)
            checked += list->item(i)->text().startsWith(QStringLiteral("✓ ")) ? 1 : 0;
        EXPECT_EQ(checked, 1);
        QListWidgetItem *item = itemTitled(list, c.title);
        ASSERT_NE(item, nullptr) << c.title.toStdString();
        // Makes sure that the row about to be clicked is not the stored choice, or the click would
        // prove nothing.
        EXPECT_FALSE(item->text().startsWith(QStringLiteral("✓ ")));
        // A row outside the visible part has a rectangle outside the viewport, and a click at its
        // centre would miss it.
        list->scrollToItem(item);
        TestEnv::pump();
        // visualItemRect is in the coordinates of the viewport, so the click goes there and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return card->shown()->value(c.key) == c.choice; }));
        EXPECT_EQ(current()->name(), QStringLiteral("settingsPage"));
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("value"))->text(), c.title);
        // Stored: what the next action and the next card read.
        EXPECT_EQ(runTask(TextActionsService::settings()).value(c.key), c.choice);
    }

    // Cleared first, so that a text left over from earlier can't pass for the copied command.
    QGuiApplication::clipboard()->clear();
    card->findChild<QPushButton *>(QStringLiteral("copyCommand"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tavora --text-action=explain --clipboard"));
}

} // namespace
