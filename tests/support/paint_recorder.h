#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QStringList>
#include <QTextItem>
#include <QTransform>

#include <climits>

// A paint device that draws nothing and notes what a painting puts where: the pictures, and
// the texts in the order they are drawn with the box they span together.
class PaintRecorder : public QPaintDevice
{
public:
    QList<QRectF> pictures() const { return m_engine.pictures; }
    QString texts() const { return m_engine.texts.join(QString()); }
    // From the left of the leftmost text to the right of the rightmost.
    QRectF textSpan() const { return m_engine.text; }
    // The box of each text drawn, in order.
    QList<QRectF> textBoxes() const { return m_engine.boxes; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { pictures << transform.mapRect(r); }
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            texts << item.text();
            const QRectF box = transform.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            text = text.isNull() ? box : text.united(box);
            boxes << box;
        }
        Type type() const override { return QPaintEngine::User; }
        QTransform transform;
        QList<QRectF> pictures;
        QStringList texts;
        QRectF text;
        QList<QRectF> boxes;
    };
    mutable Engine m_engine;
};
