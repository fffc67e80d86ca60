#include "features/decks/ui/deck_actions.h"

#include "utils/diag.h"

#include <QHash>

namespace DeckActions {

namespace {

QHash<int, Handler> &handlers()
{
    static QHash<int, Handler> table;
    return table;
}

QString nameOf(Action action)
{
    switch (action) {
    case Action::newDeck:
        return QStringLiteral("new deck");
    case Action::newFolder:
        return QStringLiteral("new folder");
    case Action::edit:
        return QStringLiteral("edit");
    case Action::archive:
        return QStringLiteral("archive");
    }
    return QString();
}

} // namespace

void set(Action action, Handler handler)
{
    handlers().insert(static_cast<int>(action), std::move(handler));
}

bool has(Action action)
{
    return handlers().contains(static_cast<int>(action));
}

QCoro::Task<bool> run(Action action, QWidget *context, QJsonObject deck)
{
    const Handler handler = handlers().value(static_cast<int>(action));
    if (!handler) {
        Diag::line(QStringLiteral("[Boxes] ") + nameOf(action) + QStringLiteral(": nothing handles it yet"));
        co_return false;
    }
    auto task = handler(context, std::move(deck));
    co_return co_await std::move(task);
}

void reset()
{
    handlers().clear();
}

} // namespace DeckActions
