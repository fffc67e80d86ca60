/*
 * Carries a deck action from the tap to its follow-up. Delete and archive pass through confirmed()
 * and go on to run() only after a yes, while unarchive enters run() directly. run() awaits act(),
 * which picks who performs the action, and then refreshes the tab or shows the error.
 */
#include "features/decks/ui/box_operations.h"

#include "features/decks/deck_home_state.h"
#include "features/decks/deck_removal.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"

#include <QWidget>

namespace BoxOperations {

namespace {

enum class Action { remove, archive, unarchive };

// A record without the key gives an empty string, which is passed on unchecked.
QString ugidOf(const QJsonObject &deck)
{
    return deck.value(QStringLiteral("box_ugid")).toString();
}

// Completes with true when the action was taken. The state is tested only here, after any
// confirmation, so a deck home that was destroyed while the card was open falls through to
// DeckRemoval.
QCoro::Task<bool> act(Action action, QPointer<DeckHomeState> state, QString ugid)
{
    if (state) {
        if (action == Action::remove)
            co_return co_await state->deleteDeck(ugid);
        if (action == Action::archive)
            co_return co_await state->archiveDeck(ugid);
        co_return co_await state->unarchiveDeck(ugid);
    }
    if (action == Action::remove)
        co_return co_await DeckRemoval::deleteDeck(ugid);
    if (action == Action::archive)
        co_return co_await DeckRemoval::archiveDeck(ugid);
    co_return co_await DeckRemoval::unarchiveDeck(ugid);
}

// Runs the action and follows it up while the tab is still there.
QCoro::Task<> run(Action action, QPointer<QWidget> tab, QString ugid, Hooks hooks, QString failText)
{
    const bool taken = co_await act(action, hooks.state, ugid);
    // The action has already ended by now; a closed tab only skips the toast or the refresh.
    if (!tab)
        co_return;
    if (!taken) {
        ToastService::showError(tab, failText);
        co_return;
    }
    if (hooks.refresh)
        hooks.refresh();
}

// `hooks` is a reference held across the wait, so the caller must keep its Hooks alive by awaiting
// this at once, as both handlers do.
QCoro::Task<bool> confirmed(QWidget *tab, const Hooks &hooks, ConfirmationSheet::Spec spec)
{
    // The options close before the question is asked, so they stay closed after a no as well.
    if (hooks.closeOptions)
        hooks.closeOptions();
    const bool yes = co_await ConfirmationSheet::ask(tab, std::move(spec));
    co_return yes;
}

} // namespace

QCoro::Task<> handleDelete(QWidget *tab, QJsonObject deck, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    // Read before the first wait, since the tab may be gone by the time the text is needed.
    const QString failText = CurrentTexts::of(tab).boxFailedToDelete();
    const QString title = deck.value(QStringLiteral("box_title")).toString();
    const bool yes = co_await confirmed(tab, hooks, ConfirmationSheet::deleteDeck(tab, title));
    // The hooks are moved only now, once confirmed() has finished with its reference to them.
    if (yes)
        co_await run(Action::remove, screen, ugidOf(deck), std::move(hooks), failText);
}

QCoro::Task<> handleArchive(QWidget *tab, QJsonObject deck, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    const QString failText = CurrentTexts::of(tab).boxFailedToArchive();
    const QString title = deck.value(QStringLiteral("box_title")).toString();
    const bool yes = co_await confirmed(tab, hooks, ConfirmationSheet::archiveDeck(tab, title));
    if (yes)
        co_await run(Action::archive, screen, ugidOf(deck), std::move(hooks), failText);
}

// With no card to wait for, the action starts at once, and of the hooks only `state` and `refresh`
// are used.
QCoro::Task<> handleUnarchive(QWidget *tab, QString boxUgid, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    const QString failText = CurrentTexts::of(tab).boxFailedToUnarchive();
    co_await run(Action::unarchive, screen, std::move(boxUgid), std::move(hooks), failText);
}

} // namespace BoxOperations
