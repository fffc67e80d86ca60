// The relations the shell, sign-in, shared and re-engagement texts keep across languages.
#include "l10n/app_localizations.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Catalogue = std::unique_ptr<AppLocalizations>;

// Builds one catalogue per supported language on the first call and hands the same map to later
// callers. The map owns the catalogues, so references taken from it through in() stay valid while
// the tests run.
const std::map<QString, Catalogue> &catalogues()
{
    static const auto all = [] {
        std::map<QString, Catalogue> m;
        for (const QString &code : AppLocalizations::supportedLanguageCodes())
            m.emplace(code, lookupAppLocalizations(AppLocale(code)));
        return m;
    }();
    return all;
}

const AppLocalizations &in(const char *code)
{
    // at() throws std::out_of_range for an unsupported code, so a mistyped language fails the
    // running test and ends it there.
    return *catalogues().at(QString::fromLatin1(code));
}

QString text(const AppLocalizations &c, const char *key)
{
    const auto t = c.textByName(QString::fromLatin1(key));
    // A missing name records a failure and then reads as empty text, so the caller's loop goes on
    // to the next key. ASSERT_TRUE would not compile here, because it returns without a value.
    EXPECT_TRUE(t.has_value()) << key;
    return t.value_or(QString());
}

// Texts fixed language by language.
struct FixedText {
    const char *key;
    // Keyed by pointer, so the entries are ordered by address and not by language code. The test
    // just walks the map; finding a language in it by its text would not work.
    std::map<const char *, const char *> byLanguage;
};

const FixedText kFixed[] = {
    {"commonDelete", {{"ar", "حذف"}, {"de", "Löschen"}, {"el", "Διαγραφή"}, {"es", "Eliminar"}, {"fa", "حذف"},
                      {"fr", "Supprimer"}, {"it", "Elimina"}, {"ja", "削除"}, {"ko", "삭제"}, {"nl", "Verwijderen"},
                      {"no", "Slett"}, {"ru", "Удалить"}, {"sv", "Radera"}, {"tr", "Sil"}, {"zh", "删除"}}},
    {"commonClose", {{"ar", "إغلاق"}, {"de", "Schließen"}, {"el", "Κλείσιμο"}, {"es", "Cerrar"}, {"fa", "بستن"},
                     {"fr", "Fermer"}, {"it", "Chiudi"}, {"ja", "閉じる"}, {"ko", "닫기"}, {"nl", "Sluiten"},
                     {"no", "Lukk"}, {"ru", "Закрыть"}, {"sv", "Stäng"}, {"tr", "Kapat"}, {"zh", "关闭"}}},
    {"commonBack", {{"ar", "رجوع"}, {"de", "Zurück"}, {"el", "Πίσω"}, {"es", "Atrás"}, {"fa", "بازگشت"},
                    {"fr", "Retour"}, {"it", "Indietro"}, {"ja", "戻る"}, {"ko", "뒤로"}, {"nl", "Terug"},
                    {"no", "Tilbake"}, {"ru", "Назад"}, {"sv", "Tillbaka"}, {"tr", "Geri"}, {"zh", "返回"}}},
    {"commonCopy", {{"ar", "نسخ"}, {"de", "Kopieren"}, {"el", "Αντιγραφή"}, {"es", "Copiar"}, {"fa", "کپی"},
                    {"fr", "Copier"}, {"it", "Copia"}, {"ja", "コピー"}, {"ko", "복사"}, {"nl", "Kopiëren"},
                    {"no", "Kopier"}, {"ru", "Копировать"}, {"sv", "Kopiera"}, {"tr", "Kopyala"}, {"zh", "复制"}}},
    {"commonOk", {{"de", "OK"}, {"el", "OK"}, {"en", "OK"}, {"es", "OK"}, {"fr", "OK"}, {"it", "OK"}, {"ja", "OK"},
                  {"nl", "OK"}, {"no", "OK"}, {"sv", "OK"}, {"ru", "ОК"}, {"ar", "موافق"}, {"fa", "باشه"},
                  {"ko", "확인"}, {"tr", "Tamam"}, {"zh", "确定"}}},
    {"commonCancel", {{"de", "Abbrechen"}, {"ru", "Отмена"}, {"fa", "لغو"}}},
    {"commonDialogCancel", {{"de", "Abbrechen"}, {"ru", "Отмена"}, {"fa", "انصراف"}}},
    {"commonDone", {{"tr", "Tamam"}}},
    {"commonRetry", {{"it", "Riprova"}, {"sv", "Försök igen"}}},
    {"commonPleaseTryAgain", {{"it", "Riprova"}, {"sv", "Försök igen"}}},
    {"errorOccurred", {{"fr", "Une erreur s'est produite"}}},
    {"commonSomethingWentWrong", {{"fr", "Une erreur s'est produite"}}},
    {"navMyCloud", {{"ar", "تافو كلاود"}, {"fa", "تاوو کلاود"}}},
    {"navCloudShort", {{"ar", "الملفات"}, {"fa", "فایل\u200cها"}, {"de", "Cloud"}, {"el", "Cloud"}, {"fr", "Cloud"},
                       {"it", "Cloud"}, {"nl", "Cloud"}}},
    {"navFlashcards", {{"fr", "Flashcards"}, {"nl", "Flashcards"}, {"no", "Flashcards"}, {"it", "Flashcard"},
                       {"ja", "カード"}, {"ko", "카드"}}},
    {"navNotebooks", {{"el", "Σημειώσεις"}, {"nl", "Notities"}, {"sv", "Anteckningar"}, {"fa", "دفترچه\u200cها"}}},
    {"navOffline", {{"de", "Offline"}}},
    {"tabletSelectBoxToStart", {{"fa", "یک جعبه انتخاب یا ایجاد کنید"}}},
    {"dynamicSpacedRepetition", {{"de", "Dynamische Wiederholung"}, {"sv", "Dynamisk Repetition"}}},
    {"loginContinueApple", {{"de", "Anmeldung mit Apple"}}},
    {"offlineMode", {{"ru", "Офлайн-режим"}, {"it", "Modalità offline attivata"}, {"nl", "Offline modus ingeschakeld"}}},
    {"appName", {{"fa", "تاورا"}}},
    {"reengagement2d_1", {{"de", "Das war's also? Du willst mich nicht mehr?"}}},
    {"reengagementDialogAllow", {{"fa", "اجازه بده"}}},
    {"reengagementDialogNotNow", {{"ko", "나중에"}}},
};

TEST(ShellTexts, LanguagesUseTheirFixedWordings)
{
    for (const FixedText &f : kFixed)
        for (const auto &[code, expected] : f.byLanguage)
            EXPECT_EQ(text(in(code), f.key), QString::fromUtf8(expected)) << f.key << " " << code;
}

// Comparing a comparison with a bool checks both directions. For Persian, لغو and انصراف differ,
// so the left side is false and so is code != "fa". If another language split its cancel buttons,
// that would be false against true.
TEST(ShellTexts, PairsThatShareOrSplitTheirWordingAcrossLanguages)
{
    for (const auto &[code, c] : catalogues()) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(c->commonSave(), c->commonDialogSave());
        EXPECT_EQ(c->loginNoInternet(), c->errorNoInternet());
        // Only Persian tells the two cancel buttons apart.
        EXPECT_EQ(c->commonCancel() == c->commonDialogCancel(), code != QLatin1String("fa"));
        // Only Italian and Swedish use one wording for retry and please-try-again.
        const bool sharesRetry = code == QLatin1String("it") || code == QLatin1String("sv");
        // English is left out, so its two texts may match or differ.
        if (code != QLatin1String("en")) {
            EXPECT_EQ(c->commonRetry() == c->commonPleaseTryAgain(), sharesRetry);
        }
        // No exception here: French must use one text for both keys, and the other languages,
        // English included, must use two.
        EXPECT_EQ(c->errorOccurred() == c->commonSomethingWentWrong(), code == QLatin1String("fr"));
    }
}

TEST(ShellTexts, NamesScriptsAndPunctuationFollowEachLanguage)
{
    for (const auto &[code, c] : catalogues()) {
        SCOPED_TRACE(code.toStdString());
        const bool fa = code == QLatin1String("fa"), ar = code == QLatin1String("ar");
        // The names these two conditions leave out, Persian for the app and Arabic and Persian for
        // the cloud, are pinned in kFixed instead.
        if (!fa) {
            EXPECT_EQ(c->appName(), QStringLiteral("Tavora"));
        }
        if (!fa && !ar) {
            EXPECT_EQ(c->navMyCloud(), QStringLiteral("Tavo Cloud"));
        }

        EXPECT_TRUE(c->syncInProgress().endsWith(u'…'));
        // The ellipsis has to be the single character U+2026; three typed dots look alike but make
        // a different string.
        EXPECT_FALSE(c->syncInProgress().contains(QStringLiteral("...")));

        // Lower case where the language has letter case, German alone capitalised.
        const QChar first = c->navOffline().front();
        // Arabic, Persian, Japanese, Korean and Chinese letters are neither upper nor lower case,
        // so they skip the check. German has Offline, whose O gives true against true.
        if (first.isUpper() || first.isLower()) {
            EXPECT_EQ(first.isUpper(), code == QLatin1String("de"));
        }

        // This text keeps the Latin name even in Persian, where appName does not.
        EXPECT_TRUE(c->loginAppleReconnect().contains(QStringLiteral("Tavora")));
        EXPECT_TRUE(c->loginAppleNotAvailable().contains(fa ? QStringLiteral("آیفون") : QStringLiteral("iPhone")));
        const QChar last = c->loginAppleNotAvailable().back();
        // Checked both ways again: Chinese must end without a full stop, the other languages with
        // one of the two.
        EXPECT_EQ(last == u'.' || last == u'。', code != QLatin1String("zh"));

        // Arabic keeps the provider names in Latin letters, Persian writes them in its script.
        const QString apple = fa ? QStringLiteral("اپل") : QStringLiteral("Apple");
        const QString google = fa ? QStringLiteral("گوگل") : QStringLiteral("Google");
        EXPECT_TRUE(c->loginContinueApple().contains(apple));
        EXPECT_TRUE(c->loginSignInWithApple().contains(apple));
        EXPECT_TRUE(c->loginContinueGoogle().contains(google));
    }

    // Russian OK is written in Cyrillic, not Latin, letters.
    for (QChar ch : in("ru").commonOk())
        EXPECT_TRUE(ch.script() == QChar::Script_Cyrillic) << int(ch.unicode());
}

TEST(ShellTexts, TheAppleSettingIsQuotedTheLanguagesWay)
{
    // English has no entry and isn't checked. The French marks include the no-break space inside
    // the guillemets, so an ordinary space there fails.
    const std::map<const char *, std::pair<const char *, const char *>> quotes = {
        {"de", {"„", "“"}}, {"fr", {"«\u00A0", "\u00A0»"}}, {"es", {"«", "»"}}, {"it", {"«", "»"}},
        {"el", {"«", "»"}}, {"no", {"«", "»"}}, {"ru", {"«", "»"}}, {"ar", {"«", "»"}}, {"fa", {"«", "»"}},
        {"sv", {"”", "”"}}, {"ja", {"「", "」"}}, {"ko", {"‘", "’"}}, {"nl", {"‘", "’"}}, {"tr", {"“", "”"}},
        {"zh", {"“", "”"}},
    };
    for (const auto &[code, pair] : quotes) {
        const QString t = in(code).loginAppleReconnect();
        const qsizetype open = t.indexOf(QString::fromUtf8(pair.first));
        // ASSERT leaves the test at the first text without its opening mark; with open at -1 the
        // next search would start at 0 and prove nothing about a pair.
        ASSERT_GE(open, 0) << code;
        // Starting at open + 1 matters for Swedish, whose two marks are the same character: from
        // open, the search would find the first one again. A missing closing mark gives -1, which
        // is not greater than open.
        EXPECT_GT(t.indexOf(QString::fromUtf8(pair.second), open + 1), open) << code;
    }
}

TEST(ReengagementTexts, EveryGroupNameHasTextInEveryLanguageWithoutGaps)
{
    // The number of texts in each group, 40 in total. Adding a text means raising its group's size
    // here, or the pass beyond the end fails.
    const std::pair<const char *, int> groups[] = {{"2d", 9}, {"4d", 12}, {"7d", 6}, {"14d", 5}, {"30d", 8}};
    for (const auto &[code, c] : catalogues()) {
        // New for each language but shared by the five groups, so a text may not recur in another
        // group, while two languages may coincide.
        QSet<QString> seen;
        for (const auto &[group, size] : groups) {
            // Runs one past the size: for 2d it checks 1 to 9 and then that reengagement2d_10 does
            // not exist, which catches a stale size.
            for (int i = 1; i <= size + 1; ++i) {
                const QString name = QStringLiteral("reengagement%1_%2").arg(QString::fromLatin1(group)).arg(i);
                const auto body = c->textByName(name);
                if (i > size) {
                    EXPECT_FALSE(body.has_value()) << name.toStdString();
                    continue;
                }
                // ASSERT, because the lines below dereference body.
                ASSERT_TRUE(body.has_value()) << code.toStdString() << " " << name.toStdString();
                EXPECT_FALSE(body->trimmed().isEmpty());
                EXPECT_FALSE(seen.contains(*body)) << code.toStdString() << " " << name.toStdString() << " repeats";
                seen.insert(*body);
            }
        }
    }
}

TEST(ReengagementTexts, TheCardCountTextHoldsOne47InTheLanguagesDigits)
{
    for (const auto &[code, c] : catalogues()) {
        SCOPED_TRACE(code.toStdString());
        // Arabic and Persian have separate digit characters. Their sevens look the same but are
        // different code points, so the two strings can't be swapped.
        const QString native = code == QLatin1String("ar")   ? QStringLiteral("٤٧")
                               : code == QLatin1String("fa") ? QStringLiteral("۴۷")
                                                             : QStringLiteral("47");
        const QString t = c->reengagement4d_2();
        EXPECT_EQ(t.count(native), 1);
        for (const QString &other : {QStringLiteral("47"), QStringLiteral("٤٧"), QStringLiteral("۴۷")})
            if (other != native) {
                // With the count of one above, this rules out the number appearing a second time
                // in other digits.
                EXPECT_FALSE(t.contains(other));
            }
    }
    QString en = in("en").reengagement4d_2();
    // Swapping 47 for 123 must give this whole sentence, which pins the English wording and shows
    // that the number stands in it as plain, replaceable text.
    EXPECT_EQ(en.replace(QStringLiteral("47"), QStringLiteral("123")),
              QStringLiteral("You know how many cards you could've learned by now? 123. But it's fine. Totally fine. "
                             "I'm good."));
}

// Spanish, Italian, French and Greek use the feminine for being ready but the masculine for being
// annoying in the dialog. The gender is therefore not uniform within a language, and making it so
// in the catalogue breaks this table.
TEST(ReengagementTexts, TheAppSpeaksOfItselfInTheGendersEachLanguageUses)
{
    const std::tuple<const char *, const char *, const char *> phrases[] = {
        {"ru", "reengagement2d_7", "Привыкла"},       {"es", "reengagement30d_4", "Estoy lista"},
        {"it", "reengagement30d_4", "Sono pronta"},   {"fr", "reengagement30d_4", "Je suis prête"},
        {"el", "reengagement30d_4", "Είμαι έτοιμη"},  {"ar", "reengagement30d_4", "مستعد"},
        {"es", "reengagementDialogMessage", "molesto"}, {"it", "reengagementDialogMessage", "fastidioso"},
        {"fr", "reengagementDialogMessage", "embêtant"}, {"el", "reengagementDialogMessage", "ενοχλητικός"},
        // Brand names as each language has them.
        {"fa", "reengagement4d_4", "اینستا"},   {"zh", "reengagement4d_6", "抖音"},
        {"fa", "reengagement4d_8", "تلگرام"},   {"ar", "reengagement4d_8", "نتفلكس"},
        {"ja", "reengagement4d_8", "ネトフリ"}, {"ko", "reengagement4d_4", "유튜브"},
        {"fa", "reengagement2d_3", "streak"},   {"fa", "reengagement14d_5", "storage"},
    };
    for (const auto &[code, key, phrase] : phrases)
        EXPECT_TRUE(text(in(code), key).contains(QString::fromUtf8(phrase))) << code << " " << key;
    // isLetter() is true for Chinese characters too, so the limit of 0x80 is what lets them pass
    // and leaves ASCII letters to fail. Digits and punctuation pass because they are not letters.
    for (const char *key : {"reengagement4d_4", "reengagement4d_8", "reengagement4d_9", "reengagement4d_10"})
        for (QChar ch : text(in("zh"), key))
            EXPECT_FALSE(ch.isLetter() && ch.unicode() < 0x80) << key << ": the Chinese text names no brand";
}

} // namespace
