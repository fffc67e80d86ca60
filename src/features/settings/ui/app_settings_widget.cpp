/*
 * Shows the app's own settings as rows of switches and values, and carries out what the user asks
 * of them. A tap or a switch request starts a detached coroutine, which may first show a dialog or
 * ask for a permission and then changes AppSettingsState; its changed signal leads to showState(),
 * which displays what is stored. Language and font go through their providers instead. The
 * coroutines are static and hold the widget by QPointer, because it can be destroyed while they
 * wait; they test the pointer again before using it after a wait.
 */
#include "features/settings/ui/app_settings_widget.h"

#include "features/settings/app_settings_state.h"
#include "features/settings/language_change.h"
#include "features/settings/ui/app_font_sheet.h"
#include "features/settings/ui/reminder_time_sheet.h"
#include "features/settings/ui/settings_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/notification.h"
#include "toolkit/appearance.h"
#include "toolkit/modal_route.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/paper_switch.h"
#include "widgets/common/reengagement_dialog.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QTime>

namespace {

const QString kTag = QStringLiteral("[Settings] ");

// Takes the notification's words in the language shown at the moment of the call. Changes to the
// daily reminder pass them along; the other settings pass std::nullopt in their place.
ReminderTexts reminderTexts(const AppLocalizations &t)
{
    return ReminderTexts{t.dailyReminderNotificationTitle(), t.dailyReminderNotificationBody()};
}


// The handlers answer the switch's requested signal, and its position is set through display() in
// showState(). It starts disabled until the settings are loaded, and its two colours are
// provisional, since reread() sets the real ones.
PaperSwitch *newSwitch(const QString &name)
{
    auto *s = new PaperSwitch(Qt::white, Qt::gray);
    s->setObjectName(name);
    s->setAsksFirst(true);
    s->setEnabled(false);
    return s;
}

} // namespace

QString AppSettingsWidget::timeText(int hour, int minute, const QString &languageCode)
{
    // Norwegian is handed to QLocale under the code for Bokmål; the other codes go through
    // unchanged. The short format follows the language's habit: 19:05 reads "19:05" in German and
    // "7:05 PM" in English.
    const QString code = languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode;
    return QLocale(code).toString(QTime(hour, minute), QLocale::ShortFormat);
}

AppSettingsWidget::AppSettingsWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_reminderRow(new SettingsRow(QStringLiteral("round/notifications"), box()))
    , m_timeRow(new SettingsRow(QStringLiteral("round/schedule"), box()))
    , m_soundRow(new SettingsRow(QStringLiteral("round/volume_up"), box()))
    , m_gamificationRow(new SettingsRow(QStringLiteral("round/star_border"), box()))
    , m_reengagementRow(new SettingsRow(QStringLiteral("round/favorite_border"), box()))
    , m_languageRow(new SettingsRow(QStringLiteral("round/translate"), box()))
    , m_fontRow(new SettingsRow(QStringLiteral("round/font_download"), box()))
    , m_reminder(newSwitch(QStringLiteral("reminderSwitch")))
    , m_sound(newSwitch(QStringLiteral("soundSwitch")))
    , m_gamification(newSwitch(QStringLiteral("gamificationSwitch")))
    , m_reengagement(newSwitch(QStringLiteral("reengagementSwitch")))
    , m_timeValue(settingsLabel(QString(), nullptr, QStringLiteral("timeValue")))
    , m_languageValue(settingsLabel(QString(), nullptr, QStringLiteral("languageValue")))
    , m_fontValue(settingsLabel(QString(), nullptr, QStringLiteral("fontValue")))
{
    setObjectName(QStringLiteral("appSettings"));
    m_reminderRow->setObjectName(QStringLiteral("reminderRow"));
    m_timeRow->setObjectName(QStringLiteral("timeRow"));
    m_languageRow->setObjectName(QStringLiteral("languageRow"));
    m_fontRow->setObjectName(QStringLiteral("settings-app-font"));
    m_reminderRow->setTrailing(m_reminder);
    m_timeRow->setTrailing(m_timeValue);
    m_soundRow->setTrailing(m_sound);
    m_gamificationRow->setTrailing(m_gamification);
    m_reengagementRow->setTrailing(m_reengagement);
    m_languageRow->setTrailing(valueWithPencil(m_languageValue, m_languageRow));
    m_fontRow->setTrailing(valueWithPencil(m_fontValue, m_fontRow));
    // These rows react to a tap as a whole. The other rows are worked through the switch at their
    // end.
    for (SettingsRow *row : {m_timeRow, m_languageRow, m_fontRow})
        row->setTappable(true);
    // The order of this list is the order on screen. A divider goes before every row except the
    // first, so seven rows get six dividers.
    const QList<SettingsRow *> rows{m_reminderRow, m_timeRow, m_soundRow, m_gamificationRow, m_reengagementRow, m_languageRow, m_fontRow};
    for (SettingsRow *row : rows) {
        if (row != rows.first())
            addDivider();
        addRow(row);
    }

    // Captured in place of the raw pointer, so a coroutine that outlives the card finds null and
    // not a dangling address.
    const QPointer<AppSettingsWidget> self(this);
    AppSettingsState &state = AppSettingsState::instance();
    connect(&state, &AppSettingsState::changed, this, [this] { showState(); });
    connect(m_reminder, &PaperSwitch::requested, this, [self](bool on) { Detached::start(handleReminderToggle(self, on), kTag); });
    connect(m_timeRow, &SettingsRow::tapped, this, [self] { Detached::start(handleTimeSelection(self), kTag); });
    // Sound and gamification need no dialog and no permission, so the change starts straight from
    // the signal. The lambda captures nothing of the widget, and the change goes on even if the
    // card is closed.
    connect(m_sound, &PaperSwitch::requested, this, [](bool on) {
        Detached::start(AppSettingsState::instance().change([on](SettingsData &d) { d.soundEnabled = on; }, std::nullopt), kTag);
    });
    connect(m_gamification, &PaperSwitch::requested, this, [](bool on) {
        Detached::start(AppSettingsState::instance().change([on](SettingsData &d) { d.gamificationEnabled = on; }, std::nullopt), kTag);
    });
    connect(m_reengagement, &PaperSwitch::requested, this,
            [self](bool on) { Detached::start(handleReengagementToggle(self, on), kTag); });
    connect(m_languageRow, &SettingsRow::tapped, this, [self] { Detached::start(handleAppLanguageSelection(self), kTag); });
    connect(m_fontRow, &SettingsRow::tapped, this, [self] { Detached::start(handleAppFontSelection(self), kTag); });
    // find() can come back empty, and the card then works without following font changes.
    if (FontProvider *font = AppState::find<FontProvider>())
        connect(font, &FontProvider::changed, this, [this] { reread(); });
    Appearance::follow(this, [this] { reread(); });
    // The card is shown complete at once, with its switches disabled unless the settings are
    // loaded already. Loading starts last, when the connection to changed that brings in the
    // loaded values is in place.
    reread();
    Detached::start(loadAndReplan(self), kTag);
}

// Renews everything that depends on language, theme or font. It runs once in the constructor and
// again when the appearance or the font changes; showState() finishes it, because the values at
// the row ends depend on the same things.
void AppSettingsWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    title()->setText(t.appSettingsTitle());
    m_reminderRow->label()->setText(t.appSettingsDailyReminder());
    m_timeRow->label()->setText(t.appSettingsReminderTime());
    m_soundRow->label()->setText(t.appSettingsSound());
    m_gamificationRow->label()->setText(t.appSettingsGamification());
    m_reengagementRow->label()->setText(t.appSettingsReengagement());
    m_languageRow->label()->setText(t.appSettingsSelectAppLanguage());
    m_fontRow->label()->setText(t.appSettingsFont());
    for (PaperSwitch *s : {m_reminder, m_sound, m_gamification, m_reengagement})
        s->setColors(look.accent, look.papercraft ? QColor(0xFFD7CCC8) : QColor(255, 255, 255, 60));
    // The pencils are not kept as members, so they are found by object name. That name has to
    // match the one given where they are made.
    for (SettingsIcon *pencil : findChildren<SettingsIcon *>(QStringLiteral("pencil")))
        pencil->setColor(look.accent);
    applyCardLook(look);
    showState();
}

// Copies the stored settings into the controls and changes no setting itself, so it can run as
// often as needed. The switches stay disabled until loading is done, so nobody can switch a value
// that hasn't been read yet.
void AppSettingsWidget::showState()
{
    const SettingsLook look = SettingsLook::current();
    const AppSettingsState &state = AppSettingsState::instance();
    const SettingsData &data = state.settings();
    for (PaperSwitch *s : {m_reminder, m_sound, m_gamification, m_reengagement})
        s->setEnabled(state.isLoaded());
    m_reminder->display(data.dailyReminderEnabled);
    m_sound->display(data.soundEnabled);
    m_gamification->display(data.gamificationEnabled);
    m_reengagement->display(data.reengagementEnabled);
    // The time matters while the reminder is on. With the reminder off, or before loading, the row
    // is dimmed, and the time is drawn at 40 percent of the text colour where the accent colour
    // would stand otherwise.
    m_timeRow->setDimmed(!state.isLoaded() || !data.dailyReminderEnabled);
    m_timeValue->setText(timeText(data.reminderHour, data.reminderMinute, look.language));
    styleLabel(m_timeValue, m_timeRow->isEnabled() && data.dailyReminderEnabled ? look.accent : Colors::withOpacity(look.text, 0.4),
               look.font(15, QFont::DemiBold));
    for (SettingsRow *row : {m_reminderRow, m_timeRow, m_soundRow, m_gamificationRow, m_reengagementRow, m_languageRow, m_fontRow})
        row->applyLook(look);

    m_languageValue->setText(LocaleProvider::getLanguageName(look.language));
    styleLabel(m_languageValue, look.accent, look.font(15, QFont::DemiBold));
    const AppFontChoice choice = AppFonts::choice;
    m_fontValue->setText(AppFontSheet::nameOf(CurrentTexts::of(this), choice));
    // The name of the font is written in that very font, as on its tile in the sheet.
    styleLabel(m_fontValue, look.accent, AppFontSheet::fontOf(look, choice, 15, QFont::DemiBold));
}

// Loads the settings and, if the daily reminder is on, plans it anew. The load is awaited first
// because the reminder's state isn't known before it.
QCoro::Task<> AppSettingsWidget::loadAndReplan(QPointer<AppSettingsWidget> self)
{
    co_await AppSettingsState::instance().load();
    if (!self || !AppSettingsState::instance().settings().dailyReminderEnabled)
        co_return;
    // Every opening plans an active reminder again, in the language shown now.
    PostFrame::afterNextPaint(self, [self] {
        // Tested once more, since the card can disappear between the load and the next paint. The
        // texts are read here and not earlier, so they are in the language on screen by then.
        if (!self)
            return;
        Detached::start(AppSettingsState::instance().replanDailyReminder(reminderTexts(CurrentTexts::of(self))), kTag);
    });
}

// Yields true when notifications are allowed already or are granted now. After a refusal it
// explains the matter in a dialog and yields false. If the card has gone during the request, the
// plain answer is returned without a dialog, so callers must test both the result and their own
// pointer.
QCoro::Task<bool> AppSettingsWidget::checkAndRequestPermission(QPointer<AppSettingsWidget> self)
{
    const bool allowed = co_await Notifications::checkNotificationStatus();
    if (allowed)
        co_return true;
    const bool granted = co_await Notifications::requestNotificationPermission();
    if (granted || !self)
        co_return granted;
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(self);
    auto *dialog = new SettingsMessageDialog(look, QStringLiteral("round/notifications_off"), t.notificationPermissionDeniedTitle(),
                                             t.notificationServiceMissingMessage(),
                                             {{t.ok(), true, true, QStringLiteral("ok")}});
    // Waits until the dialog is closed; its answer isn't looked at, as the permission is refused
    // either way.
    co_await SettingsMessageDialog::ask(self, dialog, true, QStringLiteral("notificationsDeniedDialog"));
    co_return false;
}

// Switching off goes straight to the change. Switching on passes two gates first, the app's own
// explanation and then the system's permission; a no at either one leaves the stored setting as it
// was.
QCoro::Task<> AppSettingsWidget::handleReminderToggle(QPointer<AppSettingsWidget> self, bool on)
{
    if (!self)
        co_return;
    if (on) {
        Preferences &prefs = Preferences::instance();
        // A preference that was never written counts as not shown yet.
        if (!prefs.getBool(AppSettingsStore::kReminderPermissionDialogShown).value_or(false)) {
            const AppLocalizations &t = CurrentTexts::of(self);
            auto *dialog = new SettingsMessageDialog(SettingsLook::current(), QStringLiteral("round/notifications"), t.reminderDialogTitle(),
                                                     t.reminderDialogMessage(),
                                                     {{t.reengagementDialogNotNow(), false, false, QStringLiteral("notNow")},
                                                      {t.reminderDialogAllow(), true, true, QStringLiteral("allow")}});
            const QVariant answer = co_await SettingsMessageDialog::ask(self, dialog, false, QStringLiteral("reminderDialog"));
            // A dialog closed without a button may bring something other than a bool, and that
            // counts as a no, like "not now".
            if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
                co_return;
            // Written after the user agrees and before the permission is asked for. Someone who
            // declines meets the explanation again next time; someone who agrees and then refuses
            // the system's request does not.
            prefs.setBool(AppSettingsStore::kReminderPermissionDialogShown, true);
        }
        const bool granted = co_await checkAndRequestPermission(self);
        if (!granted || !self)
            co_return;
    }
    const ReminderTexts texts = reminderTexts(CurrentTexts::of(self));
    auto edit = [on](SettingsData &d) { d.dailyReminderEnabled = on; };
    co_await AppSettingsState::instance().change(std::move(edit), texts);
}

// The time at the moment of the tap is copied, for the sheet to start from and for the comparison
// afterwards. With the reminder switched off a tap does nothing.
QCoro::Task<> AppSettingsWidget::handleTimeSelection(QPointer<AppSettingsWidget> self)
{
    const SettingsData current = AppSettingsState::instance().settings();
    if (!self || !current.dailyReminderEnabled)
        co_return;
    const std::optional<QTime> picked = co_await ReminderTimeSheet::pick(self, QTime(current.reminderHour, current.reminderMinute));
    // A cancelled sheet or an unchanged time ends here, so picking 19:30 when 19:30 is set stores
    // nothing and plans nothing.
    if (!self || !picked || (picked->hour() == current.reminderHour && picked->minute() == current.reminderMinute))
        co_return;
    const ReminderTexts texts = reminderTexts(CurrentTexts::of(self));
    const int hour = picked->hour();
    const int minute = picked->minute();
    // Hour and minute are written in a single change, so no half-updated time, such as the new
    // hour with the old minute, is ever stored or planned.
    auto edit = [hour, minute](SettingsData &d) {
        d.reminderHour = hour;
        d.reminderMinute = minute;
    };
    co_await AppSettingsState::instance().change(std::move(edit), texts);
}

// Follows the same path as the daily reminder, but without a stored flag for its dialog. The
// change carries no reminder texts, because the daily reminder isn't affected.
QCoro::Task<> AppSettingsWidget::handleReengagementToggle(QPointer<AppSettingsWidget> self, bool on)
{
    if (!self)
        co_return;
    if (on) {
        // Asked every time it is switched on.
        auto *dialog = new ReengagementDialog(CurrentTexts::of(self), ThemeLooks::currentThemeName(), LocaleProvider::currentLanguageCode());
        DialogOptions options;
        options.barrierDismissible = false;
        options.name = QStringLiteral("reengagementDialog");
        const QVariant answer = co_await showAppDialog(self, dialog, options);
        if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
            co_return;
        const bool granted = co_await checkAndRequestPermission(self);
        if (!granted || !self)
            co_return;
    }
    auto edit = [on](SettingsData &d) { d.reengagementEnabled = on; };
    co_await AppSettingsState::instance().change(std::move(edit), std::nullopt);
}

QCoro::Task<> AppSettingsWidget::handleAppLanguageSelection(QPointer<AppSettingsWidget> self)
{
    if (!self)
        co_return;
    LocaleProvider &locale = AppState::get<LocaleProvider>();
    // The list is dark blue in every theme.
    const SettingsLook dark = [] {
        SettingsLook d = SettingsLook::current();
        d.papercraft = false;
        d.text = Qt::white;
        d.muted = Colors::withOpacity(Qt::white, 0.62);
        d.accent = QColor(0xFF61E4DC);
        d.cardBorder = Colors::withOpacity(Qt::white, 0.12);
        return d;
    }();
    QList<SettingsChoiceDialog::Entry> entries;
    for (const auto &[code, name] : LocaleProvider::supportedLanguages()) {
        // Each language's name gets the font looked up for its own code, not for the current
        // language, so that names in different scripts can stand in one list.
        entries.append({code, name, QString(), dark.fontFor(code, 16)});
    }
    const AppLocalizations &t = CurrentTexts::of(self);
    auto *dialog = new SettingsChoiceDialog(dark, QStringLiteral("round/translate"), t.appSettingsSelectAppLanguage(), entries,
                                            locale.languageCode(), 500, QColor(0xFF00123E));
    const std::optional<QString> code = co_await SettingsChoiceDialog::choose(self, dialog, QStringLiteral("appLanguageDialog"));
    if (!code)
        co_return;
    // The card isn't touched after the dialog, so its pointer needs no further test; the provider
    // was fetched before the wait.
    co_await LanguageChange::apply(locale, *code);
}

QCoro::Task<> AppSettingsWidget::handleAppFontSelection(QPointer<AppSettingsWidget> self)
{
    if (!self)
        co_return;
    FontProvider &font = AppState::get<FontProvider>();
    const std::optional<AppFontChoice> choice = co_await AppFontSheet::pick(self, font.choice());
    if (!choice)
        co_return;
    // Nothing is redrawn here: the provider's changed signal, connected in the constructor, calls
    // reread().
    co_await font.setChoice(*choice);
}
