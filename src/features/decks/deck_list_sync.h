#pragma once

#include "utils/completer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClockTimer;

// The deck list's data: the decks of the local tables at once, then in step with the server.
// It deletes the local decks the server no longer lists, downloads the cards of every deck
// that is new or changed (a few at a time), stores the decks, orders them, derives the
// category chips and keeps the archived decks. With feedback, the first sync of an account
// runs behind the sync overlay (asked for by the overlay signals) and a refresh that found
// changed decks says so in a toast; the tablet panel runs it without either.
//
// Runs do not overlap: a fetch asked for while one runs makes one more run after it (however
// many were asked for) and completes with that one. A run that began before a local delete or
// archive (noteLocalRemoval) writes nothing and is followed by another.
class DeckListSync : public QObject
{
    Q_OBJECT
public:
    enum class Feedback { overlayAndToasts, none };

    static constexpr int kCardFetchesAtOnce = 4;
    static constexpr int kCompletedHideMs = 2000;
    static constexpr int kErrorHideMs = 3000;

    explicit DeckListSync(Feedback feedback, QObject *parent = nullptr);
    ~DeckListSync() override;

    // The complete decks in display order, the archived decks as stored or sent, and the
    // category keys ("Archive", "All", then the subjects of the decks).
    const QList<QJsonObject> &boxes() const { return m_boxes; }
    const QList<QJsonObject> &archivedBoxes() const { return m_archivedBoxes; }
    const QStringList &categories() const { return m_categories; }
    bool isLoading() const { return m_isLoading; }
    bool isFirstSync() const { return m_isFirstSync; }
    bool isShowingSyncOverlay() const { return m_isShowingSyncOverlay; }
    int changedBoxCount() const { return m_changedBoxCount; }
    int syncCardCount() const { return m_syncCardCount; }
    bool isRunning() const { return m_running; }
    // The last run ended in a failure (the server's or the store's) rather than a new list.
    bool lastRunFailed() const { return m_lastRunFailed; }

    // How many card lists may be on the wire at once (at least 1).
    void setCardFetchesAtOnce(int n) { m_fetchesAtOnce = n < 1 ? 1 : n; }

    void checkIfFirstSync();
    // The local decks, the local archived decks, then a server run (not awaited) behind the
    // overlay when this is the first sync.
    QCoro::Task<> initializeData();
    QCoro::Task<> loadLocalBoxes();
    QCoro::Task<> loadLocalArchivedBoxes();
    // Completes when the run that serves this call has ended. Never fails.
    QCoro::Task<> fetchBoxes(bool showSyncMessage = false);
    QCoro::Task<> fetchArchivedBoxes();
    QCoro::Task<> setFirstSyncCompleted();
    // The loading state a refresh shows until its run ends.
    void setLoading();

    // Called by a local delete or archive once the server has taken it, before the local rows
    // go: every run that began before writes nothing, so none brings the deck back.
    static void noteLocalRemoval();
    // The same for a deck moved to another folder: no run that read the list before writes
    // the old folder back.
    static void noteLocalChange();

    // The list's own changes, which every view of it follows: a deck's folder after the server
    // took a move (none takes it out of its folder), and a new order of the same decks.
    void setFolderOf(const QString &boxUgid, const std::optional<QString> &folderUgid);
    void setOrder(QList<QJsonObject> decks);
    // Decks as the local table holds them, shown as they are, with the chips as they were.
    void showStored(QList<QJsonObject> decks);

    // Decks newest first (their `time_created` texts, greater first), or in the saved order.
    static QList<QJsonObject> ordered(const QList<QJsonObject> &decks, const QStringList &savedOrder);
    static QStringList categoriesOf(const QList<QJsonObject> &completeDecks);

Q_SIGNALS:
    // The fields changed: the list rebuilds.
    void changed();
    // The overlay of a first sync: shown, its text (and icon, when one is given) changed,
    // hidden. Only with feedback.
    void overlayShowRequested(const QString &message);
    void overlayUpdateRequested(const QString &message, const QString &icon);
    void overlayHideRequested();

private:
    struct Run;
    struct CardQueue;

    QCoro::Task<> runOnce(bool showSyncMessage);
    QCoro::Task<> syncArchivedBoxes(std::shared_ptr<Run> run);
    QCoro::Task<> downloadCards(std::shared_ptr<Run> run, QList<QJsonObject> decks, bool archived);
    static QCoro::Task<> cardWorker(QPointer<DeckListSync> self, std::shared_ptr<Run> run,
                                    std::shared_ptr<CardQueue> queue, bool archived);
    QCoro::Task<> syncBoxCards(std::shared_ptr<Run> run, QJsonObject deck, bool archived);
    // Whether the run may still write: false once a deck went locally after it began. Raises
    // when the local data is not the signed-in account's.
    QCoro::Task<bool> mayWrite(std::shared_ptr<Run> run) const;

    // The screen it serves (its first owner that is a widget): its toasts and texts are that
    // screen's.
    QObject *screen() const;
    void overlayUpdate(const QString &message, const QString &icon = QString());
    void hideOverlayIn(int ms);
    void publish(QList<QJsonObject> decks);

    Feedback m_feedback;
    QList<QJsonObject> m_boxes;
    QList<QJsonObject> m_archivedBoxes;
    QStringList m_categories;
    bool m_isLoading = true;
    bool m_isFirstSync = false;
    bool m_isShowingSyncOverlay = false;
    int m_changedBoxCount = 0;
    int m_syncCardCount = 0;
    int m_fetchesAtOnce = kCardFetchesAtOnce;

    bool m_running = false;
    bool m_lastRunFailed = false;
    bool m_again = false;
    bool m_againShows = false;
    Completer<bool> m_runsEnded;
    ClockTimer *m_hideTimer = nullptr;
};
