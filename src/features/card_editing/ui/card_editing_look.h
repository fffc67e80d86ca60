#pragma once

#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// What the card list and the card editor share of their looks: papercraft against every other
// theme, read when a screen is built, and the card text's font.
namespace CardEditingLook {

// The look in force, as every room reads it.
using ThemeLooks::direction;
using ThemeLooks::font;
using ThemeLooks::papercraft;
using ThemeLooks::rtl;
// Card text: the card family (papercraft: its paper family) with the Arabic-script fallback.
QFont cardFont(qreal pixelSize);
// The card surface of the theme in force.
QColor cardBackground();

inline const QColor paperCream{0xFFFFF8E1};
inline const QColor paperBrown{0xFF8B4513};
inline const QColor paperPeru{0xFFCD853F};
inline const QColor navy{0xFF0F2346};
inline const QColor navyDeep{0xFF0A1628};
inline const QColor navyBorder{0xFF1E3A5F};
inline const QColor cyan{0xFF42EAD8};
inline const QColor blue{0xFF3B82F6};

} // namespace CardEditingLook

// The card screens' spinner: a 2.5 stroke, 2 inside its square.
class CardSpinner : public ArcSpinner
{
    Q_OBJECT
public:
    CardSpinner(QColor color, int diameter, QWidget *parent = nullptr)
        : ArcSpinner(color, diameter, 2.5, 2, parent)
    {
    }
};
