// Wrapped text painted from a kept layout: its height follows the width it is given, it forgets
// its lines when the text, font or direction change, and it paints each line where its
// alignment and reading direction put it.
#include "widgets/common/wrapped_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Long enough to break at 120 or 300 pixels, yet expected to fit on one line at 4000.
const QString kLong = QStringLiteral("Learners who space their reviews remember more of what they studied a month later");

// The leftmost and rightmost columns holding ink in the rows from `top` down, or -1, -1.
std::pair<int, int> inkColumns(const QImage &image, int top)
{
    // -1 means no ink yet: `left` is set once, while `right` moves on with each inked column.
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        // A picture shorter than one line gives a negative `top`, so it is clamped to the first
        // row.
        for (int y = std::max(0, top); y < image.height(); ++y) {
            // The text is painted red on black, so the red channel alone tells ink from ground;
            // faint antialiased edges do not count.
            if (qRed(image.pixel(x, y)) > 128) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

} // namespace

TEST(WrappedText, ItsHeightFollowsItsWidthAndItsTextAndFont)
{
    WrappedText text(kLong);
    const int line = QFontMetrics(text.font()).height();
    const int wide = text.heightForWidth(4000);
    EXPECT_GE(wide, line - 1);
    EXPECT_LT(wide, 2 * line) << "it fits on one line";
    const int narrow = text.heightForWidth(120);
    EXPECT_GE(narrow, 4 * line) << "a narrow width breaks it over many lines";
    EXPECT_EQ(text.heightForWidth(120), narrow) << "the same width, the same lines";
    // Asked right after 120, so lines kept for that width must not answer for this one.
    EXPECT_GT(text.heightForWidth(60), narrow);

    text.setText(QStringLiteral("Short"));
    // Lines kept from the long text would still give at least four line heights here.
    EXPECT_LT(text.heightForWidth(120), 2 * line) << "a new text is measured again";
    text.setText(QString());
    // An empty text takes no height, not that of one blank line.
    EXPECT_EQ(text.heightForWidth(120), 0);

    text.setText(kLong);
    const int before = text.heightForWidth(200);
    QFont big = text.font();
    big.setPixelSize(40);
    text.setFont(big);
    // A bigger font makes each line taller and also fits fewer words on it, so the height more
    // than doubles.
    EXPECT_GT(text.heightForWidth(200), 2 * before) << "a new font is measured again";
}

TEST(WrappedText, ALayoutGivesItTheHeightOfItsLines)
{
    QWidget column;
    auto *box = new QVBoxLayout(&column);
    box->setContentsMargins(0, 0, 0, 0);
    auto *text = new WrappedText(kLong, &column);
    box->addWidget(text);
    // The stretch takes the spare part of the 600 pixels, leaving the text only the height it asks
    // for.
    box->addStretch(1);
    for (const int width : {150, 300, 900}) {
        SCOPED_TRACE(width);
        column.resize(width, 600);
        column.show();
        // Lays the column out at once, so the checks below don't read the previous width's
        // geometry.
        box->activate();
        EXPECT_EQ(text->width(), width);
        EXPECT_EQ(text->height(), text->heightForWidth(width));
    }
}

TEST(WrappedText, EachLineStandsWhereItsAlignmentAndDirectionPutIt)
{
    struct Case {
        const char *name;
        QString text;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        // Both false means centred.
        bool nearLeft, nearRight;
    };
    const QString word = QStringLiteral("Sun");
    // Wrapped lines, then a line of its own after the break.
    const QString lines = kLong + QStringLiteral("\nSun");
    const Case cases[] = {
        {"leading, left to right", word, Qt::AlignLeading, Qt::LeftToRight, true, false},
        {"leading, right to left", word, Qt::AlignLeading, Qt::RightToLeft, false, true},
        {"centred", word, Qt::AlignHCenter, Qt::LeftToRight, false, false},
        {"wrapped, right to left", lines, Qt::AlignLeading, Qt::RightToLeft, false, true},
        {"wrapped, centred", lines, Qt::AlignHCenter, Qt::RightToLeft, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WrappedText text(c.text);
        text.setColor(Qt::red);
        text.setAlignment(c.alignment);
        text.setLayoutDirection(c.direction);
        // Without this the widget's own background could cover the black, and a light one would
        // count as ink.
        text.setAttribute(Qt::WA_TranslucentBackground);
        // The picture ends where the text does, so its bottom rows hold the last line.
        text.resize(300, text.heightForWidth(300));
        if (c.text == lines) {
            EXPECT_GE(text.height(), 3 * text.fontMetrics().height()) << "it wraps and breaks";
        }
        QImage image(text.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        text.render(&image);
        // The last line: a wrapped text's earlier lines fill the width.
        const auto [left, right] = inkColumns(image, image.height() - QFontMetrics(text.font()).height() + 2);
        // Stops here when nothing was painted, as a `left` of -1 would pass for near the left
        // edge.
        ASSERT_GE(left, 0) << "it paints its text";

        EXPECT_EQ(left < 20, c.nearLeft) << left;
        EXPECT_EQ(right > 280, c.nearRight) << right;
        if (!c.nearLeft && !c.nearRight) {
            // Ink from column 138 to 162, say, has its middle at 150, half of the 300 width.
            EXPECT_NEAR((left + right) / 2.0, 150, 25) << "centred";
        }
    }
}
