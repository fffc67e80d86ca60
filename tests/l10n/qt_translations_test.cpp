#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

QString standard(const char *text)
{
    return QCoreApplication::translate("QPlatformTheme", text);
}

TEST(QtTranslationsTest, StandardButtonsFollowTheAppLanguageAndSwitchBack)
{
    struct Case {
        const char *language;
        const char *cancel;
        const char *save;
    };
    const Case cases[] = {
        {"de", "Abbrechen", "Speichern"},
        {"zh", "取消", "保存"},
        {"ja", "キャンセル", "保存"},
        // Qt has Norwegian only as Nynorsk ("Lagra"); the buttons read in Bokmål.
        {"no", "Avbryt", "Lagre"},
        // Debian ships no Qt translation for Greek and Swedish; the buttons are still theirs.
        {"el", "Ακύρωση", "Αποθήκευση"},
        {"sv", "Avbryt", "Spara"},
        {"fa", "انصراف", "ذخیره"},
        {"fr", "Annuler", "Enregistrer"},
        {"en", "Cancel", "Save"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_TRUE(QtTranslations::install(QString::fromLatin1(c.language)));
        // Each language replaces the one before instead of stacking on it.
        EXPECT_EQ(standard("Cancel"), QString::fromUtf8(c.cancel));
        EXPECT_EQ(standard("Save"), QString::fromUtf8(c.save));
    }
}

// Counts the notices Qt sends when the translators change.
class LanguageChanges : public QObject
{
public:
    LanguageChanges() { qApp->installEventFilter(this); }
    ~LanguageChanges() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

TEST(QtTranslationsTest, TheLanguageInForceAgainLeavesQtsTextsAndWidgetsAlone)
{
    ASSERT_TRUE(QtTranslations::install(QStringLiteral("de")));
    LanguageChanges changes;
    EXPECT_TRUE(QtTranslations::install(QStringLiteral("de")));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(standard("Cancel"), QStringLiteral("Abbrechen"));

    EXPECT_TRUE(QtTranslations::install(QStringLiteral("fr")));
    EXPECT_GT(changes.count, 0);
    EXPECT_EQ(standard("Cancel"), QStringLiteral("Annuler"));
}

} // namespace
