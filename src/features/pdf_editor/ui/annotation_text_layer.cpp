/*
 * Shows a page's text notes, lets them be tapped, dragged and deleted, and hosts the field for
 * writing one. setInput feeds everything: syncEditor takes up a new edit session, then rebuild
 * turns the notes into measured entries in m_shown, which painting, hit testing and the mask all
 * read. Positions and font sizes arrive as page fractions and are scaled by the widget's size, so
 * a resize rebuilds too. Mouse gestures change no note here; they go out through callbacks, and
 * the result comes back as a new input.
 */
#include "features/pdf_editor/ui/annotation_text_layer.h"

#include "features/pdf_editor/annotation_painter.h"
#include "toolkit/icons.h"
#include "widgets/common/theme_look.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextLayout>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double kLineHeight = 1.2;
constexpr int kDeleteSize = 26;
constexpr int kEditButton = 30;
constexpr double kEditorMinWidth = 80;
// The box's border (1 each side) and the text's inset (4 by 2) around the field.
constexpr int kEditorChromeWidth = 2 + 8;
constexpr int kEditorChromeHeight = 2 + 4;
// What the field's own layout keeps beside its letters (it counts 8 pixels more than they
// take) and the caret: without it the field scrolls what was typed out of sight.
constexpr double kFieldRoom = 9;

// Lays `text` out wrapped at `maxWidth` with the note's line height; returns its size.
QSizeF layoutNote(QTextLayout &layout, double maxWidth, double lineHeight)
{
    layout.beginLayout();
    double y = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        widest = std::max(widest, line.naturalTextWidth());
        y += lineHeight;
    }
    layout.endLayout();
    // Rounding the width up leaves room for the same line breaks when paintEvent lays the note out
    // again at this width. The height is at least one line.
    return QSizeF(std::min(std::ceil(widest), maxWidth), std::max(y, lineHeight));
}

void prepare(QTextLayout &layout, const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // A word longer than the line is broken inside instead of running past the wrap width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
}

// The typed text's lines as the editor's field lays them out: each paragraph wrapped at
// `width`, the widest line and the height of them all (leading included, each line at least
// `minLineHeight`).
struct EditorLines {
    double widest = 0;
    double height = 0;
};

EditorLines editorLines(const QString &text, const QFont &font, Qt::LayoutDirection direction, double width,
                        double minLineHeight)
{
    EditorLines out;
    // Each paragraph gets its own layout, and an empty one still counts as a line, so "a", a blank
    // line and "b" are three lines high.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout;
        prepare(layout, paragraph, font, direction);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            out.widest = std::max(out.widest, line.naturalTextWidth());
            out.height += std::max(line.height(), minLineHeight);
        }
        layout.endLayout();
    }
    return out;
}

// Digits, spaces and punctuation have no strong direction, so "123" gives false and the caller
// must choose a direction another way.
bool hasStrongDirection(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

QFont noteFont(double pixels)
{
    QFont font;
    // QFont does not accept a pixel size of 0, which a small note on a tiny page would round to.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Normal);
    return font;
}

QToolButton *roundButton(QWidget *parent, const QString &name, const QString &icon, const QColor &fill)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFixedSize(kEditButton, kEditButton);
    b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(18, 18), Qt::white)));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    // The 15px radius is half of kEditButton and makes the square a circle; change both together.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 15px; }").arg(fill.name()));
    auto *shadow = new QGraphicsDropShadowEffect(b);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 77));
    b->setGraphicsEffect(shadow);
    return b;
}

} // namespace

AnnotationTextLayer::AnnotationTextLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("annotationText"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("noteEditor"));
    m_box->setStyleSheet(QStringLiteral("#noteEditor { background: rgba(0,0,0,38); border: 1.5px solid %1; border-radius: 4px; }")
                             .arg(kAccent.name()));
    m_field = new QPlainTextEdit(m_box);
    m_field->setObjectName(QStringLiteral("noteField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Without the document's own margin, the text's inset comes only from the geometry set in
    // placeEditor.
    m_field->document()->setDocumentMargin(0);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // The direction has to be renewed before placeEditor, which uses it to choose the side the
        // box grows to.
        m_editorDirection = editDirection();
        placeEditor();
    });
    m_confirm = roundButton(this, QStringLiteral("noteConfirm"), QStringLiteral("round/check"), kConfirm);
    m_cancel = roundButton(this, QStringLiteral("noteCancel"), QStringLiteral("round/close"), kDanger);
    connect(m_confirm, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onCommitEdit)
            m_callbacks.onCommitEdit(m_field->toPlainText());
    });
    // Cancel uses the commit callback too, with a null string in place of the typed text.
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onCommitEdit)
            m_callbacks.onCommitEdit(QString());
    });
    m_box->hide();
    m_confirm->hide();
    m_cancel->hide();
}

void AnnotationTextLayer::setInput(Input input)
{
    m_input = std::move(input);
    // A note that has left the input, or whose position can't be read, can't be dragged on, so its
    // gesture ends here.
    if (m_drag.isActive() && !positionOf(*m_drag.id()))
        m_drag.cancel();
    // Runs before rebuild, because placing the editor there needs the anchor and direction set by
    // this call.
    syncEditor();
    rebuild();
}

QString AnnotationTextLayer::currentEditText() const
{
    return m_field->toPlainText();
}

// Text without a strong letter, such as an empty field or "123", follows the widget's layout
// direction until a letter decides.
Qt::LayoutDirection AnnotationTextLayer::editDirection() const
{
    const QString text = m_field->toPlainText();
    return hasStrongDirection(text) ? noteDirectionOf(text) : layoutDirection();
}

// Gives the left edge, as a fraction of the page width, for the text now in the field.
// Left-to-right text starts at the anchor itself. Right-to-left text ends there, so its width is
// subtracted: with a page 1000 wide, the anchor at 0.8 and text 200 wide, the result is 0.6.
std::optional<double> AnnotationTextLayer::editStart() const
{
    const double w = width(), h = height();
    if (!m_input.editSession || w <= 0 || h <= 0)
        return std::nullopt;
    if (m_editorDirection != Qt::RightToLeft)
        return m_editAnchor;
    // Measured as the note will be shown: its own size when it is an existing note.
    double fontSize = m_input.fontSize;
    for (const PdfAnnotation &note : m_input.notes)
        if (note.annotationUgid() == m_input.editSession->annotationUgid) {
            try {
                // If the note's size can't be read, the input's current font size stays in use.
                fontSize = note.fontSize();
            } catch (const PdfAnnotationError &) {
            }
        }
    const QString text = m_field->toPlainText();
    QTextLayout layout;
    prepare(layout, text, noteFont(fontSize * h), noteDirectionOf(text));
    const double anchor = m_editAnchor * w;
    // Right-to-left text can only wrap in the space left of the anchor, kept at 1 pixel or more
    // for the layout.
    const double noteWidth = layoutNote(layout, std::max(1.0, anchor), fontSize * h * kLineHeight).width();
    return std::clamp((anchor - noteWidth) / w, 0.0, 1.0);
}

void AnnotationTextLayer::syncEditor()
{
    // Every setInput comes through here; returning for a session already taken up keeps what has
    // been typed since.
    if (m_input.editSession == m_syncedEdit)
        return;
    m_syncedEdit = m_input.editSession;
    if (!m_syncedEdit)
        return;
    // The controller keeps its last text after an edit ends, until the next edit.
    const QSignalBlocker block(m_field);
    // Signals are blocked because the textChanged handler would place the editor while the anchor
    // still belongs to the previous edit. The handler's direction update is therefore repeated by
    // hand below.
    m_field->setPlainText(m_syncedEdit->startText);
    m_editorDirection = editDirection();
    // A note written right to left is taken up at its end edge, where it was begun.
    m_editAnchor = m_syncedEdit->x;
    const double w = width(), h = height();
    for (const PdfAnnotation &note : m_input.notes) {
        // A new note has nothing stored to measure, and a zero width would be divided by below.
        if (m_syncedEdit->annotationUgid.isEmpty() || note.annotationUgid() != m_syncedEdit->annotationUgid || w <= 0)
            continue;
        try {
            const QString text = note.text();
            if (noteDirectionOf(text) != Qt::RightToLeft)
                continue;
            QTextLayout layout;
            prepare(layout, text, noteFont(note.fontSize() * h), Qt::RightToLeft);
            // Wraps at the space right of the note's x, as rebuild does, so the measured width is
            // the one that was shown.
            const double shown = layoutNote(layout, std::max(1.0, (1 - note.x()) * w), note.fontSize() * h * kLineHeight).width();
            // The reverse of editStart's subtraction: a note at 0.6 that is 200 wide on a page of
            // 1000 gets its anchor at 0.8. Without this, reopening a note would shift it left by
            // its width.
            m_editAnchor = note.x() + shown / w;
        } catch (const PdfAnnotationError &) {
        }
    }
}

// Measures the notes again from the current input and size, then updates everything that depends
// on those rectangles. Entries keep the input's order, which is also the painting order.
void AnnotationTextLayer::rebuild()
{
    m_shown.clear();
    const double w = width(), h = height();
    const QString editing = m_input.editSession ? m_input.editSession->annotationUgid : QString();
    for (const PdfAnnotation &note : m_input.notes) {
        // The note being edited is left out, since the editor stands in its place.
        if (!note.isText() || (m_input.editSession && note.annotationUgid() == editing))
            continue;
        Shown s;
        try {
            s.id = note.annotationUgid();
            s.text = note.text();
            s.font = noteFont(note.fontSize() * h);
            s.lineHeight = note.fontSize() * h * kLineHeight;
            s.color = annotationColor(note.color());
            s.direction = noteDirectionOf(s.text);
            const double x = note.x() * w, y = note.y() * h;
            QTextLayout layout;
            prepare(layout, s.text, s.font, s.direction);
            // The wrap width is what remains to the page's right edge: a note at x 0.75 on a width
            // of 800 wraps at 200.
            const QSizeF size = layoutNote(layout, std::max(1.0, (1 - note.x()) * w), s.lineHeight);
            s.rect = QRectF(QPointF(x, y), size);
        } catch (const PdfAnnotationError &) {
            // One unreadable note is skipped as a whole; the others still appear.
            continue;
        }
        m_shown.append(s);
    }
    placeEditor();
    // With no mode on and no edit open, the mouse passes through the whole layer.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_input.selectMode && !m_input.textMode && !m_input.editSession);
    // Needed even though placeEditor updates the mask, because that method returns early when no
    // edit is open.
    updateMask();
    update();
}

// Fits the box, the field and both buttons to the current text. It runs from rebuild and again on
// each text change, so it must not alter the field's text, which would call it again.
void AnnotationTextLayer::placeEditor()
{
    const bool open = m_input.editSession != nullptr;
    m_box->setVisible(open);
    m_confirm->setVisible(open);
    m_cancel->setVisible(open);
    if (!open)
        return;
    const double w = width(), h = height();
    const TextEditSession &edit = *m_input.editSession;
    const double px = m_input.fontSize * h;
    QFont font = noteFont(px);
    m_field->setFont(font);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, annotationColor(m_input.color));
    palette.setColor(QPalette::Base, Qt::transparent);
    QColor hint(Qt::gray);
    hint.setAlphaF(0.6f);
    palette.setColor(QPalette::PlaceholderText, hint);
    m_field->setPalette(palette);
    // The app's field look (fill, frame, padding) would cover the note's colour and clip its line.
    m_field->setStyleSheet(QStringLiteral("#noteField { background: transparent; border: none; padding: 0; margin: 0; "
                                          "color: %1; selection-background-color: rgba(59,130,246,90); }")
                               .arg(annotationColor(m_input.color).name()));
    m_field->setPlaceholderText(m_input.textPlaceholder);
    m_field->setLayoutDirection(m_editorDirection);
    // Starting from the existing option keeps its other settings, such as the wrap mode.
    QTextOption option = m_field->document()->defaultTextOption();
    option.setTextDirection(m_editorDirection);
    option.setAlignment(m_editorDirection == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_field->document()->setDefaultTextOption(option);

    // The box grows from where the edit was begun toward the text's reading direction: to the
    // right of it for left-to-right text, to the left of it for right-to-left text.
    const bool rtl = m_editorDirection == Qt::RightToLeft;
    const double anchor = m_editAnchor * w;
    // The lower limit also keeps the std::clamp below valid, whose upper bound must not be smaller
    // than kEditorMinWidth.
    const double maxWidth = std::max(rtl ? anchor : w - anchor, kEditorMinWidth);
    // An empty field is sized for its placeholder, so the hint fits.
    const QString shown = m_field->toPlainText().isEmpty() ? m_input.textPlaceholder : m_field->toPlainText();
    const double lineHeight = px * kLineHeight;
    // The huge width prevents wrapping and yields the length of the longest paragraph on one line.
    const double natural = editorLines(shown, font, m_editorDirection, 1e9, lineHeight).widest;
    // Example: a natural width of 100.2 becomes 101 + 10 + 9 = 120; a short word still gets a box
    // of 80.
    const double boxWidth = std::clamp(std::ceil(natural) + kEditorChromeWidth + kFieldRoom, kEditorMinWidth, maxWidth);
    // As high as every line the field wraps the text into, so nothing typed is out of sight.
    const double lines = editorLines(shown, font, m_editorDirection, boxWidth - kEditorChromeWidth - kFieldRoom, lineHeight).height;
    // Two lines of 24 give 48 + 6 + 2 = 56.
    const double boxHeight = std::ceil(lines) + kEditorChromeHeight + 2;
    // Right-to-left text keeps the box's right edge on the anchor until the left edge reaches the
    // page's border.
    const double left = rtl ? std::max(0.0, anchor - boxWidth) : anchor;
    // toAlignedRect rounds outward, so the box does not lose the room just reckoned for the text.
    m_box->setGeometry(QRectF(QPointF(left, edit.y * h), QSizeF(boxWidth, boxHeight)).toAlignedRect());
    // The border's width and a compact inset of 4 by 2 around the text.
    m_field->setGeometry(QRect(QPoint(1 + 4, 1 + 2), m_box->size() - QSize(kEditorChromeWidth, kEditorChromeHeight)));
    // QRect::bottom() is the last row inside the box, so 1 is added to reach the edge before the
    // gap of 4. The same holds for right() below.
    const int buttonsTop = m_box->geometry().bottom() + 1 + 4;
    // Confirm sits at the corner where the text begins and cancel 6 pixels further along. The side
    // follows the note's direction, not the app's as in deleteButtonRect.
    const int first = rtl ? m_box->geometry().right() + 1 - kEditButton : m_box->x();
    const int second = rtl ? first - kEditButton - 6 : first + kEditButton + 6;
    m_confirm->move(first, buttonsTop);
    m_cancel->move(second, buttonsTop);
    if (!m_field->hasFocus())
        m_field->setFocus(Qt::OtherFocusReason);
    // A text change reaches this method without rebuild, and a box that has outgrown the old mask
    // would be cut off.
    updateMask();
}

// Searches the displayed notes only, so a note that is being edited or can't be read has no
// rectangle.
std::optional<QRectF> AnnotationTextLayer::noteRect(const QString &id) const
{
    for (const Shown &s : m_shown)
        if (s.id == id)
            return s.rect;
    return std::nullopt;
}

// There is a button only in select mode and while the selected note is displayed. Painting, the
// mask and the mouse handlers all call this, so they agree on where it is.
std::optional<QRectF> AnnotationTextLayer::deleteButtonRect() const
{
    if (!m_input.selectMode || !m_input.selectedUgid)
        return std::nullopt;
    const std::optional<QRectF> note = noteRect(*m_input.selectedUgid);
    if (!note)
        return std::nullopt;
    // "End" in the app's reading direction.
    const bool rtl = ThemeLooks::rtl();
    // For a note ending at x 200 in a left-to-right app, the button spans 182 to 208, reaching 8
    // past the note. Its top is 30 above the note, which leaves a gap of 4 under its 26 pixels.
    const double left = rtl ? note->left() - 8 : note->right() + 8 - kDeleteSize;
    return QRectF(left, note->top() - 30, kDeleteSize, kDeleteSize);
}

// Reads the note's page fractions from the input, not the pixel rectangles in m_shown. None means
// the note is absent or its position can't be read.
std::optional<QPointF> AnnotationTextLayer::positionOf(const QString &id) const
{
    for (const PdfAnnotation &note : m_input.notes)
        if (note.annotationUgid() == id) {
            try {
                return QPointF(note.x(), note.y());
            } catch (const PdfAnnotationError &) {
                return std::nullopt;
            }
        }
    return std::nullopt;
}

// The mask limits both drawing and mouse input to the notes, the delete button and the open
// editor. A press elsewhere reaches the widget below even while the layer accepts the mouse. It
// has to be renewed whenever one of these rectangles changes.
void AnnotationTextLayer::updateMask()
{
    QRegion region;
    // The 2 extra pixels leave room for the selection outline, which is drawn on the rectangle's
    // edge.
    for (const Shown &s : m_shown)
        region += s.rect.adjusted(-2, -2, 2, 2).toAlignedRect();
    // The extra space is larger below because the button's shadow is drawn 2 pixels lower.
    if (const auto del = deleteButtonRect())
        region += del->adjusted(-4, -4, 4, 6).toAlignedRect();
    if (m_input.editSession) {
        region += m_box->geometry().adjusted(-2, -2, 2, 2);
        region += m_confirm->geometry().adjusted(-4, -4, 4, 6);
        region += m_cancel->geometry().adjusted(-4, -4, 4, 6);
    }
    // An empty mask would mean no mask at all; keep one pixel out of the way instead.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void AnnotationTextLayer::resizeEvent(QResizeEvent *)
{
    // Font sizes, wrapping and positions all derive from the widget's size, so scaling the old
    // rectangles would not be enough.
    rebuild();
}

const AnnotationTextLayer::Shown *AnnotationTextLayer::noteAt(QPointF p) const
{
    // Searched from the end because later notes are painted over earlier ones: where two overlap,
    // the upper one is hit.
    for (qsizetype i = m_shown.size() - 1; i >= 0; --i)
        if (m_shown[i].rect.contains(p))
            return &m_shown[i];
    return nullptr;
}

void AnnotationTextLayer::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    m_lastPointer = p;
    m_pressAt = p;
    // Clears what an earlier press may have left, so the release can't act on an old target.
    m_tapCandidate.reset();
    m_pressOnDelete = false;
    // Tested before the notes, as the button can lie over a neighbouring note.
    if (const auto del = deleteButtonRect(); del && QRectF(*del).contains(p)) {
        m_pressOnDelete = true;
        return;
    }
    const Shown *note = noteAt(p);
    if (!note || event->button() != Qt::LeftButton || (!m_input.selectMode && !m_input.textMode)) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // In select mode the drag tracker tells a tap from a drag. In text mode a note can only be
    // tapped, so its id is simply kept until release.
    if (m_input.selectMode)
        m_drag.press(note->id);
    else
        m_tapCandidate = note->id;
}

void AnnotationTextLayer::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    const QPointF delta = p - m_lastPointer;
    m_lastPointer = p;
    // Straying as far as the platform's drag distance ends the tap for good, even if the pointer
    // returns to where it was pressed.
    if (m_tapCandidate && QLineF(p, m_pressAt).length() >= QGuiApplication::styleHints()->startDragDistance())
        m_tapCandidate.reset();
    if (!m_drag.isActive())
        return;
    // The position is read again on each move, so a step builds on the latest input.
    const std::optional<QPointF> at = positionOf(*m_drag.id());
    if (!at)
        return;
    // A callback may call setInput, which can cancel the drag; the copy keeps the id usable for
    // the second callback.
    const QString id = *m_drag.id();
    const NoteDragTracker::Step step = m_drag.move(delta, *at, QSizeF(size()));
    // Comes before the position update so that the receiver can record the state from before the
    // note moved.
    if (step.pushUndo && m_callbacks.onPushUndo)
        m_callbacks.onPushUndo();
    if (step.position && m_callbacks.onTextDragUpdate)
        m_callbacks.onTextDragUpdate(id, step.position->x(), step.position->y());
}

void AnnotationTextLayer::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    if (m_pressOnDelete) {
        m_pressOnDelete = false;
        // The rectangle is asked for again because the selection or the note may have changed
        // since the press. Releasing outside it deletes nothing.
        const auto del = deleteButtonRect();
        if (del && del->contains(p) && m_input.selectedUgid && m_callbacks.onDeleteAnnotation)
            m_callbacks.onDeleteAnnotation(*m_input.selectedUgid);
        return;
    }
    if (m_tapCandidate) {
        // Copied and cleared before the callback, which may bring in new input.
        const QString id = *m_tapCandidate;
        m_tapCandidate.reset();
        if (m_callbacks.onTextTap)
            m_callbacks.onTextTap(id);
        return;
    }
    if (m_input.selectMode) {
        // The tracker returns an id only when the gesture is to count as a tap; after a drag there
        // is nothing left to report.
        if (const std::optional<QString> tap = m_drag.release(); tap && m_callbacks.onTextTap)
            m_callbacks.onTextTap(*tap);
    } else {
        // Select mode may have been switched off during the gesture, so a drag begun in it is
        // dropped without a tap.
        m_drag.cancel();
    }
}

void AnnotationTextLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Shown &s : m_shown) {
        QTextLayout layout;
        prepare(layout, s.text, s.font, s.direction);
        // Repeats the layout from rebuild at the stored width, since m_shown keeps the text and
        // its measurements but no finished layout.
        layoutNote(layout, s.rect.width(), s.lineHeight);
        p.setPen(s.color);
        layout.draw(&p, s.rect.topLeft());
        // The outline uses the measured rectangle, so it also shows the area that takes the mouse.
        if (m_input.selectedUgid && *m_input.selectedUgid == s.id) {
            p.setPen(QPen(kAccent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(s.rect, 2, 2);
        }
    }
    // Painted after the loop so that no note covers the button, matching its priority in
    // mousePressEvent.
    if (const auto del = deleteButtonRect()) {
        QPainterPath circle;
        circle.addEllipse(*del);
        p.fillPath(circle.translated(0, 2), QColor(0, 0, 0, 50));
        p.fillPath(circle, kDanger);
        Icons::paint(p, QRectF(del->center() - QPointF(8, 8), QSizeF(16, 16)), QStringLiteral("round/close"), Qt::white);
    }
}
