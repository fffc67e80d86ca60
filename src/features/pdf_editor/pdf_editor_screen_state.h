#pragma once

#include "features/pdf_editor/editor_tool.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "features/pdf_editor/pdf_page_edits.h"
#include "features/pdf_editor/pdf_tutor_page_source.h"
#include "features/pdf_editor/pdf_zoom.h"
#include "features/pdf_editor/text_edit_session.h"
#include "models/cloud_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PdfPageSource;
class PdfReadingTracker;
class PdfRenderer;
class QTemporaryDir;

// What the editor is opened on: a cloud file (or its server-made preview) or a local PDF.
struct PdfEditorArgs {
    std::optional<CloudFile> cloudFile;
    std::optional<QString> localFile;
    std::optional<QString> localName;
    bool previewPdf = false;
};
Q_DECLARE_METATYPE(PdfEditorArgs)

// What a key press asks of the editor.
enum class PdfKeyAction { none, zoomIn, zoomOut, resetZoom, previousPage, nextPage };

namespace PdfEditorKeys {

// Zoom keys (with Command or Control) win over everything and work while a note is open;
// arrows page only while no note is open and no text field has the focus. `key` is a Qt::Key.
PdfKeyAction actionFor(int key, Qt::KeyboardModifiers modifiers, bool pressed, bool noteOpen,
                       bool textFieldFocused, bool pageAreaPresent);

} // namespace PdfEditorKeys

// The PDF editor's state and rules: loading, annotations with undo, tool settings, paging,
// page operations, saving and the tutor's page. The screen shows it and forwards intent; every
// change of what is shown raises changed() once. Work that ends after dispose() changes nothing.
class PdfEditorScreenState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUndoCap = 50;
    static constexpr double kSpreadMinSide = 600;
    static constexpr double kTutorMinWindowWidth = 900;
    static inline const QString kToolKey = QStringLiteral("pdf_tool");
    static inline const QString kColorKey = QStringLiteral("pdf_color");
    static inline const QString kStrokeKey = QStringLiteral("pdf_stroke");
    static inline const QString kFontSizeKey = QStringLiteral("pdf_font_size");
    static inline const QString kTutorWidthKey = QStringLiteral("pdf_tutor_width");

    // The engine behind the document; tests swap in failing or counting parts.
    struct Engine {
        std::function<QCoro::Task<std::shared_ptr<PdfRenderer>>(QByteArray)> open;
        PdfPageEdits::Operations pageOps;
        PdfTutorPageSource::Extract extract;
        static Engine standard();
    };

    explicit PdfEditorScreenState(PdfEditorArgs args, Engine engine = Engine::standard(), QObject *parent = nullptr);
    ~PdfEditorScreenState() override;

    // Starts reading the tool settings and loading the document side by side.
    void start();
    // Releases the document, the tracker (which sends a waiting position) and a private download.
    void dispose();
    bool disposed() const { return _disposed; }

    // --- What the screen shows ---
    const PdfEditorArgs &args() const { return _args; }
    bool isCloud() const { return _args.cloudFile.has_value(); }
    bool isLocal() const { return !_args.cloudFile && _args.localFile.has_value(); }
    bool previewPdf() const { return _args.previewPdf; }
    std::optional<QString> fileUgid() const;
    QString filename() const;
    bool loading() const { return _loading; }
    bool loadFailed() const { return _loadFailed; }
    bool annotationsUnavailable() const { return _annotationsUnavailable; }
    const std::shared_ptr<PdfRenderer> &document() const { return _document; }
    // The open document as the page area takes it; another object after every page operation.
    std::shared_ptr<const PdfPageSource> pageSource() const { return _pageSource; }
    int pageCount() const;
    bool canEdit() const;
    const std::optional<QByteArray> &pdfBytes() const { return _pdfBytes; }
    const std::optional<QString> &pdfPath() const { return _pdfPath; }
    const QList<PdfAnnotation> &annotations() const { return _annotations; }
    // Rises with every new annotations list, so a save can tell whether the list moved on.
    quint64 annotationsGeneration() const { return _annotationsGeneration; }
    const QList<QList<PdfAnnotation>> &undoStack() const { return _undoStack; }
    bool canUndo() const { return !_undoStack.isEmpty(); }
    bool dirty() const { return _dirty; }
    bool contentChanged() const { return _contentChanged; }
    bool saving() const { return _saving; }
    bool uploading() const { return _uploading; }
    double uploadProgress() const { return _uploadProgress; }
    bool pageOpBusy() const { return _pageOpBusy; }
    int docVersion() const { return _docVersion; }
    // The file forbids page assembly; false until known.
    bool pagesLocked() const { return _pagesLocked.value_or(false); }
    const std::optional<QString> &selectedUgid() const { return _selectedUgid; }
    // The note open in the note editor; another object means another edit.
    const std::shared_ptr<const TextEditSession> &editSession() const { return _editSession; }
    bool noteOpen() const { return _editSession != nullptr; }
    int currentPage() const { return _currentPage; }
    // The right page of a spread, when there is one.
    std::optional<int> secondPage() const;
    bool spread() const { return _spread; }
    EditorTool tool() const { return _tool; }
    const QString &color() const { return _color; }
    double strokeWidth() const { return _strokeWidth; }
    double fontSize() const { return _fontSize; }
    PdfZoomTransform *transform() const { return _transform; }
    std::optional<bool> tutorOpen() const { return _tutorOpen; }
    double tutorWidth() const { return _tutorWidth; }
    bool prefsLoaded() const { return _prefsLoaded; }

    // --- Window-dependent values ---
    void setWindowSize(QSizeF size);
    QSizeF windowSize() const { return _windowSize; }
    bool _bigPill() const;
    bool _spreadOn() const;
    int _navStep() const;
    bool _wideForTutor() const;
    // The docked pane: open, wide window, a cloud file with an identifier, a document.
    bool showsTutorPane() const;
    // The floating "Ask about this page" pill: a cloud file with a document, pane not shown.
    bool showsTutorPill() const;
    // Top-bar buttons.
    bool showsDeleteButton() const;
    bool showsSpreadButton() const;
    bool showsPageManagerButton() const;
    bool showsUndoAndSave() const;
    bool canSave() const { return _dirty && !_saving; }

    // Reads the text now typed in the note editor (empty when the editor is gone).
    void setEditTextReader(std::function<QString()> reader) { _textLayerKey = std::move(reader); }
    // Reads where, as a fraction of the page width, the open note begins as the editor lays it
    // out (a note written right to left ends at its tap point); none keeps the edit's own x.
    void setEditStartReader(std::function<std::optional<double>()> reader) { _editStartReader = std::move(reader); }

    // --- Loading ---
    QCoro::Task<> _load();
    QCoro::Task<std::optional<QList<PdfAnnotation>>> _loadAnnotations(QString fileUgid, std::optional<QString> stagedPath);
    QCoro::Task<QByteArray> _ensurePdfBytes();
    QCoro::Task<> _loadPrefs();
    QCoro::Task<> _followServerPage();
    // False while a note is open or there are unsaved changes; else whether nothing is zoomed or panned.
    static bool followsServerPage(bool dirty, bool editing, const QTransform &transform);

    // --- Closing ---
    // Commits an open note first (which may make the screen dirty), then whether leaving would
    // drop unsaved changes. A non-blank note still open counts as a change.
    bool closeNeedsConfirm();
    // Unsaved changes, counting a non-blank note still open in the editor.
    bool hasUnsavedChanges() const;

    // --- Editing ---
    void _onPageTap(int page, QPointF position);
    void _onTextTap(const QString &annotationUgid);
    void _onStrokeCommitted(int page, const QList<AnnotationPoint> &points);
    void _commitEdit(const QString &text);
    // Commits the open note with the editor's current text.
    void commitOpenNote();
    void _pushUndo();
    void _onTextDragUpdate(const QString &annotationUgid, double x, double y);
    void _deleteAnnotation(const QString &annotationUgid);
    void _undo();
    QList<PdfAnnotation> _annotationsOf(int page) const;

    void _setTool(EditorTool tool);
    void _setColor(const QString &color);
    void _setStrokeWidth(double width);
    void _setFontSize(double size);
    QCoro::Task<> _savePrefs();

    void _goToPage(int page, bool remember = true);
    void previousPage() { _goToPage(_currentPage - _navStep()); }
    void nextPage() { _goToPage(_currentPage + _navStep()); }
    void _toggleSpread();
    // Pages on arrows; the zoom actions are returned for the page area to carry out.
    PdfKeyAction _onKeyEvent(int key, Qt::KeyboardModifiers modifiers, bool pressed, bool textFieldFocused,
                             bool pageAreaPresent);

    // --- Page operations (pages 1-based) ---
    // Commits an open note; answers whether the page manager may open.
    bool prepareForPageManager();
    // Reads once whether the file forbids page assembly, so the page manager says so up front.
    QCoro::Task<> checkPagesLocked();
    QCoro::Task<> _reorderPagesTo(QList<int> newOrder);
    QCoro::Task<> _deletePageAt(int page);
    QCoro::Task<> _insertBlankAt(int index);
    void _finishPageOp(std::shared_ptr<PdfRenderer> document, QByteArray newBytes, QList<PdfAnnotation> newList,
                       int newCurrentPage);
    void _onPageOpError(PdfPageEdits::Failure failure = PdfPageEdits::Failure::failed);

    // --- Tutor ---
    // Sets the pane open or closed (the first layout and the pane's own close).
    void setTutorOpen(bool open);
    // On a wide window opens the pane and answers true; false means the screen opens the sheet.
    bool _openTutor();
    QCoro::Task<std::optional<QString>> _extractCurrentPageBase64();
    void setTutorWidth(double width);
    QCoro::Task<> _saveTutorWidth();

    // --- Saving and upload ---
    QCoro::Task<> _save();
    QCoro::Task<> _queueSave(CloudFile file, std::optional<QString> stagedPdf, QString stagedAnnotations,
                             QList<PdfAnnotation> list);
    QCoro::Task<> _uploadToCloud();

Q_SIGNALS:
    void changed();
    void toast(QString text, bool error);
    void replaceWith(PdfEditorArgs args);
    void docVersionChanged(int version);
    void pagesLockedChanged();

private:
    // The save tests arrange an edited state through it.
    friend struct PdfEditorStateProbe;

    QCoro::Task<> runPageOp(QString name, QString argument, std::function<QCoro::Task<>(PdfPageEdits &)> operation);
    // The steps of the operations above without their changed(), so one operation raises it once.
    bool commitNoteQuietly(const QString &text);
    void pushUndoQuietly();
    void setAnnotations(QList<PdfAnnotation> list);
    void clearSelectionAndEditor();
    void resetTransform();
    void showToast(const QString &text, bool error = false);
    QString editorText() const;
    std::optional<QByteArray> readSource(const QString &path, const char *what) const;
    std::optional<QString> adoptDownload(const QString &downloaded);

    PdfEditorArgs _args;
    Engine _engine;
    bool _disposed = false;
    bool _started = false;

    std::shared_ptr<PdfRenderer> _document;
    std::shared_ptr<const PdfPageSource> _pageSource;
    bool _loading = true;
    bool _loadFailed = false;
    bool _annotationsUnavailable = false;
    std::optional<QByteArray> _pdfBytes;
    std::optional<QString> _pdfPath;
    // A download made for this screen alone, removed on dispose.
    std::unique_ptr<QTemporaryDir> _privateDownload;
    bool _contentChanged = false;
    bool _pageOpBusy = false;
    QList<PdfAnnotation> _annotations;
    quint64 _annotationsGeneration = 0;
    QList<QList<PdfAnnotation>> _undoStack;
    bool _dirty = false;
    bool _saving = false;
    bool _uploading = false;
    double _uploadProgress = 0;
    std::optional<QString> _selectedUgid;
    std::shared_ptr<const TextEditSession> _editSession;
    int _currentPage = 1;
    std::unique_ptr<PdfReadingTracker> _tracker;
    bool _spread = false;
    EditorTool _tool = EditorTool::select;
    QString _color = PdfAnnotation::kDefaultColor;
    double _strokeWidth = PdfAnnotation::kDefaultStrokeWidth;
    double _fontSize = PdfAnnotation::kDefaultFontSize;
    PdfZoomTransform *_transform;
    std::function<QString()> _textLayerKey;
    std::function<std::optional<double>()> _editStartReader;
    int _docVersion = 0;
    std::optional<bool> _pagesLocked;
    std::unique_ptr<PdfTutorPageSource> _tutorPages;
    std::optional<bool> _tutorOpen;
    double _tutorWidth = 380;
    bool _prefsLoaded = false;
    QSizeF _windowSize;
};
