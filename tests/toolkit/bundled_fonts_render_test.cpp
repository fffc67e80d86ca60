#include "config/app_fonts.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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

} // namespace

// A family that silently fell back to another face would draw the same pixels as that face.
TEST(BundledFontsRenderTest, EachFamilyDrawsItsOwnShapes)
{
    AppFonts::registerBundledFonts();
    const QString latin = QStringLiteral("Tavora flashcards 2026");
    const QString arabic = QStringLiteral("مرحبا بالعالم ۱۲۳");

    QList<QPair<QString, QImage>> latinShots;
    for (const QString &family : {QStringLiteral("LexendDeca"), QStringLiteral("Flower"), QStringLiteral("Cinzel"),
                                 QStringLiteral("Exo2"), QStringLiteral("Vazirmatn")})
        latinShots.append({family, render(family, latin)});
    const QImage vazirArabic = render(QStringLiteral("Vazirmatn"), arabic);
    const QImage notoArabic = render(QStringLiteral("NotoSansArabic"), arabic);

    for (int i = 0; i < latinShots.size(); ++i) {
        for (int j = i + 1; j < latinShots.size(); ++j)
            EXPECT_NE(latinShots[i].second, latinShots[j].second) << latinShots[i].first.toStdString() << " vs "
                                                                  << latinShots[j].first.toStdString();
    }
    EXPECT_NE(vazirArabic, notoArabic);

    // TAVORA_TEST_SHOTS=<dir> keeps a sheet of the samples for a look by eye.
    const QString shots = qEnvironmentVariable("TAVORA_TEST_SHOTS");
    if (!shots.isEmpty()) {
        QWidget sheet;
        auto *layout = new QVBoxLayout(&sheet);
        for (const auto &shot : latinShots) {
            auto *row = new QLabel(shot.first + QStringLiteral(": ") + latin);
            QFont font(shot.first);
            font.setPixelSize(26);
            row->setFont(font);
            layout->addWidget(row);
        }
        for (const QString &family : {QStringLiteral("Vazirmatn"), QStringLiteral("NotoSansArabic")}) {
            auto *row = new QLabel(arabic + QStringLiteral(" — ") + family);
            QFont font(family);
            font.setPixelSize(26);
            row->setFont(font);
            layout->addWidget(row);
        }
        sheet.setStyleSheet(QStringLiteral("background: white; color: black;"));
        sheet.resize(640, 420);
        sheet.grab().save(QDir(shots).filePath(QStringLiteral("bundled_fonts.png")));
    }
}
