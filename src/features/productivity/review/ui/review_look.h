#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

// The review's and the reports' colours in the look in force: paper (the papercraft theme) or
// dark (every other).
struct ReviewLook {
    bool paper = false;
    QColor page;     // the page's flat colour (the gradient's top on dark)
    QColor pageEnd;  // the gradient's bottom
    QColor card;
    QColor border;
    QColor text;
    QColor dim;
    QColor faint;
    QColor brand;
    QColor sheet;

    static ReviewLook current();
    // A plain-text label.
    QLabel *label(const QString &text, int pixelSize, int weight = QFont::Normal, QColor color = QColor()) const;
    QLabel *icon(const QString &name, int size, const QColor &color) const;
    // A rounded card with a 16 px inset; its layout is a QVBoxLayout.
    QWidget *panel(QWidget *parent = nullptr) const;
    QPushButton *outlinedButton(const QString &text, const QString &icon = QString()) const;
    QString css(const QColor &c) const;

    // Keeps `layout`'s content at most `maxWidth` wide and centred in `viewport` by widening its
    // side margins, so that wrapped texts are measured at the width they get.
    static void keepCentred(QWidget *viewport, QLayout *layout, int maxWidth, int side, int top, int bottom);
};

inline const QColor kReviewGreen{0xFF34D399};
inline const QColor kReviewAmber{0xFFFBBF24};
inline const QColor kReviewBlue{0xFF60A5FA};
inline const QColor kReviewPink{0xFFF472B6};
inline const QColor kReviewIndigo{0xFF6366F1};
inline const QColor kReviewTeal{0xFF14B8A6};
inline const QColor kReviewSparkle{0xFF818CF8};
inline const QColor kReviewGold{0xFFD9B204};
inline const QColor kReviewCheck{0xFF22C55E};
