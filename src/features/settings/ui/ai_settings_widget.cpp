/*
 * Shows the AI language and the AI mode as two tappable rows above the usage section. The
 * constructor reads both values from the store once; from then on the card's own copies are what
 * it displays. A tap starts a detached coroutine that opens a choice dialog, waits for the answer,
 * stores it through AiSettings and only then updates the copy and redraws.
 */
#include "features/settings/ui/ai_settings_widget.h"

#include "features/settings/ai_settings.h"
#include "features/settings/ui/ai_usage_section.h"
#include "features/settings/ui/settings_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QHBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AISettings] ");


} // namespace

AISettingsWidget::AISettingsWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_languageRow(new SettingsRow(QStringLiteral("round/auto_awesome"), box()))
    , m_modeRow(new SettingsRow(QStringLiteral("round/tune"), box()))
    , m_languageValue(settingsLabel(QString(), nullptr, QStringLiteral("aiLanguageValue")))
    , m_modeValue(settingsLabel(QString(), nullptr, QStringLiteral("aiModeValue")))
    , m_usage(new AiUsageSection(box()))
{
    setObjectName(QStringLiteral("aiSettings"));
    m_languageRow->setObjectName(QStringLiteral("aiLanguageRow"));
    m_modeRow->setObjectName(QStringLiteral("aiModeRow"));
    m_languageRow->setTrailing(valueWithPencil(m_languageValue, m_languageRow));
    m_modeRow->setTrailing(valueWithPencil(m_modeValue, m_modeRow));
    m_languageRow->setTappable(true);
    m_modeRow->setTappable(true);
    addRow(m_languageRow);
    addDivider();
    addRow(m_modeRow);
    addDivider();
    addRow(m_usage);

    // Both have to be read before the reread() at the end of the constructor, which turns them
    // into the labels' texts.
    m_aiLanguage = AiSettings::loadLanguage();
    m_aiMode = AiSettings::loadMode();
    const QPointer<AISettingsWidget> self(this);
    // The handlers are static and take a guarded pointer, because they outlast the tap and the
    // card may be destroyed while a dialog is open.
    connect(m_languageRow, &SettingsRow::tapped, this, [self] { Detached::start(handleAILanguageSelection(self), kTag); });
    connect(m_modeRow, &SettingsRow::tapped, this, [self] { Detached::start(handleAIModeSelection(self), kTag); });
    // The usage section is redrawn here and not in reread(), so a new language or mode redraws the
    // rows without touching it.
    Appearance::follow(this, [this] {
        reread();
        m_usage->reread();
    });
    reread();
}

void AISettingsWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    title()->setText(t.aiSettingsTitle());
    m_languageRow->label()->setText(t.aiLanguageTitle());
    m_modeRow->label()->setText(t.aiModeTitle());
    m_languageValue->setText(AiSettings::nameOf(m_aiLanguage));
    // Any stored mode other than kMinimal is shown as normal, including a value this card does not
    // know.
    m_modeValue->setText(m_aiMode == AiSettings::kMinimal ? t.aiModeMinimal() : t.aiModeNormal());
    for (QLabel *value : {m_languageValue, m_modeValue})
        styleLabel(value, look.accent, look.font(15, QFont::DemiBold));
    // The card keeps no pointers to its pencils and finds them by object name, searching the whole
    // tree below it. A pencil icon given another name would miss the colour change.
    for (SettingsIcon *pencil : findChildren<SettingsIcon *>(QStringLiteral("pencil")))
        pencil->setColor(look.accent);
    m_languageRow->applyLook(look);
    m_modeRow->applyLook(look);
    applyCardLook(look);
}

QCoro::Task<> AISettingsWidget::handleAILanguageSelection(QPointer<AISettingsWidget> self)
{
    if (!self)
        co_return;
    const SettingsLook look = SettingsLook::current();
    QList<SettingsChoiceDialog::Entry> entries;
    // The code comes first because the dialog's answer is used as the new language code; the name
    // is the text to read. These entries have no description, hence the empty string.
    for (const AiSettings::Language &language : AiSettings::aiLanguages())
        entries.append({language.code, language.name, QString(), std::nullopt});
    auto *dialog = new SettingsChoiceDialog(look, QStringLiteral("round/language"), CurrentTexts::of(self).appSettingsSelectAILanguage(),
                                            entries, self->m_aiLanguage, 500);
    const std::optional<QString> chosen = co_await SettingsChoiceDialog::choose(self, dialog, QStringLiteral("aiLanguageDialog"));
    // The card may have gone while the dialog was open, so the pointer is tested again before its
    // members are read. An empty answer means nothing was chosen.
    if (!self || !chosen)
        co_return;
    try {
        // The copy and the label change only when choose() answers true; on false or an exception
        // the card goes on showing the old language.
        if (AiSettings::choose(AiSettings::kAiLanguage, self->m_aiLanguage, *chosen)) {
            self->m_aiLanguage = *chosen;
            self->reread();
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("AI language not stored: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<> AISettingsWidget::handleAIModeSelection(QPointer<AISettingsWidget> self)
{
    if (!self)
        co_return;
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(self);
    // The texts are copied into the entries before the wait, and `t` is not read after it.
    const QList<SettingsChoiceDialog::Entry> entries{
        {AiSettings::kNormal, t.aiModeNormal(), t.aiModeNormalDescription(), std::nullopt},
        {AiSettings::kMinimal, t.aiModeMinimal(), t.aiModeMinimalDescription(), std::nullopt},
    };
    auto *dialog = new SettingsChoiceDialog(look, QStringLiteral("round/tune"), t.aiModeTitle(), entries, self->m_aiMode, 300);
    const std::optional<QString> chosen = co_await SettingsChoiceDialog::choose(self, dialog, QStringLiteral("aiModeDialog"));
    if (!self || !chosen)
        co_return;
    try {
        // Follows the same order as the language: store first, then the copy, then the redraw, so
        // a mode that could not be stored is never shown as chosen.
        if (AiSettings::choose(AiSettings::kAiMode, self->m_aiMode, *chosen)) {
            self->m_aiMode = *chosen;
            self->reread();
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("AI mode not stored: ") + Detached::describe(std::current_exception()));
    }
}
