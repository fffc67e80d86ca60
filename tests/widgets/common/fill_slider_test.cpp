#include "widgets/common/fill_slider.h"

#include "support/test_env.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The groove read from left to right in steps of 10 pixels: F where the fill shows, t where the
// bare track does, H at the handle.
QString groove(FillSlider &slider)
{
    const QImage image = slider.grab().toImage();
    QString out;
    for (int x = 5; x < slider.width(); x += 10) {
        const QColor c = image.pixelColor(x, slider.height() / 2);
        out += c.red() > 200 && c.green() < 80 ? u'F' : c.blue() > 200 && c.red() < 80 ? u't' : c.green() > 200 ? u'H' : u'.';
    }
    return out;
}

} // namespace

// The fill runs from the reading start to the handle, on the right in right to left.
TEST(FillSliderTest, FillsFromTheReadingStartToTheHandle)
{
    const struct {
        Qt::LayoutDirection direction;
        int value;
        const char *expected;
    } cases[] = {
        {Qt::LeftToRight, 0, "Httttttttttttttttttt"},
        {Qt::LeftToRight, 100, "FFFFFFFFFFFFFFFFFFFH"},
        {Qt::RightToLeft, 0, "tttttttttttttttttttH"},
        {Qt::RightToLeft, 100, "HFFFFFFFFFFFFFFFFFFF"},
    };
    for (const auto &c : cases) {
        FillSlider slider;
        slider.setRange(0, 100);
        slider.setValue(c.value);
        slider.setFillSheet(QStringLiteral("QSlider::groove:horizontal { height: 6px; background: #0000ff; }"
                                           "QSlider::sub-page:horizontal { height: 6px; background: #ff0000; }"
                                           "QSlider::handle:horizontal { width: 10px; margin: -4px 0; background: #00ff00; }"));
        slider.setLayoutDirection(c.direction);
        slider.resize(200, 30);
        slider.show();
        TestEnv::pump();
        EXPECT_EQ(groove(slider), QString::fromLatin1(c.expected)) << (c.direction == Qt::RightToLeft ? "rtl " : "ltr ") << c.value;
    }
}
