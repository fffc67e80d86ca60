#include "features/decks/ui/archive_box_modal.h"

#include "features/decks/ui/confirmation_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/api.h"
#include "services/toast.h"
#include "utils/diag.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<> ArchiveBoxModal::show(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onArchived)
{
    QPointer<QWidget> screen(context);
    const AppLocalizations &texts = CurrentTexts::of(context);
    const QString title = boxInfo.value(QStringLiteral("boxTitle")).toString();
    const bool yes = co_await ConfirmationSheet::ask(context, ConfirmationSheet::archiveDeck(context, title));
    if (!yes)
        co_return;
    const QJsonObject body{{QStringLiteral("boxUgid"), boxData.value(QStringLiteral("box_ugid"))}};
    try {
        co_await ApiService::get(QStringLiteral("/v1/box/archive"), body, QStringLiteral("PUT"));
        if (onArchived)
            onArchived();
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[ArchiveBox] archive failed: ") + QString::fromUtf8(e.what()));
        if (screen)
            ToastService::showError(screen, texts.boxFailedToArchive());
    }
}
