#include "features/pdf_editor/pdf_editor_screen_state.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "features/pdf_editor/pdf_page_source.h"
#include "features/pdf_editor/pdf_reading_tracker.h"

#include <QTemporaryDir>

PdfKeyAction PdfEditorKeys::actionFor(int, Qt::KeyboardModifiers, bool, bool, bool, bool)
{
    return PdfKeyAction::none;
}

PdfEditorScreenState::Engine PdfEditorScreenState::Engine::standard()
{
    Engine e;
    e.open = [](QByteArray bytes) { return PdfRenderer::open(std::move(bytes)); };
    e.pageOps = PdfPageEdits::Operations::standard();
    e.extract = &PdfPageOpsService::extractSinglePage;
    return e;
}

PdfEditorScreenState::PdfEditorScreenState(PdfEditorArgs args, Engine engine, QObject *parent)
    : QObject(parent)
    , _args(std::move(args))
    , _engine(std::move(engine))
    , _transform(new PdfZoomTransform(this))
{
}

PdfEditorScreenState::~PdfEditorScreenState() = default;

void PdfEditorScreenState::start() {}
void PdfEditorScreenState::dispose() { _disposed = true; }
std::optional<QString> PdfEditorScreenState::fileUgid() const
{
    return _args.cloudFile ? std::optional<QString>(_args.cloudFile->fileUgid) : std::nullopt;
}
QString PdfEditorScreenState::filename() const { return QStringLiteral("PDF"); }
int PdfEditorScreenState::pageCount() const { return 0; }
bool PdfEditorScreenState::canEdit() const { return false; }
std::optional<int> PdfEditorScreenState::secondPage() const { return std::nullopt; }
void PdfEditorScreenState::setWindowSize(QSizeF size) { _windowSize = size; }
bool PdfEditorScreenState::_bigPill() const { return false; }
bool PdfEditorScreenState::_spreadOn() const { return false; }
int PdfEditorScreenState::_navStep() const { return 1; }
bool PdfEditorScreenState::_wideForTutor() const { return false; }
bool PdfEditorScreenState::showsTutorPane() const { return false; }
bool PdfEditorScreenState::showsTutorPill() const { return false; }
bool PdfEditorScreenState::showsDeleteButton() const { return false; }
bool PdfEditorScreenState::showsSpreadButton() const { return false; }
bool PdfEditorScreenState::showsPageManagerButton() const { return false; }
bool PdfEditorScreenState::showsUndoAndSave() const { return false; }
QCoro::Task<> PdfEditorScreenState::_load() { co_return; }
QCoro::Task<std::optional<QList<PdfAnnotation>>> PdfEditorScreenState::_loadAnnotations(QString, std::optional<QString>)
{
    co_return std::nullopt;
}
QCoro::Task<QByteArray> PdfEditorScreenState::_ensurePdfBytes() { co_return QByteArray(); }
QCoro::Task<> PdfEditorScreenState::_loadPrefs() { co_return; }
QCoro::Task<> PdfEditorScreenState::_followServerPage() { co_return; }
bool PdfEditorScreenState::followsServerPage(bool, bool, const QTransform &) { return false; }
bool PdfEditorScreenState::closeNeedsConfirm() { return false; }
bool PdfEditorScreenState::hasUnsavedChanges() const { return false; }
void PdfEditorScreenState::_onPageTap(int, QPointF) {}
void PdfEditorScreenState::_onTextTap(const QString &) {}
void PdfEditorScreenState::_onStrokeCommitted(int, const QList<AnnotationPoint> &) {}
void PdfEditorScreenState::_commitEdit(const QString &) {}
void PdfEditorScreenState::commitOpenNote() {}
void PdfEditorScreenState::_pushUndo() {}
void PdfEditorScreenState::_onTextDragUpdate(const QString &, double, double) {}
void PdfEditorScreenState::_deleteAnnotation(const QString &) {}
void PdfEditorScreenState::_undo() {}
QList<PdfAnnotation> PdfEditorScreenState::_annotationsOf(int) const { return {}; }
void PdfEditorScreenState::_setTool(EditorTool) {}
void PdfEditorScreenState::_setColor(const QString &) {}
void PdfEditorScreenState::_setStrokeWidth(double) {}
void PdfEditorScreenState::_setFontSize(double) {}
QCoro::Task<> PdfEditorScreenState::_savePrefs() { co_return; }
void PdfEditorScreenState::_goToPage(int, bool) {}
void PdfEditorScreenState::_toggleSpread() {}
PdfKeyAction PdfEditorScreenState::_onKeyEvent(int, Qt::KeyboardModifiers, bool, bool, bool)
{
    return PdfKeyAction::none;
}
bool PdfEditorScreenState::prepareForPageManager() { return false; }
QCoro::Task<> PdfEditorScreenState::_reorderPagesTo(QList<int>) { co_return; }
QCoro::Task<> PdfEditorScreenState::_deletePageAt(int) { co_return; }
QCoro::Task<> PdfEditorScreenState::_insertBlankAt(int) { co_return; }
void PdfEditorScreenState::_finishPageOp(std::shared_ptr<PdfRenderer>, QByteArray, QList<PdfAnnotation>, int) {}
void PdfEditorScreenState::_onPageOpError(PdfPageEdits::Failure) {}
void PdfEditorScreenState::setTutorOpen(bool) {}
bool PdfEditorScreenState::_openTutor() { return false; }
QCoro::Task<std::optional<QString>> PdfEditorScreenState::_extractCurrentPageBase64() { co_return std::nullopt; }
void PdfEditorScreenState::setTutorWidth(double) {}
QCoro::Task<> PdfEditorScreenState::_saveTutorWidth() { co_return; }
QCoro::Task<> PdfEditorScreenState::runPageOp(QString, std::function<QCoro::Task<>(PdfPageEdits &)>) { co_return; }
void PdfEditorScreenState::setAnnotations(QList<PdfAnnotation>) {}
void PdfEditorScreenState::clearSelectionAndEditor() {}
void PdfEditorScreenState::resetTransform() {}
void PdfEditorScreenState::showToast(const QString &, bool) {}
void PdfEditorScreenState::failLoad(const QString &) {}
void PdfEditorScreenState::setDocument(std::shared_ptr<PdfRenderer>) {}
