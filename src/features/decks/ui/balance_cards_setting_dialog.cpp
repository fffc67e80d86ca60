/*
 * Builds the settings sheet once in the constructor and then keeps it in step with a
 * BalanceSettings object, which holds the values being edited. A click writes into that object,
 * its changed signal leads to refresh(), and refresh() copies the values back to the controls.
 * Loading and saving run as detached coroutines, so the sheet can be destroyed while a save is
 * pending. A successful save calls the opener back, shows a toast and closes the sheet.
 */
#include "features/decks/ui/balance_cards_setting_dialog.h"

#include "features/decks/test_countdown.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Passed with both coroutines the dialog starts, the load and the save.
const QString kTag = QStringLiteral("[BalanceSettings] ");

// Works on its own copy of the colour, so the caller's stays as it was; `a` runs from 0 (clear) to
// 1 (opaque).
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// A rounded panel behind one switch row or the balance section.
class SettingPanel : public QWidget
{
public:
    SettingPanel(const DeckSheetLook &look, QWidget *parent)
        : QWidget(parent)
        , m_look(look)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(m_look.papercraft ? alpha(QColor(0xF5F5DC), 0.8) : alpha(QColor(0x0A1628), 0.3));
        p.setPen(QPen(m_look.papercraft ? alpha(QColor(0x8B7355), 0.3) : alpha(QColor(0x1E3A5F), 0.2), 0.5));
        // The half-pixel inset keeps the whole outline inside the widget: on a panel 100 wide the
        // line is centred at 0.5 and 99.5, and the 0.5 pen reaches only 0.25 to either side.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    DeckSheetLook m_look;
};

// Makes a wrapping label that shows its text literally, so characters such as < are not taken for
// markup.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    // HexArgb keeps the alpha that the default name() would drop: white at 0.5 becomes #80ffffff.
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour.name(QColor::HexArgb)));
    return label;
}

} // namespace

// The order of the body matters: the controls are built first, then the changed signal is
// connected, then refresh() and the load run.
BalanceCardsSettingDialog::BalanceCardsSettingDialog(QString boxUgid, QString themeName, bool hasReserveCards,
                                                     std::function<void()> onSaved, QWidget *parent)
    : QWidget(parent)
    , m_settings(new BalanceSettings(std::move(boxUgid), hasReserveCards, this))
    , m_onSaved(std::move(onSaved))
    , m_look(DeckSheetLook::of(themeName))
{
    const AppLocalizations &l = CurrentTexts::of(this);
    const QString language = LocaleProvider::currentLanguageCode();
    // Set on the dialog, the direction passes to its children, so each row mirrors and its switch
    // moves to the left of the texts.
    if (LocaleProvider::isRtlLanguage(language))
        setLayoutDirection(Qt::RightToLeft);
    const ThemeLook look = m_look.papercraft ? ThemeLook::papercraft : ThemeLook::standard;
    const QColor rowTitle = m_look.papercraft ? alpha(QColor(0x8B4513), 0.95) : alpha(Qt::white, 0.95);
    const QColor rowText = m_look.papercraft ? alpha(QColor(0x8B4513), 0.6) : alpha(Qt::white, 0.5);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 20);
    column->setSpacing(10);
    auto *title = plainLabel(l.balanceSettingsTitle(), ThemeLooks::labelFont(look, 17, QFont::DemiBold), m_look.title, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(4);

    // Both lists are indexed by the number that is cast to BalanceSettings::Switch below, so they
    // must follow that enum's order and hold kSwitches entries. Index 1, for example, pairs the
    // shuffle test texts with Switch(1).
    const QString titles[] = {l.shuffleStudyMode(), l.shuffleTestMode(), l.flipStudyMode(), l.flipTestMode()};
    const QString descriptions[] = {l.shuffleStudyModeDesc(), l.shuffleTestModeDesc(), l.flipStudyModeDesc(),
                                    l.flipTestModeDesc()};
    for (int i = 0; i < BalanceSettings::kSwitches; ++i) {
        const auto s = BalanceSettings::Switch(i);
        auto *panel = new SettingPanel(m_look, this);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(titles[i], ThemeLooks::labelFont(look, 14, QFont::Medium), rowTitle, panel));
        texts->addWidget(plainLabel(descriptions[i], ThemeLooks::labelFont(look, 12, QFont::Normal), rowText, panel));
        // The stretch of 1 gives the texts all spare width, while the switch keeps its own size at
        // the row's end.
        row->addLayout(texts, 1);
        auto *toggle = new PaperSwitch(m_look.papercraft ? QColor(0xCD853F) : QColor(0x42EAD8),
                                       m_look.papercraft ? alpha(QColor(0x8B7355), 0.3) : alpha(QColor(0x1E3A5F), 0.5),
                                       panel);
        // clicked comes from a press and not from a checked state set in code, so refresh() can
        // update a switch without writing the value back. `s` is captured by value because it ends
        // with the loop pass.
        connect(toggle, &QAbstractButton::clicked, this, [this, s](bool on) { m_settings->setValue(s, on); });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        m_switches[i] = toggle;
        column->addWidget(panel);
    }

    // Without reserve cards m_stops stays null, which refresh() tests for.
    if (hasReserveCards) {
        auto *panel = new SettingPanel(m_look, this);
        auto *section = new QVBoxLayout(panel);
        section->setContentsMargins(14, 10, 14, 8);
        section->setSpacing(2);
        section->addWidget(plainLabel(l.balanceCardsTitle(), ThemeLooks::labelFont(look, 14, QFont::Medium), rowTitle, panel));
        section->addWidget(plainLabel(l.balanceCardsDesc(), ThemeLooks::labelFont(look, 12, QFont::Normal), rowText, panel));
        m_stops = new BalanceStops(BalanceSettings::kBalanceOptions, m_look, TestCountdown::writesPersianDigits(language), panel);
        connect(m_stops, &BalanceStops::picked, this, [this](int value) { m_settings->setBalanceCards(value); });
        section->addWidget(m_stops);
        column->addWidget(panel);
    }
    column->addSpacing(8);

    const SheetButtonRow buttons = SheetButtonRow::add(column, m_look, this);
    m_cancel = buttons.cancel;
    m_save = buttons.save;
    connect(m_save, &QAbstractButton::clicked, this, &BalanceCardsSettingDialog::save);

    connect(m_settings, &BalanceSettings::changed, this, &BalanceCardsSettingDialog::refresh);
    // Shows the starting values before the load has ended. It needs m_save, which has no initial
    // value in the class, so the button row must exist by now.
    refresh();
    // Started after the connection above, so that a change the load announces reaches refresh().
    Detached::start(m_settings->load(), kTag);
}

QAbstractButton *BalanceCardsSettingDialog::saveButton() const
{
    return m_save;
}

QAbstractButton *BalanceCardsSettingDialog::cancelButton() const
{
    return m_cancel;
}

void BalanceCardsSettingDialog::refresh()
{
    for (int i = 0; i < BalanceSettings::kSwitches; ++i) {
        const bool on = m_settings->value(BalanceSettings::Switch(i));
        // A switch that already shows the value is left alone, such as the one the learner has
        // just clicked.
        if (m_switches[i]->isChecked() != on)
            m_switches[i]->display(on);
    }
    if (m_stops)
        m_stops->setValue(m_settings->balanceCards());
    m_save->setBusy(m_settings->isSaving());
    m_save->setEnabled(!m_settings->isSaving());
}

void BalanceCardsSettingDialog::save()
{
    // Keeps a second save from starting while one is running, in addition to the disabled button.
    if (m_settings->isSaving())
        return;
    Detached::start(runSave(), kTag);
}

QCoro::Task<> BalanceCardsSettingDialog::runSave()
{
    // Taken before the first suspension; afterwards no member may be touched until it has been
    // tested.
    QPointer<BalanceCardsSettingDialog> self(this);
    const bool saved = co_await m_settings->save();
    if (!self)
        co_return;
    // A failed save leaves the sheet open with its values, so the learner can try again.
    if (!saved) {
        ToastService::showError(this, CurrentTexts::of(this).balanceCardsError());
        co_return;
    }
    if (m_onSaved)
        m_onSaved();
    // The opener's callback may have destroyed the dialog, so the pointer is tested a second time.
    if (!self)
        co_return;
    // The toast needs this widget, so it comes before the route is closed.
    ToastService::showSuccess(this, CurrentTexts::of(this).balanceCardsSaved());
    closeOwnRoute(this);
}

void BalanceCardsSettingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_look.paintFrame(p, rect());
}
