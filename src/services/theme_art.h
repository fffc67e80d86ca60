#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Where a theme's picture of a subject comes from: the pack's own file when the pack has it,
// then the default theme's built-in picture. Names from outside (a deck's `box_image`) that are
// not one plain file name give nothing, so no path outside the pack or the assets is read.
namespace ThemeArt {

// ":/assets/images/theme/default/<name>", with a clip's ".mp4" standing for its ".box.png";
// "" for a name that is not one plain file name.
QString defaultAsset(const QString &fileName);

// The files to try in order for `fileName` of `themeName`, whose pack lies in `packDir`.
QStringList candidates(const QString &themeName, const QString &fileName, const QString &packDir);

// The first of `sources` that reads, decoded at the drawn size (covering it, else fitting
// inside) so a big picture never lands whole; a null image and "" when none reads.
struct Decoded {
    QString source;
    QImage image;
};
Decoded decodeFirst(const QStringList &sources, QSize size, bool cover);

} // namespace ThemeArt
