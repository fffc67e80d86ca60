#pragma once

#include "features/notebooks/mind_map.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class MindMapCanvas;
class MindMapShield;

// A mind-map block: the outline's tree drawn as a map of two halves, with a zoom toolbar. The
// map starts locked behind a shield, so the note scrolls over it: Ctrl (or Command) with the
// wheel, or a pinch, zooms it; a click, Enter or the shield's accessible action opens it for
// exploring, when dragging and the wheel pan it and Ctrl with the wheel or a pinch zoom it at
// the pointer. The done chip, the pointer leaving the block or the note scrolling locks it again.
class MindMapBlock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 8;
    static constexpr int kToolbarHeight = 44;

    // None when the outline has no heading: the block shows nothing.
    static MindMapBlock *make(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent);
    MindMapBlock(MindMapNode root, bool isPapercraft, const QString &fontFamily, QWidget *parent = nullptr);
    ~MindMapBlock() override;

    bool isLoading() const { return m_loading; }
    bool isInteractive() const { return m_zoom.interactive(); }
    int zoomPercent() const { return m_zoom.percent(); }
    MindMapZoom &zoom() { return m_zoom; }
    const MindMapNode &root() const { return m_root; }
    // How far the map was dragged from its centred place.
    QPointF panOffset() const;

    void setInteractive(bool interactive);
    void zoomIn();
    void zoomOut();
    void resetZoom();

    int mapHeight() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void modeChanged(bool interactive);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void init();
    void placeChildren();
    void refresh();
    void watchScrolling();

    MindMapNode m_root;
    bool m_papercraft;
    QString m_family;
    MindMapZoom m_zoom;
    bool m_loading = true;
    QWidget *m_skeleton = nullptr;
    MindMapCanvas *m_canvas = nullptr;
    MindMapShield *m_shield = nullptr;
    QAbstractButton *m_done = nullptr;
    QAbstractButton *m_minus = nullptr;
    QAbstractButton *m_plus = nullptr;
    QAbstractButton *m_reset = nullptr;
    QLabel *m_percent = nullptr;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QMetaObject::Connection m_scrolling;
};
