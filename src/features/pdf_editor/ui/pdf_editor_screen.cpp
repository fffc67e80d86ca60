/*
 * Assembles the PDF editor screen and keeps its widgets in step with a PdfEditorScreenState, which
 * holds the document, tool, selection and tutor settings. Each change the state signals runs
 * sync(), which pushes fresh values into the top bar, page area, toolbar and tutor pane and then
 * places them. User actions travel the other way, through callbacks and clicks into the state's
 * methods. Key presses are caught by a filter on the application, and closing goes through a
 * coroutine that may ask first. Long operations run detached, so code that can outlive the screen
 * or state holds guarded pointers.
 */
#include "features/pdf_editor/ui/pdf_editor_screen.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_tutor_width.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_editor_chrome.h"
#include "features/pdf_editor/ui/pdf_editor_toolbar.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"
#include "features/pdf_editor/ui/tutor_resize_handle.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>

using namespace PdfEditorChrome;

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");
// Distance from the bottom of the body to the tutor pill, and to the message bar when there is no
// pill.
constexpr int kTutorPillGap = 16;

// The row under the top bar: the body, and the docked tutor pane at the right edge in every
// language; the screen places them.
class BodyRow : public QWidget
{
public:
    BodyRow(std::function<void()> onResize, QWidget *parent)
        : QWidget(parent)
        , m_onResize(std::move(onResize))
    {
        // Children inherit this direction unless they set their own, which is why buildBody()
        // gives the body the screen's direction again.
        setLayoutDirection(Qt::LeftToRight);
    }

protected:
    // A change of the row's size places body and pane again without a full sync().
    void resizeEvent(QResizeEvent *) override { m_onResize(); }

private:
    std::function<void()> m_onResize;
};

// A free coroutine that takes the pointer by value, so the copy lives in the coroutine's frame.
// The lambdas that call it may be destroyed while the task is still running. A state that is
// already gone gives no page.
QCoro::Task<std::optional<QString>> extractPage(QPointer<PdfEditorScreenState> state)
{
    if (!state)
        co_return std::nullopt;
    std::optional<QString> page = co_await state->_extractCurrentPageBase64();
    co_return page;
}

// Keeps the operation in its own frame until the awaited task ends, so values captured in it, such
// as a page order, stay alive for as long as the task may read them. Does nothing once the state
// is gone.
QCoro::Task<> runOp(QPointer<PdfEditorScreenState> state, std::function<QCoro::Task<>(PdfEditorScreenState &)> op)
{
    if (!state)
        co_return;
    co_await op(*state);
}

} // namespace

// The title on one line, cut with an ellipsis at its end.
class PdfTitleLabel : public QWidget
{
public:
    explicit PdfTitleLabel(QWidget *parent)
        : QWidget(parent)
    {
        // The Ignored policy lets the layout squeeze the title below its size hint, so a long name
        // gives way to the buttons instead of pushing them out.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(0);
    }
    void setText(const QString &text)
    {
        // syncTopBar() sets the title at each state change; an equal text is dropped to spare the
        // repaint.
        if (m_text == text)
            return;
        m_text = text;
        update();
    }
    const QString &text() const { return m_text; }
    QSize sizeHint() const override { return QSize(120, 38); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = ThemeLooks::font(17, QFont::DemiBold);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 240));
        // The name reads in its own direction (its ellipsis at its own end) at the screen's
        // leading edge.
        const Qt::LayoutDirection own = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute
                           | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(own);
        option.setWrapMode(QTextOption::NoWrap);
        // The text is cut to the widget's current width at each paint, so a resize needs no
        // further handling.
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
        p.drawText(QRectF(rect()), shown, option);
    }

private:
    QString m_text;
};


// Reads the arguments a route carries, and is the counterpart of routeArgs(), whose keys must
// match. A cloud file wins over a local one, and previewPdf counts with a cloud file alone. An
// empty local name is left unset, while a local path is taken as given whenever its key exists.
PdfEditorArgs PdfEditorScreen::argsFrom(const QVariantMap &routeArgs)
{
    PdfEditorArgs args;
    const QVariant cloud = routeArgs.value(QStringLiteral("cloudFile"));
    // canConvert() can also hold for other types that convert to CloudFile; comparing the meta
    // type accepts nothing but a real one.
    if (cloud.canConvert<CloudFile>() && cloud.metaType() == QMetaType::fromType<CloudFile>())
        args.cloudFile = cloud.value<CloudFile>();
    if (!args.cloudFile && routeArgs.contains(QStringLiteral("localFile"))) {
        args.localFile = routeArgs.value(QStringLiteral("localFile")).toString();
        const QString name = routeArgs.value(QStringLiteral("localName")).toString();
        if (!name.isEmpty())
            args.localName = name;
    }
    args.previewPdf = args.cloudFile && routeArgs.value(QStringLiteral("previewPdf")).toBool();
    return args;
}

// Writes either the cloud or the local keys, in the same order of preference that argsFrom() reads
// them.
QVariantMap PdfEditorScreen::routeArgs(const PdfEditorArgs &args)
{
    QVariantMap map;
    if (args.cloudFile) {
        map.insert(QStringLiteral("cloudFile"), QVariant::fromValue(*args.cloudFile));
        map.insert(QStringLiteral("previewPdf"), args.previewPdf);
    } else if (args.localFile) {
        map.insert(QStringLiteral("localFile"), *args.localFile);
        if (args.localName)
            map.insert(QStringLiteral("localName"), *args.localName);
    }
    return map;
}

// Builds top to bottom: bar, row, toolbar. The body needs the row as its parent, so the row comes
// first. The signals are connected before the state is started, so that whatever it reports while
// starting reaches the widgets. The reading direction is taken once here and is later handed to
// the dialog and the page manager.
PdfEditorScreen::PdfEditorScreen(PdfEditorArgs args, PdfEditorScreenState::Engine engine, QWidget *parent)
    : QWidget(parent)
    , m_state(new PdfEditorScreenState(std::move(args), std::move(engine), this))
    , m_rtl(ThemeLooks::rtl())
{
    setObjectName(QStringLiteral("pdfEditorScreen"));
    setLayoutDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_row = new BodyRow([this] { layoutRow(); }, this);
    column->addWidget(m_row, 1);
    buildBody();
    m_toolbar = new PdfEditorToolbar(this);
    m_toolbar->setLayoutDirection(layoutDirection());
    column->addWidget(m_toolbar);

    QPointer<PdfEditorScreenState> s(m_state);
    // The text being typed lives in the editor widget, not in the state, so the state is given a
    // function to fetch it. Without a page area or an open text layer it reads as empty.
    m_state->setEditTextReader([this] {
        auto *layer = m_pageArea ? qobject_cast<AnnotationTextLayer *>(m_pageArea->editTextLayer()) : nullptr;
        return layer ? layer->currentEditText() : QString();
    });
    m_state->setEditStartReader([this] {
        auto *layer = m_pageArea ? qobject_cast<AnnotationTextLayer *>(m_pageArea->editTextLayer()) : nullptr;
        return layer ? layer->editStart() : std::nullopt;
    });
    connect(m_state, &PdfEditorScreenState::changed, this, &PdfEditorScreen::sync);
    connect(m_state, &PdfEditorScreenState::toast, this, &PdfEditorScreen::showMessage);
    connect(m_state, &PdfEditorScreenState::replaceWith, this, &PdfEditorScreen::replaceBy);

    // Leaving with unsaved changes (a typed note counts) asks first; otherwise back leaves.
    BackRequest::leaveOnBack(this);
    // Returning true keeps the default back action from leaving at once, since closeScreen() still
    // has to wait for the answer.
    BackRequest::addScope(this, [this](BackRequest::Trigger) {
        if (!m_state->hasUnsavedChanges())
            return false;
        Detached::start(closeScreen(), kTag);
        return true;
    });
    // Key presses go to the focused child, so the filter sits on the application; handleKey() then
    // sorts out those meant for this screen.
    qApp->installEventFilter(this);

    retranslate();
    sync();
    m_state->start();
}

// The readers capture this screen and reach into its widgets, while the state is a child object
// that is deleted after this body has run. They are cleared before dispose(), so that nothing the
// state does from then on can call into a screen being torn down.
PdfEditorScreen::~PdfEditorScreen()
{
    if (qApp)
        qApp->removeEventFilter(this);
    m_state->setEditTextReader({});
    m_state->setEditStartReader({});
    m_state->dispose();
}

QWidget *PdfEditorScreen::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setFixedHeight(kTopBarHeight);
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(6, 8, 12, 8);
    row->setSpacing(4);
    m_close = new PdfIconButton(QStringLiteral("round/close"), m_topBar);
    m_close->setObjectName(QStringLiteral("pdfClose"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { Detached::start(closeScreen(), kTag); });
    m_title = new PdfTitleLabel(m_topBar);
    m_delete = new PdfIconButton(QStringLiteral("round/delete"), m_topBar);
    m_delete->setObjectName(QStringLiteral("pdfDelete"));
    m_delete->setTint(kRed);
    // The selection is read at the moment of the click; with nothing selected the click does
    // nothing.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_state->selectedUgid())
            m_state->_deleteAnnotation(*m_state->selectedUgid());
    });
    m_spread = new PdfIconButton(QStringLiteral("round/menu_book"), m_topBar);
    m_spread->setObjectName(QStringLiteral("pdfSpread"));
    connect(m_spread, &QAbstractButton::clicked, this, [this] { m_state->_toggleSpread(); });
    m_pages = new PdfIconButton(QStringLiteral("round/grid_view"), m_topBar);
    m_pages->setObjectName(QStringLiteral("pdfPages"));
    connect(m_pages, &QAbstractButton::clicked, this, &PdfEditorScreen::openPageManager);
    m_undo = new PdfIconButton(QStringLiteral("round/undo"), m_topBar);
    m_undo->setObjectName(QStringLiteral("pdfUndo"));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_state->_undo(); });
    m_save = new PdfPill(m_topBar);
    m_save->setObjectName(QStringLiteral("pdfSave"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { Detached::start(m_state->_save(), kTag); });
    m_upload = new PdfPill(m_topBar);
    m_upload->setObjectName(QStringLiteral("pdfUpload"));
    m_upload->setIcon(QStringLiteral("round/cloud_upload"));
    connect(m_upload, &QAbstractButton::clicked, this, [this] { Detached::start(m_state->_uploadToCloud(), kTag); });

    row->addWidget(m_close);
    row->addSpacing(4);
    // The title takes all spare width, which pushes the buttons and pills to the trailing edge.
    row->addWidget(m_title, 1);
    for (QWidget *w : {static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_spread),
                       static_cast<QWidget *>(m_pages), static_cast<QWidget *>(m_undo)})
        row->addWidget(w);
    row->addSpacing(6);
    row->addWidget(m_save, 0, Qt::AlignVCenter);
    row->addWidget(m_upload, 0, Qt::AlignVCenter);
    return m_topBar;
}

// Spinner, failure notice and page area share one layout, and syncBody() shows one of them at a
// time. The tutor pill and the message bar are children of the body but stay out of the layout,
// since they float over the page and placeFloating() positions them.
QWidget *PdfEditorScreen::buildBody()
{
    m_body = new QWidget(m_row);
    m_body->setObjectName(QStringLiteral("pdfBody"));
    m_body->setLayoutDirection(layoutDirection());
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ArcSpinner(kIndigo, 36, 3, 0, m_body);
    m_spinner->setFixedSize(36, 36);
    m_failure = new QWidget(m_body);
    auto *failure = new QVBoxLayout(m_failure);
    failure->setSpacing(12);
    auto *icon = new QLabel(m_failure);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/picture_as_pdf"), QSizeF(56, 56), QColor(255, 255, 255, 70),
                                  devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    m_failureText = new QLabel(m_failure);
    m_failureText->setObjectName(QStringLiteral("pdfLoadFailed"));
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setFont(ThemeLooks::font(16, QFont::Medium));
    QPalette pal = m_failureText->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 150));
    m_failureText->setPalette(pal);
    failure->addWidget(icon);
    failure->addWidget(m_failureText);
    m_pageArea = new PdfPageArea(m_body);
    stack->addWidget(m_spinner, 0, Qt::AlignCenter);
    stack->addWidget(m_failure, 0, Qt::AlignCenter);
    stack->addWidget(m_pageArea, 1);

    m_tutorPill = new PdfPill(m_body);
    m_tutorPill->setObjectName(QStringLiteral("pdfTutorPill"));
    m_tutorPill->setGradient(QColor(0x3B, 0x82, 0xF6), QColor(0x06, 0xB6, 0xD4));
    m_tutorPill->setIcon(QStringLiteral("round/auto_awesome"));
    m_tutorPill->setLead(PdfPill::Lead::icon);
    m_tutorPill->hide();
    connect(m_tutorPill, &QAbstractButton::clicked, this, &PdfEditorScreen::openTutor);
    m_snack = new PdfSnackBar(m_body);

    // The handle belongs to the row and not the body, because it lies across the border between
    // body and pane.
    m_handle = new TutorResizeHandle(m_row);
    m_handle->hide();
    // The drag begins from the width on screen, which may be smaller than the stored one when
    // layoutRow() had to clamp it.
    m_handle->onDragStart = [this] { m_state->setTutorWidth(m_paneWidth); };
    // The pane sits on the right, so a positive step narrows it: a width of 400 with dx = 30
    // becomes 370 before clamping. Each step builds on the width the previous one stored.
    m_handle->onDragUpdate = [this](double dx) {
        m_state->setTutorWidth(clampTutorWidth(m_state->tutorWidth() - dx, m_row->width()));
    };
    // The width is saved once at the end instead of at each step. The body has a new size by now,
    // so the page's pan and zoom are brought back within bounds.
    m_handle->onDragEnd = [this] {
        Detached::start(m_state->_saveTutorWidth(), kTag);
        m_pageArea->clampTransform();
    };
    m_handle->onDoubleTap = [this] {
        m_state->setTutorWidth(kTutorDefaultWidth);
        Detached::start(m_state->_saveTutorWidth(), kTag);
    };
    return m_body;
}

// Sets the texts that sync() leaves alone. The text placeholder is not among them; syncBody()
// looks it up each time.
void PdfEditorScreen::retranslate()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    m_save->setLabel(t.pdfEditorSave());
    m_upload->setLabel(t.pdfEditorUploadToCloud());
    m_tutorPill->setLabel(t.pdfTutorAskPage());
    m_failureText->setText(t.pdfEditorLoadFailed());
    m_undo->setToolTip(t.pdfEditorUndo());
    m_pages->setToolTip(t.pdfEditorPages());
}

void PdfEditorScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The order matters: syncTutor() creates, replaces or hides the pane and the pill, and layoutRow()
// then measures and places what is left showing.
void PdfEditorScreen::sync()
{
    syncTopBar();
    syncBody();
    syncTutor();
    layoutRow();
}

// For a local file the editing buttons are hidden and Upload takes the place of Save.
void PdfEditorScreen::syncTopBar()
{
    const PdfEditorScreenState &s = *m_state;
    m_title->setText(s.filename());
    const bool local = s.isLocal();
    m_delete->setVisible(!local && s.showsDeleteButton());
    m_spread->setVisible(!local && s.showsSpreadButton());
    m_spread->setTint(s.spread() ? kIndigo : QColor(Qt::white));
    m_pages->setVisible(!local && s.showsPageManagerButton());
    const bool undoAndSave = !local && s.showsUndoAndSave();
    m_undo->setVisible(undoAndSave);
    m_undo->setEnabled(s.canUndo());
    m_save->setVisible(undoAndSave);
    m_save->setBig(s._bigPill());
    m_save->setEnabled(s.canSave());
    // Saving wins over unsaved changes: a document that is dirty while a save runs shows the
    // spinner, and the dot appears when none is running.
    m_save->setLead(s.saving() ? PdfPill::Lead::spinner : s.dirty() ? PdfPill::Lead::dot : PdfPill::Lead::none);
    // The pill stays in place but fades to 40 % when there is nothing to save.
    m_save->setOpacityTarget(s.dirty() || s.saving() ? 1.0 : 0.4);
    m_upload->setVisible(local);
    m_upload->setBig(s._bigPill());
    m_upload->setBusy(s.uploading());
    m_upload->setLead(s.uploading() ? PdfPill::Lead::spinner : PdfPill::Lead::icon);
    // Progress is a fraction, rounded to whole percent: 0.426 is shown as 43%.
    m_upload->setTrailing(s.uploading() ? QString::number(std::lround(s.uploadProgress() * 100)) + QLatin1Char('%')
                                        : QString());
}

void PdfEditorScreen::syncBody()
{
    const PdfEditorScreenState &s = *m_state;
    // A load that ended without a document counts as failed too: with loading over and this false,
    // the failure notice appears.
    const bool shown = !s.loading() && !s.loadFailed() && s.document();
    m_spinner->setVisible(s.loading());
    m_failure->setVisible(!s.loading() && !shown);
    m_pageArea->setVisible(shown);
    m_toolbar->setVisible(shown);
    // Past this point a document is certain. While there is none, the hidden page area and toolbar
    // keep the inputs they had.
    if (!shown)
        return;

    // The state and the widgets holding these callbacks are torn down together with the screen, so
    // each callback checks the pointer before using it.
    QPointer<PdfEditorScreenState> state(m_state);
    PdfPageAreaInputs in;
    in.document = s.pageSource();
    in.page = s.currentPage();
    in.spread = s._spreadOn();
    // Handed over as a function, so the page area can ask for whichever page it needs; a state
    // that is gone yields an empty list.
    in.annotationsOf = [state](int page) { return state ? state->_annotationsOf(page) : QList<PdfAnnotation>(); };
    in.tool = s.tool();
    in.canEdit = s.canEdit();
    in.color = s.color();
    in.strokeWidth = s.strokeWidth();
    in.fontSize = s.fontSize();
    in.selectedUgid = s.selectedUgid();
    in.editSession = s.editSession();
    in.textPlaceholder = CurrentTexts::of(this).pdfEditorTextPlaceholder();
    in.transform = s.transform();
    in.onPrevPage = [state] { if (state) state->previousPage(); };
    in.onNextPage = [state] { if (state) state->nextPage(); };
    in.onStrokeCommitted = [state](int page, const QList<AnnotationPoint> &points) {
        if (state)
            state->_onStrokeCommitted(page, points);
    };
    in.onPageTap = [state](int page, QPointF at) { if (state) state->_onPageTap(page, at); };
    in.onTextTap = [state](const QString &id) { if (state) state->_onTextTap(id); };
    in.onPushUndo = [state] { if (state) state->_pushUndo(); };
    in.onTextDragUpdate = [state](const QString &id, double x, double y) {
        if (state)
            state->_onTextDragUpdate(id, x, y);
    };
    in.onDeleteAnnotation = [state](const QString &id) { if (state) state->_deleteAnnotation(id); };
    in.onCommitEdit = [state](const QString &text) { if (state) state->_commitEdit(text); };
    m_pageArea->setInputs(std::move(in));

    PdfEditorToolbarInputs bar;
    bar.canEdit = s.canEdit();
    bar.tool = s.tool();
    bar.color = s.color();
    bar.strokeWidth = s.strokeWidth();
    bar.fontSize = s.fontSize();
    bar.page = s.currentPage();
    bar.pageCount = s.pageCount();
    bar.secondPage = s.secondPage();
    bar.onTool = [state](EditorTool tool) { if (state) state->_setTool(tool); };
    bar.onColor = [state](const QString &hex) { if (state) state->_setColor(hex); };
    bar.onStrokeWidth = [state](double w) { if (state) state->_setStrokeWidth(w); };
    bar.onFontSize = [state](double size) { if (state) state->_setFontSize(size); };
    bar.onPrevPage = [state] { if (state) state->previousPage(); };
    bar.onNextPage = [state] { if (state) state->nextPage(); };
    m_toolbar->setInputs(std::move(bar));
}

// Keeps one docked pane per file. It is created the first time it is wanted, hidden rather than
// destroyed when closed, so reopening it finds the same conversation, and replaced when the file's
// id changes.
void PdfEditorScreen::syncTutor()
{
    const PdfEditorScreenState &s = *m_state;
    m_tutorPill->setBig(s._bigPill());
    m_tutorPill->setVisible(s.showsTutorPill());
    const bool pane = s.showsTutorPane();
    const QString ugid = s.fileUgid().value_or(QString());
    // Checked while the pane is wanted, so a hidden pane for another file stays until the tutor is
    // opened again.
    if (pane && (!m_pane || m_pane->conversation().fileUgid() != ugid)) {
        // On first use there is no pane yet, and deleting a null pointer does nothing.
        delete m_pane;
        QPointer<PdfEditorScreenState> state(m_state);
        m_pane = new PdfTutorSheet(ugid, s.currentPage(), languageCode(), [state] { return extractPage(state); },
                                   [state] {
                                       if (state)
                                           state->setTutorOpen(false);
                                   },
                                   true, m_row);
        m_pane->setObjectName(QStringLiteral("tutor_") + ugid);
        m_pane->setVisible(true);
        m_handle->raise();
    }
    if (m_pane) {
        m_pane->setVisible(pane);
        // A hidden pane is not told of page turns; it catches up with the current page at the sync
        // that shows it.
        if (pane)
            m_pane->setPageNumber(s.currentPage());
    }
    m_handle->setVisible(pane);
}

// Splits the row by hand: with a row 1200 wide and an allowed pane width of 400, the body gets 0
// to 800 and the pane the rest. Without a pane the body fills the row.
void PdfEditorScreen::layoutRow()
{
    const QSize row = m_row->size();
    const bool pane = m_pane && m_state->showsTutorPane();
    // The clamped width is kept apart from the stored one, so a narrow window does not overwrite
    // the user's choice and widening it brings that width back.
    m_paneWidth = pane ? int(std::lround(clampTutorWidth(m_state->tutorWidth(), row.width()))) : 0;
    m_body->setGeometry(0, 0, row.width() - m_paneWidth, row.height());
    if (pane) {
        m_pane->setGeometry(row.width() - m_paneWidth, 0, m_paneWidth, row.height());
        // The grip straddles the boundary: its right edge lies 12 inside the pane.
        m_handle->setGeometry(row.width() - m_paneWidth - kHandleWidth / 2, 0, kHandleWidth, row.height());
        // The pane and the handle overlap, so the handle has to lie on top to receive the pointer.
        m_handle->raise();
    }
    placeFloating();
}

// Stacks the message bar above the tutor pill. With a pill 34 high the bar's gap is 16 + 34 + 12 =
// 62; without one it is 16. Run again after each layout and message, since the pill's width and
// presence can change.
void PdfEditorScreen::placeFloating()
{
    const QSize body = m_body->size();
    int gap = kTutorPillGap;
    // Asks whether the pill would show within the body, which holds even while the window itself
    // is still hidden.
    if (m_tutorPill->isVisibleTo(m_body)) {
        const QSize pill = m_tutorPill->sizeHint();
        m_tutorPill->setGeometry((body.width() - pill.width()) / 2, body.height() - kTutorPillGap - pill.height(),
                                 pill.width(), pill.height());
        m_tutorPill->raise();
        gap += pill.height() + 12;
    }
    m_snack->place(gap);
    m_snack->raise();
}

void PdfEditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The state decides at the first layout whether the tutor pane starts open.
    m_state->setWindowSize(QSizeF(size()));
}

void PdfEditorScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys reach the editor from the start.
    QWidget *focus = QApplication::focusWidget();
    // Focus that already lies inside the screen, for example in a text field, is left where it is.
    if (!focus || (focus != this && !isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
}

// The top bar's gradient and the hairline along its bottom edge are painted here, beneath the
// transparent bar widget, so both use the same height constant as the bar.
void PdfEditorScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x0F, 0x17, 0x2A));
    QLinearGradient bar(0, 0, 0, kTopBarHeight);
    bar.setColorAt(0, QColor(0x28, 0x3B, 0x54));
    bar.setColorAt(1, kNavy);
    p.fillRect(QRect(0, 0, width(), kTopBarHeight), bar);
    p.fillRect(QRect(0, kTopBarHeight - 1, width(), 1), QColor(255, 255, 255, 18));
}

QString PdfEditorScreen::languageCode() const
{
    return LocaleProvider::currentLanguageCode();
}

bool PdfEditorScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter sees events for all objects; a key press also passes through the
    // window object, which is not a widget, and must not be handled a second time there.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return handleKey(watched, static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Returning true consumes the key, and false lets it go on to the widget it was meant for. Keys
// for other windows are passed on, as are those pressed while another route, such as a dialog,
// lies over this one.
bool PdfEditorScreen::handleKey(QObject *receiver, QKeyEvent *event)
{
    auto *widget = static_cast<QWidget *>(receiver);
    if (widget != this && !isAncestorOf(widget))
        return false;
    Route *route = Route::of(this);
    if (!route || !route->navigator() || !route->navigator()->isCurrent(route))
        return false;
    // Alt with an arrow is the back gesture, never paging.
    if (event->modifiers() & Qt::AltModifier)
        return false;
    // Lets the state tell typing from shortcuts: it is passed whether the focus is in an editable
    // text.
    const bool textField = BackRequest::isEditableText(QApplication::focusWidget());
    const PdfKeyAction action =
        m_state->_onKeyEvent(event->key(), event->modifiers(), true, textField, m_pageArea->isVisible());
    switch (action) {
    case PdfKeyAction::zoomIn:
        m_pageArea->zoomIn();
        break;
    case PdfKeyAction::zoomOut:
        m_pageArea->zoomOut();
        break;
    case PdfKeyAction::resetZoom:
        m_pageArea->resetZoom();
        break;
    // No paging is done here; the key is simply consumed.
    case PdfKeyAction::previousPage:
    case PdfKeyAction::nextPage:
        break;
    case PdfKeyAction::none:
        return false;
    }
    return true;
}

// Leaves at once when nothing needs confirming, and otherwise waits for the answer to the
// unsaved-changes question. The close button and the back action both come here.
QCoro::Task<> PdfEditorScreen::closeScreen()
{
    // While the question is open, a second request to close must not put another one on top.
    if (m_closing)
        co_return;
    // The screen may be destroyed while the dialog is awaited; after that, not even m_closing may
    // be touched, so the guard is checked first.
    QPointer<PdfEditorScreen> self(this);
    if (!m_state->closeNeedsConfirm()) {
        leave();
        co_return;
    }
    m_closing = true;
    DialogOptions options;
    options.name = QString::fromLatin1(PdfUnsavedDialog::kRouteName);
    const QVariant answer = co_await showAppDialog(this, new PdfUnsavedDialog(m_rtl), options);
    if (!self)
        co_return;
    // Reset before the answer is looked at, so that after Keep Editing the next attempt asks
    // again.
    m_closing = false;
    // A dismissed dialog gives an empty value, which reads as false, so the screen stays as it
    // does after Keep Editing.
    if (answer.toBool())
        leave();
}

void PdfEditorScreen::leave()
{
    if (Route *route = Route::of(this))
        route->close();
}

void PdfEditorScreen::showMessage(const QString &text, bool error)
{
    // Remembers the last message for replaceBy(), and an error clears it, so that no error text is
    // carried over to the next screen.
    m_lastMessage = error ? QString() : text;
    m_snack->showMessage(text, error);
    // The bar has just placed itself with its previous gap; this corrects it if the pill has come
    // or gone since.
    placeFloating();
}

// Swaps this screen for one with other arguments, for instance after an upload. If another route
// is on top, nothing is replaced.
void PdfEditorScreen::replaceBy(const PdfEditorArgs &args)
{
    Route *route = Route::of(this);
    Navigator *navigator = route ? route->navigator() : nullptr;
    if (!navigator || !navigator->isCurrent(route))
        return;
    // The bar goes with this screen; what it just said ("Uploaded to your cloud") stays in sight.
    QVariantMap next = routeArgs(args);
    // An extra key beside those of routeArgs(); argsFrom() does not read it.
    if (!m_lastMessage.isEmpty())
        next.insert(QStringLiteral("message"), m_lastMessage);
    Detached::start(NamedRoutes::replace(this, QString::fromLatin1(kRouteName), next), kTag);
}

// Opens the page manager unless there is no document or the state declines. The sheet gets
// functions instead of values, so after each insertion, deletion or move it reads the current
// document, page and version. Should the state be gone, they give harmless defaults: no document,
// page 1, version 0.
void PdfEditorScreen::openPageManager()
{
    if (!m_state->document() || !m_state->prepareForPageManager())
        return;
    QPointer<PdfEditorScreenState> state(m_state);
    PdfPageManagerSheet::Inputs in;
    in.documentOf = [state] { return state ? state->document() : std::shared_ptr<PdfRenderer>(); };
    in.currentPageOf = [state] { return state ? state->currentPage() : 1; };
    in.busyOf = [state] { return state && state->pageOpBusy(); };
    in.lockedOf = [state] { return state && state->pagesLocked(); };
    in.docVersionOf = [state] { return state ? state->docVersion() : 0; };
    // The receiver is the context of both connections, so they end when it is destroyed. The
    // version number is dropped because the sheet can fetch it through docVersionOf.
    in.watch = [state](QObject *receiver, std::function<void()> fn) {
        if (!state)
            return;
        QObject::connect(state, &PdfEditorScreenState::docVersionChanged, receiver, [fn](int) { fn(); });
        QObject::connect(state, &PdfEditorScreenState::pagesLockedChanged, receiver, fn);
    };
    in.onInsertBlank = [state](int index) {
        return runOp(state, [index](PdfEditorScreenState &s) { return s._insertBlankAt(index); });
    };
    in.onDeletePage = [state](int page) {
        return runOp(state, [page](PdfEditorScreenState &s) { return s._deletePageAt(page); });
    };
    // The order is copied into the operation, and runOp() keeps that copy alive until the move has
    // finished.
    in.onReorder = [state](QList<int> order) {
        return runOp(state, [order](PdfEditorScreenState &s) { return s._reorderPagesTo(order); });
    };
    in.onGoToPage = [state](int page, bool remember) {
        if (state)
            state->_goToPage(page, remember);
    };
    // The lock check is started but not awaited, so the sheet opens without delay; a change of the
    // lock is among the signals it can watch.
    Detached::start(m_state->checkPagesLocked(), kTag);
    Detached::start(PdfPageManagerSheet::show(this, std::move(in), m_rtl), kTag);
}

// For a cloud file the state is asked first; when _openTutor() returns true there is nothing more
// to do here, otherwise the tutor opens as a sheet over the screen. For a local file nothing
// opens.
void PdfEditorScreen::openTutor()
{
    Haptics::lightImpact();
    if (!m_state->isCloud() || m_state->_openTutor())
        return;
    QPointer<PdfEditorScreenState> state(m_state);
    Detached::start(PdfTutorSheet::show(this, [state] { return extractPage(state); }, m_state->fileUgid().value_or(QString()),
                                        languageCode(), m_state->currentPage()),
                    kTag);
}

QString PdfEditorScreen::shownTitle() const
{
    return m_title->text();
}

QAbstractButton *PdfEditorScreen::closeButton() const { return m_close; }
QAbstractButton *PdfEditorScreen::deleteButton() const { return m_delete; }
QAbstractButton *PdfEditorScreen::spreadButton() const { return m_spread; }
QAbstractButton *PdfEditorScreen::pagesButton() const { return m_pages; }
QAbstractButton *PdfEditorScreen::undoButton() const { return m_undo; }

bool PdfEditorScreen::showsSpinner() const
{
    return m_spinner->isVisibleTo(this);
}

bool PdfEditorScreen::showsLoadFailure() const
{
    return m_failure->isVisibleTo(this);
}

// Gives 0 for a pane that exists but is hidden, as well as for none at all.
int PdfEditorScreen::tutorPaneWidth() const
{
    return m_pane && m_pane->isVisibleTo(this) ? m_pane->width() : 0;
}
