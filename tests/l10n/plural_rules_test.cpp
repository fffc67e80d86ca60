/*
 * Checks plural handling in two steps: the category a language gives a whole number, and the form
 * picked when a text supplies only some of them. The first test runs hand-written rules against
 * pluralCategory over a range of sample counts. The second feeds choosePluralForm a locale, a
 * count and a bit mask of supplied forms, and compares the form it returns. The two tables don't
 * depend on each other, and both tests print forms through the same naming helper.
 */
#include "l10n/plural_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using F = PluralForm;

// The array is indexed by the enum's numeric value, so its order has to match that of PluralForm.
const char *name(PluralForm f)
{
    static const char *const names[] = {"zero", "one", "two", "few", "many", "other"};
    return names[static_cast<int>(f)];
}

bool between(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// The categories of whole numbers the texts are written against, language by language. ICU
// supplies the rules at run time; this table catches an ICU upgrade that moves a number.
struct CategoryRule {
    std::vector<const char *> languages;
    std::function<PluralForm(long long)> category;
};

const CategoryRule kRules[] = {
    {{"ar"},
     [](long long n) {
         if (n == 0) return F::zero;
         if (n == 1) return F::one;
         if (n == 2) return F::two;
         // Only the last two digits count from here on: 103 is few and 111 many, while 100 and 102
         // match neither range and become other.
         if (between(n % 100, 3, 10)) return F::few;
         if (between(n % 100, 11, 99)) return F::many;
         return F::other;
     }},
    {{"ru"},
     [](long long n) {
         // The last digit decides unless the last two are 11 to 14: 21 is one and 22 few, but 11
         // and 12 go on to many, as do 0 and 5.
         if (n % 10 == 1 && n % 100 != 11) return F::one;
         if (between(n % 10, 2, 4) && !between(n % 100, 12, 14)) return F::few;
         return F::many;
     }},
    {{"fr"},
     [](long long n) {
         if (n == 0 || n == 1) return F::one;
         if (n != 0 && n % 1000000 == 0) return F::many;
         return F::other;
     }},
    {{"es", "it"},
     [](long long n) {
         if (n == 1) return F::one;
         // Zero is a multiple of a million too, so without the first test it would be sorted as
         // many instead of other.
         if (n != 0 && n % 1000000 == 0) return F::many;
         return F::other;
     }},
    {{"fa"}, [](long long n) { return n == 0 || n == 1 ? F::one : F::other; }},
    {{"de", "en", "nl", "sv", "el", "no", "tr"}, [](long long n) { return n == 1 ? F::one : F::other; }},
    {{"ja", "ko", "zh"}, [](long long) { return F::other; }},
};

std::vector<long long> sampleCounts()
{
    std::vector<long long> counts;
    for (long long n = 0; n <= 1200; ++n)
        counts.push_back(n);
    // The whole millions reach the many rule of French, Spanish and Italian; 1000001 and 2500000
    // are as large but must not.
    for (long long n : {1000000LL, 1000001LL, 1000002LL, 1000011LL, 1000021LL, 2000000LL, 2500000LL, 10000000LL,
                        21000000LL, 100000000LL, 1000000000LL, 2000000000LL})
        counts.push_back(n);
    return counts;
}

TEST(PluralRules, EveryLanguageSortsWholeNumbersIntoTheExpectedCategories)
{
    int languages = 0;
    for (const CategoryRule &rule : kRules) {
        for (const char *code : rule.languages) {
            ++languages;
            const QString locale = QString::fromLatin1(code);
            for (long long n : sampleCounts()) {
                const PluralForm expected = rule.category(n);
                const PluralForm actual = pluralCategory(locale, n);
                if (actual != expected) {
                    ADD_FAILURE() << code << " " << n << ": ICU says " << name(actual) << ", texts expect "
                                  << name(expected);
                    // One mismatch per language is enough to report. The break leaves only the
                    // loop over the counts, so the remaining languages are still tested.
                    break;
                }
            }
        }
    }
    // Fails when a language is dropped from the table, which the loops alone would pass over in
    // silence. Adding one means raising this number.
    EXPECT_EQ(languages, 16);
}

struct ChoiceCase {
    const char *locale;
    unsigned supplied;
    long long n;
    PluralForm expected;
};

// Bits for the mask of supplied forms, not to be confused with the F values of the same names,
// which stand for one chosen form.
constexpr unsigned zero = PluralForms::zero, one = PluralForms::one, two = PluralForms::two,
                   few = PluralForms::few, many = PluralForms::many, other = PluralForms::other;

const ChoiceCase kChoiceCases[] = {
    // Exact 0, 1 and 2 forms come first, also where the rules never give that category.
    {"en", zero | one | other, 0, F::zero},
    {"en", zero | one | other, 1, F::one},
    {"en", zero | one | other, 7, F::other},
    {"ja", one | other, 1, F::one},
    {"ja", zero | other, 0, F::zero},
    {"ja", other, 1, F::other},
    {"fa", zero | other, 0, F::zero},
    {"fa", zero | other, 1, F::other},
    {"tr", zero | other, 0, F::zero},
    {"ru", zero | one | few | many | other, 0, F::zero},
    {"ar", zero | one | two | few | many | other, 2, F::two},
    // Without an exact form, 0 takes its category's form, falling back to other.
    {"ru", one | few | many | other, 0, F::many},
    {"fr", one | other, 0, F::one},
    {"fa", one | other, 0, F::one},
    {"en", one | other, 0, F::other},
    {"ar", one | two | few | many | other, 0, F::other},
    // Categories, with other for a form the language does not supply.
    {"ru", one | few | many | other, 1, F::one},
    {"ru", one | few | many | other, 3, F::few},
    {"ru", one | few | many | other, 5, F::many},
    {"ru", one | few | many | other, 12, F::many},
    {"ru", one | few | many | other, 21, F::one},
    {"ru", one | few | many | other, 22, F::few},
    {"ru", one | few | many | other, 111, F::many},
    {"ar", zero | one | two | few | many | other, 3, F::few},
    {"ar", zero | one | two | few | many | other, 11, F::many},
    {"ar", zero | one | two | few | many | other, 99, F::many},
    {"ar", zero | one | two | few | many | other, 100, F::other},
    {"ar", zero | one | two | few | many | other, 103, F::few},
    {"ar", one | other, 2, F::other}, // no dual form supplied: not the dual
    {"ar", few | other, 2, F::few},   // the two category falls back to few
    {"fr", one | many | other, 1000000, F::many},
    {"fr", one | other, 1000000, F::other},
    {"es", one | other, 1, F::one},
    {"de", one | other, 1500, F::other},
    {"en", one | other, -3, F::other},
};

TEST(PluralRules, ChoosingAFormPrefersExactMatchesThenTheCategoryThenOther)
{
    for (const ChoiceCase &c : kChoiceCases) {
        // The row holds the mask before the count, but the call takes the count first. Both are
        // integers, so swapped arguments would still compile.
        EXPECT_EQ(choosePluralForm(QString::fromLatin1(c.locale), c.n, c.supplied), c.expected)
            << c.locale << " " << c.n << " chose " << name(choosePluralForm(QString::fromLatin1(c.locale), c.n, c.supplied));
    }
}

} // namespace
