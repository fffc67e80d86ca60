// The weekly review and focus report texts: argument order and placement per language, quoted
// names, the AI coach's naming and the keys that share wording.
#include "catalogue_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(WeeklyReviewTexts, TemplatesPlaceTheirArgumentsAsEachLanguageWritesThem)
{
    // The arguments keep one order in the call whatever the language does: days met, then days of
    // the week. With 5 and 7, English gives "5 of 7 days" and Japanese "7日中5日". A change arrives
    // as finished text including its sign, so the message adds neither the plus nor the percent
    // sign. An empty day leaves "Best day: " with its trailing space.
    expectMessages({
        {"en", "reviewGoalDays", {"5", "7"}, "5 of 7 days"},
        {"ja", "reviewGoalDays", {"5", "7"}, "7日中5日"},
        {"ko", "reviewGoalDays", {"5", "7"}, "7일 중 5일"},
        {"zh", "reviewGoalDays", {"5", "7"}, "7 天中有 5 天"},
        {"fr", "reviewGoalDays", {"5", "7"}, "5 jours sur 7"},
        {"en", "reviewCoachLeft", {"2", "4"}, "2 of 4 left this month"},
        {"ko", "reviewCoachLeft", {"2", "4"}, "이번 달 4회 중 2회 남음"},
        {"tr", "reviewCoachLeft", {"2", "4"}, "Bu ay 4 hakkından 2 tane kaldı"},
        {"de", "reviewCoachLeft", {"2", "4"}, "Diesen Monat noch 2 von 4"},
        {"en", "reviewVsLastWeek", {"+12%"}, "+12% vs last week"},
        {"ja", "reviewVsLastWeek", {"−5%"}, "先週比 −5%"},
        {"tr", "reportsVsBefore", {"+3%"}, "öncekine göre +3%"},
        {"en", "reviewBestDay", {""}, "Best day: "},
        {"ja", "reviewBestDay", {"水"}, "ベストな日：水"},
        {"zh", "reviewBestDay", {"周三"}, "最佳一天：周三"},
        {"fr", "reviewBestDay", {"mer."}, "Meilleur jour : mer."},
        {"en", "reviewGoalShort", {"1 h 30 min"}, "1 h 30 min to go"},
        {"fa", "reviewGoalMonthShare", {"2 ساعت"}, "این هفته 2 ساعت"},
        {"en", "reviewCoachLimit", {"Jun 3"}, "You've used this month's coach answers. Next one on Jun 3."},
        {"en", "reviewNotifyBody", {"3 h"}, "You focused 3 h this week. Take a minute to look back."},
        {"fr", "reportsClearTitle", {"Maths"}, "Effacer les sessions de « Maths » ?"},
        {"de", "reportsClearTitle", {"Maths"}, "Sitzungen von „Maths“ löschen?"},
        {"ja", "reportsClearTitle", {"Maths"}, "「Maths」のセッションを消去しますか？"},
        {"fa", "reportsClearTitle", {"Maths"}, "جلسه\u200cهای «Maths» پاک بشن؟"},
    });

    for (const QString &lang : allLanguages()) {
        // Test messages are streamed as standard strings, so the language is converted once for
        // the checks below.
        const std::string l = lang.toStdString();
        // The days of the week come before the days met only in Japanese, Korean and Chinese.
        const QString days = messageText(lang, "reviewGoalDays", {"[met]", "[all]"});
        EXPECT_EQ(days.indexOf(QStringLiteral("[all]")) < days.indexOf(QStringLiteral("[met]")), isOneOf(lang, {"ja", "ko", "zh"})) << l;
        // Only French and Italian close with the total, as in "5 jours sur 7". The others have at
        // least one more character after it.
        EXPECT_EQ(days.endsWith(QStringLiteral("[all]")), isOneOf(lang, {"fr", "it"})) << l;
        // The allowance comes before the answers left only in Korean and Turkish.
        const QString left = messageText(lang, "reviewCoachLeft", {"[left]", "[all]"});
        EXPECT_EQ(left.indexOf(QStringLiteral("[all]")) < left.indexOf(QStringLiteral("[left]")), isOneOf(lang, {"ko", "tr"})) << l;
        // German alone ends on the allowance: "noch 2 von 4".
        EXPECT_EQ(left.endsWith(QStringLiteral("[all]")), lang == QLatin1String("de")) << l;
        // The comparisons open with their words, not with the change, in these four languages.
        for (const char *key : {"reviewVsLastWeek", "reviewVsLastMonth", "reportsVsBefore"}) {
            // A marker in brackets takes the place of the change, so its position can be found
            // without mistaking a digit or sign of the text for it.
            const QString text = messageText(lang, key, {"[x]"});
            EXPECT_EQ(text.startsWith(QStringLiteral("[x]")), !isOneOf(lang, {"ja", "ko", "tr", "zh"})) << l << " " << key;
        }
        const QString share = messageText(lang, "reviewGoalMonthShare", {"[x]"});
        // Persian joins the four languages of the comparisons here, since its text opens with the
        // words for this week: "این هفته 2 ساعت".
        EXPECT_EQ(share.startsWith(QStringLiteral("[x]")), !isOneOf(lang, {"fa", "ja", "ko", "tr", "zh"})) << l;
    }
}

TEST(WeeklyReviewTexts, CoachIsNamedAnAiCoachWhereTheLanguagesSaySo)
{
    // The word each language uses for AI, which may be an abbreviation such as KI or YZ, or an
    // adjective as in Arabic and Persian. English has no entry because the loop handles it
    // separately. A new language needs an entry, since value() returns an empty string for an
    // unknown one and contains() accepts that.
    const QMap<QString, QString> aiWord = {
        {"ar", "الذكي"}, {"de", "KI"}, {"el", "AI"}, {"es", "IA"}, {"fa", "هوشمند"}, {"fr", "IA"},
        {"it", "IA"}, {"ja", "AI"}, {"ko", "AI"}, {"nl", "AI"}, {"no", "AI"}, {"ru", "ИИ"},
        {"sv", "AI"}, {"tr", "YZ"}, {"zh", "AI"},
    };
    for (const QString &lang : allLanguages()) {
        const QString text = messageText(lang, "reviewAnsweredLocked");
        if (lang == QLatin1String("en")) {
            // English speaks of the coach without the abbreviation, in line with "Your coach"
            // below.
            EXPECT_FALSE(text.contains(QStringLiteral("AI")));
        } else {
            EXPECT_TRUE(text.contains(aiWord.value(lang))) << lang.toStdString() << ": " << text.toStdString();
        }
    }
    expectTexts({
        {"en", "reviewCoachName", "Your coach"},
        {"ar", "reviewCoachName", "مدربك الذكي"},
        {"de", "reviewCoachName", "Dein KI-Coach"},
        {"fa", "reviewCoachName", "مربی هوشمند"},
        {"ja", "reviewCoachName", "AIコーチ"},
        {"ko", "reviewCoachName", "AI 코치"},
        {"zh", "reviewCoachName", "AI 教练"},
        {"ar", "reviewAskCoach", "اسأل المدرب الذكي"},
        {"de", "reviewAskCoach", "KI-Coach fragen"},
        {"ja", "reviewAskCoach", "AIコーチに聞く"},
        {"ko", "reviewAskCoach", "AI 코치에게 묻기"},
        {"zh", "reviewAskCoach", "问问 AI 教练"},
        {"fa", "reviewAskCoach", "بازخورد مربی هوشمند"},
        {"fr", "reviewAnsweredLocked", "Votre coach IA a déjà répondu pour cette semaine. Vos notes restent telles quelles."},
        {"fa", "reviewCoachNext", "پیشنهاد برای هفته بعد"},
        {"zh", "reviewCoachNext", "下周建议"},
        {"de", "reviewCoachFeedback", "Feedback"},
        {"it", "reviewCoachFeedback", "Feedback"},
        {"nl", "reviewCoachFeedback", "Feedback"},
        {"sv", "reviewCoachFeedback", "Feedback"},
    });
}

TEST(WeeklyReviewTexts, KeysThatShareWordingDoSoInTheRightLanguages)
{
    // The braces list the languages where the two keys part. The first pair shows it: the exact
    // texts below differ for ja, ko and zh, with "この1週間は" in one Japanese text and "今週は" in the
    // other.
    expectSameTexts({
        {"reviewHowWasWeek", "reviewNotifyTitle", {"ja", "ko", "zh"}},
        {"legalFeedback", "reviewCoachFeedback", {"ar", "fr", "ru", "tr"}},
    });
    expectTexts({
        {"ja", "reviewHowWasWeek", "この1週間はどうでしたか？"},
        {"ja", "reviewNotifyTitle", "今週はどうでしたか？"},
        {"ko", "reviewHowWasWeek", "한 주는 어땠나요?"},
        {"ko", "reviewNotifyTitle", "이번 주는 어땠나요?"},
        {"zh", "reviewHowWasWeek", "这一周过得怎么样？"},
        {"zh", "reviewNotifyTitle", "这周过得怎么样？"},
        {"zh", "reportsTitle", "统计"},
        {"zh", "reportsClearSessions", "清除记录"},
        {"zh", "reportsCleared", "记录已清除"},
        {"no", "reportsClearFailed", "Kunne ikke slette. Sjekk tilkoblingen."},
    });
    for (const QString &lang : allLanguages()) {
        const bool sameReport = isOneOf(lang, {"it", "ja"});
        EXPECT_EQ(messageText(lang, "reportsTitle") == messageText(lang, "todoIconReport"), sameReport) << lang.toStdString();
        const bool sameFailure = lang == QLatin1String("no");
        // Norwegian uses one sentence for both failures, so the text pinned above also fixes
        // focusSessionDeleteFailed for that language.
        EXPECT_EQ(messageText(lang, "reportsClearFailed") == messageText(lang, "focusSessionDeleteFailed"), sameFailure)
            << lang.toStdString();
    }
}

} // namespace
