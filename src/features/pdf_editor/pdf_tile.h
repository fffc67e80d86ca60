#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// The part of a zoomed page to draw at full resolution: a region of the whole page image at
// this scale, in device pixels, and where it lies in the page box (logical pixels).
struct PdfTileSpec {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    double fullWidth = 0;
    double fullHeight = 0;
    QRectF rect;
};

// Most pixels one tile may hold, so a zoom-5 page never asks for a poster-sized image.
inline constexpr double kPdfTileMaxPixels = 16'000'000;

// The tile to render for `visible` (box coordinates) at `scale` device pixels per box pixel, or
// none when the current tile still serves or nothing can be drawn. The tile takes a margin of
// 15 % of the visible part's shorter side while that fits under the cap.
std::optional<PdfTileSpec> computePdfTile(std::optional<QRectF> current, double currentScale, QSizeF size,
                                          QRectF visible, double scale);
