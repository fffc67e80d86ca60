#include "features/study/ui/study_ui_install.h"

#include "features/study/ui/main_module.h"
#include "features/study/ui/review_option_box.h"
#include "features/study/ui/stable_image_widget.h"
#include "platform/app_lifecycle.h"
#include "platform/reduce_motion.h"
#include "services/wipe_steps.h"
#include "toolkit/named_modules.h"
#include "utils/detached.h"

namespace StudyUiInstall {

void install()
{
    // The answer comes over the session bus, which the first frame does not wait for.
    AppLifecycle::instance().afterFirstFrame(nullptr, [] { Detached::start(ReduceMotion::refresh(), QStringLiteral("[Motion] ")); });
    // The session over one deck, in place of the host's stand-in.
    NamedModules::add(QStringLiteral("main"), [](const NamedModules::Request &r) -> QWidget * {
        const QString mode = r.args.value(QStringLiteral("mode")).toString();
        return new MainModule(r.args.value(QStringLiteral("boxUgid")).toString(), r.args.value(QStringLiteral("theme")).toString(),
                              mode.isEmpty() ? QStringLiteral("Study") : mode, r.onClose, r.closeHost);
    });
    // The review setup is the host's whole page; it closes that page itself.
    NamedModules::add(QStringLiteral("review"), [](const NamedModules::Request &r) -> QWidget * {
        return new ReviewOptionBox(r.args.value(QStringLiteral("boxUgid")).toString(), r.args.value(QStringLiteral("theme")).toString(),
                                   r.args.value(QStringLiteral("title")).toString(), r.onClose);
    });
    WipeSteps::add(WipeStage::imageCaches, 40, QStringLiteral("StableImageWidget.clearSizeCache"), []() -> QCoro::Task<> {
        StableImageWidget::clearSizeCache();
        co_return;
    });
}

} // namespace StudyUiInstall
