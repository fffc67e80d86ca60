/*
 * Takes pictures of the card list and the editor in many themes, sizes and languages, and saves
 * them as files to be looked at. The sample picture deck is widened once and put in both the
 * server and the local store, then every look goes through the same series of screens. Each step
 * undoes its search, filter or dialog before the next, so that the pictures do not affect one
 * another. Few results are asserted, mainly that the screens opened.
 */
#include "features/card_editing/card_list_state.h"
#include "features/card_editing/ui/card_editing_fixture.h"
#include "features/card_editing/ui/card_entry.h"
#include "features/card_editing/ui/card_remove_dialog.h"
#include "features/card_editing/ui/card_side_area.h"
#include "features/study/image_loader_service.h"
#include "server/model/card_images_part.h"
#include "support/screenshots.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// Paints a diagonal gradient with a half-transparent disc, so that scaling or cropping of the
// picture can be seen in the shots.
QString pictureFile(const QString &name, QColor a, QColor b)
{
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 420);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 130));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(440, 150), 70, 70);
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString path = QDir::temp().filePath(name);
    image.save(path, "PNG");
    return path;
}

class CardEditingPictures : public CardEditingScreensTest
{
protected:
    // Runs the event loop for the given time before grabbing, so that animations and loading
    // pictures can finish. Steps with more to load or move pass a longer time. The look is part of
    // the file name, so looks do not overwrite each other.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 250)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
};

} // namespace

// The card list and the editor in every look for a person to look at; written only when a
// folder is given.
TEST_F(CardEditingPictures, ScreenshotsOfTheCardListAndTheEditor)
{
    const QString dir = Screenshots::folder(QStringLiteral("card_editing"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The picture deck of the server, with a few more cards, as the local store holds it.
    model.use<CardImagesPart>().addSampleDeck();
    const QString pictures = CardImagesPart::kSampleDeck;
    QList<QJsonObject> cards = serverDecks.cardRecords(pictures);
    cards << card("p6", 5, side("Which fruit is red and grows on trees? An apple."), side("An **apple**: crisp and sweet."))
          << card("p7", 6, "plain: pineapple", side("A tropical fruit."));
    // card() writes the fixture's own deck id into the added cards, so all of them are moved to
    // the picture deck here.
    for (QJsonObject &c : cards)
        c.insert("box_ugid", pictures);
    QJsonObject box = serverDecks.record(pictures);
    // The count in the deck record has to follow the two added cards.
    box.insert("total_cards_count", int(cards.size()));
    serverDecks.addDeck(box, cards);
    runTask(DatabaseService::instance().saveBoxes({box}));
    runTask(DatabaseService::instance().replaceCardsForBox(pictures, cards));
    const QString sky = pictureFile("shot_sky.png", QColor(0xFF1E88E5), QColor(0xFF90CAF9));
    const QString leaf = pictureFile("shot_leaf.png", QColor(0xFF2E7D32), QColor(0xFFFFE082));

    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    // The Persian looks add a right-to-left language, one at phone size and one in the paper theme
    // at the wide size.
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("fa"), QSize(1180, 820)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        const QVariantMap args{{"type", "manage"}, {"boxUgid", pictures}, {"boxTheme", "english"}};

        // Loading: the first read has not come back.
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"), args);
        // The result is dropped; grabbing makes the window lay itself out and paint once.
        app->grab();
        auto *list = current() ? current()->content()->findChild<ManageModule *>() : nullptr;
        ASSERT_NE(list, nullptr);
        // If the read has already come back, this look simply gets no loading picture.
        if (list->state().isLoading())
            app->grab().save(QStringLiteral("%1/list_loading_%2.png").arg(dir, look));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !list->state().isLoading(); }));
        save(dir, QStringLiteral("list_sections_images"), look, 900);

        list->searchField()->setText("aple");
        // The search is submitted directly on the state, so the shot does not depend on how the
        // field handles typing.
        list->state().submit("aple");
        save(dir, QStringLiteral("list_highlights"), look, 600);
        list->state().clearSearch();

        QTest::mouseClick(list->drawerHeader(), Qt::LeftButton);
        // The filter button sits in the moving drawer, so clicking before the animation ends could
        // miss it.
        TestEnv::waitUntil([&] { return !list->drawerAnimating(); });
        QTest::mouseClick(list->filterButton(), Qt::LeftButton);
        save(dir, QStringLiteral("list_drawer_chips"), look, 600);
        if (auto *chip = list->findChild<QToolButton *>("chip_section_2"))
            QTest::mouseClick(chip, Qt::LeftButton);
        // The second click on the header closes the drawer, so the shot shows the filtered list
        // itself.
        QTest::mouseClick(list->drawerHeader(), Qt::LeftButton);
        save(dir, QStringLiteral("list_filtered"), look, 500);
        // Without this the chip's filter would still narrow the list during the next search.
        list->state().clearAllFilters();

        list->searchField()->setText("zzzz");
        list->state().submit("zzzz");
        save(dir, QStringLiteral("list_no_match"), look);
        list->state().clearSearch();
        TestEnv::pump(100);

        // value(0) gives null for an empty list, where first() would not be allowed, so the dialog
        // shot is skipped if no entry is shown.
        if (CardEntry *entry = shown<CardEntry>(list).value(0)) {
            QTest::mouseClick(entry->findChild<QToolButton *>("delete"), Qt::LeftButton);
            waitForRoute(QString::fromLatin1(CardRemoveDialog::kRouteName));
            save(dir, QStringLiteral("list_remove_dialog"), look);
            // Closes the dialog without removing the card, so the next look finds the deck
            // complete.
            navigator()->pop();
            TestEnv::pump(100);
        }
        backToBlank();

        // The editor of a new card with two pictures, a drag over the back.
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"), {{"type", "addedit"}, {"boxUgid", pictures}, {"boxTheme", "english"}});
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
        auto *editor = current()->content()->findChild<AddEditCardsModule *>();
        ASSERT_NE(editor, nullptr);
        save(dir, QStringLiteral("editor_empty"), look);
        editor->side(CardEditorState::Side::front)->field()->setPlainText("What colour is the sky on a clear day?");
        editor->side(CardEditorState::Side::back)->field()->setPlainText("Blue");
        editor->state().attachFile(CardEditorState::Side::front, sky);
        // The wait between the two files lets the first picture finish before the second starts,
        // since preparing() speaks for the editor as a whole.
        TestEnv::waitUntil([&] { return !editor->state().preparing(); });
        editor->state().attachFile(CardEditorState::Side::back, leaf);
        TestEnv::waitUntil([&] { return !editor->state().preparing(); });
        save(dir, QStringLiteral("editor_images"), look, 400);
        // Puts up the overlay without a real drag, which the test has no way to hold still for a
        // picture.
        editor->side(CardEditorState::Side::back)->setDropHover(true);
        save(dir, QStringLiteral("editor_drop_overlay"), look);
        backToBlank();

        // Editing a stored card whose front picture comes through the image proxy.
        const QJsonObject first = cards.first();
        // Passing the stored sides and the card's id is what opens the editor on an existing card.
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"),
                          {{"type", "addedit"}, {"boxUgid", pictures}, {"boxTheme", "english"}, {"cardTop", CardRecord::top(first)},
                           {"cardBottom", CardRecord::bottom(first)}, {"cardUgid", CardRecord::ugid(first)}});
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
        // The longer wait leaves time for the front picture to arrive from the server.
        save(dir, QStringLiteral("editor_edit"), look, 700);
        backToBlank();
    }
}
