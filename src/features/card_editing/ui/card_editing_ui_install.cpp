/*
 * Registers the card list and the card editor under their module names. Each factory reads its
 * arguments from the request's map and returns the widget the host will show.
 */
#include "features/card_editing/ui/card_editing_ui_install.h"

#include "features/card_editing/ui/add_edit_cards_module.h"
#include "features/card_editing/ui/manage_module.h"
#include "toolkit/named_modules.h"

namespace {

std::optional<QString> optionalText(const QVariantMap &args, const QString &key)
{
    // A missing key and an empty text are told apart: "cardUgid" left out gives no value, while an
    // empty one gives a present, empty string.
    if (!args.contains(key))
        return std::nullopt;
    return args.value(key).toString();
}

} // namespace

namespace CardEditingUiInstall {

void install()
{
    NamedModules::add(QStringLiteral("manage"), [](const NamedModules::Request &r) -> QWidget * {
        return new ManageModule(r.args.value(QStringLiteral("boxUgid")).toString(), r.args.value(QStringLiteral("theme")).toString());
    });
    NamedModules::add(QStringLiteral("addedit"), [](const NamedModules::Request &r) -> QWidget * {
        // The values are matched by place, so their order must follow the fields of Params.
        CardEditorState::Params params{
            r.args.value(QStringLiteral("boxUgid")).toString(),
            r.args.value(QStringLiteral("theme")).toString(),
            optionalText(r.args, QStringLiteral("cardTop")),
            optionalText(r.args, QStringLiteral("cardBottom")),
            optionalText(r.args, QStringLiteral("cardUgid")),
        };
        // A saved edit, a removal, or leaving with unsaved text once the learner agreed: the
        // opener's callback, then the host closes.
        auto leave = [onClose = r.onClose, closeHost = r.closeHost] {
            // Both callbacks are copies held by the lambda, because it runs long after the request
            // was handled. Either may be empty.
            if (onClose)
                onClose();
            if (closeHost)
                closeHost();
        };
        return new AddEditCardsModule(std::move(params), leave, r.host, leave);
    });
}

} // namespace CardEditingUiInstall
