#pragma once

#include <QImage>

// 256 colours by median cut, each pixel mapped to its nearest: a third of the bytes of full
// colour, and the tiles' gradients have few enough shades that no band shows.
QImage quantised(const QImage &src);
