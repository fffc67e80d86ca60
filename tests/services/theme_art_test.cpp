// A themed picture comes from the pack when the pack holds it and from the built-in default
// art otherwise; names that are not one plain file name never lead anywhere else.
#include "services/theme_art.h"

#include "services/theme_download.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
// test that called it.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(ThemeArt, APictureComesFromThePackElseFromTheDefaultArt)
{
    // The lookup also creates the pack folder, so touch can write into it straight away.
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    ASSERT_FALSE(pack.isEmpty());
    touch(pack + "/music.box.png");
    touch(pack + "/music.mp4");
    const QString assets = ":/assets/images/theme/default/";
    struct Case {
        const char *theme;
        const char *fileName;
        QStringList expected;
    };
    // Expected paths stand in order of preference. A clip falls back to a still: law.mp4 is not in
    // the pack, so law.box.png of the default art is the one candidate. "../anime/music.box.png"
    // would lead back to a file that exists, yet it gives an empty list because the name itself is
    // refused.
    const Case cases[] = {
        {"anime", "music.box.png", {pack + "/music.box.png", assets + "music.box.png"}},
        {"anime", "law.box.png", {assets + "law.box.png"}},
        {"anime", "law.mp4", {assets + "law.box.png"}},
        {"anime", "music.mp4", {pack + "/music.mp4", assets + "music.box.png"}},
        {"default", "music.box.png", {assets + "music.box.png"}},
        {"fantasy", "music.box.png", {assets + "music.box.png"}},
        {"anime", "../anime/music.box.png", {}},
        {"anime", "a/b", {}},
        {"anime", "", {}},
        {"anime", "..", {}},
        {"default", "../../x.png", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemeArt::candidates(c.theme, c.fileName, ThemeDownloadService::themeDirectoryPath(c.theme)),
                  c.expected)
            << c.theme << " " << c.fileName;
    // Removes the two files made above, which later tests would otherwise find in the anime pack.
    TestEnv::resetAppFolders();
}
