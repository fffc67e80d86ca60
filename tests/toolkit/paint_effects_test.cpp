#include "toolkit/paint_effects.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sharp stripes and blocks: the worst case for a blur that is worked out in pieces.
class Busy : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int x = 0; x < width(); x += 7)
            p.fillRect(x, 0, 3, height(), QColor::fromHsv((x * 5) % 360, 255, 255));
        p.fillRect(40, 30, 90, 50, Qt::black);
        p.fillRect(200, 10, 30, 120, Qt::white);
    }
};

int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                              std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
        }
    return worst;
}

} // namespace

TEST(PaintEffects, APartOfTheFrostedGlassLooksLikeTheSamePlaceOfTheWhole)
{
    QWidget window;
    window.resize(390, 160);
    auto *source = new Busy;
    source->setParent(&window);
    source->setGeometry(window.rect());
    auto *self = new QWidget(&window);
    self->setGeometry(0, 40, 390, 100);

    const QRectF bar(10, 10, 370, 70);
    const QImage whole = PaintEffects::backdrop(self, source, bar, 20, 1.0);
    for (const QRectF &part : {QRectF(165, 0, 60, 60), QRectF(10, 10, 50, 70), QRectF(300, 40, 80, 40)}) {
        const QRectF inBar = part.intersected(bar);
        const QImage piece = PaintEffects::backdrop(self, source, inBar, 20, 1.0);
        const QImage same = whole.copy(inBar.translated(-bar.topLeft()).toRect());
        ASSERT_EQ(piece.size(), same.size());
        EXPECT_LE(largestDifference(piece, same), 6) << "part at " << part.x() << "," << part.y();
    }
}
