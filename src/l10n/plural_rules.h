#pragma once

#include <QString>

// The plural categories of whole numbers, which are also the names of a plural message's forms.
enum class PluralForm { zero, one, two, few, many, other };

// Bit flags naming the forms one language supplies for one plural message.
struct PluralForms {
    static constexpr unsigned zero = 1u << 0;
    static constexpr unsigned one = 1u << 1;
    static constexpr unsigned two = 1u << 2;
    static constexpr unsigned few = 1u << 3;
    static constexpr unsigned many = 1u << 4;
    static constexpr unsigned other = 1u << 5;
    static constexpr unsigned of(PluralForm f) { return 1u << static_cast<unsigned>(f); }
};

// The category of n under the language's standard plural rules (ICU's PluralRules).
PluralForm pluralCategory(const QString &locale, long long n);

// The form a plural message shows for n: an exact zero, one or two form first, then the form
// of n's category (two falling back to few), then other. `supplied` always holds other.
PluralForm choosePluralForm(const QString &locale, long long n, unsigned supplied);
