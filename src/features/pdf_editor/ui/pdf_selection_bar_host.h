#pragma once

#include <QObject>
#include <QPointer>

class PdfPageTextState;
class QWidget;
class TextSelectionBar;

// The selection bar over a page area: topmost, outside any zoom, placed just above the
// selection (below it near the top). It finds each page's layer by its "page-text-<page>"
// name under the area and sends the bar's actions to the text actions.
class PdfSelectionBarHost : public QObject
{
    Q_OBJECT
public:
    PdfSelectionBarHost(QWidget *area, PdfPageTextState *state);

    TextSelectionBar *bar() const { return m_bar; }
    // Places the bar again (after a resize, a zoom or a pan of the area).
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_area;
    QPointer<PdfPageTextState> m_state;
    TextSelectionBar *m_bar;
};
