/*
 * Shows two stored switches and keeps them in step with the storage. The constructor builds the
 * rows with both switches disabled, then starts load(), which displays the stored values and
 * enables them. From then on a tap raises a request, store() writes the value, and the switch is
 * moved only after the write has succeeded. Both coroutines may outlive the card, so they hold a
 * guarded pointer and check it after waiting.
 */
#include "features/settings/ui/test_settings_widget.h"

#include "features/settings/test_settings_switches.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/paper_switch.h"

#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[TestSettings] ");

QLabel *explanation(QWidget *parent, const QString &name)
{
    QLabel *label = settingsLabel(QString(), parent, name);
    label->setWordWrap(true);
    // The left margin of 50 is the sum of what SettingsRow puts before its label: 16 of margin, 22
    // of icon and 12 of spacing.
    label->setContentsMargins(50, 0, 16, 12);
    return label;
}

} // namespace

TestSettingsWidget::TestSettingsWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_allowRow(new SettingsRow(QStringLiteral("outlined/post_add"), box()))
    , m_ttsRow(new SettingsRow(QStringLiteral("round/record_voice_over"), box()))
    , m_allowText(explanation(box(), QStringLiteral("allowAddingText")))
    , m_ttsText(explanation(box(), QStringLiteral("backTtsText")))
    , m_allowAdding(new PaperSwitch(Qt::white, Qt::gray))
    , m_backTts(new PaperSwitch(Qt::white, Qt::gray))
{
    setObjectName(QStringLiteral("testSettings"));
    m_allowAdding->setObjectName(QStringLiteral("allowAddingSwitch"));
    m_backTts->setObjectName(QStringLiteral("backTtsSwitch"));
    for (PaperSwitch *s : {m_allowAdding, m_backTts}) {
        // The switches report a wish through requested() and leave the move to store(). They stay
        // disabled until load() is done, so a tap cannot write a value before the stored one is
        // known.
        s->setAsksFirst(true);
        s->setEnabled(false);
    }
    // The switches were created without a parent; setTrailing() gives them the row as owner.
    m_allowRow->setTrailing(m_allowAdding);
    m_ttsRow->setTrailing(m_backTts);
    addRow(m_allowRow);
    addRow(m_allowText);
    addDivider();
    addRow(m_ttsRow);
    addRow(m_ttsText);

    const QPointer<TestSettingsWidget> self(this);
    // The flag passed to store() picks the switch: turning this one on runs store(self, true,
    // true), which writes true and then calls display(true) on m_allowAdding.
    connect(m_allowAdding, &PaperSwitch::requested, this, [self](bool on) { Detached::start(store(self, true, on), kTag); });
    connect(m_backTts, &PaperSwitch::requested, this, [self](bool on) { Detached::start(store(self, false, on), kTag); });
    Appearance::follow(this, [this] { reread(); });
    reread();
    Detached::start(load(self), kTag);
}

// Sets every text, colour and font again from the current language and theme, so it serves both
// the first fill and later changes. It leaves the switch positions alone; those belong to load()
// and store().
void TestSettingsWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    title()->setText(t.advancedSettingsTitle());
    m_allowRow->label()->setText(t.allowAddCardsDuringTest());
    m_ttsRow->label()->setText(t.showBackCardTts());
    m_allowText->setText(t.allowAddCardsDuringTestDescription());
    m_ttsText->setText(t.showBackCardTtsDescription());
    for (QLabel *text : {m_allowText, m_ttsText})
        styleLabel(text, look.muted, look.font(13));
    for (SettingsRow *row : {m_allowRow, m_ttsRow})
        row->applyLook(look);
    for (PaperSwitch *s : {m_allowAdding, m_backTts})
        s->setColors(look.accent, look.papercraft ? QColor(0xFFD7CCC8) : QColor(255, 255, 255, 60));
    applyCardLook(look);
}

// Static, with the pointer taken by value, so that the coroutine keeps its own guarded copy and
// does not depend on the card being alive. If the read throws, nothing below it runs: the switches
// stay disabled and m_loaded stays false.
QCoro::Task<> TestSettingsWidget::load(QPointer<TestSettingsWidget> self)
{
    const TestSettingsSwitches::Values values = co_await TestSettingsSwitches::load();
    if (!self)
        co_return;
    // The values are displayed before the switches are enabled, so the user's first tap starts
    // from the stored state.
    self->m_allowAdding->display(values.allowAddCardsDuringTest);
    self->m_backTts->display(values.showBackCardTts);
    self->m_allowAdding->setEnabled(true);
    self->m_backTts->setEnabled(true);
    self->m_loaded = true;
}

QCoro::Task<> TestSettingsWidget::store(QPointer<TestSettingsWidget> self, bool allowAdding, bool value)
{
    try {
        if (allowAdding)
            co_await TestSettingsSwitches::setAllowAddCardsDuringTest(value);
        else
            co_await TestSettingsSwitches::setShowBackCardTts(value);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("not stored: ") + Detached::describe(std::current_exception()));
        // Leaving here skips display(), so the switch keeps showing the value it had before the
        // tap.
        co_return;
    }
    // The write goes through even if the card was closed meanwhile; only the display step needs it
    // alive.
    if (self)
        (allowAdding ? self->m_allowAdding : self->m_backTts)->display(value);
}
