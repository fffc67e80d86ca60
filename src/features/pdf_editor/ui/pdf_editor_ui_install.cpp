#include "features/pdf_editor/ui/pdf_editor_ui_install.h"

#include "features/pdf_editor/ui/pdf_editor_screen.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace PdfEditorUiInstall {

void install()
{
    NamedRoutes::add(QStringLiteral("pdf_editor"), [](const NamedRoutes::Request &request) -> Route * {
        auto *screen = new PdfEditorScreen(PdfEditorScreen::argsFrom(request.args));
        return new PageRoute(screen, QString::fromLatin1(PdfEditorScreen::kRouteName));
    });
}

} // namespace PdfEditorUiInstall
