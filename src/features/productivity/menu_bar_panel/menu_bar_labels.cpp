// The panel's texts in one language. Messages with arguments go as templates: the panel fills
// in the placeholders itself.
#include "features/productivity/menu_bar_panel/menu_bar_service.h"

#include "l10n/app_localizations.h"

#include <QPair>

namespace {

using Entry = QPair<const char *, QString>;

// Builds a map from literal keys and finished texts. Keys are read as Latin-1, so they should stay
// plain ASCII. The result is sorted by key, so the order of the entries carries no meaning, and of
// two entries with the same key the later one wins without any warning.
QVariantMap mapOf(std::initializer_list<Entry> entries)
{
    QVariantMap map;
    for (const Entry &entry : entries)
        map.insert(QString::fromLatin1(entry.first), entry.second);
    return map;
}

// A number no text holds, rendered and then swapped for the panel's placeholder.
constexpr int kMinutesProbe = 987654;

} // namespace

// Renders each panel text once, in the language of `t`, under the key the panel looks it up by.
// The map holds plain strings and keeps no link to `t`, so a change of language needs a new map. A
// key is a contract with the reader of the map: renaming one here without renaming it there leaves
// that text unfound.
QVariantMap MenuBarService::panelLabels(const AppLocalizations &t)
{
    // These stand where the real values would go. The messages accept text for these arguments, so
    // the placeholder passes straight through and each language keeps its own word order around
    // it.
    const QString count = QStringLiteral("{count}");
    const QString time = QStringLiteral("{time}");
    const QString day = QStringLiteral("{day}");
    // This message is given a number, so a placeholder can't be passed directly. The probe is
    // rendered in its place and found again in the finished text.
    QString minutes = t.focusMinutes(kMinutesProbe);
    // If the message reads "987654 min", the template becomes "{minutes} min". The search is for
    // the bare digits, so it relies on the message writing the number without group separators;
    // where nothing matches, the text stays as rendered, with the probe in it.
    minutes.replace(QString::number(kMinutesProbe), QStringLiteral("{minutes}"));
    // Entries given `count`, `time` or `day` go out as templates, as does `minutes`, and
    // "everyWeek" carries a weekday placeholder besides the time. "minutesRange" gets its real
    // bounds, 1 and 1440, so it is finished text with nothing left to fill in.
    return mapOf({
        {"quit", t.menuBarQuit()},
        {"timersTab", t.focusTimersTab()},
        {"tasksTab", t.todoTitle()},
        {"remindersTab", t.menuBarRemindersTab()},
        {"start", t.focusStart()},
        {"skip", t.commonSkip()},
        {"paused", t.focusPausedLabel()},
        {"quickStart", t.menuBarQuickStart()},
        {"pomodoro", t.focusKindPomodoro()},
        {"stopwatch", t.focusKindStopwatch()},
        {"countdown", t.focusKindCountdown()},
        {"minUnit", t.focusMinUnit()},
        {"emptyTimers", t.focusEmptyTimers()},
        {"taskHint", t.todoAddHint()},
        {"emptyTasks", t.todoEmptyActive()},
        {"taskList", t.todoListLabel()},
        {"today", t.todoToday()},
        {"tomorrow", t.todoTomorrow()},
        {"movedToArchive", t.todoMovedToArchive()},
        {"undo", t.pdfEditorUndo()},
        {"signedOut", t.menuBarSignedOut()},
        {"moreTasks", t.menuBarMoreTasks(count)},
        {"pin", t.menuBarKeepOpen()},
        {"studyReminder", t.appSettingsDailyReminder()},
        {"reminderTime", t.appSettingsReminderTime()},
        {"save", t.commonSave()},
        {"cancel", t.commonCancel()},
        {"delete", t.commonDelete()},
        {"reminderAdd", t.reminderAdd()},
        {"reminderHint", t.reminderTextHint()},
        {"daily", t.reminderDaily()},
        {"weekly", t.reminderWeekly()},
        {"monthly", t.reminderMonthly()},
        {"everyDay", t.reminderEveryDay(time)},
        {"everyWeek", t.reminderEveryWeek(QStringLiteral("{weekday}"), time)},
        {"everyMonth", t.reminderEveryMonth(day, time)},
        {"dayOfMonth", t.reminderDayOfMonth(day)},
        {"reminderDeleted", t.reminderDeleted()},
        {"reminderLimit", t.reminderLimit(count)},
        {"notificationsOff", t.reminderNotificationsOff()},
        {"openSettings", t.reminderOpenSettings()},
        {"newTimer", t.focusNewTimer()},
        {"editTimer", t.focusEditTimer()},
        {"timerName", t.commonName()},
        {"duration", t.focusDurationLabel()},
        {"minutes", minutes},
        {"minutesRange", t.focusRangeError(1, 1440)},
        {"deleteTimer", t.focusDeleteTimer()},
        {"deleteTimerConfirm", t.focusDeleteConfirm()},
        {"timerDeleted", t.menuBarTimerDeleted()},
        {"startPomodoro", t.focusStartPomodoro()},
        {"moreActions", t.menuBarMoreActions()},
        {"focusLabel", t.focusLabel()},
        {"noLabel", t.focusLabelNone()},
        {"labelWhatFor", t.focusLabelWhatFor()},
        {"deleteLabel", t.focusLabelDelete()},
        {"deleteLabelConfirm", t.focusLabelDeleteConfirm()},
        {"editTask", t.todoEditTitle()},
        {"taskDeleted", t.todoDeleted()},
        {"dueDate", t.todoDueDate()},
        {"dueNone", t.todoDueNone()},
        {"pickDate", t.todoPickDate()},
        {"priority", t.todoPriority()},
        {"priorityNone", t.todoPriorityNone()},
        {"priorityLow", t.todoPriorityLow()},
        {"priorityMedium", t.todoPriorityMedium()},
        {"priorityHigh", t.todoPriorityHigh()},
        {"focusOnThis", t.todoFocusOnThis()},
        {"taMakeCard", t.textActionMakeCard()},
        {"taMakeCards", t.textActionMakeCards()},
        {"taExplain", t.textActionExplain()},
        {"taTranslate", t.textActionTranslate()},
        {"taSettings", t.commonSettings()},
        {"taHint", t.textActionHint()},
        {"taWorking", t.textActionWorking()},
        {"taFront", t.textActionFront()},
        {"taBack", t.textActionBack()},
        {"taSaveCount", t.textActionSaveCount(count)},
        {"taSelectAll", t.textActionSelectAll()},
        {"taEdit", t.menuBarEdit()},
        {"taCopy", t.commonCopy()},
        {"taCopied", t.textActionCopied()},
        {"taTargetLanguage", t.textActionTargetLanguage()},
        {"taExplainLanguage", t.textActionExplainLanguage()},
        {"taSaveTo", t.textActionSaveTo()},
        {"taDeckHint", t.textActionDeckHint()},
        {"taExplainLength", t.textActionExplainLength()},
        {"taShort", t.textActionShort()},
        {"taLong", t.textActionLong()},
        {"taNoBoxes", t.textActionNoBoxes()},
        {"taSignIn", t.textActionSignIn()},
        {"taEmpty", t.textActionEmpty()},
        {"taTooLong", t.textActionTooLong(count)},
        {"taExample", t.textActionExample()},
        {"taNeedsNewerMac", t.textActionNeedsNewerMac()},
        {"taError", t.errorOccurred()},
        {"taRetry", t.commonRetry()},
        {"back", t.commonBack()},
        {"done", t.commonDone()},
    });
}

// Joins the general control texts, the panel's texts and the language code into one flat map, so a
// single call yields everything for one language. `languageCode` is passed on as given and not
// checked against `t`; the caller has to supply a matching pair.
QVariantMap MenuBarService::labelTexts(const AppLocalizations &t, const QString &languageCode)
{
    QVariantMap map = mapOf({
        {"openApp", t.menuBarOpenApp()},
        {"play", t.menuBarPlay()},
        {"pause", t.menuBarPause()},
        {"resume", t.menuBarResume()},
        {"stop", t.menuBarStop()},
        {"next", t.menuBarNext()},
        {"previous", t.menuBarPrevious()},
        {"close", t.menuBarClose()},
        {"showInMenuBar", t.menuBarShowInMenuBar()},
    });
    // Merging overwrites on equal keys. The two sets share none at present, but a key added to
    // both would end up with the panel's text.
    map.insert(panelLabels(t));
    // Added last, so the code would replace a text stored under the same key; keep "lang" free of
    // other uses.
    map.insert(QStringLiteral("lang"), languageCode);
    return map;
}
