/*
 * Lays out the cloud tab and connects it to the drive provider, which may not exist yet when the
 * tab is built: bind() adds the file browser once it does. From then on the provider's changes run
 * reread(), which updates what is shown and ends in place(), while restyle() handles theme and
 * language and ends in reread(). Files dragged in from outside arrive either through the browser's
 * callbacks or through this widget's own drag events, and both routes meet in outsideDrag() and
 * onDropDone(). The coroutines hold QPointers and test them after waiting, because the tab or the
 * provider can disappear meanwhile.
 */
#include "features/cloud_files/ui/my_cloud_widget.h"

#include "features/cloud_files/cloud_back_shortcut.h"
#include "features/cloud_files/cloud_drop_plan.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/desktop_drag_out.h"
#include "features/cloud_files/ui/cloud_add_menu.h"
#include "features/cloud_files/ui/cloud_files_browser.h"
#include "features/cloud_files/ui/cloud_tab_pieces.h"
#include "features/cloud_files/ui/create_text_file_dialog.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/drive_selection_bar.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/folder_dialog.h"
#include "widgets/common/toast_clearance.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "services/server_error_localizer.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");
const QColor kAccent(0xFF818CF8);

// The frame over the tab while files from outside hover over it; it takes no pointer.
class DropFrame : public QWidget
{
public:
    explicit DropFrame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    QString label;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
        p.setPen(QPen(Colors::withOpacity(kAccent, 0.7), 2.5));
        p.setBrush(Colors::withOpacity(kAccent, 0.12));
        p.drawRoundedRect(r, 18, 18);
        QFont font = p.font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        // Icon, gap and text are centred as one block. A text 100 wide gives a total of 138, so
        // the icon starts 69 left of the centre and the text 38 after that. The 2 extra pixels in
        // the text rectangle leave room for fractional widths.
        const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
        const double total = 28 + 10 + textWidth;
        const QPointF start(r.center().x() - total / 2, r.center().y());
        Icons::paint(p, QRectF(start.x(), start.y() - 14, 28, 28), QStringLiteral("round/cloud_upload"), kAccent);
        p.setPen(kAccent);
        p.drawText(QRectF(start.x() + 38, start.y() - 14, textWidth + 2, 28), Qt::AlignVCenter | Qt::AlignLeft, label);
    }
};

} // namespace

MyCloudWidget::MyCloudWidget(QWidget *parent)
    : QWidget(parent)
    , m_body(new QWidget(this))
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_tagline(new QLabel(this))
    , m_meter(new StorageMeter(this))
    , m_progress(new UploadProgressCard(this))
    , m_fabs(new QWidget(this))
    , m_rootFab(new GlassFab(QStringLiteral("round/account_tree"), 42, false, m_fabs))
    , m_addFab(new GlassFab(QStringLiteral("round/add"), 48, true, m_fabs))
    , m_refreshFab(new GlassFab(QStringLiteral("round/refresh"), 42, false, m_fabs))
    , m_overlay(new DropFrame(this))
{
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(8);
    m_back->setObjectName(QStringLiteral("backChip"));
    m_back->setFixedSize(32, 32);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        goUp();
    });
    header->addWidget(m_back);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    // As tall as the back chip, so the row keeps its height when the chip comes and goes.
    m_title->setMinimumHeight(m_back->height());
    ToastClearance::markTitle(m_title);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    m_tagline->setTextFormat(Qt::PlainText);
    m_tagline->setWordWrap(true);
    m_tagline->setContentsMargins(16, 0, 16, 0);
    column->addWidget(m_tagline);
    auto *meterRow = new QHBoxLayout;
    meterRow->setContentsMargins(16, 0, 16, 4);
    meterRow->addWidget(m_meter);
    column->addLayout(meterRow);
    // The body starts with an empty layout; bind() puts the browser in it. Until then the stretch
    // on m_body holds the space open.
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    // The mini video floats above the buttons, never over them.
    OverlayHost::keepClear(m_fabs);
    auto *fabColumn = new QVBoxLayout(m_fabs);
    fabColumn->setContentsMargins(0, 0, 0, 0);
    fabColumn->setSpacing(0); // the glow margins make the 10 pixels between the buttons
    for (GlassFab *fab : {m_rootFab, m_addFab, m_refreshFab})
        fabColumn->addWidget(fab, 0, Qt::AlignHCenter);
    m_rootFab->setObjectName(QStringLiteral("rootFab"));
    m_addFab->setObjectName(QStringLiteral("addFab"));
    m_refreshFab->setObjectName(QStringLiteral("refreshFab"));
    // The root button is visible only inside a folder, and breadcrumb 0 is the top of the path.
    // The drive is tested because the buttons exist before bind() has run.
    connect(m_rootFab, &QAbstractButton::clicked, this, [this] {
        if (m_drive)
            Detached::start(m_drive->navigateToBreadcrumb(0), kTag);
    });
    connect(m_addFab, &QAbstractButton::clicked, this, [this] { Detached::start(onAddPressed(), kTag); });
    connect(m_refreshFab, &QAbstractButton::clicked, this, [this] {
        if (m_drive)
            Detached::start(m_drive->refreshAll(), kTag);
    });
    m_progress->hide();

    // The filter sits on the application because the key goes to whichever widget has the focus,
    // which need not be inside this tab. Qt drops the filter by itself when this object is
    // destroyed.
    qApp->installEventFilter(this);
    // Inside a folder the tab refuses to be left by a back request and goes up instead.
    BackRequest::addScope(this, [this](BackRequest::Trigger) { return goUp(); });
    Appearance::follow(this, [this] { restyle(); });
    // The state of the app's own drag-out is not part of the provider's changes, so it needs its
    // own trigger for reread().
    connect(&DesktopDragOut::instance(), &DesktopDragOut::draggingChanged, this, [this] { reread(); });
    // The callback can run long after this constructor, possibly when the tab is already gone, so
    // it holds a QPointer rather than a bare this.
    QPointer<MyCloudWidget> self(this);
    AppState::whenMade<CloudFilesProvider>([self](CloudFilesProvider &drive) {
        if (self)
            self->bind(drive);
    });
    restyle();
}

void MyCloudWidget::bind(CloudFilesProvider &drive)
{
    // The first provider stays. A second call would otherwise add another browser to the body and
    // connect the signals twice.
    if (m_drive)
        return;
    m_drive = &drive;
    m_browser = new CloudFilesBrowser(drive, m_body);
    m_body->layout()->addWidget(m_browser);
    // The browser reports drags over itself through these callbacks, with positions in global
    // coordinates, so they share one path with the drag events this widget receives directly.
    // Passing no position means the drag has left.
    m_browser->onBackgroundMenu = [this] { Detached::start(onAddPressed(), kTag); };
    m_browser->onOutsideDrag = [this](std::optional<QPoint> global, bool entered) { outsideDrag(global, entered); };
    m_browser->onOutsideDrop = [this](QStringList paths, QPoint global) { Detached::start(onDropDone(std::move(paths), global), kTag); };
    connect(&drive, &CloudFilesProvider::changed, this, [this] { reread(); });
    new DriveSelectionBar(drive, m_fabs, this);
    // Repeats the styling because the browser did not exist at the earlier call; this gives it the
    // papercraft setting and fills in the drive's values.
    restyle();
}

void MyCloudWidget::restyle()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // Set before anything below reads layoutDirection(): the back arrow here and the button column
    // in place() both depend on it.
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    // Stored for later users as well: reread() passes it to the meter and the progress card, and
    // the menu and dialogs opened from the tab receive it too.
    m_papercraft = driveIsPapercraft();
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    m_title->setText(t.navMyCloud());
    m_title->setFont(palette.font(24, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.ink)));
    m_tagline->setText(t.cloudSyncTagline());
    m_tagline->setFont(palette.font(12.5, QFont::Normal));
    m_tagline->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.muted)));
    // Limits the wrapped tagline to two lines plus 2 pixels. With a line spacing of 15 the label
    // is at most 32 high, and further text is cut off.
    m_tagline->setMaximumHeight(QFontMetrics(m_tagline->font()).lineSpacing() * 2 + 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_back->setIcon(QIcon(Icons::pixmap(rtl ? QStringLiteral("round/arrow_forward") : QStringLiteral("round/arrow_back"), QSizeF(20, 20),
                                        palette.ink, devicePixelRatioF())));
    m_back->setToolTip(t.commonBack());
    m_back->setAccessibleName(t.commonBack());
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 10px; }")
                              .arg(DrivePalette::css(Colors::withOpacity(palette.ink, 0.08))));
    // The cast relies on the constructor having made m_overlay as a DropFrame. The label reuses
    // the uploading text with its ellipsis taken out.
    static_cast<DropFrame *>(m_overlay)->label = QString(t.cloudUploading()).remove(QStringLiteral("…"));
    if (m_browser)
        m_browser->setPapercraft(m_papercraft);
    reread();
}

void MyCloudWidget::reread()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // The path includes the top level itself, so one entry means the top and two or more mean a
    // folder. Without a drive the tab counts as being at the top.
    const bool inFolder = m_drive && m_drive->breadcrumbs().size() > 1;
    m_back->setVisible(inFolder);
    m_rootFab->setVisible(inFolder);
    // No value hides the meter, so unknown storage is not shown as zero. The upload progress below
    // is treated the same way.
    const std::optional<StorageInfo> storage = m_drive ? m_drive->storageInfo() : std::nullopt;
    m_meter->setVisible(storage.has_value());
    if (storage)
        m_meter->setInfo(*storage, m_papercraft);
    const std::optional<double> progress = m_drive ? m_drive->uploadProgress() : std::nullopt;
    m_progress->setVisible(progress.has_value());
    if (progress)
        m_progress->setProgress(*progress, m_papercraft, t.cloudUploading());
    // outsideDrag() ignores everything while the tab is inactive, including the drag leaving.
    // Without this the frame could stay up after another screen covered the tab in the middle of a
    // drag.
    if (!isActive())
        setDropOverlay(false);
    // Showing or hiding the root button changes the height of the button column, which is anchored
    // at its bottom edge and so has to be placed again.
    place();
}

void MyCloudWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void MyCloudWidget::place()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_fabs->adjustSize();
    const QSize fabs = m_fabs->sizeHint();
    // The buttons' glow margins stand outside the 16 and 90 pixels.
    const int g = GlassFab::kGlow;
    // The column is pushed outwards by the glow, so the visible buttons keep the margins. If the
    // glow were 5 and the column 58 wide in a tab of 400, x would be 331 and the column would end
    // at 389, leaving the button's own edge at 384, which is 16 from the side.
    m_fabs->setGeometry(rtl ? 16 - g : width() - 16 + g - fabs.width(), height() - 90 + g - fabs.height(), fabs.width(), fabs.height());
    m_fabs->raise();
    const int top = m_body->geometry().top();
    m_progress->setGeometry(16, top + 4, width() - 32, m_progress->height());
    m_progress->raise();
    m_overlay->setGeometry(rect());
    // Raised last, so the drop frame covers the progress card and the buttons. It ignores the
    // mouse, so this does not block them.
    m_overlay->raise();
}

void MyCloudWidget::paintEvent(QPaintEvent *)
{
}

bool MyCloudWidget::isActive() const
{
    // A tab without a route counts as current as long as it is visible. Going up, the drop frame
    // and drags from outside all depend on this test, so a tab under another screen does not
    // react.
    Route *route = Route::of(this);
    return isVisible() && (!route || route->isCurrent());
}

bool MyCloudWidget::goUp()
{
    // False means the request was not used, so a back request or key press can go on to others.
    // True is returned as soon as the navigation is started, not when it has finished.
    if (!m_drive || !isActive() || m_drive->breadcrumbs().size() <= 1)
        return false;
    Detached::start(m_drive->navigateBack(), kTag);
    return true;
}

bool MyCloudWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key reaches the focus widget (or the window without one) first; only that stop counts.
    QWidget *focus = QApplication::focusWidget();
    auto *widget = static_cast<QWidget *>(watched);
    // Qt offers an unhandled key to the parents in turn, and an application filter sees each of
    // those deliveries. Without this test one press could go up several folders.
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    CloudBackShortcut::KeyFacts facts;
    facts.repeat = key->isAutoRepeat();
    facts.key = key->key();
    facts.nativeScanCode = key->nativeScanCode();
    facts.text = key->text();
    facts.alt = key->modifiers() & Qt::AltModifier;
    facts.ctrl = key->modifiers() & Qt::ControlModifier;
    // While the focus is in editable text the key belongs to the editing, so it must not leave the
    // folder.
    if (!CloudBackShortcut::matches(facts) || BackRequest::isEditableText(focus))
        return false;
    // Returning true swallows the key; at the top level goUp() gives false and the key takes its
    // normal course.
    return goUp();
}

QCoro::Task<> MyCloudWidget::onAddPressed()
{
    QPointer<MyCloudWidget> self(this);
    const std::optional<QString> chosen = co_await CloudAddMenu::show(this, m_papercraft);
    // The menu can stay open for a long time. No choice ends here, and so does a tab or drive that
    // went away in the meantime.
    if (!chosen || !self || !m_drive)
        co_return;
    // The folder dialog's save action runs later than this line, so it holds a QPointer and tests
    // it again before creating the folder.
    QPointer<CloudFilesProvider> drive = m_drive;
    const bool paper = m_papercraft;
    if (*chosen == QLatin1String("upload")) {
        co_await pickAndUpload();
    } else if (*chosen == QLatin1String("folder")) {
        FolderDialog::Save save = [drive](QString name, QString color) -> QCoro::Task<> {
            if (drive)
                co_await drive->createFolder(name, color);
        };
        co_await FolderDialog::show(this, paper, std::nullopt, save);
    } else if (*chosen == QLatin1String("text")) {
        co_await CreateTextFileDialog::show(this, paper, *drive);
    } else if (*chosen == QLatin1String("record")) {
        co_await DriveTargets::instance().openVoiceRecorder(this, paper);
    } else if (*chosen == QLatin1String("refresh")) {
        co_await drive->refreshAll();
    }
}

QCoro::Task<> MyCloudWidget::pickAndUpload()
{
    QPointer<MyCloudWidget> self(this);
    const QStringList picked = QFileDialog::getOpenFileNames(this, CurrentTexts::of(this).filesUpload());
    // The file dialog runs its own event loop, in which this widget can be destroyed, so no member
    // may be touched before this test.
    if (!self)
        co_return;
    QStringList files;
    for (const QString &path : picked)
        if (QFileInfo(path).isFile())
            files << path;
    if (files.isEmpty() || !m_drive)
        co_return;
    // Read after the dialog has closed, so the files go to the folder open at that moment, and
    // fixed before the upload starts, so later navigation does not redirect them.
    const std::optional<QString> into = m_drive->currentFolderUgid();
    co_await upload(files, into);
}

QCoro::Task<> MyCloudWidget::upload(QStringList files, std::optional<QString> folderUgid)
{
    QPointer<MyCloudWidget> self(this);
    QPointer<CloudFilesProvider> drive = m_drive;
    if (!drive)
        co_return;
    std::exception_ptr error;
    try {
        co_await drive->uploadFiles(files, folderUgid);
    } catch (...) {
        // Upload errors end here instead of reaching the caller. The message needs a living widget
        // for its texts and its toast, hence the test of self afterwards.
        error = std::current_exception();
    }
    if (error && self)
        showUploadError(error);
}

void MyCloudWidget::showUploadError(std::exception_ptr error)
{
    Diag::line(kTag + QStringLiteral("upload failed: ") + Detached::describe(error));
    ToastService::show(this, localizeServerError(CurrentTexts::of(this), error), ToastIcon::error, 5000);
}

// ---- drops from outside

void MyCloudWidget::setDropOverlay(bool shown)
{
    // Drag events come in quick succession, and an unchanged state costs nothing here.
    if (m_dropOverlay == shown)
        return;
    m_dropOverlay = shown;
    m_overlay->setVisible(shown);
    if (shown)
        m_overlay->raise();
}

void MyCloudWidget::hoverFolderAt(std::optional<QPoint> global)
{
    if (!m_browser)
        return;
    std::optional<QString> hovered;
    // No position clears the highlight. While the app's own drag contains a folder, no folder is
    // highlighted as a target.
    if (global && !DesktopDragOut::draggingFolder())
        if (const std::optional<FileFolder> folder = m_browser->folderAtGlobal(*global))
            hovered = folder->folderUgid;
    // Written only on a real change, since this runs for every drag move while the pointer often
    // stays over the same folder.
    if (hovered != m_browser->hoveredFolderUgid())
        m_browser->setHoveredFolderUgid(hovered);
}

void MyCloudWidget::outsideDrag(std::optional<QPoint> global, bool entered)
{
    if (!isActive())
        return;
    // A missing position is the drag leaving, so both the frame and the folder highlight are
    // cleared.
    if (!global) {
        setDropOverlay(false);
        hoverFolderAt(std::nullopt);
        return;
    }
    // The app's own drag-out coming back is no upload.
    if (entered && !DesktopDragOut::dragging())
        setDropOverlay(true);
    // Runs for moves as well as for the entry, and also for the app's own drags, which get a
    // folder highlight although they get no frame.
    hoverFolderAt(global);
}

QCoro::Task<> MyCloudWidget::onDropDone(QStringList paths, QPoint global)
{
    // Qt sends no leave event after a drop, so the frame and the highlight have to be cleared
    // here, before any early return or wait.
    setDropOverlay(false);
    hoverFolderAt(std::nullopt);
    QPointer<MyCloudWidget> self(this);
    QPointer<CloudFilesProvider> drive = m_drive;
    if (!drive || !m_browser)
        co_return;
    // The target is found before the first wait, because the listing can change or scroll during
    // it and the same point could then lie over another folder.
    const std::optional<FileFolder> target = m_browser->folderAtGlobal(global);
    const auto ownership = [](const QString &path) -> std::pair<std::optional<QString>, bool> {
        const DesktopDragOut::Ownership o = DesktopDragOut::ownership(path);
        return {o.fileUgid, o.own};
    };
    // The plan separates dropped paths into moves of files already in the drive and uploads. One
    // drop can contain both, and they are handled one after the other below.
    const CloudDropPlan plan = CloudDropPlan::make(paths, ownership, target ? std::optional<QString>(target->folderUgid) : std::nullopt,
                                                   drive->files(), drive->selectedUgids());
    // Planned moves are carried out only when a folder was under the drop; without one there is
    // nowhere to move them.
    if (!plan.moves.isEmpty() && target) {
        CloudDragPayload payload;
        payload.files = plan.moves;
        try {
            co_await m_browser->onDroppedIntoFolder(payload, *target);
        } catch (...) {
            // Moving the app's own exports back fails quietly.
            Diag::line(kTag + QStringLiteral("drop move failed: ") + Detached::describe(std::current_exception()));
        }
        // The move was awaited, so the tab and the provider are tested again before the uploads
        // use them.
        if (!self || !drive)
            co_return;
    }
    // g++ 12 mishandles a conditional inside an awaited call: the folder is named first.
    const std::optional<QString> into = target ? std::optional<QString>(target->folderUgid) : drive->currentFolderUgid();
    if (!plan.uploads.isEmpty())
        co_await upload(plan.uploads, into);
}

void MyCloudWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing the entry means Qt sends this widget no move or drop events for that drag.
    // hasUrls() is also true for web links; dropEvent() sorts those out.
    if (!event->mimeData()->hasUrls() || !isActive()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    outsideDrag(mapToGlobal(event->position().toPoint()), true);
}

void MyCloudWidget::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
    // Passing false for entered updates only the folder highlight; the frame is raised by the
    // entry alone.
    outsideDrag(mapToGlobal(event->position().toPoint()), false);
}

void MyCloudWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    outsideDrag(std::nullopt, false);
}

void MyCloudWidget::dropEvent(QDropEvent *event)
{
    // The paths are collected now because the event and its data are valid only during this
    // handler, while onDropDone() can go on after it returns.
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // Started even when no local file was found, since onDropDone() also takes down the drop
    // frame.
    Detached::start(onDropDone(paths, mapToGlobal(event->position().toPoint())), kTag);
}
