// The todo, menu-bar and reminder texts: plural forms, the placeholder tokens the menu-bar
// panel fills in, the panel's label table and the wording rules of single keys.
#include "catalogue_texts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One message with its single argument. The count both selects the plural form and is the number
// shown in the forms that print one.
struct PluralCase {
    const char *lang;
    const char *key;
    int count;
    const char *expected;
};

TEST(TodoTexts, PluralsPickTheFormOfEachLanguagesRules)
{
    // The rows sit on the borders between plural forms, where a wrong rule shows first: Russian 12
    // ends in 2 but takes the form of 5, while 22 takes the form of 3. A form belongs to its key
    // and can't be copied to another one: 21 gives "21 задача" in the deleted message but "21
    // задачу" in the question. Numbers are printed without grouping, as in "1500 tasks deleted",
    // and with Western digits in the Arabic and Persian rows too.
    const PluralCase cases[] = {
        {"en", "todoDoneToday", 0, "Nothing done yet today"},
        {"en", "todoDoneToday", 1, "1 done today"},
        {"en", "todoDoneToday", 7, "7 done today"},
        {"en", "todoDeletedAll", 1500, "1500 tasks deleted"},
        {"en", "todoDeleteAllConfirm", 2, "Delete all 2 tasks, including completed ones?"},
        {"en", "todoDeleteAllConfirmActive", 1, "Delete 1 task?"},
        // Russian: one for 1 and 21, few for 3 and 22, many for 5, 12 and 25; 0 has its own form.
        {"ru", "todoDeletedAll", 1, "Удалена 1 задача"},
        {"ru", "todoDeletedAll", 3, "Удалено 3 задачи"},
        {"ru", "todoDeletedAll", 5, "Удалено 5 задач"},
        {"ru", "todoDeletedAll", 12, "Удалено 12 задач"},
        {"ru", "todoDeletedAll", 21, "Удалена 21 задача"},
        {"ru", "todoDeletedAll", 22, "Удалено 22 задачи"},
        {"ru", "todoDoneToday", 0, "Сегодня пока ничего не сделано"},
        {"ru", "todoDoneToday", 1, "Сегодня выполнена 1 задача"},
        {"ru", "todoDoneToday", 3, "Сегодня выполнено 3 задачи"},
        {"ru", "todoDoneToday", 5, "Сегодня выполнено 5 задач"},
        {"ru", "todoDoneToday", 12, "Сегодня выполнено 12 задач"},
        {"ru", "todoDoneToday", 21, "Сегодня выполнена 21 задача"},
        {"ru", "todoDoneToday", 22, "Сегодня выполнено 22 задачи"},
        {"ru", "todoDoneToday", 25, "Сегодня выполнено 25 задач"},
        {"ru", "todoDeleteAllConfirm", 3, "Удалить все 3 задачи, включая выполненные?"},
        {"ru", "todoDeleteAllConfirm", 5, "Удалить все 5 задач, включая выполненные?"},
        {"ru", "todoDeleteAllConfirm", 12, "Удалить все 12 задач, включая выполненные?"},
        {"ru", "todoDeleteAllConfirm", 21, "Удалить все 21 задачу, включая выполненные?"},
        {"ru", "todoDeleteAllConfirm", 22, "Удалить все 22 задачи, включая выполненные?"},
        {"ru", "todoDeleteAllConfirmActive", 1, "Удалить 1 задачу?"},
        {"ru", "todoDeleteAllConfirmActive", 3, "Удалить 3 задачи?"},
        {"ru", "todoDeleteAllConfirmActive", 5, "Удалить 5 задач?"},
        {"ru", "todoDeleteAllConfirmActive", 12, "Удалить 12 задач?"},
        {"ru", "todoDeleteAllConfirmActive", 21, "Удалить 21 задачу?"},
        {"ru", "todoDeleteAllConfirmActive", 22, "Удалить 22 задачи?"},
        // Arabic: zero, one and two are words; few for 3 to 10 (mod 100), many for 11 to 99.
        {"ar", "todoDoneToday", 0, "لم تُنجز أي مهمة اليوم بعد"},
        {"ar", "todoDoneToday", 1, "أُنجزت مهمة واحدة اليوم"},
        {"ar", "todoDoneToday", 2, "أُنجزت مهمتان اليوم"},
        {"ar", "todoDoneToday", 3, "أُنجزت 3 مهام اليوم"},
        {"ar", "todoDoneToday", 5, "أُنجزت 5 مهام اليوم"},
        {"ar", "todoDoneToday", 11, "أُنجزت 11 مهمة اليوم"},
        {"ar", "todoDoneToday", 100, "أُنجزت 100 مهمة اليوم"},
        {"ar", "todoDoneToday", 103, "أُنجزت 103 مهام اليوم"},
        {"ar", "todoDeletedAll", 1, "حُذفت مهمة واحدة"},
        {"ar", "todoDeletedAll", 2, "حُذفت مهمتان"},
        {"ar", "todoDeletedAll", 3, "حُذفت 3 مهام"},
        {"ar", "todoDeletedAll", 5, "حُذفت 5 مهام"},
        {"ar", "todoDeletedAll", 11, "حُذفت 11 مهمة"},
        {"ar", "todoDeletedAll", 100, "حُذفت 100 مهمة"},
        {"ar", "todoDeletedAll", 103, "حُذفت 103 مهام"},
        // Only one and other: 0, 2 and the rest share the other form.
        {"ar", "todoDeleteAllConfirm", 0, "حذف جميع المهام (0)، بما فيها المنجزة؟"},
        {"ar", "todoDeleteAllConfirm", 1, "حذف مهمة واحدة؟"},
        {"ar", "todoDeleteAllConfirm", 2, "حذف جميع المهام (2)، بما فيها المنجزة؟"},
        {"ar", "todoDeleteAllConfirmActive", 3, "حذف جميع المهام (3)؟"},
        {"ar", "todoDeleteAllConfirmActive", 11, "حذف جميع المهام (11)؟"},
        {"ar", "todoDeleteAllConfirmActive", 103, "حذف جميع المهام (103)؟"},
        // Languages without a one form use the other form for 1; a zero form wins for 0.
        {"fa", "todoDoneToday", 1, "امروز 1 کار انجام شد"},
        {"ja", "todoDeletedAll", 1, "1 件のタスクを削除しました"},
        {"tr", "todoDeletedAll", 1, "1 görev silindi"},
        {"ja", "todoDoneToday", 0, "今日の完了はまだありません"},
        {"ko", "todoDoneToday", 0, "오늘 완료한 일이 아직 없어요"},
        {"zh", "todoDoneToday", 0, "今天还没有完成事项"},
        {"fr", "todoDoneToday", 0, "Rien de fait aujourd'hui"},
        {"fr", "todoDoneToday", 1, "1 terminée aujourd'hui"},
        {"fa", "todoDeleteAllConfirm", 4, "همه 4 کار، حتی انجام\u200cشده\u200cها، حذف بشن؟"},
    };
    // The count is passed as an int, not as text like the arguments in the other tests, because
    // the plural form is chosen from its value. A failing row does not end the loop, so one run
    // reports each wrong form with its language, key and count.
    for (const PluralCase &c : cases)
        EXPECT_EQ(messageText(c.lang, c.key, {c.count}), QString::fromUtf8(c.expected)) << c.lang << " " << c.key << " " << c.count;
}

// Keys the menu-bar panel gets as templates: it replaces each token with its own value, so a
// translation must carry every token once and unchanged.
struct TokenKey {
    const char *key;
    // The tokens stand in the order of the message's arguments, since the test passes this list as
    // the argument list. For the weekly reminder that means the weekday first and then the time.
    QStringList tokens;
};

// The same keys appear in kPanelLabels with the same tokens as arguments. A new template for the
// panel needs a row in both tables: here for its tokens, there for its label.
const TokenKey kTokenKeys[] = {
    {"menuBarMoreTasks", {QStringLiteral("{count}")}},
    {"reminderEveryDay", {QStringLiteral("{time}")}},
    {"reminderEveryWeek", {QStringLiteral("{weekday}"), QStringLiteral("{time}")}},
    {"reminderEveryMonth", {QStringLiteral("{day}"), QStringLiteral("{time}")}},
    {"reminderDayOfMonth", {QStringLiteral("{day}")}},
    {"reminderLimit", {QStringLiteral("{count}")}},
    {"textActionSaveCount", {QStringLiteral("{count}")}},
    {"textActionTooLong", {QStringLiteral("{count}")}},
};

TEST(TodoTexts, TokenKeysKeepEachTokenOnceAndVerbatim)
{
    // Matches a token of lower-case letters in braces, whatever its name, so the test can also
    // count tokens that the table does not list.
    static const QRegularExpression anyToken(QStringLiteral("\\{[a-z]+\\}"));
    for (const TokenKey &k : kTokenKeys) {
        QVariantList args;
        // Each token is passed as its own value. Filling in the message then puts {time} where the
        // time belongs, and the result is the template as the panel receives it.
        for (const QString &t : k.tokens)
            args << t;
        for (const QString &lang : allLanguages()) {
            const QString text = messageText(lang, k.key, args);
            // A translation that drops a placeholder gives 0 here, and one that uses it twice
            // gives 2.
            for (const QString &t : k.tokens)
                EXPECT_EQ(text.count(t), 1) << lang.toStdString() << " " << k.key << ": " << text.toStdString();
            // The total must match as well, which catches a token that is not in the row. The
            // weekly reminder has to give 2, so a further {date} in one language would make it 3
            // and fail, although {weekday} and {time} are each still found once.
            EXPECT_EQ(text.count(anyToken), k.tokens.size()) << lang.toStdString() << " " << k.key;
        }
    }
    // The counts above do not depend on where a token stands, so these rows pin the position and
    // the text around it. The reminder limit is filled once with its token and once with 20, to
    // show that the same message serves as a template and as a finished sentence.
    expectMessages({
        {"en", "menuBarMoreTasks", {"{count}"}, "+{count} more"},
        {"ko", "menuBarMoreTasks", {"{count}"}, "{count}개 더 보기"},
        {"en", "reminderEveryDay", {"{time}"}, "Every day · {time}"},
        {"en", "reminderEveryMonth", {"{day}", "{time}"}, "Monthly, day {day} · {time}"},
        {"ja", "reminderEveryWeek", {"{weekday}", "{time}"}, "毎週{weekday} {time}"},
        {"tr", "reminderDayOfMonth", {"{day}"}, "{day}. gün"},
        {"de", "reminderEveryMonth", {"{day}", "{time}"}, "Monatlich am {day}. · {time}"},
        {"en", "reminderLimit", {"{count}"}, "You can have up to {count} reminders"},
        {"en", "reminderLimit", {"20"}, "You can have up to 20 reminders"},
        {"fa", "reminderLimit", {"20"}, "حداکثر 20 یادآور می\u200cتوان ساخت"},
        {"de", "textActionSaveCount", {"{count}"}, "{count} speichern"},
    });
    // Japanese, Korean and Chinese set the time off with a space, the others with " · ".
    for (const QString &lang : allLanguages()) {
        const bool cjk = lang == QLatin1String("ja") || lang == QLatin1String("ko") || lang == QLatin1String("zh");
        for (const char *key : {"reminderEveryDay", "reminderEveryWeek", "reminderEveryMonth"}) {
            // The keys are C strings, so they are compared by content; == would compare pointers.
            // The daily text takes the time alone, while the weekly and monthly ones take a day
            // first.
            const bool twoArgs = qstrcmp(key, "reminderEveryDay") != 0;
            // {x} stands in for the weekday or the day of the month, because only the place of the
            // time matters in this check.
            const QVariantList args = twoArgs ? QVariantList{"{x}", "{time}"} : QVariantList{"{time}"};
            const QString text = messageText(lang, key, args);
            // This works both ways: the three languages must not have the dot before the time, and
            // the others must have it.
            EXPECT_EQ(text.contains(QStringLiteral(" · {time}")), !cjk) << lang.toStdString() << " " << key;
            if (cjk) {
                // This ending alone would also accept " · {time}", so it relies on the check above
                // to rule out the dot. The Japanese weekly text becomes "毎週{x} {time}" and passes
                // both.
                EXPECT_TRUE(text.endsWith(QStringLiteral(" {time}"))) << lang.toStdString() << " " << key;
            }
        }
    }
}

// The label table the menu-bar bridge sends to the native panel, as label name, key and the
// arguments the bridge passes.
struct PanelLabel {
    // The name is used in this test only to say which label failed; the text is looked up by key
    // and arguments.
    const char *label;
    const char *key;
    // Empty for a plain text. Where the panel fills in the value itself, the argument is the token
    // in braces, so the token is still there in the text it gets.
    QVariantList args;
};

const PanelLabel kPanelLabels[] = {
    {"openApp", "menuBarOpenApp", {}}, {"play", "menuBarPlay", {}}, {"pause", "menuBarPause", {}},
    {"resume", "menuBarResume", {}}, {"stop", "menuBarStop", {}}, {"next", "menuBarNext", {}},
    {"previous", "menuBarPrevious", {}}, {"close", "menuBarClose", {}},
    {"showInMenuBar", "menuBarShowInMenuBar", {}}, {"quit", "menuBarQuit", {}},
    {"timersTab", "focusTimersTab", {}}, {"tasksTab", "todoTitle", {}},
    {"remindersTab", "menuBarRemindersTab", {}}, {"start", "focusStart", {}}, {"skip", "commonSkip", {}},
    {"paused", "focusPausedLabel", {}}, {"quickStart", "menuBarQuickStart", {}},
    {"pomodoro", "focusKindPomodoro", {}}, {"stopwatch", "focusKindStopwatch", {}},
    {"countdown", "focusKindCountdown", {}}, {"minUnit", "focusMinUnit", {}},
    {"emptyTimers", "focusEmptyTimers", {}}, {"taskHint", "todoAddHint", {}},
    {"emptyTasks", "todoEmptyActive", {}}, {"taskList", "todoListLabel", {}}, {"today", "todoToday", {}},
    {"tomorrow", "todoTomorrow", {}}, {"movedToArchive", "todoMovedToArchive", {}},
    {"undo", "pdfEditorUndo", {}}, {"signedOut", "menuBarSignedOut", {}},
    {"moreTasks", "menuBarMoreTasks", {"{count}"}}, {"pin", "menuBarKeepOpen", {}},
    {"studyReminder", "appSettingsDailyReminder", {}}, {"reminderTime", "appSettingsReminderTime", {}},
    {"save", "commonSave", {}}, {"cancel", "commonCancel", {}}, {"delete", "commonDelete", {}},
    {"reminderAdd", "reminderAdd", {}}, {"reminderHint", "reminderTextHint", {}}, {"daily", "reminderDaily", {}},
    {"weekly", "reminderWeekly", {}}, {"monthly", "reminderMonthly", {}},
    {"everyDay", "reminderEveryDay", {"{time}"}}, {"everyWeek", "reminderEveryWeek", {"{weekday}", "{time}"}},
    {"everyMonth", "reminderEveryMonth", {"{day}", "{time}"}}, {"dayOfMonth", "reminderDayOfMonth", {"{day}"}},
    {"reminderDeleted", "reminderDeleted", {}}, {"reminderLimit", "reminderLimit", {"{count}"}},
    {"notificationsOff", "reminderNotificationsOff", {}}, {"openSettings", "reminderOpenSettings", {}},
    {"newTimer", "focusNewTimer", {}}, {"editTimer", "focusEditTimer", {}}, {"timerName", "commonName", {}},
    {"duration", "focusDurationLabel", {}}, {"minutes", "focusMinutes", {987654}},
    {"minutesRange", "focusRangeError", {1, 1440}}, {"deleteTimer", "focusDeleteTimer", {}},
    {"deleteTimerConfirm", "focusDeleteConfirm", {}}, {"timerDeleted", "menuBarTimerDeleted", {}},
    {"startPomodoro", "focusStartPomodoro", {}}, {"moreActions", "menuBarMoreActions", {}},
    {"focusLabel", "focusLabel", {}}, {"noLabel", "focusLabelNone", {}}, {"labelWhatFor", "focusLabelWhatFor", {}},
    {"deleteLabel", "focusLabelDelete", {}}, {"deleteLabelConfirm", "focusLabelDeleteConfirm", {}},
    {"editTask", "todoEditTitle", {}}, {"taskDeleted", "todoDeleted", {}}, {"dueDate", "todoDueDate", {}},
    {"dueNone", "todoDueNone", {}}, {"pickDate", "todoPickDate", {}}, {"priority", "todoPriority", {}},
    {"priorityNone", "todoPriorityNone", {}}, {"priorityLow", "todoPriorityLow", {}},
    {"priorityMedium", "todoPriorityMedium", {}}, {"priorityHigh", "todoPriorityHigh", {}},
    {"focusOnThis", "todoFocusOnThis", {}}, {"taMakeCard", "textActionMakeCard", {}},
    {"taMakeCards", "textActionMakeCards", {}}, {"taExplain", "textActionExplain", {}},
    {"taTranslate", "textActionTranslate", {}}, {"taSettings", "commonSettings", {}},
    {"taHint", "textActionHint", {}}, {"taWorking", "textActionWorking", {}}, {"taFront", "textActionFront", {}},
    {"taBack", "textActionBack", {}}, {"taSaveCount", "textActionSaveCount", {"{count}"}},
    {"taSelectAll", "textActionSelectAll", {}}, {"taEdit", "menuBarEdit", {}}, {"taCopy", "commonCopy", {}},
    {"taCopied", "textActionCopied", {}}, {"taTargetLanguage", "textActionTargetLanguage", {}},
    {"taExplainLanguage", "textActionExplainLanguage", {}}, {"taSaveTo", "textActionSaveTo", {}},
    {"taDeckHint", "textActionDeckHint", {}}, {"taExplainLength", "textActionExplainLength", {}},
    {"taShort", "textActionShort", {}}, {"taLong", "textActionLong", {}}, {"taNoBoxes", "textActionNoBoxes", {}},
    {"taSignIn", "textActionSignIn", {}}, {"taEmpty", "textActionEmpty", {}},
    {"taTooLong", "textActionTooLong", {"{count}"}}, {"taExample", "textActionExample", {}},
    {"taNeedsNewerMac", "textActionNeedsNewerMac", {}}, {"taError", "errorOccurred", {}},
    {"taRetry", "commonRetry", {}}, {"back", "commonBack", {}}, {"done", "commonDone", {}},
};

TEST(TodoTexts, EveryPanelLabelHasTextInEveryLanguage)
{
    for (const QString &lang : allLanguages()) {
        for (const PanelLabel &l : kPanelLabels) {
            // Trimming first makes a text of nothing but spaces or line breaks count as empty.
            const QString text = messageText(lang, l.key, l.args);
            EXPECT_FALSE(text.trimmed().isEmpty()) << lang.toStdString() << " " << l.label;
        }
    }
}

TEST(TodoTexts, ProductNameStaysLatinAndTurkishJoinsItsEndings)
{
    for (const QString &lang : allLanguages()) {
        // Only the presence of the name is checked, so a language may attach an ending to it or
        // put words on either side, as the exact texts below do.
        for (const char *key : {"menuBarOpenApp", "menuBarQuit", "reminderNotificationsOff"})
            EXPECT_TRUE(messageText(lang, key).contains(QStringLiteral("Tavora"))) << lang.toStdString() << " " << key;
    }
    expectTexts({
        {"ja", "menuBarOpenApp", "Tavoraを開く"},
        {"ko", "menuBarQuit", "Tavora 종료"},
        {"ar", "reminderNotificationsOff", "إشعارات Tavora متوقفة"},
        {"tr", "menuBarOpenApp", "Tavora'ı aç"},
        {"tr", "menuBarQuit", "Tavora'tan çık"},
        {"nl", "menuBarOpenApp", "Open Tavora"},
    });
}

TEST(TodoTexts, SingleKeysFollowTheirLanguagesWording)
{
    for (const QString &lang : allLanguages()) {
        EXPECT_TRUE(messageText(lang, "todoAddHint").endsWith(QStringLiteral("…"))) << lang.toStdString();
        // The space before the check mark is part of the rule, so a mark set directly after the
        // last word fails.
        EXPECT_TRUE(messageText(lang, "todoNoUrgent").endsWith(QStringLiteral(" ✓"))) << lang.toStdString();
        // The Korean hint is a question and ends with a question mark instead of the ellipsis. Its
        // exact text is the first row below.
        if (lang != QLatin1String("ko")) {
            EXPECT_TRUE(messageText(lang, "reminderTextHint").endsWith(QStringLiteral("…"))) << lang.toStdString();
        }
    }
    // These rows fix choices that a literal translation would miss. The next and previous texts
    // speak of a track (Titel in German, 曲 in Japanese), so those two keys do not suit a general
    // next button. The money icon reads as finances in German and Chinese. Several rows keep a
    // word that is spelled as in English, such as Pause, Stop, Code and Report, so an entry equal
    // to the English one is expected there.
    expectTexts({
        {"ko", "reminderTextHint", "무엇을 알려 드릴까요?"},
        {"de", "menuBarPause", "Pause"},
        {"fr", "menuBarPause", "Pause"},
        {"no", "menuBarPause", "Pause"},
        {"nl", "menuBarStop", "Stop"},
        {"de", "todoIconCode", "Code"},
        {"fr", "todoIconCode", "Code"},
        {"nl", "todoIconCode", "Code"},
        {"ar", "todoIconCode", "البرمجة"},
        {"fa", "todoIconCode", "برنامه\u200cنویسی"},
        {"it", "todoIconReport", "Report"},
        {"de", "todoPageTitle", "To-dos"},
        {"fr", "todoPageTitle", "To-do"},
        {"nl", "todoPageTitle", "To-do's"},
        {"de", "menuBarNext", "Nächster Titel"},
        {"de", "menuBarPrevious", "Vorheriger Titel"},
        {"ja", "menuBarNext", "次の曲"},
        {"zh", "menuBarPrevious", "上一首"},
        {"de", "todoIconMoney", "Finanzen"},
        {"zh", "todoIconMoney", "财务"},
        {"it", "todoIconTogether", "Insieme"},
        {"ja", "todoIconTogether", "チーム"},
        {"zh", "todoIconTogether", "协作"},
        {"de", "todoActiveTab", "Offen"},
        {"fr", "todoActiveTab", "À faire"},
        {"es", "todoActiveTab", "Pendientes"},
        {"ja", "todoActiveTab", "未完了"},
        {"zh", "todoActiveTab", "进行中"},
        {"tr", "todoComplete", "Tamamla"},
        {"de", "todoComplete", "Erledigt"},
        {"ru", "todoComplete", "Готово"},
        {"ar", "todoToday", "اليوم"},
        {"no", "todoToday", "I dag"},
        {"sv", "menuBarClose", "Stäng"},
        {"it", "menuBarMoreActions", "Altro"},
        {"zh", "todoPickDate", "选择日期"},
    });
    // The languages in braces are the ones where the two keys differ, not the ones where they
    // agree. The same helper in the weekly review test lists ja, ko and zh for a pair whose exact
    // texts there are different in all three.
    expectSameTexts({
        {"todoTitle", "todoIconTasks", {"zh"}},
        {"appSettingsDailyReminder", "reminderDialogTitle", {"ar", "el", "it", "ja", "ko", "tr"}},
    });
}

// The default list is named in two messages; they must name it as the list itself is shown.
TEST(TodoTexts, DefaultListIsNamedByItsOwnText)
{
    for (const QString &lang : allLanguages()) {
        // The name is read from the catalogue, so renaming the list in a language makes this test
        // fail until both messages use the new name.
        const QString name = messageText(lang, "todoTitle");
        for (const char *key : {"todoDeleteListConfirm", "todoListLimitReached"}) {
            const QString text = messageText(lang, key, {QStringLiteral("Chemistry")});
            // Only the text after the user's list name is searched, so the default list has to be
            // named later in the sentence than Chemistry. The 9 is the length of that word, which
            // skips past it.
            const QString tail = text.mid(text.indexOf(QStringLiteral("Chemistry")) + 9);
            // An assertion that ends the test, because the position taken next would be -1 without
            // a match and the quote check would mean nothing. The languages after a failing one
            // are then not reached in that run.
            ASSERT_TRUE(tail.contains(name)) << lang.toStdString() << " " << key << ": " << text.toStdString();
            const qsizetype at = tail.lastIndexOf(name);
            // The name counts as quoted when the character right before it is neither a letter, a
            // digit nor a space, as with „ or 「. The test for at > 0 keeps the index from going
            // below the start of the text. Only the opening side is examined.
            const bool quoted = at > 0 && !tail.at(at - 1).isLetterOrNumber() && tail.at(at - 1) != u' ';
            // French puts a space between the guillemet and the name, so the check above sees a
            // space and says no. Looking two characters back finds "« " instead.
            const bool frenchQuoted = lang == QLatin1String("fr") && tail.mid(at - 2, 2) == QStringLiteral("« ");
            // English must name the list without quotes, and each other language must quote it in
            // one of the two ways.
            EXPECT_EQ(quoted || frenchQuoted, lang != QLatin1String("en")) << lang.toStdString() << " " << key;
        }
    }
}

} // namespace
