#include "platform/preferences.h"
#include "providers/theme.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("selected_theme");

class ThemeProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnv::resetAppFolders();
        QPixmapCache::clear();
    }
    void TearDown() override { TestEnv::resetAppFolders(); }

    static void cacheArt()
    {
        QPixmap art(4, 4);
        art.fill(Qt::red);
        QPixmapCache::insert(QStringLiteral("deck-art"), art);
    }
    static bool artCached()
    {
        QPixmap found;
        return QPixmapCache::find(QStringLiteral("deck-art"), &found);
    }
};

} // namespace

TEST_F(ThemeProviderTest, InitialThemeIsTheStoredNameEvenWhenUnknown)
{
    EXPECT_EQ(runTask(ThemeProvider::getInitialTheme()), QStringLiteral("default"));
    Preferences::instance().setString(kKey, QStringLiteral("neon"));
    EXPECT_EQ(runTask(ThemeProvider::getInitialTheme()), QStringLiteral("neon"));
}

TEST_F(ThemeProviderTest, ChoosingTheCurrentThemeChangesNothing)
{
    ThemeProvider provider(QStringLiteral("default"));
    int notified = 0;
    QObject::connect(&provider, &ThemeProvider::changed, [&] { ++notified; });
    cacheArt();

    runTask(provider.setTheme(QStringLiteral("default")));

    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(Preferences::instance().containsKey(kKey));
    EXPECT_TRUE(artCached());
}

TEST_F(ThemeProviderTest, NewThemeIsStoredAndOldArtDroppedBeforeListenersHear)
{
    ThemeProvider provider(QStringLiteral("default"));
    cacheArt();
    int notified = 0;
    std::optional<QString> storedWhenTold;
    bool artWhenTold = true;
    QObject::connect(&provider, &ThemeProvider::changed, [&] {
        ++notified;
        storedWhenTold = Preferences::instance().getString(kKey);
        artWhenTold = artCached();
    });

    runTask(provider.setTheme(QStringLiteral("anime")));

    EXPECT_EQ(provider.currentTheme(), QStringLiteral("anime"));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storedWhenTold, QStringLiteral("anime"));
    EXPECT_FALSE(artWhenTold);
}

TEST_F(ThemeProviderTest, FailedWriteKeepsTheNameButTellsNobody)
{
    // A preferences file below a regular file can never be written.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences::instance().reopen(dir.filePath(QStringLiteral("blocker/preferences.ini")));

    ThemeProvider provider(QStringLiteral("default"));
    cacheArt();
    int notified = 0;
    QObject::connect(&provider, &ThemeProvider::changed, [&] { ++notified; });

    runTask(provider.setTheme(QStringLiteral("fantasy")));

    EXPECT_EQ(provider.currentTheme(), QStringLiteral("fantasy"));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(artCached());
}
