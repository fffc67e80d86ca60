#pragma once

#include "features/pdf_editor/editor_tool.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "features/pdf_editor/pdf_page_gestures.h"
#include "features/pdf_editor/pdf_page_source.h"
#include "features/pdf_editor/pdf_zoom.h"
#include "features/pdf_editor/text_edit_session.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class PdfPageStack;
class PdfPageTextState;
class PdfSelectionBarHost;
class QKeyEvent;
class QNativeGestureEvent;
class QTouchEvent;
class QWheelEvent;

// What the editor screen gives the page area on every change of its state.
struct PdfPageAreaInputs {
    std::shared_ptr<const PdfPageSource> document;
    int page = 1;
    bool spread = false;
    std::function<QList<PdfAnnotation>(int page)> annotationsOf;
    EditorTool tool = EditorTool::select;
    bool canEdit = false;
    QString color = QString::fromLatin1(EditorTools::defaultColor);
    double strokeWidth = EditorTools::defaultStrokeWidth;
    double fontSize = EditorTools::defaultTextSize;
    std::optional<QString> selectedUgid;
    // The open note; another object means another edit.
    std::shared_ptr<const TextEditSession> editSession;
    QString textPlaceholder;
    PdfZoomTransform *transform = nullptr;

    std::function<void()> onPrevPage;
    std::function<void()> onNextPage;
    std::function<void(int page, const QList<AnnotationPoint> &points)> onStrokeCommitted;
    std::function<void(int page, QPointF point)> onPageTap;
    std::function<void(const QString &id)> onTextTap;
    std::function<void()> onPushUndo;
    std::function<void(const QString &id, double x, double y)> onTextDragUpdate;
    std::function<void(const QString &id)> onDeleteAnnotation;
    std::function<void(const QString &text)> onCommitEdit;
};

// The body of the PDF editor: the current page or two facing pages, fitted and centred, zoomed
// and panned through the shared transform; swipes and trackpad pans turn pages, and pointer
// input becomes the current tool's strokes and taps. It holds no document data.
class PdfPageArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageGap = 2;

    explicit PdfPageArea(QWidget *parent = nullptr);
    ~PdfPageArea() override;

    void setInputs(PdfPageAreaInputs inputs);
    const PdfPageAreaInputs &inputs() const { return m_in; }

    // One zoom step about the viewport's centre; nothing before the first layout.
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Clamps the transform to the current viewport (after the tutor pane was resized).
    void clampTransform();
    // The screen's key handler: a zoom key with Command or Control counts as handled.
    bool handleZoomKey(const QKeyEvent &event);

    QList<int> shownPages() const;
    PdfPageStack *pageStack(int page) const;
    // The page box at zoom 1, in the area's coordinates.
    QRectF pageBox(int page) const;
    // The note layer of the page being edited (the edit's page, else the current page).
    QWidget *editTextLayer() const;
    // The stroke being drawn, for the painter of its page.
    std::optional<int> strokePage() const { return m_strokePage; }
    const QList<AnnotationPoint> &strokePoints() const { return m_strokePoints; }
    // The stroke's points as the painter of its page takes them; none on the other pages.
    std::shared_ptr<const QList<AnnotationPoint>> livePointsFor(int page) const;
    PdfPageTextState *textState() const { return m_textState; }
    PdfSelectionBarHost *selectionBar() const { return m_barHost; }

    bool penActive() const { return m_in.canEdit && m_in.tool == EditorTool::pen; }
    bool viewerPans() const { return !m_in.canEdit || m_in.tool == EditorTool::text; }
    bool textSelectable() const { return !m_in.canEdit || m_in.tool == EditorTool::select; }
    double zoomScale() const { return m_in.transform ? m_in.transform->scale() : 1.0; }

    // Called by a page's pen layer.
    void penDown(int page, QPointF fraction);
    void penMove(int page, QPointF fraction);
    void penUp(int page);
    void penCancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void placePages();
    void watch(QObject *object);
    void observePointer(QObject *receiver, QMouseEvent *event);
    void observeTouch(QTouchEvent *event);
    bool handleWheel(QWheelEvent *event);
    bool handleNativeGesture(QNativeGestureEvent *event);
    void turn(PageTurn turn);
    void panBy(QPointF delta);
    void zoomToStep(PdfZoom::Direction direction);
    void zoomAbout(QPointF focal, double scale);
    PagingContext pagingContext() const;
    int pageOf(QObject *receiver) const;
    void onTransform();

    PdfPageAreaInputs m_in;
    QPointer<PdfZoomTransform> m_listened;
    std::optional<QSize> m_viewport;
    std::map<int, PdfPageStack *> m_stacks;
    std::map<int, QRectF> m_boxes;

    std::optional<int> m_strokePage;
    QList<AnnotationPoint> m_strokePoints;
    std::shared_ptr<const QList<AnnotationPoint>> m_livePoints;
    PdfPageTextState *m_textState;
    PdfSelectionBarHost *m_barHost;
    bool m_penDown = false;

    PdfTapTracker m_tap;
    PdfSwipeTracker m_swipe;
    PdfTrackpadTracker m_trackpad;
    QPointF m_trackpadTotal;
    bool m_pinching = false;
    bool m_touchSeen = false;
    QPointer<QWindow> m_watchedWindow;
    std::optional<QPointF> m_dragFrom;
    // Propagated copies of one mouse event share its type, time and place.
    struct SeenEvent {
        int type = 0;
        quint64 timestamp = 0;
        QPointF global;
        bool operator==(const SeenEvent &) const = default;
    } m_lastSeen;
};
