/*
 * Shows a sheet for browsing cloud folders and ticking files, and hands the ticked ones to the
 * caller. show() pushes the route and waits; the sheet's signals close that route, with or without
 * files. Each change of folder edits the path, redraws the breadcrumb and starts load(), which
 * fetches the listing and rebuilds the rows. Ticks are kept apart from the listing, so they last
 * while the user moves between folders. Rows are found again by object name, built from a prefix
 * and the id.
 */
#include "features/cloud_files/ui/cloud_files_sheet.h"

#include "features/cloud_files/cloud_file_pick.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/file_preview.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/draggable_sheet_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/sheet_drag_handle.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

// A whole row that answers a click, tinted when selected.
class PickRow : public QWidget
{
public:
    PickRow(QColor tint, QColor selectedTint, QWidget *parent)
        : QWidget(parent)
        , m_tint(std::move(tint))
        , m_selectedTint(std::move(selectedTint))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(56);
    }
    // May stay unset; the row then ignores clicks.
    std::function<void()> onClick;
    void setSelected(bool on)
    {
        m_selected = on;
        update();
    }

protected:
    // Acts on release, and only inside the row, so pressing and then dragging off the row cancels
    // the click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the antialiased edge within the widget instead of being cut
        // at its border.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, m_selected ? m_selectedTint : m_tint);
    }

private:
    QColor m_tint;
    QColor m_selectedTint;
    bool m_selected = false;
};

// Year, month and day joined by hyphens, with month and day padded to two digits: month 3 gives
// "03". Without an upload time the text is empty, and fileRow leaves it out.
QString dateOf(const CloudFile &f)
{
    if (!f.timeUploaded)
        return QString();
    const QDate d = f.timeUploaded->date();
    return QString::number(d.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

// Completes once the sheet has closed. onSelected runs only for a valid result, so dismissing the
// sheet calls nothing; it may also be empty.
QCoro::Task<> CloudFilesSheet::show(QWidget *context, bool isPapercraft, std::function<void(QList<CloudFile>)> onSelected,
                                    std::optional<QString> fileTypeFilter)
{
    Route *route = makeRoute(context, isPapercraft, std::move(fileTypeFilter));
    Navigator *navigator = Navigator::of(context);
    // The root navigator is the fallback when none is found for the context. With neither, the
    // route was never pushed and no one else will delete it.
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator) {
        delete route;
        co_return;
    }
    const QVariant result = co_await navigator->push(route);
    if (result.isValid() && onSelected)
        onSelected(CloudFilePick::files(result));
}

// Builds the sheet, wires its two signals to closing the route and starts the first load. The
// route isn't shown until it is pushed.
Route *CloudFilesSheet::makeRoute(QWidget *context, bool isPapercraft, std::optional<QString> fileTypeFilter)
{
    auto *sheet = new CloudFilesSheet(isPapercraft, std::move(fileTypeFilter));
    // Set before load() starts, because the rows read layoutDirection() when they are built to
    // choose their alignment and mirror their chevrons.
    sheet->setLayoutDirection(AppState::get<LocaleProvider>().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    Q_UNUSED(context);
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    options.backgroundColor = QColor(Qt::transparent);
    auto *route = new DraggableSheetRoute(sheet, kExtent, options);
    QPointer<DraggableSheetRoute> alive(route);
    // The files travel as the route's result, packed here by CloudFilePick::result and unpacked in
    // show() by CloudFilePick::files.
    connect(sheet, &CloudFilesSheet::confirmed, route, [alive](const QList<CloudFile> &files) {
        if (alive)
            alive->close(CloudFilePick::result(files));
    });
    connect(sheet, &CloudFilesSheet::closeAsked, route, [alive] {
        if (alive)
            alive->close();
    });
    // Not awaited, so the route is returned at once and the sheet can show its wait page during
    // the requests.
    Detached::start(sheet->load(), kTag);
    return route;
}

CloudFilesSheet::CloudFilesSheet(bool isPapercraft, std::optional<QString> fileTypeFilter, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
    , m_look(ViewerLook::of(isPapercraft))
    , m_filter(fileTypeFilter && !fileTypeFilter->isEmpty() ? fileTypeFilter : std::nullopt)
{
    setObjectName(QLatin1String(kRouteName));
    // Lets the area outside the rounded top corners show through; paintEvent draws the panel
    // itself.
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(8);

    column->addWidget(new SheetDragHandle(Colors::withOpacity(m_look.ink, 0.25), this));

    auto *titleRow = new QHBoxLayout;
    QLabel *title = m_look.label(t.filesCloudTitle(), 18, QFont::Bold, this);
    title->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(title, 1);
    QPushButton *closeButton = m_look.iconButton(QStringLiteral("round/close"), t.commonClose(), this);
    closeButton->setObjectName(QStringLiteral("close"));
    // The sheet doesn't close itself: it only asks, and the route connected in makeRoute does the
    // closing.
    connect(closeButton, &QPushButton::clicked, this, [this] { Q_EMIT closeAsked(); });
    titleRow->addWidget(closeButton);
    column->addLayout(titleRow);

    auto *crumbBar = new QHBoxLayout;
    crumbBar->setSpacing(4);
    m_back = m_look.iconButton(QStringLiteral("round/arrow_back"), t.commonBack(), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFixedSize(28, 28);
    m_back->setIconSize(QSize(18, 18));
    connect(m_back, &QPushButton::clicked, this, [this] { goUp(); });
    crumbBar->addWidget(m_back);
    // Holds the crumbs in a strip of fixed height. Both scroll bars are off, so a long path
    // doesn't make the line taller.
    m_crumbScroll = new QScrollArea(this);
    m_crumbScroll->setFrameShape(QFrame::NoFrame);
    m_crumbScroll->setFixedHeight(28);
    m_crumbScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_crumbScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_crumbScroll->setWidgetResizable(true);
    m_crumbScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *crumbInner = new QWidget(m_crumbScroll);
    m_crumbs = new QHBoxLayout(crumbInner);
    m_crumbs->setContentsMargins(0, 0, 0, 0);
    m_crumbs->setSpacing(2);
    m_crumbScroll->setWidget(crumbInner);
    crumbBar->addWidget(m_crumbScroll, 1);
    column->addLayout(crumbBar);

    // Two stacked pages whose order matters: load() selects index 0 for the wait ring and index 1
    // for the list.
    auto *bodyHolder = new QWidget(this);
    m_body = new QStackedLayout(bodyHolder);
    auto *wait = new QWidget(bodyHolder);
    wait->setObjectName(QStringLiteral("wait"));
    auto *waitLayout = new QVBoxLayout(wait);
    waitLayout->addWidget(new LoadRing(m_look.accent, 36, wait), 0, Qt::AlignCenter);
    m_body->addWidget(wait);
    auto *scroll = new QScrollArea(bodyHolder);
    scroll->setObjectName(QStringLiteral("list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget(scroll);
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(0, 4, 0, 4);
    m_list->setSpacing(6);
    scroll->setWidget(inner);
    m_body->addWidget(scroll);
    column->addWidget(bodyHolder, 1);

    m_confirm = m_look.filledButton(QString(), QString(), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setMinimumHeight(48);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Guards against emitting an empty choice, in addition to updateConfirm hiding the button
        // while nothing is ticked.
        if (!m_selected.isEmpty())
            Q_EMIT confirmed(ticked());
    });
    column->addWidget(m_confirm);

    // Needs the widgets made above, so these calls come last. The list built here sits behind the
    // wait page until load() rebuilds it and switches over.
    rebuildBreadcrumb();
    rebuildList();
    updateConfirm();
}

// Picks the current folder's direct children out of the full folder list. A missing and an empty
// parent id both mean top level. Inside folder A only folders whose parent is A are kept; at the
// root only those without a parent are.
QList<FileFolder> CloudFilesSheet::childFolders() const
{
    const std::optional<QString> here = currentFolderUgid();
    QList<FileFolder> out;
    for (const FileFolder &f : m_folders) {
        const bool top = !f.parentFolderUgid || f.parentFolderUgid->isEmpty();
        // The parent id is read only when `top` is false, which guarantees that the optional holds
        // a value.
        if (here ? (!top && *f.parentFolderUgid == *here) : top)
            out << f;
    }
    return out;
}

// Returned in the order the user ticked them. The files come from m_tickedFiles rather than
// m_files, which holds just the current folder's listing.
QList<CloudFile> CloudFilesSheet::ticked() const
{
    QList<CloudFile> out;
    for (const QString &id : m_selected)
        out << m_tickedFiles.value(id);
    return out;
}

// Loads the current folder and swaps the wait page for the list. It may be started again before an
// earlier run has finished; only the latest run may touch the sheet after its waits.
QCoro::Task<> CloudFilesSheet::load()
{
    QPointer<CloudFilesSheet> self(this);
    // Numbers this run. If the user opens a folder as run 2 and goes back as run 3, a late answer
    // to run 2 finds 2 unequal to 3 and is dropped, while run 3 decides what is shown.
    const int generation = ++m_generation;
    const std::optional<QString> folder = currentFolderUgid();
    m_loading = true;
    m_body->setCurrentIndex(0);
    try {
        // Both at once: the tasks start when made.
        QCoro::Task<QList<FileFolder>> foldersTask = FileFolderService::getFolders();
        QCoro::Task<QList<CloudFile>> filesTask = FileFolderService::getFiles(folder);
        QList<FileFolder> folders = co_await foldersTask;
        QList<CloudFile> files = co_await filesTask;
        // Tested before any member is touched, since the sheet may have been destroyed during the
        // waits. Both lists are stored together, after both requests have succeeded.
        if (self && generation == m_generation) {
            m_folders = std::move(folders);
            m_files.clear();
            // The filter applies to files only; folders stay listed so the user can still reach
            // matching files deeper down.
            for (const CloudFile &f : files)
                if (!m_filter || f.fileCategory() == *m_filter)
                    m_files << f;
        }
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("the picker's listing could not be read: ") + QString::fromUtf8(e.what()));
    }
    // Repeated because a failed request arrives here too. An outdated run must leave m_loading and
    // the visible page to the newer one.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    rebuildList();
    m_body->setCurrentIndex(1);
}

// removeAll doubles as the test: 0 removed means the file wasn't ticked, so it is added now. With
// a and b ticked, toggling b removes one entry and leaves a. m_selected and m_tickedFiles must
// change together, as ticked() looks up each selected id in the map.
void CloudFilesSheet::toggle(const QString &fileUgid)
{
    if (m_selected.removeAll(fileUgid) == 0) {
        for (const CloudFile &f : m_files)
            if (f.fileUgid == fileUgid) {
                m_selected << fileUgid;
                // Stores a copy of the file, because the next load() replaces m_files while the
                // tick remains.
                m_tickedFiles.insert(fileUgid, f);
            }
    } else {
        m_tickedFiles.remove(fileUgid);
    }
    // In place: the row may be the one whose click runs this.
    if (auto *row = findChild<QWidget *>(QStringLiteral("file_") + fileUgid))
        showTick(row, m_selected.contains(fileUgid));
    updateConfirm();
}

// The path grows before load() starts, because load() reads the current folder as soon as it
// begins.
void CloudFilesSheet::openFolder(const FileFolder &folder)
{
    m_path << Crumb{folder.folderUgid, folder.folderName};
    rebuildBreadcrumb();
    Detached::start(load(), kTag);
}

// Shortens the path to end at the given crumb. With root, A, B, index 0 leaves just root, while
// index 2 is the current folder and does nothing. Negative indexes are ignored as well.
void CloudFilesSheet::goToCrumb(int index)
{
    if (index < 0 || index >= m_path.size() - 1)
        return;
    m_path = m_path.mid(0, index + 1);
    rebuildBreadcrumb();
    Detached::start(load(), kTag);
}

// The second-to-last crumb is the parent. With only the root in the path this gives -1, which
// goToCrumb ignores.
void CloudFilesSheet::goUp()
{
    goToCrumb(int(m_path.size()) - 2);
}

// Redraws the line from m_path and must be called after each change to it, since every crumb's
// click handler carries its index in the path.
void CloudFilesSheet::rebuildBreadcrumb()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // takeAt hands over the layout item but not its widget, so both have to be disposed of. The
    // stretch at the end is an item without a widget.
    while (QLayoutItem *item = m_crumbs->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Gone at once for lookups by name; deleted once its own events are done.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_back->setVisible(m_path.size() > 1);
    // Back points toward the start of the line.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(18, 18), Colors::withOpacity(m_look.ink, 0.8), 2.0);
    m_back->setIcon(QIcon(rtl ? arrow.transformed(QTransform().scale(-1, 1)) : arrow));
    for (int i = 0; i < m_path.size(); ++i) {
        if (i > 0) {
            QLabel *chevron = m_look.icon(QStringLiteral("round/chevron_right"), 16, m_look.muted(), nullptr);
            if (layoutDirection() == Qt::RightToLeft)
                chevron->setPixmap(chevron->pixmap().transformed(QTransform().scale(-1, 1)));
            m_crumbs->addWidget(chevron);
        }
        const bool last = i == m_path.size() - 1;
        // The root crumb shows a translated title in place of its stored name.
        auto *crumb = new QPushButton(i == 0 ? t.filesBreadcrumbRoot() : m_path[i].name);
        crumb->setObjectName(QStringLiteral("crumb_") + QString::number(i));
        crumb->setFlat(true);
        const QFont font = m_look.font(13, last ? QFont::DemiBold : QFont::Medium);
        crumb->setFont(font);
        crumb->setCursor(last ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // The style sheet names the font too, or the theme's own button font would win.
        // The whole line's height, so the name stands on the back arrow's middle; the theme's button
        // rule would otherwise set its own.
        crumb->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 4px;"
                                            " min-height: 28px; max-height: 28px;"
                                            " font-family: \"%2\"; font-size: 13px; font-weight: %3; }")
                                 .arg(DrivePalette::css(last ? m_look.ink : m_look.accent), font.family())
                                 .arg(last ? 600 : 500));
        connect(crumb, &QPushButton::clicked, this, [this, i] { goToCrumb(i); });
        m_crumbs->addWidget(crumb);
    }
    m_crumbs->addStretch(1);
}

QWidget *CloudFilesSheet::folderRow(const FileFolder &folder)
{
    auto *row = new PickRow(Colors::withOpacity(m_look.ink, 0.05), Colors::withOpacity(m_look.ink, 0.05), nullptr);
    row->setObjectName(QStringLiteral("folder_") + folder.folderUgid);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(12);
    // A folder colour that isn't a valid colour name falls back to the accent colour.
    const QColor color = QColor::isValidColorName(folder.folderColor) ? QColor(folder.folderColor) : m_look.accent;
    l->addWidget(m_look.icon(QStringLiteral("round/folder"), 28, color, row));
    // A label would place a Latin name by the name's own direction; rows start on the reading side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto *name = new ElidedLabel(folder.folderName, row);
    name->setAlignment(startEdge(rtl) | Qt::AlignVCenter);
    name->setFont(m_look.font(15, QFont::DemiBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_look.ink)));
    l->addWidget(name, 1);
    QLabel *chevron = m_look.icon(QStringLiteral("round/chevron_right"), 20, m_look.muted(), row);
    if (rtl)
        chevron->setPixmap(chevron->pixmap().transformed(QTransform().scale(-1, 1)));
    l->addWidget(chevron);
    // Captures the folder by value: the parameter is a reference into a list that is gone or
    // replaced by the time of the click.
    row->onClick = [this, folder] { openFolder(folder); };
    return row;
}

// Builds a row whose tick matches m_selected, so a file ticked earlier shows as ticked again when
// the user returns to its folder.
QWidget *CloudFilesSheet::fileRow(const CloudFile &file)
{
    const bool on = m_selected.contains(file.fileUgid);
    auto *row = new PickRow(Colors::withOpacity(m_look.ink, 0.05), Colors::withOpacity(m_look.accent, m_papercraft ? 0.16 : 0.20), nullptr);
    row->setObjectName(QStringLiteral("file_") + file.fileUgid);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(12);
    QLabel *box = m_look.icon(QStringLiteral("round/check_box_outline_blank"), 20, m_look.muted(), row);
    // showTick finds the box by this name to swap its picture.
    box->setObjectName(QStringLiteral("check"));
    l->addWidget(box);
    auto *iconBox = new QWidget(row);
    iconBox->setFixedSize(36, 36);
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(DrivePalette::css(Colors::withOpacity(m_look.accent, 0.18))));
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    const QString category = file.fileCategory();
    const QString icon = category == QLatin1String("image") ? QStringLiteral("round/image") : FilePreview::iconOf(category);
    iconLayout->addWidget(m_look.icon(icon, 20, m_look.accent, iconBox), 0, Qt::AlignCenter);
    l->addWidget(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto *name = new ElidedLabel(file.originalFilename, row);
    name->setAlignment(startEdge(rtl) | Qt::AlignVCenter);
    name->setFont(m_look.font(14, QFont::DemiBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_look.ink)));
    texts->addWidget(name);
    // Size and date, each only if there is text for it, so the dot appears only between two parts.
    // With neither, the row has no second line.
    QStringList sub;
    for (const QString &part : {FilePreview::sizeText(file.fileSizeBytes), dateOf(file)})
        if (!part.isEmpty())
            sub << part;
    if (!sub.isEmpty()) {
        QLabel *subtitle = m_look.label(sub.join(QStringLiteral(" · ")), 12, QFont::Normal, row);
        subtitle->setAlignment(startEdge(rtl) | Qt::AlignVCenter);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_look.muted())));
        texts->addWidget(subtitle);
    }
    l->addLayout(texts, 1);
    const QString id = file.fileUgid;
    row->onClick = [this, id] { toggle(id); };
    // Comes after the box has been added, because showTick looks it up among the row's children.
    showTick(row, on);
    return row;
}

// Updates the tint and the box in place. The row must be one made by fileRow: the cast to PickRow
// is unchecked, and the "file_" name used by toggle() is what ensures the type.
void CloudFilesSheet::showTick(QWidget *row, bool on)
{
    row->setProperty("ticked", on);
    static_cast<PickRow *>(row)->setSelected(on);
    if (auto *box = row->findChild<QLabel *>(QStringLiteral("check")))
        box->setPixmap(Icons::pixmap(on ? QStringLiteral("round/check_box") : QStringLiteral("round/check_box_outline_blank"), QSizeF(20, 20),
                                     on ? m_look.accent : m_look.muted(), 2.0));
}

// Replaces all rows: folders first, then files, or a single notice when there are neither. Old
// rows are hidden now and deleted later, as a rebuild can follow from a click on one of them.
void CloudFilesSheet::rebuildList()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Gone at once for lookups by name; deleted once its own events are done.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<FileFolder> folders = childFolders();
    for (const FileFolder &f : folders)
        m_list->addWidget(folderRow(f));
    for (const CloudFile &f : m_files)
        m_list->addWidget(fileRow(f));
    if (folders.isEmpty() && m_files.isEmpty()) {
        QLabel *empty = m_look.label(t.filesEmptyFolder(), 15, QFont::Normal, nullptr);
        empty->setObjectName(QStringLiteral("empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(120);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_look.muted())));
        m_list->addWidget(empty);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    m_list->addStretch(1);
}

// Has to follow each change to m_selected. The count covers the ticks from all visited folders,
// not just the one on view.
void CloudFilesSheet::updateConfirm()
{
    m_confirm->setText(CurrentTexts::of(this).filesCloudAddFiles() + QStringLiteral(" (") + QString::number(m_selected.size())
                       + QLatin1Char(')'));
    m_confirm->setVisible(!m_selected.isEmpty());
}

void CloudFilesSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The rectangle reaches 20 pixels below the widget, as far as the corner radius, so the bottom
    // corners are cut off and only the top ones look rounded.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    p.fillPath(path, m_look.panel);
}
