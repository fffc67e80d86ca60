#include "features/study/ui/ai_tutor_dialog.h"

#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "utils/reset_registry.h"
#include "widgets/common/stand_in_page.h"

namespace {

AiTutorDialog::Opener &opener()
{
    static AiTutorDialog::Opener o;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("AiTutorDialog"), [] { o = {}; });
    return o;
}

} // namespace

namespace AiTutorDialog {

QCoro::Task<> show(QString boxTheme, QString cardBottom, QString cardTop, QWidget *context, QString languageCode)
{
    // All four fields are strings, so a changed order in Request would still compile and silently
    // swap the values.
    Request request{std::move(boxTheme), std::move(cardBottom), std::move(cardTop), std::move(languageCode)};
    if (opener()) {
        // Runs a copy, so a setOpener or a reset during the wait cannot destroy the function while
        // it is in use.
        Opener open = opener();
        co_await open(context, std::move(request));
        co_return;
    }
    // The AI room adds the tutor's sheet under this name; the stand-in covers a build without it.
    const QString route = QStringLiteral("ai_tutor");
    if (NamedRoutes::has(route)) {
        // The route knows boxTheme as noteTheme; the other keys match the field names.
        const QVariantMap args{{QStringLiteral("cardTop"), request.cardTop},
                               {QStringLiteral("cardBottom"), request.cardBottom},
                               {QStringLiteral("noteTheme"), request.boxTheme},
                               {QStringLiteral("languageCode"), request.languageCode}};
        co_await NamedRoutes::push(context, route, args);
        co_return;
    }
    auto *sheet = new StandInPage(QStringLiteral("round/auto_awesome"), QStringLiteral("AI Tutor"));
    sheet->setObjectName(QStringLiteral("aiTutorStandIn"));
    sheet->setMinimumHeight(260);
    SheetOptions options;
    options.name = QStringLiteral("ai_tutor");
    options.maxWidth = 600;
    co_await showModalBottomSheet(context, sheet, options);
}

void setOpener(Opener o)
{
    opener() = std::move(o);
}

} // namespace AiTutorDialog
