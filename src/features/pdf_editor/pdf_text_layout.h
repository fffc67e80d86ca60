#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class PdfRenderer;
struct PdfPageText;

// One line of a page's text: [start, end) in the text, its box in page fractions.
struct PdfTextLine {
    int start = 0;
    int end = 0;
    QRectF rect;
    // Runs backwards along its axis: right to left, or upwards on a vertical line.
    bool rtl = false;
    // Reads downwards or upwards (a page turned a quarter): hit tests go along y.
    bool vertical = false;
};

// A caret for a selection handle, in local coordinates: the point sits on the character's
// bottom edge.
struct PdfTextCaret {
    QPointF point;
    double lineHeight = 0;
};

// The lines and character boxes of one page's text, in fractions of the page as shown (origin
// top-left, rotation applied). Built once per page; never has zero lines. The hit tests take
// "local" points: fractions times the size the page has on screen.
class PdfTextLayout
{
public:
    using Ptr = std::shared_ptr<const PdfTextLayout>;

    // None for a page without text; a failure is logged and gives none too. `page` from 0.
    static QCoro::Task<Ptr> load(std::shared_ptr<PdfRenderer> renderer, int page);
    // None when the page size is not positive or no line is measurable; throws
    // std::runtime_error when a character has no box.
    static Ptr fromPageText(const PdfPageText &pageText, QSizeF pageSize);

    const QString &text() const { return m_text; }
    const QList<QRectF> &charRects() const { return m_rects; }
    const QList<PdfTextLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    int length() const { return int(m_text.size()); }

    static bool isWordChar(QChar c);
    bool isMeasurable(int i) const;
    int lineIndexOf(int index) const;
    std::pair<int, int> wordAt(int index) const;
    std::pair<int, int> lineRangeAt(int index) const;

    int lineAt(QPointF local, QSizeF size) const;
    int charAt(QPointF local, QSizeF size) const;
    // The caret nearest `local` along the line's axis.
    int caretInLine(int line, QPointF local, QSizeF size) const;
    int caretAt(QPointF local, QSizeF size) const;
    std::optional<PdfTextCaret> caret(int index, bool preferFollowing, QSizeF size) const;
    QList<QRectF> selectionRects(int from, int to, QSizeF size) const;
    // Whether a local point lies within `margin` pixels of a line's box.
    bool nearText(QPointF local, QSizeF size, double margin) const;

    QRectF toLocal(const QRectF &fraction, QSizeF size) const;

private:
    QString m_text;
    QList<QRectF> m_rects;
    QList<PdfTextLine> m_lines;
};
