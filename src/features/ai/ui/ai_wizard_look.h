#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QRectF>

// The wizard's colours and fonts: white ink on the host's dark page, or the papercraft brown.
// Only the look changes with the theme, never what a control does.
struct AiWizardLook
{
    bool papercraft = false;
    bool rtl = false;
    QColor ink;        // texts, icons, frames
    QColor accent;     // the violet, or the paper's tan
    QColor gradientFrom;
    QColor gradientTo;

    static AiWizardLook current();

    QColor tint(double opacity) const;
    QFont font(qreal pixelSize, int weight = QFont::Normal) const;
    QLinearGradient mainGradient(const QRectF &r) const;
    Qt::LayoutDirection direction() const { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }

    // A content type's accent and its chosen gradient, papercraft brown under that theme.
    QColor typeAccent(const QString &type) const;
    QLinearGradient typeGradient(const QString &type, const QRectF &r) const;
    static QString typeIcon(const QString &type);
};
