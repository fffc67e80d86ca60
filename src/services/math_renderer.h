#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

// One TeX formula drawn as vectors at one font size and colour.
struct MathFormula
{
    bool ok = false;
    QString error;    // why the TeX did not parse; the caller shows the source instead
    QSizeF size;      // logical pixels
    qreal ascent = 0; // pixels above the baseline; the rest of the height lies below it
    QColor color;
    std::shared_ptr<QSvgRenderer> svg;

    qreal depth() const { return size.height() - ascent; }
    // Draws the formula into `target` (any size: it scales). Unscaled paints reuse the last
    // picture made at that size, as a formula repaints far more often than it changes.
    void paint(QPainter *painter, const QRectF &target) const;

private:
    mutable QPixmap m_picture;
};

// TeX to vector drawings through MathJax (TeX input, SVG output) in the app's one JavaScript
// engine. The engine lives on its own thread; `render` waits for it, so callers lay out
// synchronously. Results are cached by (TeX, display style, size, colour). Call it from the UI
// thread.
class MathRenderer
{
public:
    static MathRenderer &instance();

    // Never fails: a formula that does not parse comes back with `ok` false.
    std::shared_ptr<const MathFormula> render(const QString &tex, bool display, qreal fontPx, const QColor &color);

    // Loads MathJax in the background so the first formula does not wait for it.
    void warmUp();

    // Formulas the engine has converted since start (cache hits excluded).
    qint64 engineConversions() const;
    void clearCache();

    ~MathRenderer();
    MathRenderer(const MathRenderer &) = delete;
    MathRenderer &operator=(const MathRenderer &) = delete;

private:
    MathRenderer();
    struct Private;
    std::unique_ptr<Private> d;
};
