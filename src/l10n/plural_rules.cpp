/*
 * Picks the plural form for a number in two stages. ICU's rules, cached per locale behind a mutex,
 * give the number's category; choosePluralForm then weighs exact matches and the supplied forms
 * against it.
 */
#include "l10n/plural_rules.h"

#include "utils/reset_registry.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace {
// Rules are built once per language; ICU's objects are safe to share for select().
const icu::PluralRules *rulesFor(const QString &locale)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<icu::PluralRules>> cache;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Plural rules"), [] {
            std::lock_guard held(mutex);
            cache.clear();
        });
    // Held through lookup and building, so two threads cannot build the same locale twice. The
    // returned pointer survives later insertions, since map nodes do not move, and is valid until
    // the reset clears the cache.
    std::lock_guard lock(mutex);
    auto it = cache.find(locale);
    if (it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(locale.toLatin1().constData()), status));
    // The failure is cached as a null entry, so it is not tried again and pluralCategory answers
    // other for that locale.
    if (U_FAILURE(status))
        rules.reset();
    return cache.emplace(locale, std::move(rules)).first->second.get();
}
} // namespace

PluralForm pluralCategory(const QString &locale, long long n)
{
    const icu::PluralRules *rules = rulesFor(locale);
    if (!rules)
        return PluralForm::other;
    // Whole numbers only: ICU takes doubles exactly up to 2^53, far beyond any count here.
    const icu::UnicodeString keyword = rules->select(static_cast<double>(n));
    if (keyword == u"zero")
        return PluralForm::zero;
    if (keyword == u"one")
        return PluralForm::one;
    if (keyword == u"two")
        return PluralForm::two;
    if (keyword == u"few")
        return PluralForm::few;
    if (keyword == u"many")
        return PluralForm::many;
    return PluralForm::other;
}

PluralForm choosePluralForm(const QString &locale, long long n, unsigned supplied)
{
    auto has = [supplied](PluralForm f) { return (supplied & PluralForms::of(f)) != 0; };
    // Exact numbers go before the category: English puts 0 in other, yet a supplied zero form wins
    // for n = 0.
    if (n == 0 && has(PluralForm::zero))
        return PluralForm::zero;
    if (n == 1 && has(PluralForm::one))
        return PluralForm::one;
    if (n == 2 && has(PluralForm::two))
        return PluralForm::two;
    const PluralForm category = pluralCategory(locale, n);
    if (has(category))
        return category;
    // Arabic puts 2 in the category two. With only few and other supplied (8 | 32 = 40), the
    // checks above fail and few is chosen.
    if (category == PluralForm::two && has(PluralForm::few))
        return PluralForm::few;
    return PluralForm::other;
}
