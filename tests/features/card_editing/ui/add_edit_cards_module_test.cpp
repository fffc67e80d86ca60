/*
 * Drives the card editor through its own widgets, with a fake server behind it, and checks how
 * pictures and text get in and what happens on save, removal and leaving. A test seeds a deck if
 * it needs one, opens the editor in its host and then reads the result from the editor's state,
 * its fields, the server's records or the local store. Pictures are prepared asynchronously, so
 * checks on them come after settled(). Tests that open several editors in a row go back to the
 * blank screen in between, because the editor is looked up in whatever content is on top.
 */
#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/card_editing_fixture.h"
#include "features/card_editing/ui/card_remove_dialog.h"
#include "features/card_editing/ui/card_side_area.h"
#include "support/qt_printers.h"
#include "l10n/app_localizations.h"
#include "providers/theme.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

using Side = CardEditorState::Side;

namespace {

// Encodes a plain 60 by 40 picture in memory, without touching the disk. The colour lets a test
// tell afterwards which of several pictures was taken.
QByteArray png(QColor color = Qt::red)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AddEditCardsModuleTest : public CardEditingScreensTest
{
protected:
    // Expected labels and toasts are read from here, so a change of English wording does not break
    // the tests.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));

    // With edit set, the host gets both sides and the id c1, which has to match the card the test
    // seeded; without it the editor starts as a new card. The check is an EXPECT because a fatal
    // gtest assertion cannot be used in a function that returns a value, so a caller may get null
    // back.
    AddEditCardsModule *openEditor(bool edit)
    {
        QVariantMap more;
        if (edit)
            more = {{"cardTop", side("Front text")}, {"cardBottom", side("Back text")}, {"cardUgid", "c1"}};
        openHost(QStringLiteral("addedit"), more);
        auto *e = current()->content()->findChild<AddEditCardsModule *>();
        EXPECT_NE(e, nullptr);
        return e;
    }
    // The local QFile closes when the function returns, so the bytes are on disk before anyone
    // opens the path. A file of the same name is overwritten.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir::temp().filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Returns true at once when no picture is being prepared, so it can also follow a paste that
    // ends up as plain text.
    bool settled(AddEditCardsModule *e) { return TestEnv::waitUntil([&] { return !e->state().preparing(); }); }
};

} // namespace

TEST_F(AddEditCardsModuleTest, PasteTakesAPictureOnlyWhenNoFileAddressOrTextComesFirst)
{
    seed({card("c1", 1, side("Front text"), side("Back text"))});
    const QString pdf = file("paste.pdf", "%PDF-1.4");
    // The upper-case ending is deliberate input: the file still has to count as a picture.
    const QString picture = file("paste.PNG", png());
    struct Case {
        const char *name;
        std::function<void(QMimeData &)> fill;
        bool image;
        QString text; // the field afterwards
    };
    // The order of preference shows in the second case: with both words and picture bytes on the
    // clipboard, the words go into the field and no picture is attached. A picture file leaves the
    // field empty, so its address must not turn up there as text.
    const Case cases[] = {
        {"picture bytes", [](QMimeData &m) { m.setData("image/png", png()); }, true, ""},
        {"text beside a picture", [](QMimeData &m) {
             m.setText("pasted words");
             m.setData("image/png", png());
         }, false, "pasted words"},
        {"a picture file", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(picture)}); }, true, ""},
        // The field's own paste: the address as text.
        {"a pdf file", [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(pdf)}); }, false, QUrl::fromLocalFile(pdf).toString()},
    };
    for (const Case &c : cases) {
        AddEditCardsModule *e = openEditor(false);
        auto *mime = new QMimeData;
        c.fill(*mime);
        // The clipboard takes ownership of the mime data, so each round needs a fresh object and
        // the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(mime);
        CardTextField *field = e->side(Side::back)->field();
        field->setFocus();
        field->paste();
        ASSERT_TRUE(settled(e));
        EXPECT_EQ(e->state().image(Side::back).has(), c.image) << c.name;
        EXPECT_EQ(field->toPlainText(), c.text) << c.name;
        // The side builds its image section only for a picture, so a null pointer here is the
        // expected result of the text cases.
        EXPECT_EQ(e->side(Side::back)->imageSection() != nullptr, c.image) << c.name;
        backToBlank();
    }
}

TEST_F(AddEditCardsModuleTest, NothingArrivesDuringASave)
{
    seed({card("c1", 1, side("Front text"), side("Back text"))});
    AddEditCardsModule *e = openEditor(true);
    // The fake server takes the request but keeps the answer back until release(), so the save
    // stays in progress for as long as the checks below need.
    FakeServer::Response held = FakeServer::Response::held(FakeServer::Response::json({{"message", "ok"}}));
    server.on("PUT", "/v1/card", held);
    click(e->saveButton());
    // Fatal, because without a running save the refusals below would prove nothing.
    ASSERT_TRUE(e->state().isSaving());
    EXPECT_FALSE(e->deleteButton()->isEnabled()) << "no removal while saving";
    auto *mime = new QMimeData;
    mime->setData("image/png", png());
    QGuiApplication::clipboard()->setMimeData(mime);
    e->side(Side::front)->field()->paste();
    e->side(Side::back)->dropFiles({file("drop.png", png())});
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed 100
    // ms to let a wrongly accepted picture show up.
    TestEnv::pump(100);
    EXPECT_EQ(e->state().image(Side::front).has(), false);
    EXPECT_EQ(e->state().image(Side::back).has(), false);
    EXPECT_EQ(e->side(Side::front)->field()->toPlainText(), "Front text") << "the paste does not fall back to text";
    // Only now does the save get its answer; the host must not close before this point.
    held.heldBy->release();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; })) << "the saved edit closes the host";
}

TEST_F(AddEditCardsModuleTest, ADropTakesTheFirstPictureAndPickingAFileFillsTheSide)
{
    seed({card("c1", 1, side("Front text"), side("Back text"))});
    AddEditCardsModule *e = openEditor(false);
    CardSideArea *front = e->side(Side::front);
    front->setDropHover(true);
    EXPECT_TRUE(front->findChild<QWidget *>("drop_overlay")->isVisible());
    // The pdf and the heic are passed over, c.jpg is taken, and d.png, red by default, must not
    // replace it. The drop also has to hide the overlay that the hover put up.
    front->dropFiles({file("a.pdf", "%PDF"), file("b.heic", "x"), file("c.jpg", png(Qt::blue)), file("d.png", png())});
    EXPECT_FALSE(front->findChild<QWidget *>("drop_overlay")->isVisible());
    ASSERT_TRUE(settled(e));
    ASSERT_TRUE(e->state().image(Side::front).has());
    QImage taken;
    taken.loadFromData(e->state().image(Side::front).previewBytes);
    // A blue pixel has a red part of 0 and a red one has 255, so a limit of 40 tells the two
    // pictures apart and still tolerates small colour changes from preparing the preview.
    EXPECT_LT(taken.pixelColor(10, 10).red(), 40) << "the blue picture, the first one accepted";

    // The picker is static and stands in for the file dialog, which would block the test. The
    // lambda holds this, so it must not outlive the test; the fixture's afterWindow() clears it.
    AddEditCardsModule::setFilePicker([this](QWidget *) { return file("picked.png", png(Qt::green)); });
    click(e->side(Side::back)->pickButton());
    ASSERT_TRUE(settled(e));
    EXPECT_TRUE(e->state().image(Side::back).has());
    click(e->side(Side::back)->removeImageButton());
    EXPECT_FALSE(e->state().image(Side::back).has());
    backToBlank();
}

TEST_F(AddEditCardsModuleTest, RemovingFromTheEditorClosesTheHostOnceTheCardIsGone)
{
    seed({card("c1", 1, side("Front text"), side("Back text"))});
    AddEditCardsModule *e = openEditor(true);
    click(e->deleteButton());
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(CardRemoveDialog::kRouteName)));
    auto *dialog = qobject_cast<CardRemoveDialog *>(current()->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>("front_preview")->text(), "Front text");
    click(dialog->removeButton());
    // Both the dialog and the host below it must be gone for the blank screen to be on top. The
    // wait comes before the checks on the server and the store, since the removal runs
    // asynchronously.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
    EXPECT_TRUE(serverDecks.cards(kDeck).isEmpty());
    EXPECT_TRUE(runTask(DatabaseService::instance().getCardsForBox(kDeck)).isEmpty());
    EXPECT_TRUE(toasts.texts().contains(en->cardRemovedSuccess()));
}

// Leaving with typed text, by the host's back or by Escape, asks first: Cancel keeps the editor
// and its text, Delete leaves without sending anything. An editor with nothing new in it
// leaves at once.
TEST_F(AddEditCardsModuleTest, LeavingWithUnsavedTextAsksFirst)
{
    seed({card("c1", 1, side("Front text"), side("Back text"))});
    struct Way {
        const char *name;
        std::function<void(AddEditCardsModule *)> leave;
    };
    const Way ways[] = {
        {"the host's back", [this](AddEditCardsModule *) { click(current()->content()->findChild<QToolButton *>("back")); }},
        {"Escape", [](AddEditCardsModule *e) { QTest::keyClick(e->side(Side::front)->field(), Qt::Key_Escape); }},
    };
    // Waits for the confirm dialog to become the top content and returns it, or null when the wait
    // runs out. The ASSERT after each call turns that null into a failure before it is used.
    auto question = [this] {
        return TestEnv::waitUntil([&] { return current() && qobject_cast<DeleteConfirmDialog *>(current()->content()); })
                   ? qobject_cast<DeleteConfirmDialog *>(current()->content())
                   : nullptr;
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        AddEditCardsModule *e = openEditor(false);
        e->side(Side::front)->field()->setFocus();
        QTest::keyClicks(e->side(Side::front)->field(), "Haus");
        way.leave(e);
        DeleteConfirmDialog *asked = question();
        ASSERT_NE(asked, nullptr);
        click(asked->cancelButton());
        EXPECT_EQ(e->side(Side::front)->field()->toPlainText(), "Haus") << "Cancel keeps what was typed";
        // The second attempt must start after the first question has ended; otherwise question()
        // could pick up the dialog that was just cancelled.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !e->isAskingToLeave(); })) << "the question is gone";
        way.leave(e);
        asked = question();
        ASSERT_NE(asked, nullptr);
        click(asked->deleteButton());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; }));
        // The dialog's Delete drops the draft only. The count covers the whole test, so it has to
        // stay 0 through both ways of leaving.
        EXPECT_EQ(server.count("POST", "/v1/card"), 0);
    }

    // The edit case opens with text already in both fields, which shows that the question depends
    // on changes and not on the fields being filled.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "an edit left as it was" : "nothing typed");
        openEditor(edit);
        click(current()->content()->findChild<QToolButton *>("back"));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return current()->content() == screen; })) << "no question";
    }
}

TEST_F(AddEditCardsModuleTest, ThePaperLookHasItsOwnLayout)
{
    struct Case {
        const char *theme;
        bool paper;
        QString frontLabel;
        QString backHint;
    };
    const Case cases[] = {
        {"default", false, en->cardFrontOfCard(), en->cardTypeHere()},
        {"papercraft", true, "FRONT", en->cardHintTypeAnswer()},
    };
    for (const Case &c : cases) {
        // The theme is set and awaited before the editor opens, so the editor is built under it
        // from the start.
        runTask(AppState::get<ThemeProvider>().setTheme(c.theme));
        AddEditCardsModule *e = openEditor(false);
        EXPECT_EQ(e->papercraftLayout(), c.paper);
        EXPECT_EQ(e->side(Side::front)->findChild<QLabel *>("label")->text(), c.frontLabel);
        EXPECT_EQ(e->side(Side::back)->field()->placeholderText(), c.backHint);
        EXPECT_NE(e->side(Side::front)->aiAnswerButton(), nullptr);
        EXPECT_EQ(e->side(Side::back)->aiAnswerButton(), nullptr) << "the AI helps only the front";
        backToBlank();
    }
}

TEST_F(AddEditCardsModuleTest, EachSideStartsOnTheSideItsScriptIsReadFrom)
{
    struct Case {
        const char *name;
        QString text;
        bool fromRight;
    };
    const Case cases[] = {
        {"Arabic", QString::fromUtf8("ما نص قانون نيوتن الأول؟"), true},
        {"Persian", QString::fromUtf8("جغرافیای جهان"), true},
        {"English", "What is force?", false},
    };
    for (const Case &c : cases) {
        // Opened directly and not through openEditor(), whose front text is fixed.
        openHost(QStringLiteral("addedit"),
                 {{"cardTop", side(c.text)}, {"cardBottom", side("Back text")}, {"cardUgid", "c1"}});
        auto *e = current()->content()->findChild<AddEditCardsModule *>();
        ASSERT_NE(e, nullptr) << c.name;
        CardTextField *field = e->side(Side::front)->field();
        // Where the white letters of the side are drawn, as a share of the field's width.
        const auto inked = [field] {
            const QImage shot = field->viewport()->grab().toImage();
            int left = shot.width(), right = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) > 200) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::pair{double(left) / shot.width(), double(right) / shot.width()};
        };
        // Each check needs ink near one edge and a gap at the other, since a line filling the
        // whole width would touch both edges and say nothing about direction. The sample texts
        // therefore have to stay short enough to leave that gap.
        const auto fromRight = [&] { return inked().second > 0.9 && inked().first > 0.2; };
        const auto fromLeft = [&] { return inked().first < 0.1 && inked().second < 0.8; };
        EXPECT_TRUE(c.fromRight ? fromRight() : fromLeft())
            << c.name << ": ink from " << inked().first << " to " << inked().second;

        // Typed over with the other script, the side turns to it.
        field->selectAll();
        // The selection is replaced, so the field holds a single script and not a mix of both.
        field->insertPlainText(c.fromRight ? QStringLiteral("Energy") : QString::fromUtf8("الطاقة"));
        EXPECT_TRUE(c.fromRight ? fromLeft() : fromRight())
            << c.name << " retyped: ink from " << inked().first << " to " << inked().second;
        backToBlank();
    }
}
