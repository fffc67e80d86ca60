#pragma once

#include "features/pdf_editor/pdf_text_selection.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

// The selectable text of one page, a transparent box the size of the page on screen. Mouse,
// touch and keys select as in any text of the app: drag, double click a word, triple click a
// line, Shift with the arrows, Home and End, Ctrl+A and Ctrl+C; touch shows two handles. When
// the gate says so, pointers off the text pass to what lies below (the viewer pans).
class PdfTextLayer : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kDefaultSelectionColor = QColor(0x3B, 0x82, 0xF6, 0x55);
    static constexpr double kHandleRadius = 9;
    // Pixels around a line box that still count as on the text while the gate is shut.
    static constexpr double kOffTextMargin = 4;

    explicit PdfTextLayer(QWidget *parent = nullptr);

    void setTextLayout(PdfTextLayout::Ptr layout);
    const PdfTextLayout::Ptr &textLayout() const { return m_selection.layout(); }
    void setSelectionColor(const QColor &color);
    // True when pointers off the text should move the page instead; read on every press.
    void setGate(std::function<bool()> gate);
    // Re-reads the gate (after a zoom or a change of the selection's page).
    void refreshGate();
    // Adds entries to the context menu after copy and select all.
    void setMenuExtender(std::function<void(QMenu &menu)> extender) { m_menuExtender = std::move(extender); }

    PdfTextSelection &selection() { return m_selection; }
    std::optional<QRectF> selectionBounds() const { return m_selection.selectionBounds(); }
    bool isChanging() const { return m_changing; }
    bool showsHandles() const { return m_touch && m_selection.geometry().status == PdfTextSelection::Status::uncollapsed; }
    void copySelection() const;
    void buildContextMenu(QMenu &menu);

signals:
    // The selected text; empty when nothing is selected.
    void selectionContentChanged(const QString &text);
    void statusChanged(bool changing);
    // Where the layer takes pointers; empty for all of it.
    void inputRegionChanged(const QRegion &region);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool passesThrough(QPointF local) const;
    void press(QMouseEvent *event);
    void setChanging(bool changing);
    void onSelectionChanged();
    std::optional<bool> handleAt(QPointF local) const;

    PdfTextSelection m_selection;
    QColor m_color = kDefaultSelectionColor;
    std::function<bool()> m_gate;
    std::function<void(QMenu &)> m_menuExtender;
    bool m_changing = false;
    bool m_pressed = false;
    bool m_moved = false;
    bool m_touch = false;
    // The handle being dragged: true for the end edge, false for the start.
    std::optional<bool> m_dragHandle;
    PdfTextSelection::Granularity m_dragGranularity = PdfTextSelection::Granularity::character;
    int m_clicks = 0;
    QPointF m_lastPress;
    QElapsedTimer m_sinceLastPress;
    QString m_lastContent;
};
