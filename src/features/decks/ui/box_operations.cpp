#include "features/decks/ui/box_operations.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/api.h"
#include "services/database.h"
#include "services/toast.h"
#include "utils/diag.h"

#include <QPointer>
#include <QWidget>

namespace BoxOperations {

namespace {

const QString kTag = QStringLiteral("[BoxOperations] ");

QString ugidOf(const QJsonObject &deck)
{
    return deck.value(QStringLiteral("box_ugid")).toString();
}

// Built outside the coroutines: g++ 12 cannot keep a braced list alive across a co_await.
QJsonValue bodyFor(const QString &ugid)
{
    return QJsonObject{{QStringLiteral("boxUgid"), ugid}};
}

QCoro::Task<> deleteLocally(const Hooks &hooks, QString ugid)
{
    if (hooks.deleteLocal)
        co_await hooks.deleteLocal(ugid);
    else
        co_await DatabaseService::instance().deleteBox(ugid);
}

// The server has taken the deck away: a local row left behind goes with the next sync's
// deletions, so a failed local delete is logged and the action still counts as done.
QCoro::Task<> dropLocally(Hooks hooks, QString ugid)
{
    DeckListSync::noteLocalRemoval();
    try {
        co_await deleteLocally(hooks, ugid);
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("local delete of %1 failed after the server took it: ").arg(ugid)
                   + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> confirmed(QWidget *tab, const Hooks &hooks, ConfirmationSheet::Spec spec)
{
    if (hooks.closeOptions)
        hooks.closeOptions();
    const bool yes = co_await ConfirmationSheet::ask(tab, std::move(spec));
    co_return yes;
}

void done(const QPointer<QWidget> &tab, const Hooks &hooks)
{
    if (tab && hooks.refresh)
        hooks.refresh();
}

void failed(const QPointer<QWidget> &tab, const QString &text, const QString &what, const std::exception &e)
{
    Diag::line(kTag + what + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    if (tab)
        ToastService::showError(tab, text);
}

} // namespace

QCoro::Task<> handleDelete(QWidget *tab, QJsonObject deck, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    const QString failText = CurrentTexts::of(tab).boxFailedToDelete();
    const QString title = deck.value(QStringLiteral("box_title")).toString();
    const bool yes = co_await confirmed(tab, hooks, ConfirmationSheet::deleteDeck(tab, title));
    if (!yes)
        co_return;
    const QString ugid = ugidOf(deck);
    try {
        co_await ApiService::get(QStringLiteral("/v1/box"), bodyFor(ugid), QStringLiteral("DELETE"));
    } catch (const std::exception &e) {
        failed(screen, failText, QStringLiteral("delete"), e);
        co_return;
    }
    co_await dropLocally(hooks, ugid);
    done(screen, hooks);
}

QCoro::Task<> handleArchive(QWidget *tab, QJsonObject deck, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    const QString failText = CurrentTexts::of(tab).boxFailedToArchive();
    const QString title = deck.value(QStringLiteral("box_title")).toString();
    const bool yes = co_await confirmed(tab, hooks, ConfirmationSheet::archiveDeck(tab, title));
    if (!yes)
        co_return;
    const QString ugid = ugidOf(deck);
    try {
        co_await ApiService::get(QStringLiteral("/v1/box/archive"), bodyFor(ugid), QStringLiteral("PUT"));
    } catch (const std::exception &e) {
        failed(screen, failText, QStringLiteral("archive"), e);
        co_return;
    }
    // It leaves the active list at once; the refresh brings it among the archived decks.
    co_await dropLocally(hooks, ugid);
    done(screen, hooks);
}

QCoro::Task<> handleUnarchive(QWidget *tab, QString boxUgid, Hooks hooks)
{
    QPointer<QWidget> screen(tab);
    const QString failText = CurrentTexts::of(tab).boxFailedToUnarchive();
    try {
        co_await ApiService::get(QStringLiteral("/v1/box/unarchive"), bodyFor(boxUgid), QStringLiteral("PUT"));
    } catch (const std::exception &e) {
        failed(screen, failText, QStringLiteral("unarchive"), e);
        co_return;
    }
    // A run that read the archived list before must not keep the deck there.
    DeckListSync::noteLocalRemoval();
    done(screen, hooks);
}

} // namespace BoxOperations
