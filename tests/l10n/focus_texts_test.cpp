// The focus timer's texts: templates per language, the fun names, limits and shared wording.
#include "catalogue_texts.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Argument order is part of the translation: given round 2 of 4, Japanese and Korean name the
// total first, so a template filled strictly from left to right would swap the numbers.
TEST(FocusTexts, TemplatesPlaceTheirArgumentsAsEachLanguageWritesThem)
{
    // Each row holds language, key, arguments and finished text. Inserted numbers stay in ASCII
    // digits even in Persian, as in 25 دقیقه, while a number written into a constant Persian text
    // uses native digits, as in ۱۰۰.
    expectMessages({
        {"en", "focusRoundOf", {2, 4}, "Round 2 of 4"},
        {"ja", "focusRoundOf", {2, 4}, "4回中2回目"},
        {"ko", "focusRoundOf", {2, 4}, "4회 중 2회차"},
        {"tr", "focusRoundOf", {2, 4}, "Tur 2/4"},
        {"zh", "focusRoundOf", {2, 4}, "第 2/4 轮"},
        {"fa", "focusMinutes", {25}, "25 دقیقه"},
        {"de", "focusMinutes", {25}, "25 Min."},
        {"ar", "focusRangeError", {1, 1440}, "بين 1 و1440"},
        {"ja", "focusRangeError", {1, 1440}, "1〜1440で入力してください"},
        {"ko", "focusRangeError", {1, 1440}, "1~1440 사이로 입력하세요"},
        {"zh", "focusRangeError", {1, 1440}, "请输入 1–1440"},
        {"fa", "focusHoursMinutes", {2, 30}, "2 ساعت و 30 دقیقه"},
        {"ja", "focusHoursMinutes", {2, 30}, "2時間30分"},
        {"ko", "focusHoursMinutes", {2, 30}, "2시간 30분"},
        {"en", "focusHoursShort", {3}, "3 h"},
        {"en", "focusLabelSaved", {"Maths"}, "Saved to Maths"},
        {"fr", "focusLabelSaved", {"Maths"}, "Enregistré dans « Maths »"},
        {"sv", "focusLabelCreate", {"Maths"}, "Lägg till ”Maths”"},
        {"de", "focusLabelCreate", {"Maths"}, "„Maths“ hinzufügen"},
        {"en", "focusWeekPomodoros", {"1"}, "1 pomodoros"},
        {"ru", "focusWeekPomodoros", {"1"}, "Помодоро: 1"},
        {"ja", "focusWeekPomodoros", {"12"}, "ポモドーロ 12 回"},
        // Persian spelling keeps its zero-width non-joiners.
        {"fa", "focusLimitReached", {}, "حداکثر می\u200cتوانید ۱۰۰ تایمر داشته باشید."},
        {"fa", "focusDeletedTimer", {}, "تایمر حذف\u200cشده"},
    });
}

// The menu-bar panel gets the minutes template by replacing a marker number in the text.
TEST(FocusTexts, MinutesTemplateForThePanelKeepsOnlyThePlaceholder)
{
    const QMap<QString, QString> expected = {
        {QStringLiteral("en"), QStringLiteral("{minutes} min")},
        {QStringLiteral("ja"), QStringLiteral("{minutes}分")},
        {QStringLiteral("fa"), QStringLiteral("{minutes} دقیقه")},
    };
    // Every language gets the shape checks, and the three in the map are also compared in full.
    for (const QString &lang : allLanguages()) {
        // The marker is long so that it cannot be mistaken for a number belonging to the text. It
        // has to come out ungrouped and in ASCII digits: 987,654 would not be found by the
        // replacement, and the count below would be 0.
        QString label = messageText(lang, "focusMinutes", {987654});
        label.replace(QStringLiteral("987654"), QStringLiteral("{minutes}"));
        EXPECT_EQ(label.count(QStringLiteral("{minutes}")), 1) << lang.toStdString();
        // A digit left after the replacement would be a second number in the template, which the
        // panel would show beside the real minutes. Here \d matches ASCII digits only; a marker
        // written in other digits already fails the count.
        EXPECT_FALSE(label.contains(QRegularExpression(QStringLiteral("\\d")))) << lang.toStdString();
        if (expected.contains(lang)) {
            EXPECT_EQ(label, expected.value(lang));
        }
    }
}

// Each name is paired with the emoji at its position, so a lost or extra name shifts them all.
TEST(FocusTexts, FunNamesSplitIntoTenDistinctNamesInEveryLanguage)
{
    for (const QString &lang : allLanguages()) {
        // split keeps empty parts, so a doubled or trailing bar raises the count instead of
        // vanishing: "a|b|" gives three parts.
        const QStringList parts = messageText(lang, "focusFunNames").split(u'|');
        // A wrong count ends the whole test here, so languages later in the list are not checked
        // until it is put right.
        ASSERT_EQ(parts.size(), 10) << lang.toStdString();
        QSet<QString> seen;
        for (const QString &part : parts) {
            EXPECT_FALSE(part.trimmed().isEmpty()) << lang.toStdString();
            // Spaces around a bar would become part of the name, so each part has to be trimmed
            // already.
            EXPECT_EQ(part, part.trimmed()) << lang.toStdString();
            // Names are compared in lower case, so two that differ only in capitals count as one
            // and leave the set below ten.
            seen.insert(part.toLower());
        }
        EXPECT_EQ(seen.size(), 10) << lang.toStdString();
    }
}

// Covers numbers that translators typed into the text, which no formatting step touches. The
// digits of a language can vary by key: Arabic has ASCII digits in the two limits but native ones
// in the twenty-minute nudge.
TEST(FocusTexts, NumbersInConstantTextsUseTheDigitsOfEachLanguage)
{
    struct NumberCase {
        const char *key;
        const char *ascii;
        const char *persian;
    };
    const NumberCase limits[] = {
        {"focusLimitReached", "100", "۱۰۰"},
        {"focusLabelLimit", "60", "۶۰"},
    };
    static const QRegularExpression asciiDigit(QStringLiteral("[0-9]"));
    for (const NumberCase &c : limits) {
        for (const QString &lang : allLanguages()) {
            const QString text = messageText(lang, c.key);
            // Persian is checked both ways: the native number must be there, and no ASCII digit
            // may remain beside it.
            if (lang == QLatin1String("fa")) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.persian))) << c.key;
                EXPECT_FALSE(text.contains(asciiDigit)) << c.key;
            } else {
                EXPECT_TRUE(text.contains(QLatin1String(c.ascii))) << lang.toStdString() << " " << c.key;
            }
        }
    }
    // Twenty minutes: native digits in Arabic and Persian, a word in Greek.
    for (const QString &lang : allLanguages()) {
        const QString text = messageText(lang, "focusGoalNudge05");
        if (lang == QLatin1String("ar")) {
            EXPECT_TRUE(text.contains(QStringLiteral("٢٠")));
        } else if (lang == QLatin1String("fa")) {
            EXPECT_TRUE(text.contains(QStringLiteral("۲۰")));
        } else if (lang == QLatin1String("el")) {
            // For Greek only the absence of ASCII digits is checked, so the spelling of the number
            // word stays free.
            EXPECT_FALSE(text.contains(asciiDigit));
        } else {
            EXPECT_TRUE(text.contains(QLatin1String("20"))) << lang.toStdString();
        }
    }
}

// The text is cut at the name, and the characters touching it on both sides must be quotation
// marks.
TEST(FocusTexts, SavedLabelIsQuotedInEveryLanguageButEnglish)
{
    // Some marks stand in both sets because languages use them in opposite roles: “ closes a
    // German quotation, and ” opens a Swedish one. Straight marks are in neither set, so a text
    // using them fails.
    static const QString opening = QStringLiteral("“„«「‘”");
    static const QString closing = QStringLiteral("”“»」’");
    const QString name = QStringLiteral("Maths");
    for (const QString &lang : allLanguages()) {
        const QString text = messageText(lang, "focusLabelSaved", {name});
        const qsizetype at = text.indexOf(name);
        // Without the name in the text, at would be -1 and the two slices below would mean
        // nothing, so the test stops here.
        ASSERT_GE(at, 0) << lang.toStdString();
        QString before = text.left(at);
        QString after = text.mid(at + name.size());
        // French puts a space inside its guillemets, as in « Maths ». Dropping one character on
        // each side of the name brings the marks themselves to the edges.
        if (lang == QLatin1String("fr")) {
            before.chop(1);
            after.remove(0, 1);
        }
        // English goes without marks, so its text is compared whole and the loop moves on before
        // the quotation checks, which it would fail.
        if (lang == QLatin1String("en")) {
            EXPECT_EQ(before, QStringLiteral("Saved to "));
            EXPECT_TRUE(after.isEmpty());
            continue;
        }
        // back() and front() need a non-empty string, so these two have to stop the test instead
        // of only recording a failure.
        ASSERT_FALSE(before.isEmpty()) << lang.toStdString();
        ASSERT_FALSE(after.isEmpty()) << lang.toStdString();
        EXPECT_TRUE(opening.contains(before.back())) << lang.toStdString();
        EXPECT_TRUE(closing.contains(after.front())) << lang.toStdString();
    }
}

// The part of a text after its first question mark, in any of the scripts' forms.
QString afterQuestion(const QString &text)
{
    // The set holds the Latin, Arabic and full-width question marks, and the semicolon, which is
    // the question mark in Greek. In other languages a semicolon ahead of the question would
    // therefore cut the text too early.
    static const QRegularExpression mark(QStringLiteral("[?؟;？]"));
    const qsizetype at = text.indexOf(mark);
    // The result is empty both when there is no question mark and when nothing follows it, so a
    // caller can test for the two with one isEmpty().
    return at < 0 ? QString() : text.mid(at + 1).trimmed();
}

TEST(FocusTexts, KeysThatShareWordingDoSoInTheRightLanguages)
{
    struct Relation {
        const char *key;
        const char *other;
        // When this set has entries, differIn is not consulted: the texts must be equal in the
        // listed languages and different in all others.
        QSet<QString> equalIn; // empty: equal in every language but those in differIn
        QSet<QString> differIn;
    };
    const Relation relations[] = {
        {"focusTitle", "focusPhaseFocus", {}, {QStringLiteral("ar")}},
        {"focusEditTimer", "focusTimersManage", {QStringLiteral("de"), QStringLiteral("it")}, {}},
        {"focusKindPomodoro", "focusPomodorosLabel",
         {QStringLiteral("el"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("ru")}, {}},
    };
    for (const Relation &r : relations) {
        for (const QString &lang : allLanguages()) {
            // Both directions are enforced. For focusTitle, equalIn is empty and differIn holds
            // Arabic, so Arabic must differ and the rest must match. For focusEditTimer only
            // German and Italian must match, and a new match in another language fails too.
            const bool same = r.equalIn.isEmpty() ? !r.differIn.contains(lang) : r.equalIn.contains(lang);
            const QString a = messageText(lang, r.key);
            const QString b = messageText(lang, r.other);
            if (same) {
                EXPECT_EQ(a, b) << lang.toStdString() << " " << r.key << " / " << r.other;
            } else {
                EXPECT_NE(a, b) << lang.toStdString() << " " << r.key << " / " << r.other;
            }
        }
    }
    for (const QString &lang : allLanguages()) {
        const QString timer = afterQuestion(messageText(lang, "focusDeleteConfirm"));
        // Needed before the comparison below, since two texts that both lack a follow-up sentence
        // would give two empty strings and pass as equal.
        EXPECT_FALSE(timer.isEmpty()) << lang.toStdString();
        // Only what follows the question has to agree. The questions themselves may differ, as one
        // asks about a timer and the other about a label.
        EXPECT_EQ(timer, afterQuestion(messageText(lang, "focusLabelDeleteConfirm"))) << lang.toStdString();
        // The nudge names the start button by the button's own text.
        EXPECT_TRUE(messageText(lang, "focusGoalNudge16").contains(messageText(lang, "focusStart")))
            << lang.toStdString();
    }
}

} // namespace
