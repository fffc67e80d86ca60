#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class BarChart;
struct BarChartSpec;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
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
    // A change in percent, "+12%" or "−5%", in the app language's digits.
    static QString signedPercent(qint64 v);
    // Shows `spec` on `chart` as bars of focus time: each bar's time always written on it, no grid.
    static void showTimeBars(BarChart *chart, BarChartSpec spec);
    // Fills `page` with the page's colours: a top-to-bottom gradient (flat on paper).
    void paintPage(QWidget *page) const;

    // Paints `w` as a rounded card: `fill` inside a 1 px `line`.
    static void paintRounded(QWidget *w, const QColor &fill, const QColor &line, qreal radius);
    // A column layout on `w` without margins.
    static QVBoxLayout *column(QWidget *w, int spacing);
    // A row layout on `w` without margins.
    static QHBoxLayout *row(QWidget *w);
    // A transparent scroll area whose content is `column`, kept centred as keepCentred does.
    // `sheet`: see-through by a style sheet of the area's own, the held widget filling itself
    // with the sheet's clear background: a long list (the reports' 500 sessions) then scrolls
    // several times faster, but the sheet restyles all the column holds each time it is built,
    // which the review's first paint cannot afford. `seeThrough`: no sheet, nothing filled.
    enum class Transparency { seeThrough, sheet };
    static QScrollArea *scrollingColumn(QWidget *column, int maxWidth, int top, int bottom,
                                        Transparency transparency = Transparency::seeThrough);
    // Empties `layout`, hiding its widgets at once and deleting them once their events are done.
    static void clear(QLayout *layout);
    // Runs `rebuild` once on the next turn of the event loop however often it is asked before.
    static void rebuildLater(QObject *owner, bool &pending, const std::function<void()> &rebuild);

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
