/*
 * Gives the study screen tests recorders for speech and haptics, plus builders for the JSON
 * records they put on the model server or into the local database. beforeWindow puts the recorders
 * in place and afterWindow takes them out again, so both hooks belong together. side makes the
 * face strings that card nests inside a card record, and deck makes the box record that store can
 * save.
 */
#pragma once

#include "features/study/fake_speech_engine.h"
#include "platform/haptics.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// The app's window signed in against the server model, a blank page at the bottom of its
// stack, a recording speech engine and the taps given.
class StudyScreensTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        speech = FakeSpeechEngine::install();
        Haptics::setObserver([this](Haptics::Kind kind) { taps << kind; });
    }
    void afterWindow() override
    {
        Haptics::setObserver({});
        SpeechEngine::setMaker({});
    }

    int count(Haptics::Kind kind) const { return int(taps.count(kind)); }

    static QString side(const QString &text, const QString &image = QString())
    {
        QJsonObject o{{QStringLiteral("text"), text}};
        // An empty image is written as an explicit JSON null, so the key is present either way:
        // side("Q") gives {"image":null,"text":"Q"}.
        o.insert(QStringLiteral("image"), image.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(image));
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    static QJsonObject card(const QString &ugid, const QString &deck, int position, int failed, const QString &top = QString(),
                            const QString &bottom = QString())
    {
        return QJsonObject{{QStringLiteral("card_ugid"), ugid},
                           {QStringLiteral("box_ugid"), deck},
                           {QStringLiteral("card_top"), top.isEmpty() ? side(QStringLiteral("Q ") + ugid) : top},
                           {QStringLiteral("card_bottom"), bottom.isEmpty() ? side(QStringLiteral("A ") + ugid) : bottom},
                           {QStringLiteral("card_position"), position},
                           {QStringLiteral("test_failed_counter"), failed}};
    }
    static QJsonObject deck(const QString &ugid, const QString &title, const QJsonValue &bounds = QJsonValue())
    {
        QJsonObject o{{"box_ugid", ugid}, {"box_title", title}, {"box_theme", "english"}, {"time_created", "2026-01-05T09:00:00.000Z"}};
        // The default argument is a null QJsonValue, which is not undefined, so a plain deck still
        // carries test_positions as null. Pass QJsonValue::Undefined to leave the key out.
        if (!bounds.isUndefined())
            o.insert(QStringLiteral("test_positions"), bounds);
        return o;
    }
    static void store(const QJsonObject &box) { runTask(DatabaseService::instance().saveBoxes({box})); }

    // Keep this above serverDecks, which is initialised from it; server is inherited and so
    // already exists.
    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    std::shared_ptr<SpeechLog> speech;
    QList<Haptics::Kind> taps;
};
