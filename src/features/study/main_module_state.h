#pragma once

#include "features/study/parsed_card.h"
#include "features/study/report_values.h"
#include "features/study/session_keys.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One study or test session over one deck, without its widgets. "Study" browses the deck's
// cards; "Start" and "Continue" run a test in which every card is answered once, each
// answer handed to TestSyncService at the moment it is decided (the only way answers leave),
// and the test ends with its finish and a report.
//
// The screen owns it (as its QObject parent, which is also where its toasts show and its
// texts come from), forwards the learner's intents, rebuilds on changed() and acts on the
// other signals. Once it asks to close, or once it is gone, nothing it started acts any more:
// every wait (a fetch, the queue's drain, the 750 ms after a choice, the finish's 2 s, the
// empty test's 6 s) re-checks before it touches state or shows anything.
class MainModuleState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChoicePauseMs = 750;
    static constexpr int kFinishWaitMs = 2000;
    static constexpr int kEmptyTestWaitMs = 6000;
    static constexpr int kConnectionToastMs = 4000;
    static constexpr int kSavedToastMs = 4000;

    MainModuleState(QString boxUgid, QString boxTheme, QString mode, QObject *parent = nullptr);
    ~MainModuleState() override;

    // The opening: reads the deck's swap and shuffle settings, then loads the cards; listens
    // to the answer queue; reads the speech and star settings.
    void start();

    // Parameters.
    const QString &boxUgid() const { return m_boxUgid; }
    const QString &boxTheme() const { return m_boxTheme; }
    const QString &mode() const { return m_mode; }
    bool isStudy() const;
    bool isTest() const;

    // State, as the screen shows it.
    bool isLoading() const { return m_isLoading; }
    bool savingPrevious() const { return m_savingPrevious; }
    const QList<QJsonObject> &cards() const { return m_cards; }
    const QList<ParsedCard> &parsedCards() const { return m_parsedCards; }
    int currentIndex() const { return m_currentIndex; }
    // The current record and its parsed view; none while there is no card at the index.
    const QJsonObject *currentCard() const;
    const ParsedCard *currentParsed() const;
    int loadGeneration() const { return m_loadGeneration; }
    bool showingBack() const { return m_showingBack; }
    bool isFinishing() const { return m_isFinishing; }
    bool reportShown() const { return m_reportShown; }
    int knowCount() const { return m_knowCount; }
    int dontKnowCount() const { return m_dontKnowCount; }
    const QString &sessionId() const { return m_sessionId; }
    bool flipSides() const { return m_flipSides; }
    bool shuffleCards() const { return m_shuffleCards; }
    bool showBackCardTts() const { return m_showBackCardTts; }
    bool gamificationEnabled() const { return m_gamificationEnabled; }
    bool swipeHintSeen() const { return m_swipeHintSeen; }
    std::optional<int> selectedOption() const { return m_selectedOption; }
    bool optionAnswered() const { return m_optionAnswered; }
    // The session asked to close (or closed): nothing more happens.
    bool isClosed() const { return m_closed; }

    // Loads or reloads the session's cards: at opening and by Retry. After the card editor,
    // a failed reload (offline) keeps the session on its cards (`keepOnFailure`).
    QCoro::Task<> _fetchCards(bool keepOnFailure = false);
    // _fetchCards started and left to run.
    void reload();
    // The card editor closed over `cardUgid`: the card as written here since the cards came
    // shows at once, then the session reloads and goes on with its cards if that fails.
    void reloadAfterEdit(QString cardUgid);

    // The test card was decided by a swipe (drag, buttons or keys), before it flies out.
    void _onSwipeCommit(bool know, QPointF starPosition);
    // After the fly-out and after an options answer: the next card, or the finish. It waits
    // until the answers given are written to the queue's table, so a card the session moved
    // on from is never lost to a kill.
    void _advanceCard();
    // Answers recorded whose rows are not written yet.
    int unwrittenAnswers() const { return m_unwritten; }
    void _recordAnswer(bool know);
    // "know" or "dontknow": records and advances unless the finish has started.
    void _handleCardAction(const QString &action);
    // A tap on choice `index` (0-based) of an options card whose right choice is
    // `correctOption` (1-based); only the first tap on a card counts.
    void _handleMcqOptionTap(int index, int correctOption);
    void _handleFinish();
    // Study: the current card's new colour tags.
    void _handleColorTagChanged(QStringList colors);

    void setShowingBack(bool showingBack);
    // Study: shows the card at `index`.
    void moveToCard(int index);
    // Applies what a key-down means here (closing, a study move) and answers it, so the
    // screen drives the swipes and the flip and reports notHandled to other handlers.
    SessionKeys::Action _handleKeyEvent(int key);

    // Escape, the report's close: onClose, then the page closes.
    void closeSession();
    // The screen could not open the report: logged, then onClose and the page closes.
    void reportFailed(const QString &error);

Q_SIGNALS:
    // Something the screen shows changed; rebuild.
    void changed();
    // A load replaced the cards: every built face goes, the study panel counts as hidden.
    void cardsLoaded();
    // The test moved to the next card: faces below currentIndex() go.
    void advanced();
    // An image the next swipes need arrived; decode it ahead.
    void upcomingImage(const QString &image, const QByteArray &bytes);
    void answerSound(bool know);
    void completionSound();
    // A star flies from a swipe's point (screen coordinates) ...
    void starRequested(bool know, QPointF screenPosition);
    // ... or from a choice tap's point (StarPath::choiceOrigin of the screen).
    void choiceStarRequested(bool know);
    // Open the report; its close ends the session through closeSession().
    void reportRequested(const QJsonArray &report, const ReportValues &values);
    // The session ends: run the host's onClose when asked, then close the page.
    void closeRequested(bool runOnClose);

private:
    // The screen is open and the session has not asked to close.
    bool alive() const { return !m_closed; }
    QObject *context();
    QCoro::Task<> _loadBoxOptionsAndFetchCards();
    QCoro::Task<> loadSettings();
    void applyCards(QList<QJsonObject> cards, int cardIndex);
    void _precacheUpcomingImages();
    QCoro::Task<> precache(QString image);
    void _onTestSyncChanged();
    void _closeAfterPreviousSaved();
    QCoro::Task<> _finishEmptyTest();
    QCoro::Task<> finish();
    void _showReport(const QJsonArray &report);
    void closeWith(bool runOnClose);
    QCoro::Task<> afterWritten();
    QCoro::Task<> afterEdit(QString cardUgid);
    // The card's sides as the server stores them, as the session holds it now.
    std::optional<std::pair<QString, QString>> serverSides(const QString &cardUgid) const;

    QString m_boxUgid;
    QString m_boxTheme;
    QString m_mode;
    QString m_sessionId;

    bool m_isLoading = true;
    bool m_savingPrevious = false;
    QList<QJsonObject> m_cards;
    QList<ParsedCard> m_parsedCards;
    int m_currentIndex = 0;
    int m_loadGeneration = 0;
    bool m_showingBack = false;
    bool m_isFinishing = false;
    bool m_reportShown = false;
    int m_knowCount = 0;
    int m_dontKnowCount = 0;
    bool m_flipSides = false;
    bool m_shuffleCards = false;
    bool m_showBackCardTts = false;
    bool m_gamificationEnabled = true;
    bool m_swipeHintSeen = false;
    std::optional<int> m_selectedOption;
    bool m_optionAnswered = false;
    bool m_closed = false;
    int m_unwritten = 0;
    bool m_advanceWaiting = false;
    // The local card writes before the cards on screen were asked for.
    quint64 m_cardsMark = 0;
};
