#include "features/decks/subjects_data.h"
#include "l10n/app_localizations.h"
#include "support/screenshots.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QString kFolder = QStringLiteral(":/assets/images/theme/default");

QImage pictureOf(const QString &key, QString *error = nullptr)
{
    QImageReader reader(QStringLiteral("%1/%2.box.png").arg(kFolder, key));
    const QImage image = reader.read();
    if (error)
        *error = reader.errorString();
    return image;
}

} // namespace

// The default look's art is the app's own: every subject a deck can have shows a picture of
// its own, and the folder holds no picture under a name no deck uses.
TEST(DefaultSubjectPictures, EverySubjectHasADistinctPictureThatDecodes)
{
    QHash<QByteArray, QString> keyOfPixels;
    for (const QString &key : SubjectsData::subjectKeys()) {
        QString error;
        const QImage image = pictureOf(key, &error).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << key.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(image.size(), QSize(256, 256)) << key.toStdString();
        // A tile with an emblem on it, not an empty or flat canvas.
        EXPECT_EQ(qAlpha(image.pixel(128, 128)), 255) << key.toStdString();
        EXPECT_NE(image.pixel(128, 128), image.pixel(20, 128)) << key.toStdString();

        const QByteArray pixels = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
        EXPECT_FALSE(keyOfPixels.contains(pixels))
            << key.toStdString() << " shows the picture of " << keyOfPixels.value(pixels).toStdString();
        keyOfPixels.insert(pixels, key);
    }

    QStringList expected;
    for (const QString &key : SubjectsData::subjectKeys())
        expected << key + QStringLiteral(".box.png");
    QStringList present = QDir(kFolder).entryList(QDir::Files);
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
}

// The 44 pictures in the order of the subjects, titled, for a person to look at.
TEST(DefaultSubjectPictures, ScreenshotOfEveryPicture)
{
    const QString dir = Screenshots::folder(QStringLiteral("subjects"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const auto texts = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    const QStringList &keys = SubjectsData::subjectKeys();
    const int columns = 8, cell = 150, caption = 22;
    QImage sheet(columns * cell, int((keys.size() + columns - 1) / columns) * (cell + caption), QImage::Format_ARGB32);
    sheet.fill(QColor(0xFF00123E));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::white);
    for (int i = 0; i < keys.size(); ++i) {
        const QRect box(i % columns * cell + 8, i / columns * (cell + caption) + 8, cell - 16, cell - 16);
        p.drawImage(box, pictureOf(keys[i]));
        p.drawText(QRect(box.left() - 4, box.bottom() + 2, box.width() + 8, caption), Qt::AlignCenter,
                   SubjectsData::getLocalizedTitle(*texts, keys[i]));
    }
    p.end();
    ASSERT_TRUE(sheet.save(dir + QStringLiteral("/default_subjects.png")));
}
