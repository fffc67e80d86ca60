/*
 * Drives a language switch through a scope and checks that the catalogue texts, the texts Qt asks
 * for itself and the layout direction follow together. Each test builds a window with its own
 * scope, but the Qt texts and the direction belong to the whole application. That shared state is
 * why the fixture resets both after each test.
 */
#include "l10n/app_language.h"

#include "l10n/localization_scope.h"
#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class AppLanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Without this, a test that ends right to left would hand its direction and translations
        // on to the next one.
        QtTranslations::install(QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

TEST_F(AppLanguageTest, SwitchesCatalogueQtTextsAndDirectionTogether)
{
    QObject window;
    QObject screen(&window);
    auto *root = new LocalizationScope(&window);
    QSignalSpy changed(root, &LocalizationScope::localizationsChanged);

    AppLanguage::apply(*root, QStringLiteral("fa"), true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(AppLocalizations::of(&screen).commonDialogCancel(), QStringLiteral("انصراف"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("انصراف"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    AppLanguage::apply(*root, QStringLiteral("de"), false);
    EXPECT_EQ(AppLocalizations::of(&screen).commonCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(AppLanguageTest, AnUnsupportedLanguageChangesNothing)
{
    QObject window;
    auto *root = new LocalizationScope(&window, AppLocale(QStringLiteral("ar")));
    // Sets right-to-left first, so a failed switch that still applied its false would show up
    // below.
    AppLanguage::apply(*root, QStringLiteral("ar"), true);
    EXPECT_THROW(AppLanguage::apply(*root, QStringLiteral("pt"), false), UnsupportedLocaleError);
    EXPECT_EQ(root->localizations().canonicalLocale, QStringLiteral("ar"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}

} // namespace
