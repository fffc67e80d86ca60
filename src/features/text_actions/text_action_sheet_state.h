#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the in-app result sheet shows and does, without a window: it runs one action on one
// text, holds the cards it made as editable drafts with a deck to save them to, and saves them.
// One set of drafts carries one Idempotency-Key, so a save sent again after a time-out is the
// same save to the server.
class TextActionSheetState : public QObject
{
    Q_OBJECT
public:
    enum class Phase { loading, text, card, cards, failed, saved };
    struct Draft {
        QString front;
        QString back;
        bool selected = true;
        bool complete() const { return !front.trimmed().isEmpty() && !back.trimmed().isEmpty(); }
    };

    // What the sheet calls, by default TextActionsService::run and ::save.
    static std::function<QCoro::Task<QVariantMap>(QString action, QString text)> runAction;
    static std::function<QCoro::Task<QVariantMap>(std::optional<QString> box, QVariant cards, QString key)> saveCards;
    static void resetHooks();

    TextActionSheetState(QString action, QString text, QObject *parent = nullptr);

    QString action() const { return m_action; }
    QString text() const { return m_text; }
    bool cardAction() const;

    // Runs the action, and loads the decks too for a card action.
    void start();
    void retry();
    void save();
    void pickDeck(const QString &id);
    void setFront(int i, const QString &text);
    void setBack(int i, const QString &text);
    void setSelected(int i, bool selected);
    // Selects every draft, or clears them all when all are selected.
    void toggleAll();
    bool allSelected() const;

    Phase phase() const { return m_phase; }
    QString resultText() const { return m_resultText; }
    QString example() const { return m_example; }
    // What the copy button puts on the clipboard: the result, then the example after an empty line.
    QString copyText() const;
    const QList<Draft> &drafts() const { return m_drafts; }
    QList<Draft> draftsToSave() const;
    bool canSave() const;
    const QList<QPair<QString, QString>> &decks() const { return m_decks; }
    QString chosenDeck() const { return m_chosenDeck; }
    bool decksLoaded() const { return m_decksLoaded; }
    bool saving() const { return m_saving; }
    std::optional<QString> saveError() const { return m_saveError; }
    QString savedMessage() const { return m_savedMessage; }
    QString failureCode() const { return m_failureCode; }
    QString failureMessage() const { return m_failureMessage; }
    // Retry is offered for these failures only.
    bool canRetry() const;
    QString idempotencyKey() const { return m_key; }

Q_SIGNALS:
    void changed();
    // A new set of drafts replaced the old one.
    void draftsReplaced();
    // A newer run or a logout took this one's place.
    void closeRequested();
    void savedOk();

private:
    static QCoro::Task<> runIn(QPointer<TextActionSheetState> self);
    static QCoro::Task<> loadDecksIn(QPointer<TextActionSheetState> self, std::optional<QVariantMap> given);
    static QCoro::Task<> saveIn(QPointer<TextActionSheetState> self);
    static QCoro::Task<> pickIn(QPointer<TextActionSheetState> self, QString id);
    void useDecks(const QVariantMap &settings);
    void fail(const QVariantMap &answer);

    QString m_action;
    QString m_text;
    Phase m_phase = Phase::loading;
    QString m_resultText;
    QString m_example;
    QList<Draft> m_drafts;
    QString m_key;
    QList<QPair<QString, QString>> m_decks;
    QString m_chosenDeck;
    bool m_decksLoaded = false;
    bool m_saving = false;
    std::optional<QString> m_saveError;
    QString m_savedMessage;
    QString m_failureCode;
    QString m_failureMessage;
};
