#include "support/test_env.h"
#include "toolkit/icons.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QImage painted(const QString &name, const QColor &color)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Icons::paint(p, QRectF(6, 6, 36, 36), name, color);
    return image;
}

} // namespace

// A Material icon, one of our own pictures and a name with no drawing: read ahead (waited for,
// or taken while still being read) or read while painting, each paints the same.
TEST(Icons, AnIconReadAheadPaintsWhatOneReadWhilePaintingDoes)
{
    const QString names[] = {QStringLiteral("round/home"), QStringLiteral(":/assets/images/theme/papercraft/bird-origami-paper.svg"),
                             QStringLiteral("round/no_such_icon")};
    for (const bool waited : {true, false}) {
        for (const QString &name : names) {
            TestEnv::resetAll();
            const QImage readWhilePainting = painted(name, QColor(255, 255, 255, 200));
            TestEnv::resetAll();
            Icons::prepare({name});
            if (waited)
                QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(painted(name, QColor(255, 255, 255, 200)), readWhilePainting) << qPrintable(name) << (waited ? " read" : " being read");
        }
    }
    EXPECT_NE(painted(QStringLiteral("round/home"), Qt::white), painted(QStringLiteral("round/no_such_icon"), Qt::white));
}
