/*
 * Walks through card editing as a learner would, by mouse and keyboard, from the deck screen or
 * the card list to the saved card. Each test starts from cards held by both the server model and
 * the local store, opens the editor, types and saves, then compares what the two hold. Steps that
 * run asynchronously are awaited through what appears on the screen or the editor's state before
 * the next click. The editor counts as closed when editor() finds none in the top content.
 */
#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/card_entry.h"
#include "features/card_editing/ui/card_editing_fixture.h"
#include "features/card_editing/ui/card_side_area.h"
#include "features/decks/ui/action_buttons_layout.h"
#include "features/decks/ui/field_box.h"
#include "l10n/app_localizations.h"
#include "server/model/account_part.h"
#include "server/program/sample_data.h"
#include "support/test_session.h"
#include "toolkit/named_routes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class CardEditingByClicksTest : public CardEditingScreensTest
{
protected:
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));

    // The push is started but not awaited; waitForRoute() tells when the page is up. The page gets
    // its deck record directly, so the test must seed the same deck for the screens opened from
    // it.
    FieldBox *openDeckScreen()
    {
        setOnline(true);
        auto *page = new FieldBox(deck(), {}, {});
        RunTask::startTask(navigator()->push(new PageRoute(page, QStringLiteral("deck"))));
        EXPECT_TRUE(waitForRoute(QStringLiteral("deck")));
        return page;
    }
    // The layout and its button are looked up afresh on each poll, since neither has to exist when
    // the page opens. If the wait runs out, the test is marked as failed and the last result is
    // returned, which may be null; click() checks for that.
    QAbstractButton *action(FieldBox *page, const QString &name)
    {
        QAbstractButton *button = nullptr;
        EXPECT_TRUE(TestEnv::waitUntil([&] {
            button = page->actions() ? page->actions()->action(name) : nullptr;
            return button && button->isVisible();
        }));
        return button;
    }
    // Null when nothing is on top or the top content holds no editor, so tests use it to wait both
    // for opening and for closing.
    AddEditCardsModule *editor() const { return current() ? current()->content()->findChild<AddEditCardsModule *>() : nullptr; }
    // Selecting everything first makes the keys replace the old text. With an empty text no key is
    // pressed and the old text stays.
    void type(AddEditCardsModule *e, CardEditorState::Side side, const QString &text)
    {
        CardTextField *field = e->side(side)->field();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

} // namespace

// The learner's way: the deck screen, Manage, a misspelt search, edit, save; back on the list
// the card shows its new text, on the server and in the local store.
TEST_F(CardEditingByClicksTest, DeckManageSearchEditSave)
{
    // The third card has plain words for its sides where the others have JSON, so the list has to
    // cope with both forms.
    seed({card("c1", 1, side("apple pie"), side("dessert")), card("c2", 2, side("banana"), side("fruit")),
          card("c3", 3, "plain cherry", "red")});
    FieldBox *page = openDeckScreen();
    click(action(page, QStringLiteral("manage")));
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
    auto *list = current()->content()->findChild<ManageModule *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown<CardEntry>(list).size() == 3; }));
    // The local store holds the same three cards, so seeing them does not show that the list asked
    // the server; this does.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/card/list/" + kDeck, 1));

    list->searchField()->setFocus();
    // One letter is missing on purpose: the search has to find "apple pie" all the same and drop
    // the other two cards.
    QTest::keyClicks(list->searchField(), "aple");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown<CardEntry>(list).size() == 1; }));
    CardEntry *entry = shown<CardEntry>(list).first();
    EXPECT_EQ(CardRecord::ugid(entry->card()), "c1");
    const QList<SideText *> lit = shown<SideText>(entry);
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_EQ(lit.first()->text(), "apple pie");
    ASSERT_EQ(lit.first()->formats().size(), 1);
    EXPECT_EQ(lit.first()->formats().first().start, 0);
    // The lit range has the length of the four letters typed, so it covers characters 0 to 3,
    // "appl", and not the whole five-letter word.
    EXPECT_EQ(lit.first()->formats().first().length, 4);

    click(entry->findChild<QToolButton *>(QStringLiteral("edit")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor() != nullptr; }));
    AddEditCardsModule *e = editor();
    EXPECT_EQ(e->side(CardEditorState::Side::front)->field()->toPlainText(), "apple pie");
    type(e, CardEditorState::Side::front, "apple crumble");
    click(e->saveButton());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor() == nullptr; })) << "the host closes after the saved edit";
    // The list was under the editor the whole time, so the pointer is still good, but its entries
    // may have been rebuilt and are fetched again on each poll. One entry means that "aple" still
    // filters the list and matches the new text too.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        const QList<CardEntry *> entries = shown<CardEntry>(list);
        return entries.size() == 1 && CardSide::decode(CardRecord::top(entries.first()->card())).text == "apple crumble";
    })) << "the list reads the card again and the search still holds";
    EXPECT_TRUE(list->state().isSearching());
    // The server keeps a side as an encoded string, so it is decoded before the text is compared.
    EXPECT_EQ(CardSide::decode(model.use<CardEditingPart>().card("c1").value("card_top").toString()).text, "apple crumble");
    EXPECT_TRUE(toasts.texts().contains(en->cardUpdatedSuccess()));
    backToBlank();
}

// The deck screen's add cards, Add manually, and two cards written one after the other.
TEST_F(CardEditingByClicksTest, TwoNewCardsInARowFromAddManually)
{
    seed({card("c1", 1, side("first"), side("one"))});
    FieldBox *page = openDeckScreen();
    click(action(page, QStringLiteral("add_cards")));
    ASSERT_TRUE(waitForRoute(QStringLiteral("add_cards_sheet")));
    // The choice in the sheet is found by its object name, the same word that names the editor's
    // module type.
    click(current()->content()->findChild<QWidget *>(QStringLiteral("addedit")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor() != nullptr; }));
    AddEditCardsModule *e = editor();
    EXPECT_EQ(e->deleteButton(), nullptr) << "a new card has nothing to delete";
    // Both rounds use the same editor pointer, which works only because saving a new card clears
    // the fields and leaves the host open.
    for (const QString &word : {QStringLiteral("Haus"), QStringLiteral("Baum")}) {
        type(e, CardEditorState::Side::front, word);
        type(e, CardEditorState::Side::back, word + " (en)");
        click(e->saveButton());
        // The fields are cleared by a finished save, so checking them any earlier could still find
        // the old words.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !e->state().isSaving(); }));
        EXPECT_TRUE(e->side(CardEditorState::Side::front)->field()->toPlainText().isEmpty()) << "ready for the next card";
    }
    EXPECT_EQ(editor(), e) << "the editor stays open";
    EXPECT_EQ(server.count("POST", "/v1/card"), 2);
    // The server gives out the new ids and places the cards after the seeded one, in the order
    // they were saved.
    EXPECT_EQ(serverDecks.cards(kDeck), (QStringList{"c1", "card-new-1", "card-new-2"}));
    // Reading the store shows that each saved card was also written locally, in the same order,
    // and not just sent.
    const QList<QJsonObject> local = runTask(DatabaseService::instance().getCardsForBox(kDeck));
    QStringList fronts;
    for (const QJsonObject &c : local)
        fronts << CardSide::decode(CardRecord::top(c)).text;
    EXPECT_EQ(fronts, (QStringList{"first", "Haus", "Baum"}));
    EXPECT_EQ(toasts.texts().count(en->cardAddedSuccess()), 2);
    backToBlank();
}

// The sample English deck's options card, its question mended through the list's edit: the
// server's card keeps every key of its back (the choices, the right one) and of its front but
// the text typed.
TEST_F(CardEditingByClicksTest, MendingTheQuestionOfTheSampleOptionsCardKeepsItsChoices)
{
    // An empty result means that the sample was loaded without a problem.
    ASSERT_TRUE(SampleData::load(model, QStringLiteral(TAVORA_SERVER_SAMPLE_DIR)).isEmpty());
    // The sample server knows its own learner only.
    Session::set(model.use<AccountPart>().sessionToken(SampleData::kLearner, TestSession::kDeviceId), TestSession::kDeviceId);
    // The stored owner has to name the same learner as the session set above.
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, SampleData::kLearner);
    const QString deck = QStringLiteral("sample-en");
    const QList<QJsonObject> cards = serverDecks.cardRecords(deck);
    // A back that is plain text parses to an empty object, so it simply does not match.
    const auto options = std::find_if(cards.cbegin(), cards.cend(), [](const QJsonObject &c) {
        return QJsonDocument::fromJson(c.value("card_bottom").toString().toUtf8()).object().contains("options");
    });
    // Must stay fatal: the iterator is dereferenced right below. It points into cards, which
    // therefore has to live, unchanged, to the end of the test.
    ASSERT_NE(options, cards.cend()) << "the sample deck has an options card";
    const QString ugid = options->value("card_ugid").toString();
    // Parses both sides into objects, so that they can be compared key by key, whatever order the
    // keys were written in.
    auto sides = [&](const QJsonObject &card) {
        return std::make_pair(QJsonDocument::fromJson(card.value("card_top").toString().toUtf8()).object(),
                              QJsonDocument::fromJson(card.value("card_bottom").toString().toUtf8()).object());
    };
    const auto [frontBefore, backBefore] = sides(*options);
    ASSERT_TRUE(backBefore.contains("correct_option"));
    // The store starts with exactly the server's records, so a difference found later comes from
    // the edit.
    runTask(DatabaseService::instance().replaceCardsForBox(deck, cards));
    setOnline(true);

    // The fixture's openHost() is tied to its own deck by default, so the host is opened here with
    // the sample deck's id.
    NamedRoutes::open(screen, QStringLiteral("deck_module_host"),
                      {{"type", "manage"}, {"boxUgid", deck}, {"boxTheme", "math"}});
    ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
    auto *list = current()->content()->findChild<ManageModule *>();
    ASSERT_NE(list, nullptr);
    CardEntry *entry = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        for (CardEntry *e : shown<CardEntry>(list))
            if (CardRecord::ugid(e->card()) == ugid)
                entry = e;
        return entry != nullptr;
    }));
    click(entry->findChild<QToolButton *>(QStringLiteral("edit")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor() != nullptr; }));
    AddEditCardsModule *e = editor();
    // Built from the stored question, so "Who?" would become "Who? (mended)" and the result is
    // sure to differ from the original.
    const QString mended = frontBefore.value("text").toString() + " (mended)";
    type(e, CardEditorState::Side::front, mended);
    click(e->saveButton());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor() == nullptr; }));

    const QJsonObject after = model.use<CardEditingPart>().card(ugid);
    const auto [frontAfter, backAfter] = sides(after);
    EXPECT_EQ(frontAfter.value("text").toString(), mended);
    // QJsonObject returns its keys sorted, so equal lists mean that no key was lost or added.
    EXPECT_EQ(frontAfter.keys(), frontBefore.keys());
    for (const QString &key : frontBefore.keys())
        if (key != "text")
            EXPECT_EQ(frontAfter.value(key), frontBefore.value(key)) << "front " << key.toStdString();
    EXPECT_EQ(backAfter.keys(), backBefore.keys());
    for (const QString &key : backBefore.keys())
        EXPECT_EQ(backAfter.value(key), backBefore.value(key)) << "back " << key.toStdString();
    // Stricter than the loop above: here the raw strings are compared, so a back that was parsed
    // and written again with other spacing or key order would fail.
    EXPECT_EQ(after.value("card_bottom"), options->value("card_bottom")) << "the back nobody touched goes back as stored";
    // Stays empty if the store has lost the card, and the comparisons below then fail.
    QJsonObject local;
    for (const QJsonObject &c : runTask(DatabaseService::instance().getCardsForBox(deck)))
        if (CardRecord::ugid(c) == ugid)
            local = c;
    EXPECT_EQ(local.value("card_bottom"), options->value("card_bottom"));
    EXPECT_EQ(local.value("card_top"), after.value("card_top"));
    backToBlank();
}
