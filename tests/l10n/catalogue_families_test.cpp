// Each family of the catalogue holds every key its screens read, in all sixteen languages.
#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

TEST(CatalogueFamilies, EachFamilyHoldsAllOfItsKeys)
{
    const QMap<QString, int> expected = {
        {QStringLiteral("subjects"), 44},
        {QStringLiteral("pdf_editor"), 27},
        {QStringLiteral("deck_list"), 73},
        {QStringLiteral("deck_screen"), 52},
        {QStringLiteral("study"), 48},
        {QStringLiteral("card_editing"), 69},
        {QStringLiteral("focus"), 109},
        {QStringLiteral("ai"), 89},
        {QStringLiteral("library"), 24},
        {QStringLiteral("cloud_files"), 65},
        {QStringLiteral("notebooks"), 62},
        {QStringLiteral("settings"), 42},
        {QStringLiteral("text_actions"), 41},
        {QStringLiteral("todo"), 99},
        {QStringLiteral("planner"), 64},
        {QStringLiteral("weekly_review"), 66},
        {QStringLiteral("progress"), 80},
    };
    QMap<QString, int> found;
    for (const CatalogueMessage &m : catalogueMessages())
        ++found[QString::fromLatin1(m.family)];
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(found.value(it.key()), it.value()) << it.key().toStdString();
}

} // namespace
