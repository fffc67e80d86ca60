/*
 * Drives the sheet of one text action, from running it through editing the drafts to saving them
 * in a deck. start runs the action and, for card actions, loads the decks alongside it; the two
 * may finish in either order. The answer sets the phase and the content, and changed tells the
 * view to read the state again. Waiting work lives in static coroutines that hold a QPointer,
 * because the sheet may be destroyed before an answer arrives. Such a coroutine has to test the
 * pointer after a wait before it touches a member.
 */
#include "features/text_actions/text_action_sheet_state.h"

#include "features/text_actions/text_action_replies.h"
#include "features/text_actions/text_actions.h"
#include "utils/detached.h"
#include "utils/reset_registry.h"

#include <QUuid>

namespace {

const QString kTag = QStringLiteral("[TextActions] ");

// Unlike the reply reader's variantText this does not trim, so text is shown as it came.
QString stringOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QCoro::Task<QVariantMap> defaultRun(QString action, QString text)
{
    co_return co_await TextActionsService::run(std::move(action), std::move(text));
}

QCoro::Task<QVariantMap> defaultSave(std::optional<QString> box, QVariant cards, QString key)
{
    co_return co_await TextActionsService::save(std::move(box), std::move(cards), std::move(key));
}

// The constant exists for its initialiser, which registers the reset while the program loads; its
// value is not read.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::add(
    ResetRegistry::Stage::rooms, QStringLiteral("TextActionSheetState"), [] { TextActionSheetState::resetHooks(); });

} // namespace

// Shared by all sheets. A replacement stays in force until resetHooks puts the default back.
std::function<QCoro::Task<QVariantMap>(QString, QString)> TextActionSheetState::runAction = defaultRun;
std::function<QCoro::Task<QVariantMap>(std::optional<QString>, QVariant, QString)> TextActionSheetState::saveCards = defaultSave;

void TextActionSheetState::resetHooks()
{
    runAction = defaultRun;
    saveCards = defaultSave;
}

TextActionSheetState::TextActionSheetState(QString action, QString text, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
    , m_text(std::move(text))
{
}

bool TextActionSheetState::cardAction() const
{
    return TextActionReplies::isCardAction(m_action);
}

void TextActionSheetState::start()
{
    Detached::start(runIn(this), kTag);
    if (cardAction())
        Detached::start(loadDecksIn(this, std::nullopt), kTag);
}

// Only the action runs again; the decks that start asked for are left as they are.
void TextActionSheetState::retry()
{
    Detached::start(runIn(this), kTag);
}

// Static, with the object passed as a QPointer: a member coroutine would go on using a dangling
// this once the sheet is gone.
QCoro::Task<> TextActionSheetState::runIn(QPointer<TextActionSheetState> self)
{
    self->m_phase = Phase::loading;
    Q_EMIT self->changed();
    const QVariantMap answer = co_await runAction(self->m_action, self->m_text);
    if (!self)
        co_return;
    if (answer.value(QStringLiteral("ok")).toBool()) {
        const QString kind = stringOf(answer.value(QStringLiteral("kind")));
        if (kind == QLatin1String("card") || kind == QLatin1String("cards")) {
            QList<Draft> drafts;
            if (kind == QLatin1String("card")) {
                drafts.append(Draft{stringOf(answer.value(QStringLiteral("front"))), stringOf(answer.value(QStringLiteral("back")))});
            } else {
                for (const QVariant &item : answer.value(QStringLiteral("cards")).toList())
                    if (item.typeId() == QMetaType::QVariantMap)
                        drafts.append(Draft{stringOf(item.toMap().value(QStringLiteral("front"))),
                                            stringOf(item.toMap().value(QStringLiteral("back")))});
            }
            self->m_drafts = drafts;
            // Each new set of drafts gets its own key. A save repeated after a failure sends the
            // same key again, while a fresh answer from the action never reuses it.
            self->m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The phase is set before both signals, so a listener to draftsReplaced already sees
            // the drafts, the key and the phase that belong together.
            self->m_phase = kind == QLatin1String("card") ? Phase::card : Phase::cards;
            Q_EMIT self->draftsReplaced();
        } else {
            self->m_resultText = stringOf(answer.value(QStringLiteral("text")));
            self->m_example = stringOf(answer.value(QStringLiteral("example")));
            self->m_phase = Phase::text;
        }
        Q_EMIT self->changed();
        co_return;
    }
    // No failure is stored here; the sheet is only asked to close, and the phase stays at loading.
    if (answer.value(QStringLiteral("code")) == QLatin1String("stale")) {
        Q_EMIT self->closeRequested();
        co_return;
    }
    self->fail(answer);
}

void TextActionSheetState::fail(const QVariantMap &answer)
{
    m_failureCode = stringOf(answer.value(QStringLiteral("code")));
    m_failureMessage = stringOf(answer.value(QStringLiteral("message")));
    m_phase = Phase::failed;
    Q_EMIT changed();
}

// With given settings nothing is fetched and the decks are applied at once. Without them, the
// service is asked first.
QCoro::Task<> TextActionSheetState::loadDecksIn(QPointer<TextActionSheetState> self, std::optional<QVariantMap> given)
{
    QVariantMap settings;
    if (given)
        settings = *given;
    else
        settings = co_await TextActionsService::settings();
    if (!self)
        co_return;
    self->useDecks(settings);
}

void TextActionSheetState::useDecks(const QVariantMap &settings)
{
    m_decks.clear();
    for (const QVariant &item : settings.value(QStringLiteral("boxes")).toList())
        if (item.typeId() == QMetaType::QVariantMap)
            m_decks.append({item.toMap().value(QStringLiteral("id")).toString(), item.toMap().value(QStringLiteral("title")).toString()});
    // Without a stored deck this becomes empty, and canSave stays false until one is picked.
    m_chosenDeck = settings.value(QStringLiteral("boxUgid")).toString();
    m_decksLoaded = true;
    Q_EMIT changed();
}

void TextActionSheetState::pickDeck(const QString &id)
{
    if (id == m_chosenDeck)
        return;
    // Shown at once, before the settings are stored; the reply then replaces both the deck list
    // and this choice.
    m_chosenDeck = id;
    Q_EMIT changed();
    Detached::start(pickIn(this, id), kTag);
}

QCoro::Task<> TextActionSheetState::pickIn(QPointer<TextActionSheetState> self, QString id)
{
    QVariantMap changes;
    changes.insert(QStringLiteral("boxUgid"), id);
    const QVariantMap settings = co_await TextActionsService::updateSettings(changes);
    if (!self)
        co_return;
    co_await loadDecksIn(self, settings);
}

// Selection matters only in the cards phase. A single card is returned whatever its selected flag
// says.
QList<TextActionSheetState::Draft> TextActionSheetState::draftsToSave() const
{
    if (m_phase != Phase::cards)
        return m_drafts;
    QList<Draft> out;
    for (const Draft &d : m_drafts)
        if (d.selected)
            out.append(d);
    return out;
}

bool TextActionSheetState::canSave() const
{
    const QList<Draft> drafts = draftsToSave();
    if (m_saving || m_chosenDeck.isEmpty() || drafts.isEmpty())
        return false;
    // One incomplete draft blocks the whole save, but only if it is selected. With three drafts,
    // of which two are selected and one of those lacks a back, the answer is false; deselecting
    // that one makes it true.
    for (const Draft &d : drafts)
        if (!d.complete())
            return false;
    return true;
}

void TextActionSheetState::save()
{
    if (!canSave())
        return;
    // Set before the coroutine starts, so a second call is turned away by canSave while the first
    // is under way.
    m_saving = true;
    m_saveError.reset();
    Q_EMIT changed();
    Detached::start(saveIn(this), kTag);
}

QCoro::Task<> TextActionSheetState::saveIn(QPointer<TextActionSheetState> self)
{
    QVariantList cards;
    // Collected before the wait, so edits made while the save runs do not change what is sent.
    for (const Draft &d : self->draftsToSave()) {
        QVariantMap card;
        card.insert(QStringLiteral("front"), d.front.trimmed());
        card.insert(QStringLiteral("back"), d.back.trimmed());
        cards.append(card);
    }
    const QVariantMap answer = co_await saveCards(self->m_chosenDeck, cards, self->m_key);
    if (!self)
        co_return;
    self->m_saving = false;
    if (answer.value(QStringLiteral("ok")).toBool()) {
        self->m_savedMessage = stringOf(answer.value(QStringLiteral("message")));
        self->m_phase = Phase::saved;
        Q_EMIT self->savedOk();
        Q_EMIT self->changed();
        co_return;
    }
    const QString code = stringOf(answer.value(QStringLiteral("code")));
    // A lost session replaces the whole view with the failure. Other errors keep the phase and the
    // drafts and only set m_saveError, so the user can correct something and save again.
    if (code == QLatin1String("signedOut")) {
        self->fail(answer);
        co_return;
    }
    self->m_saveError = stringOf(answer.value(QStringLiteral("message")));
    Q_EMIT self->changed();
    // The chosen deck was refused, so the list is fetched anew for the user to pick from.
    if (code == QLatin1String("box"))
        co_await loadDecksIn(self, std::nullopt);
}

void TextActionSheetState::setFront(int i, const QString &text)
{
    // Unchanged text returns without a signal, so a view that writes its text back on changed does
    // not loop. An index out of range is ignored.
    if (i < 0 || i >= m_drafts.size() || m_drafts[i].front == text)
        return;
    m_drafts[i].front = text;
    Q_EMIT changed();
}

void TextActionSheetState::setBack(int i, const QString &text)
{
    if (i < 0 || i >= m_drafts.size() || m_drafts[i].back == text)
        return;
    m_drafts[i].back = text;
    Q_EMIT changed();
}

void TextActionSheetState::setSelected(int i, bool selected)
{
    if (i < 0 || i >= m_drafts.size() || m_drafts[i].selected == selected)
        return;
    m_drafts[i].selected = selected;
    Q_EMIT changed();
}

bool TextActionSheetState::allSelected() const
{
    for (const Draft &d : m_drafts)
        if (!d.selected)
            return false;
    // An empty list counts as not all selected.
    return !m_drafts.isEmpty();
}

void TextActionSheetState::toggleAll()
{
    // A partial selection is completed first: with two of three selected, one call selects all
    // three and the next clears them.
    const bool select = !allSelected();
    for (Draft &d : m_drafts)
        d.selected = select;
    Q_EMIT changed();
}

QString TextActionSheetState::copyText() const
{
    return m_example.isEmpty() ? m_resultText : m_resultText + QStringLiteral("\n\n") + m_example;
}

// Only these codes can pass by themselves. "signedOut" and "invalid" would meet the same refusal
// again, so they offer no retry.
bool TextActionSheetState::canRetry() const
{
    return m_failureCode == QLatin1String("failed") || m_failureCode == QLatin1String("offline");
}
