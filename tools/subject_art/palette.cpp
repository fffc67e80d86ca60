/*
 * Reduces a picture to an indexed image of at most 256 colours. quantised gathers the pixels,
 * medianCut keeps halving groups of them and averages each group into a palette entry, and
 * nearestIndex then picks the entry for a colour by squared distance. Alpha counts as a fourth
 * channel throughout, so translucent edges compete for palette places too.
 */
#include "palette.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

int channel(QRgb c, int k)
{
    return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : k == 2 ? qBlue(c) : qAlpha(c);
}

struct Box {
    std::vector<QRgb> px;
};

// Splits the pixels into up to 256 boxes, each time the one with the widest spread of a channel
// weighted by how many pixels it holds, and answers each box's mean colour.
QList<QRgb> medianCut(std::vector<QRgb> all)
{
    std::vector<Box> boxes{{std::move(all)}};
    while (boxes.size() < 256) {
        size_t best = 0;
        int bestChannel = 0;
        double bestScore = -1;
        for (size_t b = 0; b < boxes.size(); ++b) {
            // One pixel cannot be halved; skipping such boxes keeps both sides of a split filled.
            if (boxes[b].px.size() < 2)
                continue;
            for (int k = 0; k < 4; ++k) {
                int lo = 255, hi = 0;
                for (QRgb c : boxes[b].px) {
                    lo = qMin(lo, channel(c, k));
                    hi = qMax(hi, channel(c, k));
                }
                // The square root damps the count: a spread of 30 over 100 pixels scores 300 and
                // beats a spread of 100 over 4 pixels, which scores 200.
                const double score = double(hi - lo) * std::sqrt(double(boxes[b].px.size()));
                if (score > bestScore) {
                    bestScore = score;
                    best = b;
                    bestChannel = k;
                }
            }
        }
        // No box has any spread left, so a picture with few colours ends with a shorter palette.
        if (bestScore <= 0)
            break;
        std::vector<QRgb> &px = boxes[best].px;
        std::sort(px.begin(), px.end(), [&](QRgb a, QRgb b) { return channel(a, bestChannel) < channel(b, bestChannel); });
        // The cut goes by count, not value: 5 pixels become 2 and 3. push_back comes last because
        // it may move the boxes and leave px dangling.
        Box upper{std::vector<QRgb>(px.begin() + px.size() / 2, px.end())};
        px.resize(px.size() / 2);
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box &b : boxes) {
        double sum[4] = {0, 0, 0, 0};
        for (QRgb c : b.px)
            for (int k = 0; k < 4; ++k)
                sum[k] += channel(c, k);
        const double n = double(b.px.size());
        palette << qRgba(qRound(sum[0] / n), qRound(sum[1] / n), qRound(sum[2] / n), qRound(sum[3] / n));
    }
    return palette;
}

int nearestIndex(QRgb c, const QList<QRgb> &palette)
{
    int bestIndex = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        long d = 0;
        for (int k = 0; k < 4; ++k) {
            const long delta = channel(c, k) - channel(palette[i], k);
            d += delta * delta;
        }
        // On a tie the lower index wins.
        if (d < bestDistance) {
            bestDistance = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

} // namespace

QImage quantised(const QImage &src)
{
    // Gives one QRgb per pixel, which the casts below rely on.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> all;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        all.insert(all.end(), line, line + img.width());
    }
    const QList<QRgb> palette = medianCut(std::move(all));
    QImage out(img.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Remembers the answer per colour, so the palette is searched once for each distinct one. The
    // index fits a uchar as the palette stops at 256.
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            auto hit = nearest.constFind(c);
            if (hit == nearest.constEnd())
                hit = nearest.insert(c, uchar(nearestIndex(c, palette)));
            dst[x] = *hit;
        }
    }
    return out;
}
