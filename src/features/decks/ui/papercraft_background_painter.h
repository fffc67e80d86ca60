#pragma once

#include <QPixmap>
#include <QWidget>

// The papercraft deck screen's background: a sheet of folded paper with fibres, specks,
// stains, folds and a few origami figures. The sheet is painted once per size and kept, so
// the repaints its children cause show the same sheet, loose hair strokes included.
class PapercraftBackgroundPainter : public QWidget
{
    Q_OBJECT
public:
    explicit PapercraftBackgroundPainter(QWidget *parent = nullptr);

    // Paints the whole sheet for an area of `size`. The texture comes from a generator seeded
    // the same way every time; only the hair strokes differ from one call to the next.
    static void paintArt(QPainter &painter, const QSizeF &size);
    // The parts of the sheet that come out the same on every paint, and the loose hairs.
    static void paintSeededSheet(QPainter &painter, const QSizeF &size);
    static void paintLooseHairs(QPainter &painter, const QSizeF &size);

    // How many times the sheet was painted anew (once per size).
    int renders() const { return m_renders; }
    // The sheet as last painted.
    const QPixmap &sheet() const { return m_sheet; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_sheet;
    int m_renders = 0;
};
