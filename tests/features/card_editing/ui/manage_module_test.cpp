/*
 * Drives the deck's card list through its real widgets and checks what a user would see. A test
 * seeds its cards first, then opens the list, waits until the expected entries stand there, and
 * goes on to scroll, search, filter or delete. Widgets are found by object name, and texts are
 * compared mainly with the English strings of the localization table. The fake server's routes and
 * log, together with the recorded toasts, tell what a removal did beyond the screen. A test closes
 * with backToBlank(), so the list is gone before the next one seeds its own cards.
 */
#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/card_editing_fixture.h"
#include "features/card_editing/ui/card_entry.h"
#include "features/card_editing/ui/card_remove_dialog.h"
#include "l10n/app_localizations.h"
#include "providers/locale.h"
#include "utils/app_state.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

class ManageModuleTest : public CardEditingScreensTest
{
protected:
    // Most expected texts come from this table, so rewording a string does not break the tests;
    // counts such as "12 cards" are written out to check the plural form itself.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));

    // The number is padded to two digits, giving c01 to c12, so the ids sort as text in the same
    // order as their numbers. The cards all lie in section 1.
    QList<QJsonObject> numbered(int n)
    {
        QList<QJsonObject> out;
        for (int i = 1; i <= n; ++i)
            out << card(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), 1, side(QStringLiteral("question %1").arg(i)),
                        side(QStringLiteral("answer %1").arg(i)));
        return out;
    }
    // Counts the entries now shown, not the cards in the deck: with 12 cards seeded the first page
    // gives 5, while the "count" label already speaks of 12.
    int entries(ManageModule *list) { return int(shown<CardEntry>(list).size()); }
    QString labelText(QWidget *in, const QString &name)
    {
        // A missing label reads as an empty text, so a comparison fails with a message instead of
        // crashing. Where absence itself matters, the tests call findChild directly.
        auto *l = in->findChild<QLabel *>(name);
        return l ? l->text() : QString();
    }
};

} // namespace

TEST_F(ManageModuleTest, PagesGrowByFiveAsTheListScrollsToItsEnd)
{
    // Twelve cards in pages of five show 5, then 10, then 12, so the last page is a short one of
    // two.
    seed(numbered(12));
    // The background refresh starts the list again from its first page; kept out here so the
    // pages counted are the scrolls' alone.
    server.on("GET", "/v1/card/list/" + kDeck, FakeServer::Response::text("down", 503));
    ManageModule *list = openList();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 5; }));
    // Each scroll to the end brings one more page; wait for it rather than a fixed pause,
    // which a loaded machine can outrun.
    auto scrollToEnd = [&] {
        // The maximum is read afresh on each call, because it grows with every page that is laid
        // out.
        QScrollBar *bar = list->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
    };
    for (int expected : {10, 12}) {
        // Scrolled again on each poll: the bar's end moves only once the new page is laid out.
        EXPECT_TRUE(TestEnv::waitUntil([&] {
            scrollToEnd();
            return entries(list) >= expected;
        })) << "expected " << expected;
        // The wait above accepts more entries than expected, so a scroll that brought two pages at
        // once ends the wait and is caught here.
        EXPECT_EQ(entries(list), expected);
    }
    scrollToEnd();
    // Nothing can be waited for when nothing should come, so a superfluous page gets a fixed time
    // to show itself.
    TestEnv::pump(200);
    EXPECT_EQ(entries(list), 12);
    EXPECT_EQ(labelText(list, "count"), "12 cards");
    backToBlank();
}

TEST_F(ManageModuleTest, AFirstPageThatLeavesTheViewShortBringsTheNext)
{
    // So tall a window is not filled by five entries. There is then nothing to scroll, and the
    // test never does: the list has to fetch the remaining pages by itself until all 12 stand
    // there.
    app->resize(1180, 2600);
    seed(numbered(12));
    ManageModule *list = openList();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 12; }));
    backToBlank();
}

TEST_F(ManageModuleTest, EntriesShowTheirSectionAndEachSideAsStored)
{
    // Built with a position and then stripped of it, so the key is absent altogether, which is a
    // different case from the 0 stored in c2.
    QJsonObject missing = card("c4", 1, side("no position"), side("x"));
    missing.remove("card_position");
    // The front of c1 is a raw string where the others are encoded by side(), so it takes the path
    // for sides that do not parse. Positions 7, 0 and a missing one all land in the first section,
    // while 3 has a section of its own.
    seed({card("c1", 7, "plain words, not JSON", side("", "")), card("c2", 0, side("", "pic"), side("both", "pic")),
          card("c3", 3, side("third"), side("")), missing});
    ManageModule *list = openList();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 4; }));
    // Entries are looked up by card id, so the checks do not depend on the order in which the list
    // shows them.
    QMap<QString, CardEntry *> by;
    for (CardEntry *e : shown<CardEntry>(list))
        by[CardRecord::ugid(e->card())] = e;
    for (const char *id : {"c1", "c2", "c4"})
        EXPECT_EQ(labelText(by[id], "section"), en->manageSectionStartingOut()) << id;
    EXPECT_EQ(labelText(by["c3"], "section"), en->manageSectionGettingBetter());
    QWidget *front1 = by["c1"]->findChild<QWidget *>("front");
    ASSERT_NE(front1->findChild<QWidget *>("text"), nullptr) << "a plain-text side shows its text";
    // A side with neither text nor image gets a placeholder label instead of an empty area.
    EXPECT_NE(by["c1"]->findChild<QWidget *>("back")->findChild<QLabel *>("no_content"), nullptr);
    QWidget *front2 = by["c2"]->findChild<QWidget *>("front");
    EXPECT_EQ(shown<SideImage>(front2).size(), 1);
    EXPECT_EQ(front2->findChild<QWidget *>("text"), nullptr) << "an image alone shows only its box";
    EXPECT_EQ(shown<SideImage>(by["c2"]->findChild<QWidget *>("back")).size(), 1);
    backToBlank();
}

TEST_F(ManageModuleTest, RemovalAsksFirstAndTellsHowItEnded)
{
    struct Case {
        const char *name;
        bool confirm;
        // Without a value the model behind the server answers as it normally would.
        std::optional<FakeServer::Response> reply;
        bool offline;
        // Whether the card has left the list afterwards: one entry remains then, otherwise both.
        bool gone;
        // The last toast of the case. It is empty for the cancelled one, which matches lastToast()
        // when nothing was shown, since value(-1) yields an empty string.
        QString toast;
    };
    // The status decides, not the message: a 404 means the card is already gone and counts as
    // removed, while a 400 is a failure even though its text says that the card doesn't exist.
    const Case cases[] = {
        {"cancelled", false, std::nullopt, false, false, {}},
        {"offline", true, std::nullopt, true, false, en->cardRemoveFailed()},
        {"removed", true, std::nullopt, false, true, en->cardRemovedSuccess()},
        {"a 400 naming a missing card", true, FakeServer::Response::json({{"message", "Card doesn't exist"}}, 400), false, false, en->cardRemoveFailed()},
        {"404", true, FakeServer::Response::json({{"message", "gone"}}, 404), false, true, en->cardRemovedSuccess()},
    };
    for (const Case &c : cases) {
        toasts.shown.clear();
        server.clearLog();
        // One character more than the preview holds: 51 letters must come out as 50 followed by
        // three dots.
        const QString longText(51, QLatin1Char('w'));
        // Both cards are seeded again for each case, as some cases take c1 away.
        seed({card("c1", 1, side(longText), side("back")), card("c2", 1, side("other"), side("x"))});
        if (c.reply)
            server.on("DELETE", "/v1/card", *c.reply);
        if (c.offline)
            model.failNext("DELETE", "/v1/card", ServerModel::Fault::dropped);
        ManageModule *list = openList();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 2; }));
        click(shown<CardEntry>(list).first()->findChild<QToolButton *>("delete"));
        ASSERT_TRUE(waitForRoute(QString::fromLatin1(CardRemoveDialog::kRouteName))) << c.name;
        auto *dialog = qobject_cast<CardRemoveDialog *>(current()->content());
        // findChild looks at descendants but not at the object itself, so the cast above covers a
        // page whose content is the dialog and this search one that wraps it.
        if (!dialog)
            dialog = current()->content()->findChild<CardRemoveDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelText(dialog, "front_preview"), QString(50, QLatin1Char('w')) + "...");
        EXPECT_EQ(labelText(dialog, "back_preview"), "back");
        // The cast gives both arms of the conditional the same type.
        click(c.confirm ? static_cast<QWidget *>(dialog->removeButton()) : dialog->cancelButton());
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host"))) << c.name;
        // The request's own error toast (the 404's "gone") may come first; the screen's word is last.
        const auto lastToast = [&] { return toasts.texts().value(toasts.texts().size() - 1); };
        // The outcome of the wait is not checked here; a toast that fails to come is reported by
        // the comparison below. A cancelled removal has no toast to wait for.
        if (c.confirm)
            TestEnv::waitUntil([&] { return lastToast() == c.toast; });
        // Leaves time for a second request or a late toast, which the next two checks would then
        // notice.
        TestEnv::pump(50);
        // The dropped request of the offline case counts too: it was sent once and is not
        // repeated.
        EXPECT_EQ(server.count("DELETE", "/v1/card"), c.confirm ? 1 : 0) << c.name;
        EXPECT_EQ(lastToast(), c.toast) << c.name;
        EXPECT_TRUE(TestEnv::waitUntil([&] { return entries(list) == (c.gone ? 1 : 2); })) << c.name;
        backToBlank();
    }
}

TEST_F(ManageModuleTest, SearchWithoutMatchOffersToClearIt)
{
    seed(numbered(3));
    ManageModule *list = openList();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 3; }));
    list->searchField()->setText("zzzz");
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    // Checked without waiting, so the list must have narrowed by the time the key press returns.
    EXPECT_EQ(entries(list), 0);
    EXPECT_EQ(labelText(list, "count"), "0 cards");
    EXPECT_EQ(labelText(list, "notice_title"), en->manageNoCardsFound());
    EXPECT_EQ(labelText(list, "header"), en->manageSearchResults());
    // One tap has to undo the whole search: the field's text, the hidden entries and the header.
    click(list->findChild<QWidget *>("clear_search_button"));
    EXPECT_TRUE(list->searchField()->text().isEmpty());
    EXPECT_EQ(entries(list), 3);
    EXPECT_EQ(labelText(list, "header"), en->manageAllCards());
    backToBlank();
}

TEST_F(ManageModuleTest, DrawerCountsAndChipsNarrowTheList)
{
    QList<QJsonObject> cards;
    for (int i = 0; i < 3; ++i)
        cards << card(QStringLiteral("a%1").arg(i), 1, side("one"), side("x"));
    cards << card("b0", 2, side("two"), side("x"));
    seed(cards);
    ManageModule *list = openList();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 4; }));
    click(list->drawerHeader());
    // Part way open, however slowly the machine draws.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return list->drawerValue() > 0; }));
    // The second tap must fall while the drawer is still moving; on a fully opened drawer it would
    // test a plain close instead.
    ASSERT_TRUE(list->drawerAnimating());
    const qreal mid = list->drawerValue();
    click(list->drawerHeader());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return list->drawerValue() < mid; })) << "a tap while it opens turns the drawer round";
    // The flag follows the latest tap rather than the position the drawer has reached.
    EXPECT_FALSE(list->state().isStatisticsExpanded());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !list->drawerAnimating(); }));
    EXPECT_EQ(list->drawerValue(), 0.0);

    // Opened once more, this time to its end, so the section counts can be read.
    click(list->drawerHeader());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !list->drawerAnimating(); }));
    EXPECT_EQ(labelText(list, "count_section_one"), QStringLiteral("● ") + en->manageSectionStartingOut() + "  3");
    EXPECT_EQ(labelText(list, "count_section_2"), QStringLiteral("● ") + en->manageSectionAfterFirstTest() + "  1");
    // A section without cards gets no label at all, rather than one that says 0.
    EXPECT_EQ(list->findChild<QLabel *>("count_section_3"), nullptr);

    click(list->filterButton());
    auto *chip = list->findChild<QToolButton *>("chip_section_2");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), en->manageSectionAfterFirstTest() + " (1)");
    // A single tap on the chip both applies the filter and folds the filter panel away, as the
    // check of isFilterExpanded() below shows.
    click(chip);
    EXPECT_EQ(entries(list), 1);
    EXPECT_EQ(labelText(list, "count"), "1 card") << "the count takes the language's plural form";
    EXPECT_EQ(labelText(list, "header"), en->manageFilteredCards());
    EXPECT_EQ(labelText(list, "filter_badge"), "1");
    EXPECT_FALSE(list->state().isFilterExpanded());
    backToBlank();
}

// In Persian the list's counts are in Persian digits, and a Persian search result stands at
// the right of its side while an English one stays at the left.
TEST_F(ManageModuleTest, InPersianCountsUseItsDigitsAndSearchResultsStandOnTheirReadingSide)
{
    // The locale belongs to the whole application, so it is set before the list is built and put
    // back to English at the end.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("fa")));
    const QString persian = QString::fromUtf8("\u0633\u06CC\u0628 \u0642\u0631\u0645\u0632");
    // c1 has Persian on its front and English on its back, and c2 the reverse, so both faces are
    // tested in both directions. The word "apple" finds just these two.
    seed({card("c1", 1, side(persian), side("red apple")), card("c2", 1, side("green apple"), side(persian)),
          card("c3", 2, side("pear"), side("x")), card("c4", 2, side(QString::fromUtf8("\u0645\u0642\u06CC\u0627\u0633 1:50 000")), side("scale"))});
    ManageModule *list = openList();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 4; }));
    EXPECT_EQ(labelText(list, "count"), QString::fromUtf8("\u06F4 \u06A9\u0627\u0631\u062A"));

    list->searchField()->setText(QStringLiteral("apple"));
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 2; }));
    EXPECT_EQ(labelText(list, "count"), QString::fromUtf8("\u06F2 \u06A9\u0627\u0631\u062A"));
    TestEnv::pump(50);
    // Where a side's text is drawn: the first and the last column with ink in it.
    const auto inkSpan = [](QWidget *text) {
        // Children are drawn without the window background, so light text stands alone on the
        // black fill.
        QImage image(text->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        text->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Starting values for an image without ink: last stays at -1, which the caller checks
        // before it trusts the span.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // The threshold, on a scale to 255, passes over the faint edges of smoothed
                // letters.
                if (p.lightness() > 40) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        return std::pair{first, last};
    };
    int checked = 0;
    for (CardEntry *e : shown<CardEntry>(list))
        for (const char *name : {"front", "back"}) {
            QWidget *text = e->findChild<QWidget *>(name)->findChild<QWidget *>("text");
            ASSERT_NE(text, nullptr);
            // The std::string makes this a comparison of contents; two char pointers would be
            // compared by address.
            const QString plain = CardSide::decode(name == std::string("front") ? CardRecord::top(e->card()) : CardRecord::bottom(e->card())).text;
            const auto [first, last] = inkSpan(text);
            ASSERT_GE(last, 0) << plain.toStdString();
            // The whole text must lie in one half: in a widget 400 wide, Persian ink starts beyond
            // 200 and English ink ends before it.
            if (plain == persian)
                EXPECT_GT(first, text->width() / 2) << "Persian at the right";
            else
                EXPECT_LT(last, text->width() / 2) << plain.toStdString() << " at the left";
            ++checked;
        }
    // Two entries with two sides each; without this the loop could pass by finding nothing to
    // check.
    EXPECT_EQ(checked, 4);

    // A scale inside a Persian result reads as one unit, its highlight still on the word.
    list->searchField()->setText(QString::fromUtf8("\u0645\u0642\u06CC\u0627\u0633"));
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return entries(list) == 1; }));
    auto *scale = shown<CardEntry>(list).first()->findChild<QWidget *>("front")->findChild<SideText *>("text");
    ASSERT_NE(scale, nullptr);
    // The scale is enclosed in U+2066 and U+2069, which keep its left-to-right order inside the
    // Persian line, and its blank becomes U+00A0, so no line break can split the number.
    EXPECT_EQ(scale->laidText(), QString::fromUtf8("\u0645\u0642\u06CC\u0627\u0633 \u20661:50\u00A0000\u2069"));
    backToBlank();
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}
