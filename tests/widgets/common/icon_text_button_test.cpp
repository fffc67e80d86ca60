// A push button with an icon and a text keeps the two together in its middle, the icon first on
// the reading side, under the app's own button rule and each room's sheet; left to right it is
// drawn just as Qt draws a plain push button.
#include "widgets/common/icon_text_button.h"

#include "config/app_themes.h"
#include "toolkit/icons.h"
#include "toolkit/theme_applier.h"

#include "support/paint_recorder.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>


namespace {

struct Painted {
    QRectF icon;
    QRectF text;
};

Painted paintOf(QPushButton &button)
{
    PaintRecorder recorder;
    // A window's painter runs in the application's direction; one begun here would not.
    QPainter painter(&recorder);
    painter.setLayoutDirection(QGuiApplication::layoutDirection());
    button.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    painter.end();
    const QList<QRectF> pictures = recorder.pictures();
    EXPECT_EQ(pictures.size(), 1) << "one picture: the icon";
    return {pictures.value(0), recorder.textSpan()};
}

// Each room's own sheet over the theme's button rule.
struct Look {
    const char *name;
    const char *sheet;
    int fixedHeight;
    int iconSide;
};
const Look kLooks[] = {
    {"retry", "QPushButton{background:#9F7DFF;color:white;border:none;border-radius:20px;padding:0 20px;}", 0, 18},
    {"chip", "QPushButton { color: #7B61FF; background: #207B61FF; border: none; border-radius: 14px; padding: 0 10px; }", 28, 16},
    {"theme rule only", "", 0, 20},
    {"new deck", "QPushButton { border: none; border-radius: 16px; color: white; font-size: 16px; background: #10FFFFFF; }", 56, 22},
};

struct Text {
    const char *name;
    QString text;
};
const Text kTexts[] = {{"latin", QStringLiteral("Try again")}, {"persian", QStringLiteral("دوباره امتحان کنید")}};

// The application's direction, as Qt's translations set it, and the button's own.
struct Directions {
    const char *name;
    Qt::LayoutDirection app, button;
};
const Directions kDirections[] = {
    {"left to right", Qt::LeftToRight, Qt::LeftToRight},
    {"right to left", Qt::RightToLeft, Qt::RightToLeft},
    {"a left-to-right button in a right-to-left app", Qt::RightToLeft, Qt::LeftToRight},
    {"a right-to-left button in a left-to-right app", Qt::LeftToRight, Qt::RightToLeft},
};

class IconTextButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("fa"))); }
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    template<typename Button>
    void dress(Button &button, const Look &look, Qt::LayoutDirection direction, int width)
    {
        button.setLayoutDirection(direction);
        button.setIcon(QIcon(Icons::pixmap(QStringLiteral("round/refresh"), QSizeF(look.iconSide, look.iconSide), Qt::white)));
        button.setIconSize(QSize(look.iconSide, look.iconSide));
        button.setStyleSheet(QString::fromLatin1(look.sheet));
        button.ensurePolished();
        if (look.fixedHeight)
            button.setFixedHeight(look.fixedHeight);
        button.resize(width, button.sizeHint().height());
    }
};

// From the icon to the text, in the button's reading order.
qreal gapOf(const Painted &at, Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? at.icon.left() - at.text.right() : at.text.left() - at.icon.right();
}

} // namespace

TEST_F(IconTextButtonTest, IconAndTextStayOneGroupInTheMiddleWithTheIconOnTheReadingSide)
{
    for (const Directions &d : kDirections) {
        QGuiApplication::setLayoutDirection(d.app);
        for (const Look &look : kLooks) {
            for (const Text &t : kTexts) {
                SCOPED_TRACE(std::string(d.name) + ", " + look.name + ", " + t.name);
                IconTextButton button(t.text);
                dress(button, look, d.button, 320);
                const Painted at = paintOf(button);
                ASSERT_FALSE(at.text.isEmpty());
                EXPECT_EQ(at.icon.size(), QSizeF(look.iconSide, look.iconSide));
                EXPECT_NEAR(gapOf(at, d.button), IconTextButton::kQtSpacing, 2.5) << "the text just after the icon";
                EXPECT_NEAR(at.icon.united(at.text).center().x(), button.width() / 2.0, 2.5) << "the pair in the middle";
                EXPECT_NEAR(at.icon.center().y(), button.height() / 2.0, 1.5);
            }
        }
    }
}

TEST_F(IconTextButtonTest, LeftToRightItIsSizedAndDrawnAsAPlainPushButton)
{
    for (const Look &look : kLooks) {
        SCOPED_TRACE(look.name);
        QPushButton plain(QStringLiteral("Try again"));
        IconTextButton ours(QStringLiteral("Try again"));
        dress(plain, look, Qt::LeftToRight, 0);
        dress(ours, look, Qt::LeftToRight, 0);
        EXPECT_EQ(ours.sizeHint(), plain.sizeHint());
        EXPECT_EQ(ours.minimumSizeHint(), plain.minimumSizeHint());
        EXPECT_EQ(ours.height(), plain.height());
        plain.resize(300, plain.height());
        ours.resize(300, ours.height());
        const Painted a = paintOf(plain);
        const Painted b = paintOf(ours);
        EXPECT_EQ(b.icon, a.icon);
        EXPECT_EQ(b.text, a.text);
    }
}

// A wider gap, as the deck room's button has, is kept in every direction and counted in the size.
TEST_F(IconTextButtonTest, AWiderGapIsKeptInEveryDirectionAndInTheSize)
{
    const Look &look = kLooks[3];
    QPushButton plain(QStringLiteral("Add your box"));
    dress(plain, look, Qt::LeftToRight, 0);
    for (const Directions &d : kDirections) {
        SCOPED_TRACE(d.name);
        QGuiApplication::setLayoutDirection(d.app);
        IconTextButton button(QStringLiteral("Add your box"));
        button.setSpacing(8);
        dress(button, look, d.button, 320);
        EXPECT_EQ(button.sizeHint().width(), plain.sizeHint().width() + 4);
        const Painted at = paintOf(button);
        EXPECT_NEAR(gapOf(at, d.button), 8, 2.5);
        EXPECT_NEAR(at.icon.united(at.text).center().x(), 160, 2.5);
    }
}
