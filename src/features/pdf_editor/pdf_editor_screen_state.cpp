/*
 * Loads the PDF with its annotations and reading position, and derives from the result which
 * controls show. start launches _loadPrefs and _load; the latter tries the queued copy of a cloud
 * file, then the cache, then a download, and sets _document only when the opening page is known
 * too. Until then the page count is 0 and the controls that need a document stay hidden. When
 * annotations cannot be had for a copy at hand, the PDF opens with canEdit false. dispose raises
 * the flag that waiting coroutines test before they touch the state.
 */
#include "features/pdf_editor/pdf_editor_screen_state.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "features/pdf_editor/pdf_page_source.h"
#include "features/pdf_editor/pdf_reading_tracker.h"
#include "features/pdf_editor/pdf_tutor_width.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/outbox.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");

// Covers the outcomes that arrive as an empty value instead of an exception, so that the single
// catch in _load handles both kinds.
class LoadFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

template<typename T, std::size_t N>
std::optional<T> accepted(std::optional<double> stored, const std::array<T, N> &values)
{
    if (!stored)
        return std::nullopt;
    for (T v : values)
        if (qFuzzyCompare(*stored, v))
            return v;
    return std::nullopt;
}

} // namespace

// The default set of functions. A caller can pass another Engine to the constructor and so replace
// opening, page operations and extraction.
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
    // Callbacks instead of values: the source then sees the bytes and page of the moment it is
    // asked, also after a page operation has replaced both.
    _tutorPages = std::make_unique<PdfTutorPageSource>([this] { return _pdfBytes.value_or(QByteArray()); },
                                                       [this] { return _currentPage; }, _engine.extract);
}

PdfEditorScreenState::~PdfEditorScreenState()
{
    dispose();
}

// _loadPrefs never waits, so changed is emitted before this returns; connect listeners first. A
// second call does nothing.
void PdfEditorScreenState::start()
{
    if (_started)
        return;
    _started = true;
    Detached::start(_loadPrefs(), kTag);
    Detached::start(_load(), kTag);
}

// Can run twice, by hand and again from the destructor. The flag goes up first, so that whatever
// the later steps set off already finds the state disposed.
void PdfEditorScreenState::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_tracker)
        _tracker->dispose();
    _document.reset();
    _pageSource.reset();
    // The copy downloaded for this screen goes with it.
    _privateDownload.reset();
}

// --- Derived values ---

std::optional<QString> PdfEditorScreenState::fileUgid() const
{
    if (!_args.cloudFile)
        return std::nullopt;
    return _args.cloudFile->fileUgid;
}

// An empty name counts as missing and falls through: cloud name, then local name, then "PDF". The
// result is thus never empty, which the temporary file names rely on.
QString PdfEditorScreenState::filename() const
{
    if (_args.cloudFile && !_args.cloudFile->originalFilename.isEmpty())
        return _args.cloudFile->originalFilename;
    if (_args.localName && !_args.localName->isEmpty())
        return *_args.localName;
    return QStringLiteral("PDF");
}

int PdfEditorScreenState::pageCount() const
{
    return _document ? _document->pageCount() : 0;
}

// When the annotations could not be loaded the list here is empty, and saving an edit of it would
// replace the real ones. Local PDFs are read-only.
bool PdfEditorScreenState::canEdit() const
{
    return isCloud() && !_annotationsUnavailable;
}

// The last page may stand alone: of 5 pages, page 3 is paired with 4, and page 5 has no partner.
std::optional<int> PdfEditorScreenState::secondPage() const
{
    if (_spreadOn() && _currentPage + 1 <= pageCount())
        return _currentPage + 1;
    return std::nullopt;
}

// An empty size does not decide about the tutor pane, as it says nothing about the room there will
// be. Once _tutorOpen has a value, later resizes leave it alone.
void PdfEditorScreenState::setWindowSize(QSizeF size)
{
    if (size == _windowSize)
        return;
    _windowSize = size;
    // The first layout decides whether the tutor pane starts open.
    if (!_tutorOpen && !size.isEmpty())
        _tutorOpen = _wideForTutor() && isCloud();
    Q_EMIT changed();
}

// The shorter side counts, so turning the window does not change the answer: 1200 by 500 and 500
// by 1200 both give 500.
bool PdfEditorScreenState::_bigPill() const
{
    return std::min(_windowSize.width(), _windowSize.height()) >= kSpreadMinSide;
}

// _spread keeps the wish while the window is too small, so the spread returns when the window
// grows again.
bool PdfEditorScreenState::_spreadOn() const
{
    return _spread && std::min(_windowSize.width(), _windowSize.height()) >= kSpreadMinSide;
}

// With a spread on, page 3 is followed by 5, because 4 is already visible.
int PdfEditorScreenState::_navStep() const
{
    return _spreadOn() ? 2 : 1;
}

bool PdfEditorScreenState::_wideForTutor() const
{
    return _windowSize.width() >= kTutorMinWindowWidth;
}

// Narrowing the window hides the pane without changing _tutorOpen, so widening it brings the pane
// back. isCloud must stand before cloudFile is dereferenced.
bool PdfEditorScreenState::showsTutorPane() const
{
    return _tutorOpen.value_or(false) && _wideForTutor() && isCloud() && !_args.cloudFile->fileUgid.isEmpty()
           && _document;
}

// Appears when the pane does not, also when the pane is open by choice but the window is too
// narrow for it. Without a document neither shows.
bool PdfEditorScreenState::showsTutorPill() const
{
    return isCloud() && _document && !showsTutorPane();
}

bool PdfEditorScreenState::showsDeleteButton() const
{
    return isCloud() && _selectedUgid.has_value();
}

bool PdfEditorScreenState::showsSpreadButton() const
{
    return isCloud() && _document && std::min(_windowSize.width(), _windowSize.height()) >= kSpreadMinSide;
}

// Matches the conditions runPageOp sets for editing and previews, so the button is not offered
// where the operation would be blocked.
bool PdfEditorScreenState::showsPageManagerButton() const
{
    return isCloud() && !_annotationsUnavailable && _document && !_args.previewPdf;
}

bool PdfEditorScreenState::showsUndoAndSave() const
{
    return isCloud() && !_annotationsUnavailable;
}

// --- Loading ---

std::optional<QByteArray> PdfEditorScreenState::readSource(const QString &path, const char *what) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Diag::line(kTag + QString::fromLatin1(what) + QStringLiteral(" unreadable: ") + file.errorString());
        return std::nullopt;
    }
    // readAll has no way to report a failure in its result, so the error state is checked
    // afterwards and a partial read is discarded. An empty file gives an empty array, not nullopt.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Diag::line(kTag + QString::fromLatin1(what) + QStringLiteral(" unreadable: ") + file.errorString());
        return std::nullopt;
    }
    return bytes;
}

// Takes over the downloaded file: whatever the outcome, it no longer lies in the shared folder.
// Returns the path of the private copy, or nullopt if there is none.
std::optional<QString> PdfEditorScreenState::adoptDownload(const QString &downloaded)
{
    // The shared download folder names files by their name alone, so another screen may
    // overwrite it; this screen keeps its own copy and removes it when it goes.
    const QString base = Directories::temporary();
    Directories::ensure(base);
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("pdf_editor_XXXXXX")));
    if (!dir->isValid()) {
        QFile::remove(downloaded);
        return std::nullopt;
    }
    const QString target = dir->filePath(QStringLiteral("document.pdf"));
    // If the file cannot be moved it is copied, and the original is removed even when the copy
    // fails.
    if (!QFile::rename(downloaded, target)) {
        const bool copied = QFile::copy(downloaded, target);
        QFile::remove(downloaded);
        if (!copied)
            return std::nullopt;
    }
    // Kept only once the file is inside. On the early returns the local dir removes its folder by
    // itself.
    _privateDownload = std::move(dir);
    return target;
}

// After the waits, self and _disposed are tested before members are used again; a screen that has
// closed ends the load silently. Every other failure is thrown to the one catch at the end, which
// sets _loadFailed.
QCoro::Task<> PdfEditorScreenState::_load()
{
    QPointer<PdfEditorScreenState> self(this);
    try {
        std::optional<QString> source;
        std::optional<QByteArray> bytes;
        if (_args.cloudFile) {
            // A copy, because _args goes with the state while the load may still be waiting.
            const CloudFile file = *_args.cloudFile;
            // The server's reading position is fetched while the PDF loads.
            _tracker = PdfReadingTracker::cloud(file.fileUgid);
            _tracker->start();

            const OutboxService::QueuedEdit queued = co_await OutboxService::queuedEditFor(file.fileUgid);
            if (!self || _disposed)
                co_return;
            // The queued PDF holds page changes not yet sent, so it comes before the cache and the
            // server, which may be older. If it cannot be read, source stays empty and the cache
            // is tried. A preview skips it, as it shows different content.
            if (!_args.previewPdf && queued.contentPath) {
                bytes = readSource(*queued.contentPath, "queued PDF");
                if (bytes)
                    source = queued.contentPath;
            }
            if (!source) {
                const std::optional<QString> cached = _args.previewPdf ? CloudFileCacheService::getCachedPreviewPath(file)
                                                                       : CloudFileCacheService::getCachedPath(file);
                if (cached) {
                    bytes = readSource(*cached, "cached copy");
                    if (bytes)
                        source = cached;
                }
            }
            if (source) {
                // With a copy at hand, missing annotations only make the PDF read-only; after a
                // fresh download they end the load.
                const std::optional<QList<PdfAnnotation>> list =
                    co_await _loadAnnotations(file.fileUgid, queued.annotationsPath);
                if (!self || _disposed)
                    co_return;
                if (list)
                    setAnnotations(*list);
                else
                    _annotationsUnavailable = true;
            } else {
                // The suffix keeps the preview apart from the real file in the shared folder:
                // report.pdf becomes report.pdf.preview.pdf.
                const QString name = _args.previewPdf ? filename() + QStringLiteral(".preview.pdf") : filename();
                // Both run at once; the load waits for both.
                QCoro::Task<std::optional<QString>> download =
                    FileFolderService::downloadToTemp(file.fileUgid, name, _args.previewPdf);
                QCoro::Task<std::optional<QList<PdfAnnotation>>> annotations =
                    _loadAnnotations(file.fileUgid, queued.annotationsPath);
                const std::optional<QString> downloaded = co_await std::move(download);
                const std::optional<QList<PdfAnnotation>> list = co_await std::move(annotations);
                // The file is not adopted yet, so nobody else would remove it. The same holds when
                // the annotations are missing below.
                if (!self || _disposed) {
                    if (downloaded)
                        QFile::remove(*downloaded);
                    co_return;
                }
                if (!list) {
                    if (downloaded)
                        QFile::remove(*downloaded);
                    throw LoadFailure("annotations unavailable");
                }
                setAnnotations(*list);
                if (downloaded)
                    source = adoptDownload(*downloaded);
                if (source) {
                    bytes = readSource(*source, "download");
                    if (!bytes)
                        throw LoadFailure("download unreadable");
                }
            }
        } else if (_args.localFile) {
            source = _args.localFile;
        }
        if (!source)
            throw LoadFailure("download failed");

        if (!_args.cloudFile) {
            // Read once, here: the size for the reading position and the bytes page work uses.
            bytes = readSource(*source, "local file");
            if (!bytes)
                throw LoadFailure("local file unreadable");
            _tracker = PdfReadingTracker::local(filename(), bytes->size());
            _tracker->start();
        }

        // From here bytes is set: each branch either read it along with source or has thrown. The
        // dereference below depends on that.
        _pdfPath = source;
        _pdfBytes = bytes;
        std::shared_ptr<PdfRenderer> document = co_await _engine.open(*bytes);
        if (!self || _disposed)
            co_return;
        // Also guarantees an upper bound of at least 1 for the clamp of the opening page.
        if (!document || document->pageCount() == 0)
            throw LoadFailure("PDF has no pages");

        // Awaited before _document is set, so the first page drawn is already the remembered one
        // and the view does not jump from page 1.
        const std::optional<int> opening = co_await _tracker->openingPage(document->pageCount());
        if (!self || _disposed)
            co_return;

        _document = document;
        _pageSource = std::make_shared<PdfRendererSource>(document);
        _loading = false;
        // The remembered page may lie past the end: page 12 of a PDF that now has 10 pages opens
        // page 10.
        if (opening)
            _currentPage = std::clamp(*opening, 1, document->pageCount());
        Q_EMIT changed();

        // Detached, since a newer position from the server may arrive later and must not hold up
        // the first page.
        Detached::start(_followServerPage(), kTag);
        if (_annotationsUnavailable)
            showToast(CurrentTexts::of(this).pdfOfflineNoSave(), false);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("load failed: ") + Detached::describe(std::current_exception()));
        // self is tested first, because reading _disposed on a destroyed state would be invalid. A
        // closed screen gets only the log line.
        if (self && !_disposed) {
            _loading = false;
            _loadFailed = true;
            Q_EMIT changed();
        }
    }
}

// Tries the staged file, the server and the local cache in that order. Staged edits have not
// reached the server yet, so the server's list would lose them. An empty list is a valid result;
// nullopt means that no source had one.
QCoro::Task<std::optional<QList<PdfAnnotation>>> PdfEditorScreenState::_loadAnnotations(QString fileUgid,
                                                                                        std::optional<QString> stagedPath)
{
    // Touches no member: the load may await it after the screen has gone.
    if (stagedPath) {
        try {
            QList<PdfAnnotation> queued = co_await CloudFileCacheService::decodeAnnotationsFile(*stagedPath);
            co_return std::optional<QList<PdfAnnotation>>(queued);
        } catch (...) {
            Diag::line(kTag + QStringLiteral("queued annotations unreadable: ")
                       + Detached::describe(std::current_exception()));
        }
    }
    // Carries the outcome out of the try block, because co_await is not allowed inside a catch
    // handler. It also tells a failed fetch from a file that has no annotations.
    bool fetched = false;
    QList<PdfAnnotation> server;
    try {
        server = co_await FileFolderService::getAnnotations(fileUgid);
        fetched = true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("annotations offline, using local copy: ")
                   + Detached::describe(std::current_exception()));
    }
    if (fetched) {
        // Refreshes the copy for offline use. A failed write does not matter to this load, so the
        // result is ignored.
        co_await CloudFileCacheService::writeAnnotations(fileUgid, server);
        co_return std::optional<QList<PdfAnnotation>>(server);
    }
    std::optional<QList<PdfAnnotation>> cached = co_await CloudFileCacheService::readAnnotations(fileUgid);
    co_return cached;
}

// Returns the bytes or throws, so callers need no empty case. QByteArray shares its data, so the
// copy is cheap and stays intact when a page operation replaces _pdfBytes.
QCoro::Task<QByteArray> PdfEditorScreenState::_ensurePdfBytes()
{
    if (_pdfBytes)
        co_return QByteArray(*_pdfBytes);
    if (!_pdfPath)
        throw std::runtime_error("no PDF to read");
    std::optional<QByteArray> read = readSource(*_pdfPath, "PDF");
    if (!read)
        throw std::runtime_error("the PDF cannot be read");
    if (!_pdfBytes)
        _pdfBytes = read;
    co_return QByteArray(*_pdfBytes);
}

// Stored settings are checked one by one, and an unknown value falls back to its default without
// affecting the others.
QCoro::Task<> PdfEditorScreenState::_loadPrefs()
{
    const Preferences &prefs = Preferences::instance();
    const std::optional<QString> tool = prefs.getString(kToolKey);
    const std::optional<QString> color = prefs.getString(kColorKey);
    const std::optional<double> stroke = accepted(prefs.getDouble(kStrokeKey), EditorTools::strokeWidths);
    const std::optional<double> font = accepted(prefs.getDouble(kFontSizeKey), EditorTools::textSizes);
    const std::optional<double> tutor = prefs.getDouble(kTutorWidthKey);
    if (_disposed)
        co_return;
    _tool = EditorTools::fromName(tool.value_or(QString()));
    _color = color && EditorTools::colors().contains(*color) ? *color : PdfAnnotation::kDefaultColor;
    _strokeWidth = stroke.value_or(PdfAnnotation::kDefaultStrokeWidth);
    _fontSize = font.value_or(PdfAnnotation::kDefaultFontSize);
    // NaN or infinity is rejected. NaN equals nothing, not even itself, so setTutorWidth would see
    // a change each time.
    _tutorWidth = tutor && std::isfinite(*tutor) ? *tutor : kTutorDefaultWidth;
    _prefsLoaded = true;
    Q_EMIT changed();
}

QCoro::Task<> PdfEditorScreenState::_followServerPage()
{
    if (!_tracker)
        co_return;
    QPointer<PdfEditorScreenState> self(this);
    // A callback instead of a number, since a page operation can change the count during the wait;
    // it gives 0 once the state is gone.
    std::function<int()> count = [self] { return self ? self->pageCount() : 0; };
    const std::optional<int> page = co_await _tracker->newerServerPage(count);
    if (!page || !self || _disposed || !_document)
        co_return;
    // Asked only after the wait, because the learner may have begun to type, edit or zoom in the
    // meantime.
    if (followsServerPage(_dirty, noteOpen(), _transform->matrix()))
        _goToPage(*page, false);
    else
        // This device's position is the newest now.
        _tracker->pageChanged(_currentPage, pageCount());
}

// Jumping is allowed only while the screen is untouched: a view zoomed to 1.5, an open note or an
// unsaved change each keep the current page.
bool PdfEditorScreenState::followsServerPage(bool dirty, bool editing, const QTransform &transform)
{
    if (editing || dirty)
        return false;
    return transform.isIdentity();
}

// --- Closing ---

bool PdfEditorScreenState::hasUnsavedChanges() const
{
    // Looks without committing. Blank text does not count, since commitNoteQuietly would drop it;
    // any other text in an open note does, even if it is unchanged.
    return _dirty || (_editSession && !editorText().trimmed().isEmpty());
}

// Unlike hasUnsavedChanges this closes the open note, so that its text is in the list and _dirty
// alone gives the answer.
bool PdfEditorScreenState::closeNeedsConfirm()
{
    commitOpenNote();
    return _dirty;
}

void PdfEditorScreenState::showToast(const QString &text, bool error)
{
    if (_disposed)
        return;
    Q_EMIT toast(text, error);
}
