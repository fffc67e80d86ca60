/*
 * Renders fixed Latin and Arabic samples in the bundled font families and compares the pictures,
 * so two families that resolve to one face show up as equal images. Both tests register the fonts
 * before drawing, because a QFont finds its face by family name. The second test saves one PNG
 * with the samples when a screenshot folder is configured and is skipped otherwise.
 */
#include "config/app_fonts.h"

#include "support/screenshots.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Draws `text` on a label that is never shown. Size, colours and pixel height are fixed, so for
// the same text a difference between two images comes from the font alone.
QImage render(const QString &family, const QString &text)
{
    QLabel label(text);
    QFont font(family);
    font.setPixelSize(28);
    label.setFont(font);
    label.setStyleSheet(QStringLiteral("background: white; color: black; padding: 4px;"));
    label.resize(520, 48);
    return label.grab().toImage();
}

const QString kLatin = QStringLiteral("Tavora flashcards 2026");
const QString kArabic = QStringLiteral("مرحبا بالعالم ۱۲۳");
const QStringList kLatinFamilies = {QStringLiteral("LexendDeca"), QStringLiteral("Flower"), QStringLiteral("Cinzel"),
                                    QStringLiteral("Exo2"), QStringLiteral("Vazirmatn")};
const QStringList kArabicFamilies = {QStringLiteral("Vazirmatn"), QStringLiteral("NotoSansArabic")};

} // namespace

// A family that silently fell back to another face would draw the same pixels as that face.
TEST(BundledFontsRenderTest, EachFamilyDrawsItsOwnShapes)
{
    AppFonts::registerBundledFonts();
    QList<QPair<QString, QImage>> latinShots;
    for (const QString &family : kLatinFamilies)
        latinShots.append({family, render(family, kLatin)});
    const QImage vazirArabic = render(kArabicFamilies[0], kArabic);
    const QImage notoArabic = render(kArabicFamilies[1], kArabic);

    // Compares each unordered pair once: five families give ten comparisons. EXPECT carries on
    // after a match, so one run names every clashing pair.
    for (int i = 0; i < latinShots.size(); ++i) {
        for (int j = i + 1; j < latinShots.size(); ++j)
            EXPECT_NE(latinShots[i].second, latinShots[j].second) << latinShots[i].first.toStdString() << " vs "
                                                                  << latinShots[j].first.toStdString();
    }
    EXPECT_NE(vazirArabic, notoArabic);
}

// A sheet of the samples for a look by eye; written only when a folder is given.
TEST(BundledFontsRenderTest, ScreenshotOfTheSamples)
{
    const QString dir = Screenshots::folder(QStringLiteral("bundled_fonts"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the picture";
    AppFonts::registerBundledFonts();
    QWidget sheet;
    auto *layout = new QVBoxLayout(&sheet);
    for (const QString &family : kLatinFamilies) {
        auto *row = new QLabel(family + QStringLiteral(": ") + kLatin);
        QFont font(family);
        font.setPixelSize(26);
        row->setFont(font);
        layout->addWidget(row);
    }
    for (const QString &family : kArabicFamilies) {
        auto *row = new QLabel(kArabic + QStringLiteral(" — ") + family);
        QFont font(family);
        font.setPixelSize(26);
        row->setFont(font);
        layout->addWidget(row);
    }
    sheet.setStyleSheet(QStringLiteral("background: white; color: black;"));
    sheet.resize(640, 420);
    // `grab` lays out and paints the sheet without showing it. `save` returns false when the
    // picture cannot be written, and that fails the test.
    ASSERT_TRUE(sheet.grab().save(QDir(dir).filePath(QStringLiteral("bundled_fonts.png"))));
}
