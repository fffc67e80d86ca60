// A themed picture shows the pack's file when the pack holds one that decodes, and otherwise
// the built-in art or the broken-image box, never a file outside the pack.
#include "widgets/common/theme_asset_image.h"

#include "platform/directories.h"
#include "services/theme_download.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void writePicture(const QString &path, QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(ThemeAssetImage, ShowsThePackPictureElseTheFallbackAndReadsNothingOutside)
{
    QPixmapCache::clear();
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    writePicture(pack + "/music.box.png", 0xffcc0000);
    writePicture(Directories::documents() + "/themes/x.box.png", 0xff00cc00);
    {
        QFile broken(pack + "/law.box.png");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG\r\n\x1a\n cut");
    }
    struct Case {
        const char *fileName;
        QString state;
        QString source;
    };
    const Case cases[] = {
        {"music.box.png", "picture", pack + "/music.box.png"},
        {"law.box.png", "broken", ""},
        {"../x.box.png", "broken", ""},
        {"a/b", "broken", ""},
        {"", "broken", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        ThemeAssetImage image("anime", c.fileName);
        image.resize(40, 40);
        ASSERT_TRUE(QTest::qWaitFor([&] { return image.shownState() != "loading"; }, 5000));
        EXPECT_EQ(image.shownState(), c.state);
        if (c.state == "picture")
            EXPECT_EQ(image.shownSource(), c.source);
        else
            EXPECT_TRUE(image.shownSource().isEmpty());
    }
    TestEnv::resetAppFolders();
}
