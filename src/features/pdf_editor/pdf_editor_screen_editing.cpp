/*
 * Turns taps, strokes, drags and key presses into changes of one annotation list, backed by an
 * undo stack of whole-list copies. A stroke, a deletion or a committed note takes a snapshot,
 * hands a changed copy of the list to setAnnotations, marks the state dirty and emits changed. A
 * typed note stays outside the list, in the edit session and the text layer, until a tap, a page
 * turn or a spread change commits it. The "Quietly" functions emit nothing, so that a caller can
 * finish its own changes and emit once.
 */
#include "features/pdf_editor/pdf_editor_screen_state.h"

#include "features/pdf_editor/annotation_painter.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_reading_tracker.h"
#include "platform/preferences.h"
#include "utils/detached.h"

#include <algorithm>

// Annotations, undo, tool settings, paging and keys.

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");

// Returns -1 for an unknown id, which callers take as nothing to do: an annotation can vanish
// through an undo or a deletion while a view still names it.
qsizetype indexOf(const QList<PdfAnnotation> &list, const QString &ugid)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].annotationUgid() == ugid)
            return i;
    return -1;
}

} // namespace

// Zoom is tested before noteOpen and textFieldFocused, so a zoom key works while a note is being
// typed. Left and Right then give none instead, so moving through the text does not turn the page.
PdfKeyAction PdfEditorKeys::actionFor(int key, Qt::KeyboardModifiers modifiers, bool pressed, bool noteOpen,
                                      bool textFieldFocused, bool pageAreaPresent)
{
    if (!pressed)
        return PdfKeyAction::none;
    // Either modifier counts, since Qt on macOS reports Command as ControlModifier and Control as
    // MetaModifier.
    const bool command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (pageAreaPresent) {
        if (const std::optional<PdfZoomCommand> zoom = PdfZoom::zoomCommandFor(key, command)) {
            switch (*zoom) {
            case PdfZoomCommand::zoomIn:
                return PdfKeyAction::zoomIn;
            case PdfZoomCommand::zoomOut:
                return PdfKeyAction::zoomOut;
            case PdfZoomCommand::reset:
                return PdfKeyAction::resetZoom;
            }
        }
    }
    if (noteOpen || textFieldFocused)
        return PdfKeyAction::none;
    if (key == Qt::Key_Left)
        return PdfKeyAction::previousPage;
    if (key == Qt::Key_Right)
        return PdfKeyAction::nextPage;
    return PdfKeyAction::none;
}

// Page turns are carried out here, while a zoom action is only returned, for the caller to
// perform.
PdfKeyAction PdfEditorScreenState::_onKeyEvent(int key, Qt::KeyboardModifiers modifiers, bool pressed,
                                               bool textFieldFocused, bool pageAreaPresent)
{
    const PdfKeyAction action =
        PdfEditorKeys::actionFor(key, modifiers, pressed, noteOpen(), textFieldFocused, pageAreaPresent);
    if (action == PdfKeyAction::previousPage)
        previousPage();
    else if (action == PdfKeyAction::nextPage)
        nextPage();
    return action;
}

// --- Pieces ---

QString PdfEditorScreenState::editorText() const
{
    return _textLayerKey ? _textLayerKey() : QString();
}

// Replacing the list must go through here. _save remembers the generation it stored and compares
// it afterwards; a change that skipped the counter during a save would be marked as saved.
void PdfEditorScreenState::setAnnotations(QList<PdfAnnotation> list)
{
    _annotations = std::move(list);
    ++_annotationsGeneration;
}

// Must run before the list changes, as it records the list as it stands. It emits nothing and
// leaves the dirty flag to the caller.
void PdfEditorScreenState::pushUndoQuietly()
{
    QList<PdfAnnotation> snapshot;
    snapshot.reserve(_annotations.size());
    for (const PdfAnnotation &a : _annotations)
        snapshot.append(a.copyWith());
    // Makes room before the append, so the stack never ends above kUndoCap; the oldest step is the
    // one lost.
    while (_undoStack.size() >= kUndoCap)
        _undoStack.removeFirst();
    _undoStack.append(std::move(snapshot));
}

// Drops the open note together with its typed text. A caller that wants to keep the text has to
// run commitNoteQuietly first.
void PdfEditorScreenState::clearSelectionAndEditor()
{
    _selectedUgid.reset();
    _editSession.reset();
}

void PdfEditorScreenState::resetTransform()
{
    _transform->setMatrix(QTransform());
}

// The result says whether a note was open and is now closed, not whether the list changed. Blank
// text or a vanished annotation still gives true, because the view has to redraw without the
// editor.
bool PdfEditorScreenState::commitNoteQuietly(const QString &text)
{
    if (!_editSession)
        return false;
    // The session is copied and the start read while the note is still open; the reset below may
    // free the session.
    const TextEditSession session = *_editSession;
    const std::optional<double> start = _editStartReader ? _editStartReader() : std::nullopt;
    _editSession.reset();
    // Empty text is how the note layer cancels: a new note is dropped, an old one kept.
    if (text.trimmed().isEmpty())
        return true;
    // An empty id marks a note that is not in the list yet. The editor's start wins over the
    // tapped x: a tap at 40 with a reader answering 25 places the note at 25, and without an
    // answer it stays at 40.
    if (session.annotationUgid.isEmpty()) {
        pushUndoQuietly();
        QList<PdfAnnotation> list = _annotations;
        list.append(PdfAnnotation::text(_color, session.pageNumber, text, _fontSize, start.value_or(session.x), session.y));
        setAnnotations(std::move(list));
    } else {
        // The note may be gone by now. Nothing is then added to the undo stack, as there is no
        // change to take back.
        const qsizetype at = indexOf(_annotations, session.annotationUgid);
        if (at < 0)
            return true;
        pushUndoQuietly();
        QList<PdfAnnotation> list = _annotations;
        QJsonObject data = list[at].data();
        data.insert(QStringLiteral("text"), text);
        // Only a start the editor moved is written: an unchanged note keeps its data as it was.
        if (start && *start != session.x)
            data.insert(QStringLiteral("x"), *start);
        list[at] = list[at].copyWith(data);
        setAnnotations(std::move(list));
    }
    _dirty = true;
    return true;
}

// --- Operations ---

void PdfEditorScreenState::commitOpenNote()
{
    if (commitNoteQuietly(editorText()))
        Q_EMIT changed();
}

void PdfEditorScreenState::_commitEdit(const QString &text)
{
    if (commitNoteQuietly(text))
        Q_EMIT changed();
}

// With a note open, a tap only commits it; the current tool acts from the next tap on.
void PdfEditorScreenState::_onPageTap(int page, QPointF position)
{
    if (_editSession) {
        commitOpenNote();
        return;
    }
    switch (_tool) {
    case EditorTool::text: {
        if (!canEdit())
            return;
        _selectedUgid.reset();
        auto session = std::make_shared<TextEditSession>();
        session->pageNumber = page;
        session->x = position.x();
        session->y = position.y();
        _editSession = std::move(session);
        Q_EMIT changed();
        return;
    }
    case EditorTool::select: {
        const QList<PdfAnnotation> onPage = _annotationsOf(page);
        std::optional<QString> hit;
        // The newest drawing lies on top.
        for (auto it = onPage.crbegin(); it != onPage.crend(); ++it)
            if (it->isDrawing() && drawingHitTest(*it, position)) {
                hit = it->annotationUgid();
                break;
            }
        // Both sides are optional, so a second tap on the selected drawing, or a tap on nothing
        // with nothing selected, ends without a signal. A tap on nothing while a drawing is
        // selected goes on and clears the selection.
        if (hit == _selectedUgid)
            return;
        _selectedUgid = hit;
        Q_EMIT changed();
        return;
    }
    case EditorTool::pen:
        return;
    }
}

void PdfEditorScreenState::_onTextTap(const QString &annotationUgid)
{
    if (_editSession) {
        commitOpenNote();
        return;
    }
    const qsizetype at = indexOf(_annotations, annotationUgid);
    if (at < 0)
        return;
    // This refers into _annotations itself, so the list must not be replaced before the last use
    // of note.
    const PdfAnnotation &note = _annotations[at];
    if (_tool == EditorTool::text) {
        if (!canEdit())
            return;
        _selectedUgid.reset();
        auto session = std::make_shared<TextEditSession>();
        // The filled id is what makes commitNoteQuietly update this note instead of appending a
        // new one.
        session->annotationUgid = note.annotationUgid();
        session->pageNumber = note.pageNumber();
        session->x = note.x();
        session->y = note.y();
        session->startText = note.text();
        _editSession = std::move(session);
        Q_EMIT changed();
    } else if (_tool == EditorTool::select) {
        _selectedUgid = note.annotationUgid();
        Q_EMIT changed();
    }
}

void PdfEditorScreenState::_onStrokeCommitted(int page, const QList<AnnotationPoint> &points)
{
    if (!canEdit())
        return;
    pushUndoQuietly();
    QList<PdfAnnotation> list = _annotations;
    list.append(PdfAnnotation::drawing(_color, page, points, _strokeWidth));
    setAnnotations(std::move(list));
    _dirty = true;
    Q_EMIT changed();
}

// Drag updates take no snapshot of their own. One call here before a drag makes the whole drag a
// single undo step, however many updates follow.
void PdfEditorScreenState::_pushUndo()
{
    pushUndoQuietly();
    Q_EMIT changed();
}

// Called for each movement of a dragged note. Were a snapshot taken here, one long drag would push
// the earlier steps out of the capped stack.
void PdfEditorScreenState::_onTextDragUpdate(const QString &annotationUgid, double x, double y)
{
    const qsizetype at = indexOf(_annotations, annotationUgid);
    if (at < 0)
        return;
    QList<PdfAnnotation> list = _annotations;
    list[at] = list[at].movedTo(x, y);
    setAnnotations(std::move(list));
    _dirty = true;
    Q_EMIT changed();
}

// An unknown id leaves the list, the undo stack and the dirty flag as they were. The selection is
// cleared only when it names the deleted annotation.
void PdfEditorScreenState::_deleteAnnotation(const QString &annotationUgid)
{
    if (indexOf(_annotations, annotationUgid) < 0)
        return;
    pushUndoQuietly();
    QList<PdfAnnotation> list;
    for (const PdfAnnotation &a : _annotations)
        if (a.annotationUgid() != annotationUgid)
            list.append(a);
    setAnnotations(std::move(list));
    if (_selectedUgid == annotationUgid)
        _selectedUgid.reset();
    _dirty = true;
    Q_EMIT changed();
}

void PdfEditorScreenState::_undo()
{
    if (_undoStack.isEmpty())
        return;
    // The list being replaced is not kept, so there is no redo. The state counts as dirty even
    // when the snapshot equals what was last saved, as contents are not compared.
    setAnnotations(_undoStack.takeLast());
    _dirty = true;
    // The open note closes without being committed.
    clearSelectionAndEditor();
    Q_EMIT changed();
}

// Keeps the order of the full list; the hit test in _onPageTap walks it backwards to find the
// topmost drawing.
QList<PdfAnnotation> PdfEditorScreenState::_annotationsOf(int page) const
{
    QList<PdfAnnotation> out;
    for (const PdfAnnotation &a : _annotations)
        if (a.pageNumber() == page)
            out.append(a);
    return out;
}

// --- Tool settings ---

void PdfEditorScreenState::_setTool(EditorTool tool)
{
    _tool = tool;
    _selectedUgid.reset();
    Q_EMIT changed();
    Detached::start(_savePrefs(), kTag);
}

void PdfEditorScreenState::_setColor(const QString &color)
{
    _color = color;
    Q_EMIT changed();
    Detached::start(_savePrefs(), kTag);
}

void PdfEditorScreenState::_setStrokeWidth(double width)
{
    _strokeWidth = width;
    Q_EMIT changed();
    Detached::start(_savePrefs(), kTag);
}

void PdfEditorScreenState::_setFontSize(double size)
{
    _fontSize = size;
    Q_EMIT changed();
    Detached::start(_savePrefs(), kTag);
}

// Writes all four settings whichever one changed. Nothing is validated here; _loadPrefs checks the
// values when it reads them back.
QCoro::Task<> PdfEditorScreenState::_savePrefs()
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(kToolKey, EditorTools::name(_tool));
    prefs.setString(kColorKey, _color);
    prefs.setDouble(kStrokeKey, _strokeWidth);
    prefs.setDouble(kFontSizeKey, _fontSize);
    co_return;
}

// --- Paging ---

void PdfEditorScreenState::_goToPage(int page, bool remember)
{
    const int count = pageCount();
    // The inner max keeps the upper bound at 1 without a document, because std::clamp needs its
    // bounds in order. With 5 pages, 9 becomes 5 and 0 becomes 1.
    const int target = std::clamp(page, 1, std::max(count, 1));
    // Turning past the first or last page ends here, before the commit, so an open note stays
    // open.
    if (target == _currentPage)
        return;
    // Must come before the page changes and the editor goes. The result is not needed, since
    // changed is emitted below in either case.
    commitNoteQuietly(editorText());
    _currentPage = target;
    _selectedUgid.reset();
    resetTransform();
    Q_EMIT changed();
    // _followServerPage passes false, so a position that came from the server is not reported as a
    // move made here.
    if (remember && _tracker)
        _tracker->pageChanged(target, std::max(count, 1));
}

// Switches only the wish for two pages; _spreadOn also asks for a large enough window. The zoom is
// reset because it was set for the other layout.
void PdfEditorScreenState::_toggleSpread()
{
    commitNoteQuietly(editorText());
    _spread = !_spread;
    _selectedUgid.reset();
    resetTransform();
    Q_EMIT changed();
}
