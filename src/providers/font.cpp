/*
 * Hands one font choice to the provider, to AppFonts::choice and to the stored preference, in that
 * order. The static getInitialChoice reads the stored name back and can run before a provider
 * exists.
 */
#include "providers/font.h"

#include "platform/preferences.h"
#include "utils/diag.h"

namespace {

const QString kFontKey = QStringLiteral("app_font");

} // namespace

FontProvider::FontProvider(AppFontChoice initialChoice, QObject *parent)
    : QObject(parent)
    , m_choice(initialChoice)
{
    AppFonts::choice = initialChoice;
}

QCoro::Task<AppFontChoice> FontProvider::getInitialChoice()
{
    try {
        const auto stored = Preferences::instance().getString(kFontKey);
        if (stored) {
            if (const auto choice = AppFontChoices::fromName(*stored))
                co_return *choice;
        }
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[Font] could not read the font choice: %1").arg(QString::fromUtf8(e.what())));
    }
    co_return AppFontChoice::tavora;
}

QCoro::Task<> FontProvider::setChoice(AppFontChoice choice)
{
    // An unchanged choice ends here, so changed() is not emitted and nothing is written.
    if (choice == m_choice)
        co_return;
    m_choice = choice;
    // Set before changed(), so slots that read AppFonts::choice already get the new font.
    AppFonts::choice = choice;
    Q_EMIT changed();
    if (!Preferences::instance().setString(kFontKey, AppFontChoices::name(choice)))
        Diag::line(QStringLiteral("[Font] could not store the font choice %1").arg(AppFontChoices::name(choice)));
}
