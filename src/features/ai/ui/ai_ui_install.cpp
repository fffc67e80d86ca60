#include "features/ai/ui/ai_ui_install.h"

#include "features/ai/ui/ai_file_processor_module.h"
#include "toolkit/named_modules.h"

namespace AiUiInstall {

void install()
{
    NamedModules::add(
        QStringLiteral("ai_pdf"),
        [](const NamedModules::Request &r) -> QWidget * {
            AiWizardState::Deck deck{r.args.value(QStringLiteral("boxUgid")).toString(), r.args.value(QStringLiteral("theme")).toString(),
                                     r.args.value(QStringLiteral("title")).toString(), r.onClose};
            return new AiFileProcessorModule(std::move(deck), r.host);
        },
        // The host reads the deck's title after building the body.
        [](QWidget *body, const QVariantMap &args) {
            if (auto *module = qobject_cast<AiFileProcessorModule *>(body))
                module->state().setBoxTitle(args.value(QStringLiteral("title")).toString());
        });
}

} // namespace AiUiInstall
