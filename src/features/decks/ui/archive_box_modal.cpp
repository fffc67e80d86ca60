/*
 * Runs one archive as a single coroutine: ask, send the removal, then either call back or show an
 * error.
 */
#include "features/decks/ui/archive_box_modal.h"

#include "features/decks/deck_removal.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<> ArchiveBoxModal::show(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onArchived)
{
    // The sheet and the request both suspend here, and the widget may be destroyed meanwhile, so
    // the failure branch tests this pointer first.
    QPointer<QWidget> screen(context);
    const AppLocalizations &texts = CurrentTexts::of(context);
    const QString title = boxInfo.value(QStringLiteral("boxTitle")).toString();
    const bool yes = co_await ConfirmationSheet::ask(context, ConfirmationSheet::archiveDeck(context, title));
    if (!yes)
        co_return;
    // The one removal path: the deck list is told and the deck leaves the local tables.
    const bool archived = co_await DeckRemoval::archiveDeck(boxData.value(QStringLiteral("box_ugid")).toString());
    // The callback runs without a test of `screen`, so it must guard whatever it captures itself.
    if (archived) {
        if (onArchived)
            onArchived();
    } else if (screen) {
        ToastService::showError(screen, texts.boxFailedToArchive());
    }
}
