#include "features/pdf_editor/ui/pdf_editor_ui_install.h"

#include "features/pdf_editor/ui/pdf_editor_screen.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace PdfEditorUiInstall {

void install()
{
    NamedRoutes::add(QStringLiteral("pdf_editor"), [](const NamedRoutes::Request &request) -> Route * {
        auto *screen = new PdfEditorScreen(request.args.value(QStringLiteral("path")).toString(),
                                           request.args.value(QStringLiteral("name")).toString(),
                                           request.args.value(QStringLiteral("previewPdf")).toBool());
        return new PageRoute(screen, QStringLiteral("pdf_editor"));
    });
}

} // namespace PdfEditorUiInstall
