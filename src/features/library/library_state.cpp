/*
 * Drives the library: choosing a language loads its categories, choosing a subject loads its
 * decks, and single decks can be looked up, copied or read aloud. Both list loads show the
 * database's copy first, then fetch from the server, save the reply and replace what is shown.
 * Since these methods are coroutines, the choice or the object itself may be gone when they
 * resume; numbered loads and the shared m_alive flag let an outdated one end without changing
 * state. Two animations supply the progress values for the phone layout, and signals tell the
 * screens when to read the state again.
 */
#include "features/library/library_state.h"

#include "features/library/library_rules.h"
#include "features/study/speech_engine.h"
#include "features/study/tts_utils.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "models/storage_exception.h"
#include "services/api.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/diag.h"

#include <QEasingCurve>
#include <QJsonValue>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[Library] ");

// Runs from 0 to 1, so its value serves directly as progress. The parent owns the animation and
// deletes it.
QVariantAnimation *makeAnimation(QObject *parent, int ms, QEasingCurve curve)
{
    auto *a = new QVariantAnimation(parent);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(ms);
    a->setEasingCurve(curve);
    return a;
}

double valueOf(const QVariantAnimation *a)
{
    // An animation that has not been started reads as 0; one that has finished keeps its last
    // value.
    return a->state() == QAbstractAnimation::Stopped && a->currentTime() == 0 ? 0.0 : a->currentValue().toDouble();
}

// A subject that is not a text fails the whole reply.
std::optional<LibraryState::CategoryMap> categoriesOf(const QJsonObject &reply)
{
    // No value means the reply had no usable map, which differs from an empty map: the caller
    // keeps the cached categories in the first case and replaces them in the second.
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    LibraryState::CategoryMap out;
    const QJsonObject map = data.toObject();
    // QJsonObject iterates in key order, not the order sent, so the first category, which
    // loadCategories may select, is the first by key. Entries that are not lists are skipped.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isArray())
            continue;
        QStringList subjects;
        for (const QJsonValue &s : it.value().toArray()) {
            if (!s.isString())
                throw ApiException(QStringLiteral("a subject is not a text"));
            subjects << s.toString();
        }
        out.append({it.key(), subjects});
    }
    return out;
}

} // namespace

LibraryState::LibraryState(QObject *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_tts(SpeechEngine::make())
    , m_entry(makeAnimation(this, kEntryMs, QEasingCurve::Linear))
    , m_layout(makeAnimation(this, kLayoutMs, QEasingCurve::InOutCubic))
{
    for (QVariantAnimation *a : {m_entry, m_layout}) {
        // Each step of an animation emits animated. The end emits changed as well, because
        // phoneView(), fade() and slide() depend on whether an animation is running, not only on
        // its value.
        connect(a, &QVariantAnimation::valueChanged, this, &LibraryState::animated);
        connect(a, &QAbstractAnimation::finished, this, &LibraryState::changed);
    }
    initTts();
}

// The flag is cleared before anything is torn down. Suspended coroutines hold their own shared
// pointer to it, so they can still read it after this object is gone and then leave its members
// alone.
LibraryState::~LibraryState()
{
    *m_alive = false;
    m_tts->stop();
    m_tts.reset();
}

// No value means the selected name is not among the categories, for instance while they load; an
// empty list means the category exists but has no subjects.
std::optional<QStringList> LibraryState::subjectsOfSelected() const
{
    for (const auto &[name, subjects] : m_categories) {
        if (name == m_selectedCategory)
            return subjects;
    }
    return std::nullopt;
}

LibraryState::PhoneView LibraryState::phoneView() const
{
    // The order sets precedence: an open deck list hides everything else, and the chooser stays
    // until a language is chosen. The cross-fade lasts only as long as the layout animation runs.
    if (m_showBoxList)
        return PhoneView::deckList;
    if (!m_hasChosenLanguage)
        return PhoneView::chooser;
    return m_layout->state() == QAbstractAnimation::Running ? PhoneView::crossFade : PhoneView::browsing;
}

double LibraryState::layoutProgress() const
{
    if (!m_hasChosenLanguage)
        return 0;
    // Not running counts as complete once a language is chosen, which also covers a choice made
    // outside the phone layout, where the animation is never started.
    return m_layout->state() == QAbstractAnimation::Running ? valueOf(m_layout) : 1.0;
}

double LibraryState::fade() const
{
    if (m_entry->state() != QAbstractAnimation::Running)
        return m_hasChosenLanguage ? 1.0 : 0.0;
    // The entry animation itself is linear, so fade and slide can each apply their own curve to
    // the same progress. At 0.25 the fade is 2 * 0.25 * 0.25 = 0.125.
    return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(valueOf(m_entry));
}

double LibraryState::slide() const
{
    if (m_entry->state() != QAbstractAnimation::Running)
        return m_hasChosenLanguage ? 0.0 : 0.3;
    // Shrinks from 0.3 to 0, fast at first: halfway through, OutCubic gives 0.875, leaving 0.3 *
    // 0.125 = 0.0375.
    return 0.3 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(valueOf(m_entry)));
}

QCoro::Task<> LibraryState::chooseLanguage(QString nameKey, bool phoneLayout)
{
    // Must be read before the flag is set below, or the layout animation would never start.
    const bool first = !m_hasChosenLanguage;
    m_selectedLanguage = nameKey;
    m_hasChosenLanguage = true;
    if (phoneLayout) {
        if (first)
            m_layout->start();
        ClockUtil::singleShot(kEntryDelayMs, this, [this] {
            // Checked when the timer fires, not when it is set, so two quick choices start the
            // entry once. After it has finished its current time is no longer 0, so later choices
            // do not replay it.
            if (m_entry->state() != QAbstractAnimation::Running && m_entry->currentTime() == 0)
                m_entry->start();
        });
    }
    Q_EMIT changed();
    co_await loadCategories();
}

// Clears the subject, since it belonged to the previous category. With emptyDecks false, the decks
// already loaded stay in place.
void LibraryState::chooseCategory(const QString &category, bool emptyDecks)
{
    m_selectedCategory = category;
    m_selectedSubject.clear();
    if (emptyDecks)
        m_sharedBoxes = {};
    invalidateBoxes();
    // A deck load that is no longer the latest returns without touching this flag, so it has to be
    // cleared here or the wait could stay on.
    m_isLoadingBoxes = false;
    Q_EMIT changed();
}

QCoro::Task<> LibraryState::chooseSubject(QString subject)
{
    // One update with the load's first one, which follows at once.
    m_selectedSubject = subject;
    co_await loadSharedBoxes(subject);
}

// Closes the list and drops its decks and subject but keeps the category, so the reader returns to
// the subjects they came from.
void LibraryState::leaveDeckList()
{
    m_showBoxList = false;
    m_sharedBoxes = {};
    m_selectedSubject.clear();
    m_isLoadingBoxes = false;
    invalidateBoxes();
    Q_EMIT changed();
}

QCoro::Task<> LibraryState::loadCategories()
{
    // Each call takes a new number; an earlier call still waiting then sees a mismatch and stops
    // changing the state.
    const quint64 load = ++m_categoryLoad;
    invalidateBoxes();
    m_isLoadingCategories = true;
    m_categories = {};
    m_selectedCategory.clear();
    m_selectedSubject.clear();
    m_isLoadingBoxes = false;
    Q_EMIT changed();

    const std::shared_ptr<bool> alive = m_alive;
    // The order of the test matters: m_categoryLoad belongs to this object and may be read only
    // while alive is still true.
    auto latest = [&] { return *alive && load == m_categoryLoad; };
    // Taken before the first wait, so the request and the saved copy stay under the same language
    // even if another is chosen meanwhile.
    const QString code = LibraryRules::languageCode(m_selectedLanguage);
    bool fromCache = false;
    try {
        co_await DatabaseService::instance().ensureCategoriesTableExists();
        const CategoryMap cached = co_await DatabaseService::instance().getLibraryCategories(code);
        if (!latest())
            co_return;
        // An empty cache is treated as none: the wait stays on until the server answers.
        if (!cached.isEmpty()) {
            fromCache = true;
            m_categories = cached;
            m_selectedCategory = cached.first().first;
            m_selectedSubject.clear();
            m_isLoadingCategories = false;
            Q_EMIT changed();
        }
        const QString path = QStringLiteral("/v1/box/shared/library/category/list/") + ApiService::pathSegment(code);
        const QJsonObject reply = co_await ApiService::get(path);
        const std::optional<CategoryMap> fresh = categoriesOf(reply);
        if (!fresh) {
            // A reply without a usable map leaves what the cache gave, but the wait ends.
            if (latest() && m_isLoadingCategories) {
                m_isLoadingCategories = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // Saved before the check for the latest load, so a reply that arrives after another
        // language was chosen still fills the cache for its own.
        co_await DatabaseService::instance().saveLibraryCategories(code, *fresh);
        if (!latest())
            co_return;
        m_categories = *fresh;
        // When the cache already gave a selection, the reader may have moved to another category
        // since, so the fresh list leaves it alone.
        if (!fromCache && !fresh->isEmpty()) {
            m_selectedCategory = fresh->first().first;
            m_selectedSubject.clear();
        }
        m_isLoadingCategories = false;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("categories of ") + code + QStringLiteral(" not loaded: ") + QString::fromUtf8(e.what()));
        // A failure keeps what the cache gave. If the cache already ended the wait, there is
        // nothing to change and no signal is sent.
        if (latest() && m_isLoadingCategories) {
            m_isLoadingCategories = false;
            Q_EMIT changed();
        }
    }
}

// Follows the same course as loadCategories with its own counter, so deck and category loads are
// numbered apart. The subject is taken by value because the coroutine needs it after its waits.
QCoro::Task<> LibraryState::loadSharedBoxes(QString subject)
{
    const quint64 load = ++m_boxLoad;
    m_isLoadingBoxes = true;
    m_sharedBoxes = {};
    m_showBoxList = true;
    Q_EMIT changed();

    const std::shared_ptr<bool> alive = m_alive;
    auto latest = [&] { return *alive && load == m_boxLoad; };
    const QString code = LibraryRules::languageCode(m_selectedLanguage);
    // Copied along with the language code, because m_selectedCategory can change during the waits
    // and the decks must be saved under the category they were asked for.
    const QString category = m_selectedCategory;
    try {
        const std::optional<QJsonArray> cached = co_await DatabaseService::instance().getSharedBoxes(code, category, subject);
        if (!latest())
            co_return;
        if (cached && !cached->isEmpty()) {
            m_sharedBoxes = *cached;
            m_isLoadingBoxes = false;
            Q_EMIT changed();
        }
        const QString path = QStringLiteral("/v1/box/shared/list/") + ApiService::pathSegment(code) + QLatin1Char('/')
            + ApiService::pathSegment(category) + QLatin1Char('/') + ApiService::pathSegment(subject)
            + QStringLiteral("/200");
        const QJsonObject reply = co_await ApiService::get(path);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!data.isArray()) {
            if (latest() && m_isLoadingBoxes) {
                m_isLoadingBoxes = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // Stored even when another subject has been opened meanwhile; only showing it depends on
        // being the latest load.
        co_await DatabaseService::instance().saveSharedBoxes(code, category, subject, data.toArray());
        if (!latest())
            co_return;
        m_sharedBoxes = data.toArray();
        m_isLoadingBoxes = false;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("decks of ") + subject + QStringLiteral(" not loaded: ") + QString::fromUtf8(e.what()));
        if (latest() && m_isLoadingBoxes) {
            m_isLoadingBoxes = false;
            Q_EMIT changed();
        }
    }
}

// Gives the details record, or no value. Without an identifier it returns before sending a
// request; a reply without a usable record shows an error, while an exception is only logged.
QCoro::Task<std::optional<QJsonObject>> LibraryState::fetchDetails(QJsonObject item)
{
    const QString ugid = item.value(QStringLiteral("box_ugid")).toString();
    if (ugid.isEmpty())
        co_return std::nullopt;
    // A local copy, so nothing after the wait reads this object's members, and the pointer turns
    // null if the context is destroyed meanwhile.
    const QPointer<QObject> context = m_context;
    try {
        const QString path = QStringLiteral("/v1/box/shared/library/item/info/") + ApiService::pathSegment(ugid);
        const QJsonObject reply = co_await ApiService::get(path);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (data.isObject())
            co_return data.toObject();
        ToastService::showError(context, CurrentTexts::of(context).commonSomethingWentWrong());
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("details of ") + ugid + QStringLiteral(" not loaded: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<LibraryState::CopyOutcome> LibraryState::addBoxToHome(QJsonObject item, QJsonObject info)
{
    const QPointer<QObject> context = m_context;
    // The same order of fallback as DeckDetails::copyUgid: the list's record first, then the
    // details.
    QString ugid = item.value(QStringLiteral("box_ugid")).toString();
    if (ugid.isEmpty())
        ugid = info.value(QStringLiteral("box_ugid")).toString();
    try {
        // LibraryInstall::install names this same path to give the copy its 60-second deadline, so
        // the two must change together.
        const QString path = QStringLiteral("/v1/box/shared/library/download");
        const QJsonObject body{{QStringLiteral("boxUgid"), ugid}};
        const QString method = QStringLiteral("POST");
        const QJsonObject reply = co_await ApiService::get(path, body, method);
        const QJsonValue status = reply.value(QStringLiteral("status"));
        // A reply without a status counts as success; one that has it must carry the number 200.
        // Any other status is refused, while an exception ends as failed, each with its own
        // message.
        if (status.isUndefined() || (status.isDouble() && status.toDouble() == 200)) {
            ToastService::showSuccess(context, CurrentTexts::of(context).librarySuccessfullyAdded(
                                                   item.value(QStringLiteral("box_title")).toString()));
            co_return CopyOutcome::added;
        }
        ToastService::showError(context, CurrentTexts::of(context).libraryFailedToAdd());
        co_return CopyOutcome::refused;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("copy of ") + ugid + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
    ToastService::showError(context, CurrentTexts::of(context).libraryErrorAdding());
    co_return CopyOutcome::failed;
}

void LibraryState::initTts()
{
    // Normal speech: the library asks for rate 0.5 and pitch 1.0 on a 0-to-1 and 0-to-2 scale,
    // which is 0 on the engine's -1-to-1 scale for both.
    m_tts->setVolume(1.0);
    m_tts->setRate(0.0);
    m_tts->setPitch(0.0);
}

// Signals only a real change, so callers may clear the mark repeatedly without causing needless
// updates.
void LibraryState::setSpeaking(std::optional<QString> id)
{
    if (m_speakingCardId == id)
        return;
    m_speakingCardId = std::move(id);
    Q_EMIT speakingChanged();
}

QCoro::Task<> LibraryState::speakText(QString text, QString sideId, QString subjectKey)
{
    // A second tap on the side being read stops it. Raising the number first keeps the call still
    // waiting on that speech from clearing a mark set later.
    if (m_speakingCardId == sideId) {
        ++m_utterance;
        m_tts->stop();
        setSpeaking(std::nullopt);
        co_return;
    }
    const QString spoken = LibraryRules::spokenText(text);
    const QString locale = LibraryRules::speechLanguage(subjectKey);
    // Without a voice for the locale nothing is spoken and no side stays marked.
    if (!TtsUtils::setVoice(*m_tts, locale, kTag)) {
        setSpeaking(std::nullopt);
        co_return;
    }
    const quint64 utterance = ++m_utterance;
    setSpeaking(sideId);
    const std::shared_ptr<bool> alive = m_alive;
    co_await TtsUtils::sayAndWait(*m_tts, spoken);
    // Only the newest utterance may clear the mark. If side A is number 1 and a tap on side B
    // makes it 2, the end of A's wait finds 1 against 2 and leaves B marked.
    if (*alive && utterance == m_utterance)
        setSpeaking(std::nullopt);
}
