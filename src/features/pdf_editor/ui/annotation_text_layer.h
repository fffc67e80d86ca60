#pragma once

#include "features/pdf_editor/annotation_note_drag.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "features/pdf_editor/text_edit_session.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QPlainTextEdit;
class QToolButton;

// The text notes of one page over its drawings: shown, selected, dragged and deleted in select
// mode, opened for editing by a tap in text mode, and the editor of the note being written.
// Pointers that miss a note, its delete button and the editor pass to what lies below.
class AnnotationTextLayer : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kAccent = QColor(0x3B, 0x82, 0xF6);
    static inline const QColor kDanger = QColor(0xEF, 0x44, 0x44);
    static inline const QColor kConfirm = QColor(0x22, 0xC5, 0x5E);

    struct Input {
        QList<PdfAnnotation> notes;
        std::optional<QString> selectedUgid;
        // On this page only; another object means another edit.
        std::shared_ptr<const TextEditSession> editSession;
        double fontSize = PdfAnnotation::kDefaultFontSize;
        QString color = PdfAnnotation::kDefaultColor;
        bool selectMode = false;
        bool textMode = false;
        QString textPlaceholder;
    };
    struct Callbacks {
        std::function<void(const QString &id)> onTextTap;
        std::function<void()> onPushUndo;
        std::function<void(const QString &id, double x, double y)> onTextDragUpdate;
        std::function<void(const QString &id)> onDeleteAnnotation;
        std::function<void(const QString &text)> onCommitEdit;
    };

    explicit AnnotationTextLayer(QWidget *parent = nullptr);

    void setInput(Input input);
    const Input &input() const { return m_input; }
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    QString currentEditText() const;
    // Where the open note begins if committed now, as a fraction of the page width: its tap
    // point when it reads left to right, and left of it by its width when it reads right to
    // left, so that it ends where it was begun. None while no edit is open or the layer has
    // no size.
    std::optional<double> editStart() const;

    // Where a note stands on screen; none for a hidden or unknown note.
    std::optional<QRectF> noteRect(const QString &id) const;
    std::optional<QRectF> deleteButtonRect() const;
    QPlainTextEdit *editor() const { return m_field; }
    QFrame *editorBox() const { return m_box; }
    QToolButton *confirmButton() const { return m_confirm; }
    QToolButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Shown {
        QString id;
        QRectF rect;
        QString text;
        QFont font;
        QColor color;
        Qt::LayoutDirection direction;
        double lineHeight;
    };
    void rebuild();
    void placeEditor();
    // The editor's direction: the typed text's, or the page's reading direction while the text
    // has none.
    Qt::LayoutDirection editDirection() const;
    void syncEditor();
    void updateMask();
    const Shown *noteAt(QPointF p) const;
    std::optional<QPointF> positionOf(const QString &id) const;

    Input m_input;
    Callbacks m_callbacks;
    QList<Shown> m_shown;
    NoteDragTracker m_drag;
    QPointF m_lastPointer;
    QPointF m_pressAt;
    std::optional<QString> m_tapCandidate;
    bool m_pressOnDelete = false;
    std::shared_ptr<const TextEditSession> m_syncedEdit;
    Qt::LayoutDirection m_editorDirection = Qt::LeftToRight;
    // Where the edit was begun, as a page fraction: the tap point, or the start edge of the
    // note being edited in its own direction. The box grows from it toward the reading direction.
    double m_editAnchor = 0;
    QFrame *m_box;
    QPlainTextEdit *m_field;
    QToolButton *m_confirm;
    QToolButton *m_cancel;
};
