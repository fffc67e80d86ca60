/*
 * Turns selected text into a call of one replaceable runner, from menu entries or directly through
 * run. The runner is a single value shared by the whole process: setRunner replaces it, and reset
 * or the reset registry empties it. The settings entry goes around the runner and opens a route.
 */
#include "widgets/common/text_selection_actions.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/named_routes.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QAction>
#include <QWidget>
#include <QPointer>

namespace {

TextSelectionActions::Runner &runner()
{
    // Built at the first call, so it exists however early another static object asks for it.
    static TextSelectionActions::Runner r;
    return r;
}

} // namespace

namespace TextSelectionActions {

QString labelOf(QWidget *context, const QString &action)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    if (action == QLatin1String("explain"))
        return t.textActionExplain();
    if (action == QLatin1String("translate"))
        return t.textActionTranslate();
    if (action == QLatin1String("makeCards"))
        return t.textActionMakeCards();
    // Any name not matched above gets this label too, so a new entry in kActions needs its own
    // branch.
    return t.textActionMakeCard();
}

QList<QAction *> menuItems(QWidget *context, std::function<void()> closeMenu, std::function<QString()> selectedText,
                           QObject *parent)
{
    QList<QAction *> out;
    // The menu's actions may outlive the widget; the guard then hands null on to run or
    // openSettings instead of a dangling pointer.
    QPointer<QWidget> guard(context);
    for (const QString &action : kActions) {
        auto *item = new QAction(labelOf(context, action), parent);
        QObject::connect(item, &QAction::triggered, item, [guard, action, closeMenu, selectedText] {
            // Read before the menu closes, since closing it may drop the selection.
            const QString text = selectedText ? selectedText() : QString();
            if (closeMenu)
                closeMenu();
            run(guard, action, text);
        });
        out.append(item);
    }
    auto *settings = new QAction(CurrentTexts::of(context).commonSettings(), parent);
    QObject::connect(settings, &QAction::triggered, settings, [guard, closeMenu] {
        if (closeMenu)
            closeMenu();
        openSettings(guard);
    });
    out.append(settings);
    return out;
}

void run(QWidget *context, const QString &action, const QString &text)
{
    // The runner gets the trimmed text, so " cell " arrives as "cell".
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The context is passed on unchecked; a runner must expect null when the widget has gone.
    if (runner()) {
        runner()(context, action, trimmed);
        return;
    }
    Diag::line(QStringLiteral("[TextActions] no panel for ") + action);
}

void openSettings(QWidget *context)
{
    // The text actions' card comes into view and lights up once the screen is shown.
    NamedRoutes::open(context ? context->window() : nullptr, QStringLiteral("/app-settings"),
                      {{QStringLiteral("revealTextActions"), true}}, QStringLiteral("[TextActions] "));
}

void setRunner(Runner r)
{
    // The static makes the registration happen once, at the first call, however often the runner
    // is replaced.
    static const bool registered = ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("textSelectionRunner"),
                                                      [] { runner() = nullptr; });
    (void)registered;
    runner() = std::move(r);
}

void reset()
{
    runner() = nullptr;
}

} // namespace TextSelectionActions
