/*
 * Registers a factory under the name "pdf_editor" that turns a request's arguments into an editor
 * screen and returns it wrapped in a page route. An optional message is shown before the route is
 * handed back.
 */
#include "features/pdf_editor/ui/pdf_editor_ui_install.h"

#include "features/pdf_editor/ui/pdf_editor_screen.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace PdfEditorUiInstall {

void install()
{
    NamedRoutes::add(QStringLiteral("pdf_editor"), [](const NamedRoutes::Request &request) -> Route * {
        auto *screen = new PdfEditorScreen(PdfEditorScreen::argsFrom(request.args));
        const QString message = request.args.value(QStringLiteral("message")).toString();
        if (!message.isEmpty())
            screen->showMessage(message, false);
        return new PageRoute(screen, QString::fromLatin1(PdfEditorScreen::kRouteName));
    });
}

} // namespace PdfEditorUiInstall
