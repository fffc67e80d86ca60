/*
 * Applies a look to the whole application, then reads the fonts and colours that new widgets end
 * up with. The look is process-wide, so each test that looks at widgets applies its own before
 * making them. The last test asks the applier for a palette directly and needs no widget.
 */
#include "config/app_fonts.h"
#include "toolkit/theme_applier.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Reads the pixel at half the width and two rows below the top edge, above the button's text, so
// the answer is the fill and not a letter. The width is the image's own, which keeps the point in
// the middle at any screen scale.
QColor centreColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, 2);
}

} // namespace

TEST(ThemeApplierTest, WidgetsInheritTheLooksColoursAndFonts)
{
    ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("papercraft"), QStringLiteral("en")));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *title = new QLabel(QStringLiteral("Decks"));
    // Set before the label is polished, because style rules that select on a property are matched
    // at that time.
    title->setProperty("tavoraRole", "appBarTitle");
    auto *body = new QLabel(QStringLiteral("Body"));
    auto *button = new QPushButton(QStringLiteral("Continue"));
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addWidget(button);
    window.resize(300, 200);
    // The window is never shown, so the polishing that showing would bring has to be asked for.
    window.ensurePolished();
    title->ensurePolished();
    button->ensurePolished();

    // These values are read as alpha, red, green, blue, so the leading FF means opaque.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor::fromRgba(0xFFFFF8E1));
    EXPECT_EQ(body->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF3E2723));
    EXPECT_EQ(body->font().family(), QStringLiteral("Flower"));
    EXPECT_EQ(body->font().pixelSize(), 14);

    EXPECT_EQ(title->font().family(), QStringLiteral("Flower"));
    EXPECT_EQ(title->font().pixelSize(), 24);
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);

    EXPECT_EQ(button->font().weight(), QFont::DemiBold);
    EXPECT_EQ(centreColour(button), QColor::fromRgba(0xFF8D6E63));
}

TEST(ThemeApplierTest, RightToLeftLanguageChangesTheBodyFaceButNotTheTitles)
{
    ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("fantasy"), QStringLiteral("ar")));
    QLabel body(QStringLiteral("مرحبا"));
    QLabel title(QStringLiteral("عنوان"));
    title.setProperty("tavoraRole", "appBarTitle");
    body.ensurePolished();
    title.ensurePolished();
    // The Arabic look swaps the body font, while the title keeps the look's own.
    EXPECT_EQ(body.font().family(), QStringLiteral("Vazirmatn"));
    EXPECT_EQ(title.font().family(), QStringLiteral("Cinzel"));
}

TEST(ThemeApplierTest, SystemChoiceLeavesThePlatformFont)
{
    // The choice is static, so it is set before apply builds the look from it.
    AppFonts::choice = AppFontChoice::system;
    // Asked of the font database and not of QApplication::font(), which an earlier apply may have
    // changed.
    const QString platformFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("anime"), QStringLiteral("en")));
    QLabel title(QStringLiteral("Title"));
    title.setProperty("tavoraRole", "appBarTitle");
    title.ensurePolished();
    EXPECT_EQ(QApplication::font().family(), platformFamily);
    EXPECT_EQ(title.font().family(), platformFamily);
    // The system choice replaces the family alone: the title is still bold.
    EXPECT_EQ(title.font().weight(), QFont::Bold);
}

TEST(ThemeApplierTest, SelectionTextStaysReadableOnTheDefaultLooksPaleAccent)
{
    // The default look pairs a pale primary with white; selected text switches to the dark surface.
    const QPalette p = ThemeApplier::palette(AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("en")));
    EXPECT_EQ(p.color(QPalette::Highlight), QColor::fromRgba(0xFFD8CAFF));
    EXPECT_EQ(p.color(QPalette::HighlightedText), QColor::fromRgba(0xFF200F50));
}
