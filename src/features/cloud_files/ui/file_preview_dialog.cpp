/*
 * Shows one cloud file in a rounded panel whose content is picked once, in the constructor, from
 * the kind of the file. Pictures and texts load after the dialog is built: a stacked layout starts
 * on a waiting page and moves to the content or to a failure page when the load ends. Audio,
 * archives and other files get a pane with one button instead, and its click starts the work.
 * Coroutines can outlive the dialog, so they watch it through a QPointer and touch members after a
 * wait only if it still exists. Content that changes height asks the enclosing route to lay out
 * again.
 */
#include "features/cloud_files/ui/file_preview_dialog.h"

#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/proxy_image_loader.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/viewer_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/share_sheet.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/text_selection_actions.h"
#include "widgets/common/theme_look.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QTimer>

namespace {

const QString kTag = QStringLiteral("[FilePreview] ");

// The picture fitted into the width it is given, at most 400 pixels tall, corners rounded.
class PreviewPicture : public QWidget
{
public:
    explicit PreviewPicture(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("image"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // The height this widget asks for depends on the picture, so the layout has to be told as well
    // as the painting.
    void setImage(const QImage &image)
    {
        m_image = image;
        updateGeometry();
        update();
    }
    // Layouts ask for heightForWidth() only when this returns true.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Without a picture there is no ratio to work from, so the height of the waiting area
        // stands in; this also avoids a division by zero.
        if (m_image.isNull() || m_image.width() <= 0)
            return FilePreviewDialog::kWaitHeight;
        // An 800 by 600 picture at width 480 gives 360. A 1000 by 2000 one would give 960 and is
        // cut to 400; paintEvent() then leaves room at the sides.
        return qMin(FilePreviewDialog::kMaxContentHeight, qRound(double(w) * m_image.height() / m_image.width()));
    }
    QSize sizeHint() const override { return QSize(480, heightForWidth(480)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1000 by 2000 picture in a 480 by 400 widget shrinks to 200 by 400 and starts at x =
        // 140. The clip below follows this rectangle and not the widget, so the picture's own
        // corners are the rounded ones.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        QPainterPath clip;
        clip.addRoundedRect(target, 12, 12);
        p.setClipPath(clip);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The dialog's route places it by the size it wants; content that grew asks for a new place.
void relayoutRoute(QWidget *inside)
{
    QPointer<QWidget> alive(inside);
    // Waits for the next turn of the event loop, so that size changes still under way are done
    // first. The widget may be deleted before then, hence the guarded pointer.
    QTimer::singleShot(0, inside, [alive] {
        if (Route *route = alive ? Route::of(alive) : nullptr) {
            // Old and new size are the same: the route's window area has not changed, the event
            // only makes it run its resize handling again.
            QResizeEvent again(route->size(), route->size());
            QCoreApplication::sendEvent(route, &again);
        }
    });
}

// Read-only text as tall as it is at the width it gets, up to the box's limit; then it scrolls.
class FittedText : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    void fit()
    {
        // The document must be wrapped at the real width before its height means anything. Before
        // the viewport has a width, 400 is assumed; the next resize corrects it.
        document()->setTextWidth(viewport()->width() > 0 ? viewport()->width() : 400);
        // A document 90 pixels tall gives 94, one of 20 is raised to 60, and one of 900 is held at
        // 400 and scrolls.
        const int h = qBound(60, int(document()->size().height()) + 4, FilePreviewDialog::kMaxContentHeight);
        // Ends the loop: setting a new height causes a resize, whose handler calls fit() again,
        // and that second call finds the height already right.
        if (h == height())
            return;
        setFixedHeight(h);
        relayoutRoute(this);
    }

    // Copy and Select all, then what the selection can be sent to, as on a PDF page.
    void buildContextMenu(QMenu &menu)
    {
        const AppLocalizations &t = CurrentTexts::of(this);
        menu.setLayoutDirection(ThemeLooks::direction());
        const bool any = textCursor().hasSelection();
        QAction *copyItem = menu.addAction(t.commonCopy(), this, &QTextEdit::copy);
        copyItem->setObjectName(QStringLiteral("copy"));
        copyItem->setEnabled(any);
        QAction *all = menu.addAction(t.textActionSelectAll(), this, &QTextEdit::selectAll);
        all->setObjectName(QStringLiteral("selectAll"));
        menu.addSeparator();
        // The menu deletes itself when it closes, so the callback below may run after it is gone.
        QPointer<QMenu> guard(&menu);
        // QTextCursor separates paragraphs with U+2029; plain newlines are put in their place
        // before the text goes elsewhere. The text is read when an action asks for it, not when
        // the menu is built.
        const QList<QAction *> items = TextSelectionActions::menuItems(
            this, [guard] { if (guard) guard->close(); },
            [this] { return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')); }, &menu);
        for (QAction *item : items) {
            // Without a selection only the last action stays usable. The list can't be empty
            // inside this loop, so last() is valid.
            item->setEnabled(any || item == items.last());
            menu.addAction(item);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fit();
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // popup() returns at once, so the menu has to live on the heap; WA_DeleteOnClose frees it.
        // It takes the place of QTextEdit's standard menu.
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("textMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        buildContextMenu(*menu);
        menu->popup(event->globalPos());
    }
};

// Builds the page shown during a load, with the ring in its centre. The ring is also handed back
// through the pointer, for callers that want to feed it progress; the page owns it.
QWidget *waitArea(const ViewerLook &look, QWidget *parent, LoadRing **ring)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("wait"));
    area->setFixedHeight(FilePreviewDialog::kWaitHeight);
    auto *l = new QVBoxLayout(area);
    *ring = new LoadRing(look.accent, 36, area);
    l->addWidget(*ring, 0, Qt::AlignCenter);
    return area;
}

} // namespace

QCoro::Task<> FilePreviewDialog::show(QWidget *context, CloudFile file, bool isPapercraft)
{
    // Handled before a dialog is created, so a PDF leaves nothing behind to delete. The file is
    // still whole here; it is moved only further down.
    if (file.fileCategory() == QLatin1String("pdf")) {
        co_await DriveTargets::instance().openPdf(context, file, false);
        co_return;
    }
    auto *dialog = new FilePreviewDialog(std::move(file), isPapercraft);
    dialog->setLayoutDirection(AppState::get<LocaleProvider>().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    DialogOptions options;
    options.name = QLatin1String(kRouteName);
    co_await showAppDialog(context, dialog, options);
}

// The kind is worked out from m_file, because the parameter has been moved from by then. This
// relies on m_file being declared before m_kind in the class.
FilePreviewDialog::FilePreviewDialog(CloudFile file, bool isPapercraft, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_papercraft(isPapercraft)
    , m_kind(FilePreview::kindOf(m_file))
{
    setObjectName(QLatin1String(kRouteName));
    // Leaves the area outside the rounded panel clear; paintEvent() fills only the panel.
    setAttribute(Qt::WA_TranslucentBackground);
    const ViewerLook look = ViewerLook::of(isPapercraft);
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 14, 16);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new ElidedLabel(m_file.originalFilename, this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(look.font(16, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(look.ink)));
    titleRow->addWidget(title, 1);
    QPushButton *closeButton = look.iconButton(QStringLiteral("round/close"), t.commonClose(), this);
    closeButton->setObjectName(QStringLiteral("close"));
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    titleRow->addWidget(closeButton);
    column->addLayout(titleRow);
    column->addWidget(buildContent());
    column->setContentsMargins(20, 14, 14, 20);
}

// The width is always 520; only the height follows the content.
QSize FilePreviewDialog::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return QSize(520, base.height());
}

// Called once by the constructor. The button kinds connect m_action after buildButtonPane() has
// set it, so that order must stay.
QWidget *FilePreviewDialog::buildContent()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    switch (m_kind) {
    case FilePreview::Kind::image:
        return buildImage();
    case FilePreview::Kind::text:
        return buildText();
    case FilePreview::Kind::audio: {
        QWidget *pane = buildButtonPane(QStringLiteral("round/audiotrack"), QString(), QStringLiteral("round/play_arrow"), "play");
        connect(m_action, &QPushButton::clicked, this, [this] {
            // The dialog closes right after this call, so playback is given the parent as its
            // context where there is one.
            QWidget *context = parentWidget() ? parentWidget() : this;
            DriveTargets::instance().playFolderAudio(context, AppState::get<CloudFilesProvider>(), m_file);
            close();
        });
        return pane;
    }
    case FilePreview::Kind::archive: {
        QWidget *pane = buildButtonPane(QStringLiteral("round/folder_zip"), t.stepShare(), QStringLiteral("round/share"), "share");
        connect(m_action, &QPushButton::clicked, this, [this] { Detached::start(shareArchive(), kTag); });
        return pane;
    }
    // Leaves the switch for the general pane below, which offers to open the file outside the app.
    case FilePreview::Kind::external:
        break;
    }
    QWidget *pane = buildButtonPane(FilePreview::iconOf(m_file.fileCategory()), t.filesOpenFile(), QString(), "open");
    connect(m_action, &QPushButton::clicked, this, [this] { Detached::start(openExternally(), kTag); });
    return pane;
}

// Stacks the icon, the file size and one button, and stores the button in m_action, where
// shareArchive() and openExternally() enable and disable it. The name becomes the button's object
// name.
QWidget *FilePreviewDialog::buildButtonPane(const QString &icon, const QString &buttonText, const QString &buttonIcon, const char *name)
{
    const ViewerLook look = ViewerLook::of(m_papercraft);
    auto *pane = new QWidget(this);
    auto *l = new QVBoxLayout(pane);
    l->setContentsMargins(0, 12, 0, 4);
    l->setSpacing(10);
    QLabel *picture = look.icon(icon, 56, Colors::withOpacity(look.ink, 0.7), pane);
    picture->setObjectName(QStringLiteral("kindIcon"));
    picture->setProperty("icon", icon);
    l->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel *size = look.label(FilePreview::sizeText(m_file.fileSizeBytes), 13, QFont::Normal, pane);
    size->setObjectName(QStringLiteral("size"));
    size->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(look.muted())));
    // With no size text the label is hidden, so the column keeps no gap for it.
    size->setVisible(!size->text().isEmpty());
    l->addWidget(size, 0, Qt::AlignHCenter);
    m_action = look.filledButton(buttonText, buttonIcon, pane);
    m_action->setObjectName(QLatin1String(name));
    // A button with an icon alone, as for audio, gets a fixed size and a larger icon drawn again
    // in white.
    if (buttonText.isEmpty()) {
        m_action->setFixedSize(64, 48);
        m_action->setIconSize(QSize(28, 28));
        m_action->setIcon(QIcon(Icons::pixmap(buttonIcon, QSizeF(28, 28), Qt::white, 2.0)));
    }
    l->addSpacing(4);
    l->addWidget(m_action, 0, Qt::AlignHCenter);
    return pane;
}

// The pages are added in a fixed order: 0 waiting, 1 picture, 2 broken. The handlers below switch
// by these numbers, so a new page belongs at the end.
QWidget *FilePreviewDialog::buildImage()
{
    const ViewerLook look = ViewerLook::of(m_papercraft);
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    LoadRing *ring = nullptr;
    QWidget *wait = waitArea(look, holder, &ring);
    m_stack->addWidget(wait);
    auto *picture = new PreviewPicture(holder);
    m_stack->addWidget(picture);
    auto *broken = new QWidget(holder);
    broken->setObjectName(QStringLiteral("imageBroken"));
    broken->setFixedHeight(kWaitHeight);
    auto *bl = new QVBoxLayout(broken);
    bl->addWidget(look.icon(QStringLiteral("round/broken_image"), 56, Colors::withOpacity(look.ink, 0.3), broken), 0, Qt::AlignCenter);
    m_stack->addWidget(broken);

    m_loader = new ProxyImageLoader(this);
    // 50 of 200 bytes gives 0.25; when the total is not known, -1 is passed and nothing is divided
    // by zero. The ring is the receiver, so the connection ends with it.
    connect(m_loader, &ProxyImageLoader::progress, ring, [ring](qint64 received, qint64 total) {
        ring->setValue(total > 0 ? double(received) / double(total) : -1);
    });
    connect(m_loader, &ProxyImageLoader::loaded, this, [this, picture](const QImage &image) {
        picture->setImage(image);
        m_stack->setCurrentIndex(1);
        updateGeometry();
        // The picture is usually not as tall as the waiting page, so the route has to place the
        // dialog again.
        relayoutRoute(this);
    });
    connect(m_loader, &ProxyImageLoader::failed, this, [this] { m_stack->setCurrentIndex(2); });
    // Started only after the connections are made, so no signal can be missed.
    m_loader->startFromServer(m_file.fileUgid);
    return holder;
}

// Same page order as for pictures: 0 waiting, 1 text, 2 failure message; loadText() switches by
// these numbers.
QWidget *FilePreviewDialog::buildText()
{
    const ViewerLook look = ViewerLook::of(m_papercraft);
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    LoadRing *ring = nullptr;
    m_stack->addWidget(waitArea(look, holder, &ring));
    // Always a FittedText, although the member is a plain QTextEdit, because the class is local to
    // this source file. The cast in loadText() depends on it.
    m_text = new FittedText(holder);
    m_text->setAcceptRichText(false);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    m_text->setFont(mono);
    m_text->document()->setDocumentMargin(14);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { color: %1; background: %2; border: none; border-radius: 12px; }")
                              .arg(DrivePalette::css(look.ink), DrivePalette::css(look.textBox)));
    m_stack->addWidget(m_text);
    QLabel *failed = look.label(CurrentTexts::of(this).commonSomethingWentWrong(), 14, QFont::Normal, holder);
    failed->setObjectName(QStringLiteral("textFailed"));
    failed->setAlignment(Qt::AlignCenter);
    failed->setMinimumHeight(80);
    m_stack->addWidget(failed);
    // A QCoro task runs at once up to its first real wait, so m_stack, m_text and all three pages
    // have to be in place by now.
    Detached::start(loadText(), kTag);
    return holder;
}

QCoro::Task<> FilePreviewDialog::loadText()
{
    QPointer<FilePreviewDialog> self(this);
    const std::optional<QString> text = co_await FilePreview::loadText(m_file);
    // The user may have closed the dialog during the load; from here on members are used only if
    // it is still there.
    if (!self)
        co_return;
    if (!text) {
        m_stack->setCurrentIndex(2);
        co_return;
    }
    m_text->setPlainText(*text);
    // Line height 1.6.
    QTextCursor cursor(m_text->document());
    // The format is merged into every block, so it has to follow setPlainText(), which replaces
    // the whole document.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    // Measured again after the line height has changed, since the taller lines alter the height of
    // the document.
    static_cast<FittedText *>(m_text)->fit();
    m_stack->setCurrentIndex(1);
    updateGeometry();
}

QCoro::Task<> FilePreviewDialog::shareArchive()
{
    // One share at a time: a second call ends here while the first is still downloading or
    // sharing.
    if (m_busy)
        co_return;
    m_busy = true;
    m_action->setEnabled(false);
    QPointer<FilePreviewDialog> self(this);
    // Taken before the first wait, while the button surely exists, and turned into screen
    // coordinates for the share sheet.
    const QRect origin = shareOrigin(m_action);
    const QRect global(m_action->window()->mapToGlobal(origin.topLeft()), origin.size());
    // The toast goes over the window the dialog stood in, even once the dialog has closed.
    QPointer<QWidget> window(this->window());
    bool failed = false;
    try {
        const QString name = FileTypeUtil::exportName(m_file.originalFilename, m_file.fileType, m_file.mimeType);
        const std::optional<QString> local = co_await FileFolderService::downloadToTemp(m_file.fileUgid, name);
        failed = !local;
        // If the dialog was closed during the download, no share sheet appears; that does not
        // count as a failure.
        if (local && self) {
            QStringList files;
            files << *local;
            co_await ShareSheet::shareFiles(files, QString(), global);
        }
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("share failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    // Reached both when nothing was downloaded and when an exception was caught. The toast uses
    // the dialog if it lives, else the window, and is left out when both are gone.
    if (failed && (self || window)) {
        QWidget *context = self ? static_cast<QWidget *>(self.data()) : window.data();
        ToastService::showError(context, CurrentTexts::of(context).filesShareFailed());
    }
    // The busy flag and the button belong to the dialog, so they are reset only if it still
    // exists.
    if (!self)
        co_return;
    m_busy = false;
    m_action->setEnabled(true);
}

QCoro::Task<> FilePreviewDialog::openExternally()
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_action->setEnabled(false);
    QPointer<FilePreviewDialog> self(this);
    try {
        co_await FilePreview::openExternally(m_file);
    } catch (const std::exception &e) {
        // Failures go to the log only; the button is then enabled again so that the user can
        // retry.
        Diag::line(kTag + QStringLiteral("open failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    m_busy = false;
    m_action->setEnabled(true);
}

// Hides QWidget::close(): the dialog leaves by closing its route, which is what show() waits for.
// Outside a route it does nothing.
void FilePreviewDialog::close()
{
    if (Route *route = Route::of(this))
        route->close();
}

void FilePreviewDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(path, ViewerLook::of(m_papercraft).panel);
}
