#pragma once

#include "features/ai/ai_tutor_message.h"
#include "features/ai/ai_tutor_service.h"

#include <QList>
#include <QObject>
#include <QString>

// One opening of the tutor about a card: its conversation, the thread it runs in and whether
// a turn is awaited. One turn at a time; an answer that arrives after the chat is gone
// changes nothing. The sheet shows it; nothing here is stored.
class AiTutorChat : public QObject
{
    Q_OBJECT
public:
    struct Card {
        QString cardTop;    // as stored: a JSON object with "text", or plain text
        QString cardBottom;
        QString noteTheme;  // sent as the deck's subject
    };

    explicit AiTutorChat(Card card, QObject *parent = nullptr);

    // Reads the tutor's language and asks for the thread, neither awaited.
    void start();
    // Sends one turn with `text` trimmed; false (nothing sent) for an empty text or while a
    // turn is awaited.
    bool send(const QString &text);

    const QList<AiTutorMessage> &messages() const { return m_messages; }
    bool isLoading() const { return m_loading; }
    bool isCreatingThread() const { return m_creatingThread; }
    const QString &aiLanguage() const { return m_aiLanguage; }
    const Card &card() const { return m_card; }
    // The index of the last tutor message, the one that carries suggestion chips; -1 for none.
    int suggestionsIndex() const;
    AiTutorService &service() { return m_service; }

    // The card front as the preview shows it: plain text, cut to 80 characters and "...".
    static QString previewOf(const QString &cardTop);
    // The text of a failed turn (the warning sign and the catalogue's wording).
    static QString errorLine(const QString &somethingWentWrong);

Q_SIGNALS:
    void changed();
    // A message was appended; the sheet scrolls to it.
    void messageAdded();

private:
    QCoro::Task<> createThread();
    QCoro::Task<> runTurn(QString text);

    Card m_card;
    AiTutorService m_service;
    QList<AiTutorMessage> m_messages;
    bool m_loading = false;
    bool m_creatingThread = false;
    QString m_aiLanguage = QStringLiteral("en");
};
