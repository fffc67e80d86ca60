// The planner's texts: argument order per language, service names and marks in the calendar
// feed texts, and the keys that share or split wording.
#include "catalogue_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(PlannerTexts, TemplatesPlaceTheirArgumentsAsEachLanguageWritesThem)
{
    // The arguments of plannerDoneOf come in one order for all languages: tasks done, then the
    // total. English writes the 3 first and Japanese the 7, so the order in the sentence can't
    // simply follow the order passed. Arguments are given as ready text, such as "25 min" or
    // "среда".
    expectMessages({
        {"en", "plannerDoneOf", {"3", "7"}, "3 of 7 done"},
        {"ja", "plannerDoneOf", {"3", "7"}, "7 件中 3 件完了"},
        {"ko", "plannerDoneOf", {"3", "7"}, "7개 중 3개 완료"},
        {"fr", "plannerDoneOf", {"3", "7"}, "Terminées : 3 sur 7"},
        {"tr", "plannerDoneOf", {"3", "7"}, "3/7 tamamlandı"},
        {"it", "plannerFrom", {"lun 3"}, "lun 3"},
        {"ja", "plannerFrom", {"6/3"}, "6/3から"},
        {"ja", "plannerFocusOn", {"25分"}, "集中時間：25分"},
        {"zh", "plannerFocusOn", {"25分钟"}, "专注时长：25分钟"},
        {"fr", "plannerFocusOn", {"25 min"}, "Temps de concentration : 25 min"},
        {"ru", "plannerAddFor", {"среда"}, "Добавить задачу (среда)"},
        {"ja", "plannerAddFor", {"水曜日"}, "水曜日のやることを追加"},
        {"en", "plannerLeftOver", {"2"}, "Left over · 2"},
        {"nl", "plannerMore", {"4"}, "Nog 4"},
        {"tr", "plannerMovedTo", {"3 Haz"}, "3 Haz tarihine taşındı"},
        {"en", "plannerErrorLimit", {"10"}, "You can add up to 10 calendars."},
        {"fa", "plannerErrorLimit", {"10"}, "حداکثر 10 تقویم می\u200cتوانی اضافه کنی."},
    });

    for (const QString &lang : allLanguages()) {
        // Only Japanese and Korean name the total before the tasks done.
        const QString doneOf = messageText(lang, "plannerDoneOf", {"3", "7"});
        const bool totalFirst = lang == QLatin1String("ja") || lang == QLatin1String("ko");
        // The two numbers are told apart by where they first occur. In "3 of 7 done" the 7 is at
        // index 5 and the 3 at 0, so the comparison is false; in "7 件中 3 件完了" the places are
        // swapped and it is true.
        EXPECT_EQ(doneOf.indexOf(u'7') < doneOf.indexOf(u'3'), totalFirst) << lang.toStdString();
        // Only Italian leaves the planned day without words around it.
        const QString from = messageText(lang, "plannerFrom", {"X"});
        // Comparing two truth values checks both directions: Italian has to return the bare
        // argument, and any other language has to add something to it.
        EXPECT_EQ(from == QStringLiteral("X"), lang == QLatin1String("it")) << lang.toStdString();
    }
}

TEST(PlannerTexts, FeedAndSubscriptionTextsKeepServiceNamesAndMarks)
{
    // The left-to-right mark is invisible, so it is written as an escape here and searched for by
    // that value.
    static const QString lrm = QStringLiteral("\u200E");
    for (const QString &lang : allLanguages()) {
        const bool persian = lang == QLatin1String("fa");
        const QString hint = messageText(lang, "plannerFeedHint");
        // The names have to stand in Latin letters in all languages but Persian, which must not
        // contain them. The Persian delay text pinned further down spells Google Calendar in
        // Persian letters.
        for (const char *service : {"Google Calendar", "Apple Calendar", "Outlook"})
            EXPECT_EQ(hint.contains(QLatin1String(service)), !persian) << lang.toStdString() << " " << service;
        EXPECT_EQ(messageText(lang, "plannerFeedDelay").contains(QStringLiteral("Google Calendar")), !persian)
            << lang.toStdString();
        const bool rtl = persian || lang == QLatin1String("ar");
        for (const char *key : {"plannerSubsHint", "plannerErrorInvalidUrl"}) {
            const QString text = messageText(lang, key);
            EXPECT_TRUE(text.contains(QStringLiteral("iCal"))) << lang.toStdString() << " " << key;
            EXPECT_TRUE(text.contains(QStringLiteral(".ics"))) << lang.toStdString() << " " << key;
            // Right-to-left texts mark ".ics" so the dot stays in front of the extension.
            EXPECT_EQ(text.contains(lrm + QStringLiteral(".ics")), rtl) << lang.toStdString() << " " << key;
            // Together with the check before it, this ties the single mark to the spot right
            // before ".ics". A left-to-right text must hold none.
            EXPECT_EQ(text.count(lrm), rtl ? 1 : 0) << lang.toStdString() << " " << key;
        }
        // The invalid-link error is the blocked-address error with one more sentence.
        const bool noSpace = lang == QLatin1String("ja") || lang == QLatin1String("zh");
        // Japanese and Chinese put no space between sentences, so the next sentence may follow the
        // shared opening at once. Elsewhere the space is part of the prefix, and a text that lacks
        // it fails.
        const QString prefix = messageText(lang, "plannerErrorBlockedAddress") + (noSpace ? QString() : QStringLiteral(" "));
        const QString invalid = messageText(lang, "plannerErrorInvalidUrl");
        // The extra sentence has to be at least two characters long, so a stray full stop or space
        // after the shared part doesn't pass for one.
        EXPECT_TRUE(invalid.startsWith(prefix) && invalid.size() > prefix.size() + 1) << lang.toStdString();
    }
    expectTexts({
        {"fa", "plannerFeedDelay", "گوگل\u200cکلندر ممکن است تغییرها را چند ساعت بعد نشان دهد."},
        {"fr", "plannerEnterToAdd", "Entrée pour ajouter"},
        {"it", "plannerEnterToAdd", "Invio per aggiungere"},
        {"ru", "plannerEnterToAdd", "Enter — добавить"},
    });
    for (const QString &lang : allLanguages()) {
        // French and Italian name the key in their own words, Entrée and Invio, as the rows above
        // pin. Any other language has to keep the Latin word "Enter".
        if (lang != QLatin1String("fr") && lang != QLatin1String("it")) {
            EXPECT_TRUE(messageText(lang, "plannerEnterToAdd").contains(QStringLiteral("Enter"))) << lang.toStdString();
        }
    }
}

// A pair of keys whose texts are compared in all languages. The set has to be complete, because a
// language left out of it is expected to word the two differently.
struct EqualityCase {
    const char *key;
    const char *other;
    QSet<QString> equalIn; // the languages where the two read the same
};

TEST(PlannerTexts, KeysThatShareOrSplitWordingDoSoInTheRightLanguages)
{
    expectSameTexts({
        {"plannerCalendar", "plannerMainCalendar", {"ja", "ko", "zh", "nl"}},
        {"plannerNext", "menuBarNext", {"de", "ru", "ja", "ko", "zh"}},
        {"plannerPrevious", "menuBarPrevious", {"de", "ru", "ja", "ko", "zh"}},
        {"textActionCopied", "plannerFeedCopied", {"ko"}},
    });
    const EqualityCase splits[] = {
        {"plannerMarkDone", "plannerDoneSection", {"en", "de", "ja"}},
        {"plannerMarkDone", "plannerMarkedDone", {"fa"}},
    };
    for (const EqualityCase &c : splits) {
        for (const QString &lang : allLanguages()) {
            const QString a = messageText(lang, c.key);
            const QString b = messageText(lang, c.other);
            if (c.equalIn.contains(lang)) {
                EXPECT_EQ(a, b) << lang.toStdString() << " " << c.key << " / " << c.other;
            } else {
                EXPECT_NE(a, b) << lang.toStdString() << " " << c.key << " / " << c.other;
            }
        }
    }
    // Where giving a task up means skipping it, the action, its toast and its count agree.
    const TermCase skipWords[] = {{"de", "berspr"}, {"nl", "sla"}, {"no", "hopp"}, {"sv", "hopp"}, {"fr", "abandonn"}};
    // Each stem is cut short so that it survives inflection. "berspr" is found in "Als
    // übersprungen markiert" and would be in "Überspringen" too, though the vowel after it
    // changes. Letter case is ignored because the word may open the text.
    for (const TermCase &t : skipWords) {
        const QString texts[] = {messageText(t.lang, "plannerWontDo"), messageText(t.lang, "plannerMarkedWontDo"),
                                 messageText(t.lang, "plannerSkippedCount", {"2"})};
        for (const QString &text : texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t.stem), Qt::CaseInsensitive)) << t.lang << ": " << text.toStdString();
    }
    // Hecho and Hechas show why Spanish is missing from the set for plannerMarkDone and
    // plannerDoneSection above. Making the two equal would fail both checks.
    expectTexts({
        {"de", "plannerPrevious", "Zurück"},
        {"ru", "plannerPrevious", "Назад"},
        {"de", "plannerNext", "Weiter"},
        {"de", "plannerMarkedWontDo", "Als übersprungen markiert"},
        {"de", "plannerAnotherDay", "Verschieben"},
        {"es", "plannerMarkDone", "Hecho"},
        {"es", "plannerDoneSection", "Hechas"},
        {"ja", "plannerFeedReset", "リンクを再発行"},
        {"zh", "plannerFeedReset", "重置链接"},
        {"tr", "plannerFeedOff", "Bağlantıyı kapat"},
        {"ar", "plannerLeftOverOne", "فات موعد هذه المهمة."},
        {"ja", "plannerLeftOverOne", "予定日を過ぎています。"},
        {"zh", "plannerLeftOverOne", "计划的日期已经过了。"},
        {"ar", "plannerIslamicShift", "التاريخ الهجري"},
        {"tr", "plannerIslamicShift", "Hicri tarih"},
        {"ru", "plannerIslamicShift", "Дата по хиджре"},
        {"fa", "plannerIslamicShift", "تاریخ قمری"},
        {"nl", "plannerWeek", "Week"},
        {"nl", "plannerFocus", "Focus"},
        {"ko", "plannerSubsRefresh", "새로고침"},
        {"nl", "plannerSubsRefresh", "Vernieuwen"},
        {"fr", "plannerSubsRefresh", "Actualiser"},
        {"fa", "plannerSubsRemove", "حذف"},
        {"ja", "plannerSubsRemove", "削除"},
        {"ru", "plannerSubsRemove", "Удалить"},
        {"nl", "plannerFeedCopy", "Kopiëren"},
        {"ja", "plannerFeedCopy", "コピー"},
    });
}

} // namespace
