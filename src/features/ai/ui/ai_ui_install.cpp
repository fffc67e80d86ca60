/*
 * Registers the builders that turn a named request into an AI screen: a bottom sheet route for the
 * tutor and a widget for the deck module. Each builder reads its values from the request's
 * argument map, where a missing key yields an empty string. The application has to call install()
 * before either name is requested.
 */
#include "features/ai/ui/ai_ui_install.h"

#include "features/ai/ui/ai_file_processor_module.h"
#include "features/ai/ui/ai_tutor_sheet.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"

#include <QPointer>

namespace AiUiInstall {

void install()
{
    // Args: cardTop, cardBottom (as stored), noteTheme, languageCode.
    NamedRoutes::add(QStringLiteral("ai_tutor"), [](const NamedRoutes::Request &request) -> Route * {
        const QVariantMap &a = request.args;
        AiTutorChat::Card card{a.value(QStringLiteral("cardTop")).toString(), a.value(QStringLiteral("cardBottom")).toString(),
                               a.value(QStringLiteral("noteTheme")).toString()};
        // The close callback starts out empty because the route it must close can only be made
        // from the finished sheet.
        auto *sheet = new AiTutorSheet(std::move(card), a.value(QStringLiteral("languageCode")).toString(), {});
        SheetOptions options;
        options.name = QStringLiteral("ai_tutor");
        options.isScrollControlled = true;
        options.backgroundColor = QColor(Qt::transparent);
        options.barrierColor = QColor(0, 0, 0, 77);
        // Wider windows: the sheet spans the window instead of the usual measure.
        const QWidget *window = request.context ? request.context->window() : nullptr;
        // A window 800 px wide gets a sheet of up to 800, while at 600 or less, or with no context
        // to find a window by, the default measure stays.
        if (window && window->width() > 600)
            options.maxWidth = window->width();
        auto *route = new BottomSheetRoute(sheet, options);
        QPointer<BottomSheetRoute> guard(route);
        // The guard becomes null when the route is destroyed, so a late tap on the close button
        // does nothing.
        sheet->setOnClose([guard] {
            if (guard)
                guard->close();
        });
        return route;
    });
    NamedModules::add(
        QStringLiteral("ai_pdf"),
        [](const NamedModules::Request &r) -> QWidget * {
            AiWizardState::Deck deck{r.args.value(QStringLiteral("boxUgid")).toString(), r.args.value(QStringLiteral("theme")).toString(),
                                     r.args.value(QStringLiteral("title")).toString(), r.onClose};
            return new AiFileProcessorModule(std::move(deck), r.host);
        },
        // The host reads the deck's title after building the body.
        [](QWidget *body, const QVariantMap &args) {
            // The cast gives null for a body of another type, which is then left untouched.
            if (auto *module = qobject_cast<AiFileProcessorModule *>(body))
                module->state().setBoxTitle(args.value(QStringLiteral("title")).toString());
        });
}

} // namespace AiUiInstall
