/*
 * Deletes a card on the server first and locally second, and reports a std::exception from either
 * step as false with a log line.
 */
#include "features/card_editing/card_removal.h"

#include "services/api.h"
#include "services/database.h"
#include "utils/diag.h"

namespace {
const QString kTag = QStringLiteral("[CardEditing] ");
}

namespace CardRemoval {

QCoro::Task<bool> remove(QString cardUgid)
{
    try {
        try {
            co_await ApiService::deleteCard(cardUgid);
        } catch (const ApiException &e) {
            // A text that merely names a missing card proves nothing; only the status does.
            if (e.statusCode != 404)
                throw;
            Diag::line(kTag + QStringLiteral("card already gone on the server"));
        }
        // Reached after a server delete or a 404; any other ApiException is rethrown past this
        // line, so the local copy stays.
        co_await DatabaseService::instance().deleteCard(cardUgid);
        co_return true;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("removal failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

} // namespace CardRemoval
