// Persian writes a zero-width non-joiner (U+200C) inside many words: the verb prefix mi-,
// the plural suffix -ha, compounds. Without it the word is misspelt, and it is easy to lose
// when a text passes through a tool that drops invisible characters.
#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"

#include <gtest/gtest.h>

namespace {

// Each of these joined spellings is wrong; the right one has U+200C at the marked seam.
const char *const kJoinedSpellings[] = {
    "میخواه",   // می‌خواهید
    "میشود",    // می‌شود
    "میشوند",   // می‌شوند
    "میتوان",   // می‌توانید
    "میکنید",   // می‌کنید
    "کارتها",   // کارت‌ها
    "فایلها",   // فایل‌ها
    "جعبهها",   // جعبه‌ها
    "دستهها",   // دسته‌ها
    "پوشهها",   // پوشه‌ها
    "یادداشتها", // یادداشت‌ها
    "صفحهها",   // صفحه‌ها
    "زبانها",   // زبان‌ها
    "همگامسازی", // همگام‌سازی
    "آمادهسازی", // آماده‌سازی
    "بهروز",    // به‌روزرسانی
    "زیستشناسی", // زیست‌شناسی
    "روانشناسی", // روان‌شناسی
    "جامعهشناسی", // جامعه‌شناسی
    "زبانشناسی", // زبان‌شناسی
    "فلشکارت",  // فلش‌کارت
    "پلیلیست",  // پلی‌لیست
    "ذخیرهشده", // ذخیره‌شده
};

TEST(PersianSpelling, NoTextWritesAWordThatNeedsANonJoinerWithoutIt)
{
    const auto fa = lookupAppLocalizations(AppLocale(QStringLiteral("fa")));
    for (const CatalogueMessage &m : catalogueMessages()) {
        QVariantList args;
        for (CatalogueMessage::ArgType t : m.args)
            args << (t == CatalogueMessage::ArgType::Int ? QVariant(2) : QVariant(QStringLiteral("x")));
        const QString text = m.call(*fa, args);
        for (const char *joined : kJoinedSpellings)
            EXPECT_FALSE(text.contains(QString::fromUtf8(joined))) << m.key << ": " << text.toStdString();
    }
}

} // namespace
