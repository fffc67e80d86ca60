/*
 * Gives the card editing tests a common start: a running window, the same deck on both sides of
 * the sync, and helpers to open screens and click in them. A test calls seed() before opening a
 * host on that deck, so that the screen finds its cards. The helpers then work on whatever route
 * is on top.
 */
#pragma once

#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/add_edit_cards_module.h"
#include "features/card_editing/ui/manage_module.h"
#include "server/model/card_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "toolkit/named_routes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The app's window signed in against the server model, a blank page at the bottom of its
// stack, and one deck on the server and in the local store.
class CardEditingScreensTest : public AppWindowTest
{
protected:
    static inline const QString kDeck = QStringLiteral("d1");

    // Called for its effect: the card editing part joins the server model before the window opens.
    void beforeWindow() override { model.use<CardEditingPart>(); }
    // The picker is static and would otherwise carry over into the next test.
    void afterWindow() override { AddEditCardsModule::setFilePicker({}); }

    // The image key is present even without a picture: side("one") gives
    // {"image":null,"text":"one"}.
    static QString side(const QString &text, const QString &image = QString())
    {
        QJsonObject o{{QStringLiteral("text"), text}};
        o.insert(QStringLiteral("image"), image.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(image));
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // The sides are stored as given, so a test may pass either JSON from side() or plain words.
    static QJsonObject card(const QString &ugid, int position, const QString &top, const QString &bottom)
    {
        return QJsonObject{{QStringLiteral("card_ugid"), ugid}, {QStringLiteral("box_ugid"), kDeck}, {QStringLiteral("card_top"), top},
                           {QStringLiteral("card_bottom"), bottom}, {QStringLiteral("card_position"), position}};
    }
    static QJsonObject deck()
    {
        return QJsonObject{{"box_ugid", kDeck}, {"box_title", "Everyday words"}, {"box_theme", "english"},
                           {"time_created", "2026-01-05T09:00:00.000Z"}, {"total_cards_count", 3}};
    }
    // The deck on the server and, as the last sync left it, in the local store.
    void seed(const QList<QJsonObject> &cards)
    {
        serverDecks.addDeck(deck(), cards);
        runTask(DatabaseService::instance().saveBoxes({deck()}));
        runTask(DatabaseService::instance().replaceCardsForBox(kDeck, cards));
    }
    // Opens the host on a module the way the deck screen does.
    void openHost(const QString &type, const QVariantMap &more = {})
    {
        QVariantMap args{{QStringLiteral("type"), type}, {QStringLiteral("boxUgid"), kDeck}, {QStringLiteral("boxTheme"), QStringLiteral("english")}};
        // Keys in more replace the defaults above, so a caller can also open another deck or
        // theme.
        args.insert(more);
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"), args);
        // A failure here ends only this helper; the calling test goes on.
        ASSERT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
    }
    ManageModule *openList()
    {
        openHost(QStringLiteral("manage"));
        auto *list = current()->content()->findChild<ManageModule *>();
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_TRUE(TestEnv::waitUntil([&] { return !list->state().isLoading(); }));
        }
        return list;
    }
    // Visibility is judged relative to the given widget, so entries hidden by a search are left
    // out even if that widget is itself not on screen.
    template<typename W>
    QList<W *> shown(QWidget *in) const
    {
        QList<W *> out;
        for (W *w : in->findChildren<W *>())
            if (w->isVisibleTo(in))
                out << w;
        return out;
    }
    void click(QWidget *w) const
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Must be declared before serverDecks, which is initialised from it.
    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    RecordingToasts toasts;
};
