/*
 * Runs one session over a box's cards, from loading through answers to the report and the close.
 * start() reads the flip and shuffle settings, then _fetchCards() passes the server's list to
 * applyCards(), which fills m_cards and m_parsedCards. Answers go through _recordAnswer() into the
 * TestSyncService queue; _advanceCard() moves on once they are written, and after the last card
 * finish() asks for the report. Coroutines keep a QPointer to the object and test it after a wait
 * before they touch members. The endings meet in closeWith(), which acts once.
 */
#include "features/study/main_module_state.h"

#include "features/study/api_handler.h"
#include "features/study/api_utils.h"
#include "features/study/card_order.h"
#include "features/study/card_record.h"
#include "features/study/image_cache_utils.h"
#include "features/study/session_settings.h"
#include "features/study/tts_utils.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/database.h"
#include "services/test_sync.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/deadline.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

namespace {

const QString kTag = QStringLiteral("[MainModule] ");

// Works on copies and holds no session object, so the save can outlive the session. A failed save
// is logged and the tags on screen stay.
QCoro::Task<> saveColorsLocally(QString cardUgid, QStringList colors)
{
    try {
        co_await DatabaseService::instance().updateCardColor(cardUgid, colors);
    } catch (...) {
        Diag::line(QStringLiteral("[ColorTag] DB save error: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

MainModuleState::MainModuleState(QString boxUgid, QString boxTheme, QString mode, QObject *parent)
    : QObject(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_boxTheme(std::move(boxTheme))
    , m_mode(std::move(mode))
    , m_sessionId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

MainModuleState::~MainModuleState() = default;

bool MainModuleState::isStudy() const
{
    return m_mode == QLatin1String("Study");
}

// A mode that is neither of these nor "Study" is neither test nor study: it still loads cards but
// skips the queue steps of _fetchCards().
bool MainModuleState::isTest() const
{
    return m_mode == QLatin1String("Start") || m_mode == QLatin1String("Continue");
}

// The pointer reaches into m_cards: null when the index lies outside the list, and stale once the
// list is replaced.
const QJsonObject *MainModuleState::currentCard() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_cards.size())
        return nullptr;
    return &m_cards.at(m_currentIndex);
}

const ParsedCard *MainModuleState::currentParsed() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_parsedCards.size())
        return nullptr;
    return &m_parsedCards.at(m_currentIndex);
}

QObject *MainModuleState::context()
{
    return parent() ? parent() : this;
}

void MainModuleState::start()
{
    connect(&TestSyncService::instance(), &TestSyncService::pendingByBoxChanged, this, &MainModuleState::_onTestSyncChanged);
    Detached::start(_loadBoxOptionsAndFetchCards(), kTag);
    Detached::start(loadSettings(), kTag);
}

// Waits for both settings before the first fetch, because applyCards() swaps and shuffles by them
// and a reload no longer shuffles.
QCoro::Task<> MainModuleState::_loadBoxOptionsAndFetchCards()
{
    QPointer<MainModuleState> self(this);
    const QString mode = m_mode;
    const QString box = m_boxUgid;
    const bool flip = co_await SessionSettings::flipSidesFor(mode, box);
    if (!self)
        co_return;
    m_flipSides = flip;
    const bool shuffle = co_await SessionSettings::shuffleFor(mode, box);
    if (!self || !alive())
        co_return;
    m_shuffleCards = shuffle;
    co_await _fetchCards();
}

QCoro::Task<> MainModuleState::loadSettings()
{
    QPointer<MainModuleState> self(this);
    const bool backTts = co_await SessionSettings::getShowBackCardTts();
    if (!self || !alive())
        co_return;
    m_showBackCardTts = backTts;
    Q_EMIT changed();
    const bool stars = co_await SessionSettings::getGamificationEnabled();
    if (!self || !alive())
        co_return;
    m_gamificationEnabled = stars;
    Q_EMIT changed();
}

// A test first settles what is left in the queue for this box, then asks for the list and drops
// the cards already answered. When the request fails, keepOnFailure lets a session that has cards
// go on with them; otherwise the session shows the toast and closes.
QCoro::Task<> MainModuleState::_fetchCards(bool keepOnFailure)
{
    QPointer<MainModuleState> self(this);
    if (!alive())
        co_return;
    const QString box = m_boxUgid;
    // Taken before the request, so a card written while it is on its way counts as newer than the
    // list. It reaches m_cardsMark only when the list is applied, as afterEdit() compares it with
    // the cards on screen.
    const quint64 mark = DatabaseService::cardWriteMark();
    m_isLoading = true;
    m_savingPrevious = false;
    Q_EMIT changed();

    TestSyncService &queue = TestSyncService::instance();
    if (isTest()) {
        co_await queue._ensureLoaded();
        if (!self || !alive())
            co_return;
        // Noted before the drain, which may deliver the finish and take it off the queue. Still
        // queued afterwards means wait for _onTestSyncChanged(); queued before but gone now means
        // close; never queued means the test can start.
        const bool hadFinish = queue.hasQueuedFinish(box);
        co_await queue.drainBox(box);
        if (!self || !alive())
            co_return;
        if (queue.hasQueuedFinish(box)) {
            m_isLoading = false;
            m_savingPrevious = true;
            Q_EMIT changed();
            co_return;
        }
        if (hadFinish) {
            // The test whose finish was still queued is complete now; no new one starts.
            _closeAfterPreviousSaved();
            co_return;
        }
    }

    // An answer still queued when the list is asked for may reach the server after the server
    // made the list, and leave the queue before the list comes back: its card is answered too.
    const QSet<QString> queuedBefore = isTest() ? queue.queuedCardUgids(box) : QSet<QString>();
    const std::optional<FetchedCards> reply = co_await ApiHandler::fetchCards(box, m_mode, m_currentIndex, m_cards);
    if (!self || !alive())
        co_return;
    if (!reply && keepOnFailure && !m_cards.isEmpty()) {
        // Offline after the editor: the session goes on with the cards it has.
        m_isLoading = false;
        Q_EMIT changed();
        co_return;
    }
    if (!reply) {
        ToastService::showError(context(), CurrentTexts::of(context()).errorConnectionFailed(), kConnectionToastMs);
        m_isLoading = false;
        Q_EMIT changed();
        closeWith(false);
        co_return;
    }

    QList<QJsonObject> cards = reply->cards;
    if (isTest()) {
        // Cards whose answers are still queued are answered already.
        const QSet<QString> queued = queue.queuedCardUgids(box) + queuedBefore;
        // Both sets are needed: an answer delivered during the request is found in queuedBefore
        // alone, one queued during it in the fresh set alone.
        cards.removeIf([&queued](const QJsonObject &card) { return queued.contains(CardRecord::ugid(card)); });
        if (cards.isEmpty()) {
            co_await _finishEmptyTest();
            co_return;
        }
    }
    m_cardsMark = mark;
    applyCards(std::move(cards), reply->cardIndex);
}

// Keeps the user on the same card when it is still listed: with B current in A, B, C and a new
// list D, C, B, the earlier order gives B, C, D and the index goes from 1 to 0. On a first load,
// or when the card is gone, cardIndex is used.
void MainModuleState::applyCards(QList<QJsonObject> cards, int cardIndex)
{
    std::optional<QString> currentId;
    if (const QJsonObject *card = currentCard())
        currentId = CardRecord::ugid(*card);
    // Stays empty while the session has no cards; prepareCards() takes that as the first load, the
    // one time it may shuffle.
    std::optional<QStringList> previousOrder;
    if (!m_cards.isEmpty()) {
        previousOrder.emplace();
        for (const QJsonObject &card : std::as_const(m_cards))
            previousOrder->append(CardRecord::ugid(card));
    }
    cards = prepareCards(std::move(cards), m_flipSides, previousOrder, m_shuffleCards);

    std::optional<int> newIndex;
    if (currentId)
        for (int i = 0; i < cards.size(); ++i)
            if (CardRecord::ugid(cards.at(i)) == *currentId) {
                newIndex = i;
                break;
            }

    m_cards = std::move(cards);
    // Rebuilt in the order of m_cards, because one index serves both lists.
    m_parsedCards.clear();
    for (const QJsonObject &card : std::as_const(m_cards))
        m_parsedCards.append(ParsedCard::fromCard(card));
    ++m_loadGeneration;
    m_currentIndex = newIndex.value_or(cardIndex);
    m_isLoading = false;
    m_showingBack = false;
    Q_EMIT cardsLoaded();
    Q_EMIT changed();
    _precacheUpcomingImages();
}

void MainModuleState::reload()
{
    Detached::start(_fetchCards(), kTag);
}

void MainModuleState::reloadAfterEdit(QString cardUgid)
{
    Detached::start(afterEdit(std::move(cardUgid)), kTag);
}

// Shows the edited sides at once from the local table, then reloads from the server; if that
// reload fails, the patched cards stay.
QCoro::Task<> MainModuleState::afterEdit(QString cardUgid)
{
    QPointer<MainModuleState> self(this);
    if (!alive())
        co_return;
    // Patches a card only if it was written locally since the list was requested; otherwise the
    // local row could be older than what is shown.
    if (DatabaseService::cardWritesSince(m_cardsMark).contains(cardUgid)) {
        std::optional<QJsonObject> stored;
        try {
            for (const QJsonObject &card : co_await DatabaseService::instance().getCardsForBox(m_boxUgid))
                if (CardRecord::ugid(card) == cardUgid)
                    stored = card;
        } catch (...) {
            Diag::line(kTag + QStringLiteral("the edited card could not be read: ") + Detached::describe(std::current_exception()));
        }
        if (!self || !alive())
            co_return;
        for (int i = 0; stored && i < m_cards.size(); ++i) {
            QJsonObject &card = m_cards[i];
            if (CardRecord::ugid(card) != cardUgid)
                continue;
            const QJsonValue top = stored->value(CardRecord::kTop);
            const QJsonValue bottom = stored->value(CardRecord::kBottom);
            // A session that swaps the sides keeps the stored ones under the server keys.
            const bool swappedSides = card.contains(CardRecord::kServerTop);
            if (swappedSides) {
                card.insert(CardRecord::kServerTop, top);
                card.insert(CardRecord::kServerBottom, bottom);
            }
            // With "dog" stored on top and "Hund" below, a swapped card shows "Hund" on top while
            // its server keys hold "dog" and "Hund" in the stored order.
            card.insert(CardRecord::kTop, swappedSides ? bottom : top);
            card.insert(CardRecord::kBottom, swappedSides ? top : bottom);
            m_parsedCards[i] = ParsedCard::fromCard(card);
            ++m_loadGeneration;
            Q_EMIT cardsLoaded();
            Q_EMIT changed();
        }
    }
    co_await _fetchCards(true);
}

std::optional<std::pair<QString, QString>> MainModuleState::serverSides(const QString &cardUgid) const
{
    for (const QJsonObject &card : m_cards)
        if (CardRecord::ugid(card) == cardUgid)
            return std::make_pair(CardRecord::serverTop(card), CardRecord::serverBottom(card));
    return std::nullopt;
}

void MainModuleState::_precacheUpcomingImages()
{
    if (!isTest() || !alive() || m_parsedCards.isEmpty() || !currentParsed())
        return;
    // The images needed soonest: the back of the current card and both sides of the next. On the
    // last card just the back is fetched.
    QList<std::optional<QString>> wanted{currentParsed()->backImage};
    if (m_currentIndex + 1 < m_parsedCards.size()) {
        const ParsedCard &next = m_parsedCards.at(m_currentIndex + 1);
        wanted << next.frontImage << next.backImage;
    }
    for (const std::optional<QString> &image : std::as_const(wanted))
        if (image)
            Detached::start(precache(*image), kTag);
}

QCoro::Task<> MainModuleState::precache(QString image)
{
    QPointer<MainModuleState> self(this);
    const std::optional<QByteArray> bytes = co_await ImageCacheUtils::fetchImage(image, m_boxUgid);
    if (!self || !alive() || !bytes)
        co_return;
    Q_EMIT upcomingImage(image, *bytes);
}

void MainModuleState::_onTestSyncChanged()
{
    // The signal comes for changes of the whole queue, so m_savingPrevious limits the reaction to
    // a session that _fetchCards() held back for this box's finish.
    if (alive() && m_savingPrevious && !TestSyncService::instance().hasQueuedFinish(m_boxUgid))
        _closeAfterPreviousSaved();
}

void MainModuleState::_closeAfterPreviousSaved()
{
    m_savingPrevious = false;
    ToastService::showSuccess(context(), CurrentTexts::of(context()).testComplete());
    closeWith(true);
}

// Ends a test that has no card left to answer. Unlike finish() it builds no local report: without
// one from the queue it shows the saved toast and closes.
QCoro::Task<> MainModuleState::_finishEmptyTest()
{
    QPointer<MainModuleState> self(this);
    std::optional<QJsonArray> report;
    try {
        auto finishing = TestSyncService::instance().enqueueFinish(m_boxUgid, 0, 0, m_sessionId);
        // The outer optional is empty when the wait ran out, the inner one when the finish brought
        // no report.
        const std::optional<std::optional<QJsonArray>> got = co_await Deadline::within(kEmptyTestWaitMs, std::move(finishing));
        if (got && *got)
            report = **got;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("finish failed: ") + Detached::describe(std::current_exception()));
    }
    if (!self || !alive())
        co_return;
    if (report) {
        _showReport(*report);
        co_return;
    }
    ToastService::show(context(), CurrentTexts::of(context()).testSavedWillSync(), ToastIcon::sync, kSavedToastMs);
    closeWith(true);
}

// Records the answer without moving on, unlike _handleCardAction(); the move is a separate call to
// _advanceCard() when the fly-out ends.
void MainModuleState::_onSwipeCommit(bool know, QPointF starPosition)
{
    if (!alive() || !currentCard())
        return;
    m_swipeHintSeen = true;
    _recordAnswer(know);
    Q_EMIT answerSound(know);
    if (m_gamificationEnabled)
        Q_EMIT starRequested(know, starPosition);
    Q_EMIT changed();
}

void MainModuleState::_recordAnswer(bool know)
{
    const QJsonObject *card = currentCard();
    if (!card)
        return;
    TestSyncService::instance().recordAnswer(m_boxUgid, CardRecord::ugid(*card), ApiUtils::isNightTime(), know, m_sessionId);
    // Raised before afterWritten() starts, since that coroutine lowers it and may finish at once;
    // the other order could take the count to -1.
    ++m_unwritten;
    Detached::start(afterWritten(), kTag);
    if (know)
        ++m_knowCount;
    else
        ++m_dontKnowCount;
    if (TtsUtils::isSpeaking())
        Detached::start(TtsUtils::stop(), kTag);
}

QCoro::Task<> MainModuleState::afterWritten()
{
    QPointer<MainModuleState> self(this);
    // The queue writes in order: this completes once the answer's row is in (or its write
    // failed, and the queue keeps it to write again).
    co_await TestSyncService::instance().whenWritten();
    if (!self)
        co_return;
    --m_unwritten;
    // While writes are outstanding the && leaves the flag untouched; after the last one
    // std::exchange reads and clears it, so several pending answers cause one move.
    if (m_unwritten == 0 && std::exchange(m_advanceWaiting, false))
        _advanceCard();
}

void MainModuleState::_advanceCard()
{
    if (!alive())
        return;
    if (m_unwritten > 0) {
        // The fly-out ended before the commit (about a millisecond): the move waits for it.
        m_advanceWaiting = true;
        return;
    }
    if (m_currentIndex < m_cards.size() - 1) {
        ++m_currentIndex;
        m_showingBack = false;
        // The choice belongs to the card just left; kept, it would make _handleMcqOptionTap()
        // refuse the taps on the next card.
        m_selectedOption.reset();
        m_optionAnswered = false;
        Q_EMIT advanced();
        Q_EMIT changed();
        _precacheUpcomingImages();
        return;
    }
    _handleFinish();
}

// Any action but "know" counts as not known. The answer has just raised m_unwritten, so
// _advanceCard() normally notes the move and afterWritten() carries it out.
void MainModuleState::_handleCardAction(const QString &action)
{
    if (m_isFinishing || !alive())
        return;
    _recordAnswer(action == QLatin1String("know"));
    _advanceCard();
}

void MainModuleState::_handleMcqOptionTap(int index, int correctOption)
{
    // The first tap counts: the two choice members stay set through the pause, until
    // _advanceCard() clears them for the next card.
    if (!alive() || m_isFinishing || m_optionAnswered || m_selectedOption)
        return;
    m_selectedOption = index;
    m_optionAnswered = true;
    Q_EMIT changed();
    // index counts from 0 and correctOption from 1: a tap on index 2 is right when correctOption
    // is 3.
    const bool right = correctOption == index + 1;
    Q_EMIT answerSound(right);
    if (m_gamificationEnabled)
        Q_EMIT choiceStarRequested(right);
    // Owned by this object: a closed screen takes the pause with it.
    ClockUtil::singleShot(kChoicePauseMs, this, [this, right] {
        if (alive())
            _handleCardAction(right ? QStringLiteral("know") : QStringLiteral("dontknow"));
    });
}

void MainModuleState::_handleFinish()
{
    if (m_isFinishing)
        return;
    // Raised before the coroutine starts, so a second call cannot queue another finish and
    // _handleCardAction() takes no more answers.
    m_isFinishing = true;
    Q_EMIT changed();
    Detached::start(finish(), kTag);
}

// Shows the queue's report if it arrives within kFinishWaitMs, else one built from the two local
// counts, so a slow or failed finish still leads to a report.
QCoro::Task<> MainModuleState::finish()
{
    QPointer<MainModuleState> self(this);
    std::optional<QJsonArray> report;
    try {
        auto finishing = TestSyncService::instance().enqueueFinish(m_boxUgid, m_knowCount, m_dontKnowCount, m_sessionId);
        const std::optional<std::optional<QJsonArray>> got = co_await Deadline::within(kFinishWaitMs, std::move(finishing));
        if (got && *got)
            report = **got;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("finish failed: ") + Detached::describe(std::current_exception()));
    }
    if (!self || !alive())
        co_return;
    // The finish stays queued after the wait and is delivered later.
    _showReport(report ? *report : ReportValues::localReport(m_knowCount, m_dontKnowCount));
}

void MainModuleState::_showReport(const QJsonArray &report)
{
    Q_EMIT completionSound();
    ReportValues values;
    try {
        values = ReportValues::read(report);
    } catch (const std::exception &e) {
        // A report that cannot be shown would leave an empty screen: the session ends instead.
        reportFailed(QString::fromUtf8(e.what()));
        return;
    }
    // Set after the values have been read, so a report that could not be read is never marked as
    // shown.
    m_reportShown = true;
    Q_EMIT changed();
    Q_EMIT reportRequested(report, values);
}

void MainModuleState::reportFailed(const QString &error)
{
    Diag::line(kTag + QStringLiteral("report failed: ") + error);
    closeWith(true);
}

// Changes the tags in memory first, then starts the local save and the server request without
// waiting for either; a failure of one does not undo the rest.
void MainModuleState::_handleColorTagChanged(QStringList colors)
{
    const QJsonObject *current = currentCard();
    if (!alive() || !current)
        return;
    // A copy, because current points at the element that the next line replaces, and the request
    // below still needs its identifier and sides.
    const QJsonObject card = *current;
    m_cards[m_currentIndex] = CardRecord::withColors(card, colors);
    Q_EMIT changed();
    const QString ugid = CardRecord::ugid(card);
    Detached::start(saveColorsLocally(ugid, colors), QStringLiteral("[ColorTag] "));
    // A change that waits behind another takes the card's sides as they are when it leaves.
    QPointer<MainModuleState> self(this);
    // May be called after the session object is gone, hence the QPointer; the sides passed with
    // the request then stand in.
    auto currentSides = [self, ugid]() -> std::optional<std::pair<QString, QString>> {
        return self ? self->serverSides(ugid) : std::nullopt;
    };
    // The bottom goes before the top here. Both are QString, so exchanged arguments would compile
    // and store the sides the wrong way round.
    Detached::start(ApiHandler::updateCardColor(m_boxUgid, CardRecord::serverBottom(card), CardRecord::serverTop(card), ugid, colors,
                                                currentSides),
                    QStringLiteral("[ColorTag] "));
}

void MainModuleState::setShowingBack(bool showingBack)
{
    if (m_showingBack == showingBack)
        return;
    m_showingBack = showingBack;
    Q_EMIT changed();
}

void MainModuleState::moveToCard(int index)
{
    if (!alive() || index < 0 || index >= m_cards.size())
        return;
    m_currentIndex = index;
    Q_EMIT changed();
}

// Carries out closing and moving itself; other actions are just returned for the caller to act on.
SessionKeys::Action MainModuleState::_handleKeyEvent(int key)
{
    if (!alive())
        return SessionKeys::Action::notHandled;
    SessionKeys::State state;
    state.mode = m_mode;
    state.isLoading = m_isLoading;
    state.hasCards = !m_cards.isEmpty();
    state.isFinishing = m_isFinishing;
    state.onOptionsCard = currentParsed() && currentParsed()->isOptionsCard();
    state.rightToLeft = AppLanguage::isRightToLeft(AppLanguage::current());
    const SessionKeys::Action action = SessionKeys::actionFor(key, state);
    const int n = static_cast<int>(m_cards.size());
    switch (action) {
    case SessionKeys::Action::close:
        closeSession();
        break;
    case SessionKeys::Action::nextCard:
        moveToCard((m_currentIndex + 1) % n);
        break;
    case SessionKeys::Action::previousCard:
        // Adding n first keeps the remainder from going negative: with 5 cards, index 0 gives (0 +
        // 5 - 1) % 5 = 4, the last card.
        moveToCard((m_currentIndex + n - 1) % n);
        break;
    default:
        break;
    }
    return action;
}

void MainModuleState::closeSession()
{
    closeWith(true);
}

// The first call wins: later ones return early, so closeRequested goes out once, with the first
// caller's runOnClose.
void MainModuleState::closeWith(bool runOnClose)
{
    if (m_closed)
        return;
    m_closed = true;
    // Cut before the signal, so later changes of the queue no longer reach a closed session.
    disconnect(&TestSyncService::instance(), nullptr, this, nullptr);
    Q_EMIT closeRequested(runOnClose);
}
