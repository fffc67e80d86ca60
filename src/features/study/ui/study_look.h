#pragma once

#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// What the review screens share of their looks: papercraft against every other theme, read
// when a screen is built, and their fonts.
namespace StudyLook {

// The look in force, as every room reads it.
using ThemeLooks::direction;
using ThemeLooks::font;
using ThemeLooks::papercraft;
using ThemeLooks::rtl;

inline const QColor navy{0xFF00123E};
inline const QColor navyLow{0xFF011A53};
inline const QColor teal{0xFF61E4DC};
inline const QColor beige{0xFFF5F5DC};
inline const QColor beigeLow{0xFFE8E3D3};
inline const QColor brown{0xFF5D4037};
inline const QColor brownDark{0xFF4E342E};
inline const QColor brownMid{0xFF6D4C41};
inline const QColor brownLight{0xFFA1887F};
inline const QColor violet{0xFF9F7DFF};

} // namespace StudyLook

// The session screens' paper background in papercraft; none of its own otherwise.
class StudyPaperBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The session screens' spinner, its arc half its stroke and a pixel inside its square.
class StudySpinner : public ArcSpinner
{
    Q_OBJECT
public:
    StudySpinner(QColor color, int diameter, qreal stroke, QWidget *parent = nullptr)
        : ArcSpinner(color, diameter, stroke, stroke / 2 + 1, parent)
    {
    }
};
