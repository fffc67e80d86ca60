/*
 * Runs messages that take a count through one table and compares the whole text, so the plural
 * form, the figure and the words around it are checked together. Each message is wrapped in a
 * callable of the same shape, catalogue and count in, text out, which lets messages with different
 * parameters share the table. A row names the wrapper, the language, the count and the expected
 * text; the loop builds that language's catalogue, calls the wrapper and compares. Rows share no
 * state, so their order does not matter.
 */
#include "catalogue_texts.h"

#include <functional>

// Texts with a count choose their form by the language's plural rules, never "1 cards".
TEST(CountTexts, EveryCountChoosesTheLanguagesForm)
{
    using Text = std::function<QString(const AppLocalizations &, int)>;
    const Text aiCards = [](const AppLocalizations &l, int n) { return l.aiCards(n); };
    const Text libraryCards = [](const AppLocalizations &l, int n) { return l.libraryCards(n); };
    const Text decksAvailable = [](const AppLocalizations &l, int n) { return l.libraryDecksAvailable(n); };
    // The folder name is fixed, so only the count varies between the rows of this message.
    const Text moved = [](const AppLocalizations &l, int n) { return l.filesFilesMoved(n, QStringLiteral("Bio")); };
    const Text deleteSelected = [](const AppLocalizations &l, int n) { return l.filesDeleteSelectedConfirm(n); };
    const Text preparing = [](const AppLocalizations &l, int n) { return l.syncPreparingBoxes(n); };
    const Text updated = [](const AppLocalizations &l, int n) { return l.syncUpdatedBoxes(n); };
    const Text everyHours = [](const AppLocalizations &l, int n) { return l.testEveryHours(n); };
    const Text selected = [](const AppLocalizations &l, int n) { return l.noteFilesSelected(n); };
    const Text filesLeft = [](const AppLocalizations &l, int n) { return l.noteErrFilesLeft(n); };
    const Text characters = [](const AppLocalizations &l, int n) { return l.aiTextCharacters(n); };
    // The shown figure is written short, the form still follows the whole count.
    const Text downloads = [](const AppLocalizations &l, int n) {
        // The message takes the count and the figure to show as separate values. For 5000 the
        // figure is "5K", while the Russian form comes from 5000 and gives "загрузок". The
        // division drops the remainder, so 1999 would show as "1K".
        return l.libraryDownloadCount(n, n >= 1000 ? QStringLiteral("%1K").arg(n / 1000) : QString::number(n));
    };
    // Russian 21 takes the form of 1, 2 and 3 take the second form, and 5, 11 and 12 the third.
    // Arabic names one and two in words without a figure, uses the plural from 3 to 10 and a
    // singular noun from 11 to 99, hence "3 ساعات" but "12 ساعة". English drops the figure in
    // "Every hour", so a bare swap of singular and plural would not be enough there.
    const struct {
        // Serves the failure message alone, since a callable has no name to print.
        const char *name;
        // Refers to the wrapper declared above instead of copying it, so the wrappers must outlive
        // the table.
        const Text &text;
        const char *lang;
        int count;
        const char *expected;
    } cases[] = {
        {"aiCards", aiCards, "en", 1, "1 card"},
        {"aiCards", aiCards, "en", 5, "5 cards"},
        {"aiCards", aiCards, "de", 50, "50 Karten"},
        {"aiCards", aiCards, "ar", 1, "بطاقة واحدة"},
        {"aiCards", aiCards, "ar", 2, "بطاقتان"},
        {"aiCards", aiCards, "ar", 5, "5 بطاقات"},
        {"aiCards", aiCards, "ar", 50, "50 بطاقة"},
        {"aiCards", aiCards, "ru", 21, "21 карточка"},
        {"aiCards", aiCards, "ru", 5, "5 карточек"},
        {"libraryCards", libraryCards, "en", 1, "1 card"},
        {"libraryCards", libraryCards, "en", 90, "90 cards"},
        {"libraryCards", libraryCards, "ru", 3, "3 карточки"},
        {"libraryCards", libraryCards, "fr", 1, "1 carte"},
        {"decksAvailable", decksAvailable, "en", 1, "1 deck available"},
        {"decksAvailable", decksAvailable, "en", 12, "12 decks available"},
        {"decksAvailable", decksAvailable, "ar", 2, "مجموعتان متاحتان"},
        {"decksAvailable", decksAvailable, "ar", 12, "12 مجموعة متاحة"},
        {"decksAvailable", decksAvailable, "ru", 12, "12 наборов доступно"},
        {"moved", moved, "en", 2, "2 items moved to Bio"},
        {"moved", moved, "ar", 2, "تم نقل عنصرين إلى Bio"},
        {"moved", moved, "ar", 3, "تم نقل 3 عناصر إلى Bio"},
        {"moved", moved, "ru", 2, "2 объекта перемещено в Bio"},
        {"deleteSelected", deleteSelected, "en", 1, "Delete 1 file? This can’t be undone."},
        {"deleteSelected", deleteSelected, "en", 2, "Delete 2 files? This can’t be undone."},
        {"deleteSelected", deleteSelected, "ar", 11, "هل تريد حذف 11 ملفًا؟ لا يمكن التراجع."},
        {"preparing", preparing, "en", 1, "Preparing to sync 1 box..."},
        {"preparing", preparing, "en", 3, "Preparing to sync 3 boxes..."},
        {"updated", updated, "en", 1, "Updated 1 deck"},
        {"updated", updated, "en", 4, "Updated 4 decks"},
        {"updated", updated, "ar", 1, "تم تحديث مجموعة واحدة"},
        {"updated", updated, "ar", 4, "تم تحديث 4 مجموعات"},
        {"updated", updated, "ru", 5, "Обновлено 5 коробок"},
        {"everyHours", everyHours, "en", 1, "Every hour"},
        {"everyHours", everyHours, "en", 12, "Every 12 hours"},
        {"everyHours", everyHours, "ar", 12, "كل 12 ساعة"},
        {"everyHours", everyHours, "ar", 3, "كل 3 ساعات"},
        {"selected", selected, "en", 1, "1 file selected"},
        {"selected", selected, "en", 3, "3 files selected"},
        {"selected", selected, "ru", 2, "2 файла выбрано"},
        {"filesLeft", filesLeft, "en", 1, "That's more files than your limit allows right now. You can add 1 more file."},
        {"characters", characters, "en", 1, "1 character"},
        {"characters", characters, "en", 8, "8 characters"},
        {"characters", characters, "ru", 3, "3 символа"},
        {"characters", characters, "ru", 11, "11 символов"},
        {"downloads", downloads, "en", 1, "1 download"},
        {"downloads", downloads, "en", 2000, "2K downloads"},
        {"downloads", downloads, "ru", 5000, "5K загрузок"},
        {"downloads", downloads, "fr", 1, "1 téléchargement"},
        {"filesLeft", filesLeft, "ar", 2, "عدد الملفات أكثر مما يسمح به حدّك حاليًا. يمكنك الآن إضافة ملفين فقط."},
    };
    // The catalogue is a temporary that lives until the comparison is done. That suffices because
    // the wrapper returns a string of its own.
    for (const auto &c : cases)
        EXPECT_EQ(c.text(*catalogueFor(c.lang), c.count), QString::fromUtf8(c.expected))
            << c.name << " " << c.lang << " " << c.count;
}
