#include "features/decks/deck_removal.h"

#include "features/decks/deck_list_sync.h"
#include "services/api.h"
#include "services/database.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonObject>

namespace {

const QString kTag = QStringLiteral("[DeckRemoval] ");

// Built outside the coroutines: g++ 12 cannot keep a braced list alive across a co_await.
QJsonValue bodyFor(const QString &ugid)
{
    return QJsonObject{{QStringLiteral("boxUgid"), ugid}};
}

QCoro::Task<bool> ask(const char *what, QString path, QString method, QString boxUgid)
{
    try {
        co_await ApiService::get(path, bodyFor(boxUgid), method);
        co_return true;
    } catch (...) {
        Diag::line(kTag + QLatin1String(what) + QStringLiteral(" of %1 refused: ").arg(boxUgid)
                   + Detached::describe(std::current_exception()));
    }
    co_return false;
}

// The server has let the deck go from the active list.
QCoro::Task<> dropLocally(QString boxUgid)
{
    DeckListSync::noteLocalRemoval();
    try {
        co_await DatabaseService::instance().deleteBox(boxUgid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("local delete of %1 failed after the server took it: ").arg(boxUgid)
                   + Detached::describe(std::current_exception()));
    }
}

} // namespace

namespace DeckRemoval {

QCoro::Task<bool> deleteDeck(QString boxUgid)
{
    const bool taken = co_await ask("delete", QStringLiteral("/v1/box"), QStringLiteral("DELETE"), boxUgid);
    if (taken)
        co_await dropLocally(boxUgid);
    co_return taken;
}

QCoro::Task<bool> archiveDeck(QString boxUgid)
{
    // It leaves the active list at once; the next list brings it among the archived decks.
    const bool taken = co_await ask("archive", QStringLiteral("/v1/box/archive"), QStringLiteral("PUT"), boxUgid);
    if (taken)
        co_await dropLocally(boxUgid);
    co_return taken;
}

QCoro::Task<bool> unarchiveDeck(QString boxUgid)
{
    const bool taken = co_await ask("unarchive", QStringLiteral("/v1/box/unarchive"), QStringLiteral("PUT"), boxUgid);
    // A run that read the archived list before must not keep the deck there.
    if (taken)
        DeckListSync::noteLocalRemoval();
    co_return taken;
}

} // namespace DeckRemoval
