/*
 * Keeps the drive tab's controls and grid in step with one CloudFilesProvider and turns the grid's
 * reports into provider calls. Clicks and taps change the provider, not the widgets; its changed
 * signal then runs reread, which compares the new state with what is on screen before it restyles
 * rows or rebuilds crumbs and tiles. A change of look enters through setPapercraft, which restyles
 * and then rereads. The grid calls back through the CloudGridHost overrides, and those that need
 * time start detached coroutines. The provider is held by a QPointer, because it can go away while
 * a coroutine waits.
 */
#include "features/cloud_files/ui/cloud_files_browser.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/desktop_drag_out.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/ui/cloud_files_browser_actions.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/failed_upload_actions.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "features/cloud_files/ui/folder_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/pull_to_refresh.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/icon_text_button.h"

#include <QCoroSignal>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcorotask.h>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");
const QColor kAccent(0xFF818CF8);

// Wraps a row so that it fills the area when it is short and scrolls when it is longer, with both
// scroll bars hidden. setWidget takes ownership of the row, which is why the constructor can make
// its hosts without a parent.
QScrollArea *sideways(QWidget *row, QWidget *parent, int height)
{
    auto *area = new QScrollArea(parent);
    area->setWidget(row);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(height);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    row->setAttribute(Qt::WA_TranslucentBackground);
    return area;
}

// Either sign is enough: a local id or a queued upload operation. exportFor refuses such files.
bool isPendingUpload(const CloudFile &f)
{
    return f.fileUgid.startsWith(QLatin1String("local_")) || f.pendingOp == QLatin1String("upload");
}

} // namespace

// Builds the widgets without their translated texts or colours; the setPapercraft call at the end
// fills those in. It has to stay last, since restyle and reread touch the chips, the sort buttons,
// the stack and the labels made above it.
CloudFilesBrowser::CloudFilesBrowser(CloudFilesProvider &provider, QWidget *parent)
    : QWidget(parent)
    , m_provider(&provider)
    , m_model(new CloudGridModel(this))
{
    m_view = new CloudGridView(m_model, this, this);
    m_view->setObjectName(QStringLiteral("cloudGrid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The path: home, the crumbs, the sync badge and the playlists chip.
    auto *crumbHost = new QWidget;
    m_crumbRow = new QHBoxLayout(crumbHost);
    m_crumbRow->setContentsMargins(0, 0, 0, 0);
    m_crumbRow->setSpacing(2);
    auto *pathRow = new QHBoxLayout;
    pathRow->setContentsMargins(16, 0, 16, 0);
    pathRow->setSpacing(6);
    m_home = new QToolButton(this);
    m_home->setObjectName(QStringLiteral("home"));
    m_home->setFixedSize(28, 28);
    m_home->setAutoRaise(true);
    connect(m_home, &QToolButton::clicked, this, [this] {
        // At the root the path has at most one entry, so home has nowhere to go and gives no
        // haptic either.
        if (!m_provider || m_provider->breadcrumbs().size() <= 1)
            return;
        Haptics::lightImpact();
        Detached::start(m_provider->navigateToBreadcrumb(0), kTag);
    });
    pathRow->addWidget(m_home);
    pathRow->addWidget(sideways(crumbHost, this, 28), 1);
    m_syncSpinner = new ArcSpinner(QColor(0xFF34D399), 14, 2, 1, this);
    m_syncText = new QLabel(this);
    m_syncText->setObjectName(QStringLiteral("syncBadge"));
    m_syncText->setTextFormat(Qt::PlainText);
    pathRow->addWidget(m_syncSpinner);
    pathRow->addWidget(m_syncText);
    m_playlists = new IconTextButton(QString(), this);
    m_playlists->setObjectName(QStringLiteral("playlists"));
    m_playlists->setCursor(Qt::PointingHandCursor);
    m_playlists->setFixedHeight(28);
    connect(m_playlists, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(DriveTargets::instance().showPlaylists(this, m_papercraft), kTag);
    });
    pathRow->addWidget(m_playlists);
    column->addLayout(pathRow);

    // The filter chips.
    auto *chipHost = new QWidget;
    auto *chipRow = new QHBoxLayout(chipHost);
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->setSpacing(8);
    // The position in this list is the chip's identity later on: restyle picks the chip's text and
    // styleRows its filter value by the same index. A new filter must be added at the same place
    // in all three lists.
    const std::optional<QString> values[] = {std::nullopt, QStringLiteral("pdf"), QStringLiteral("audio"), QStringLiteral("video"),
                                             QStringLiteral("image"), QStringLiteral("text")};
    for (const std::optional<QString> &value : values) {
        auto *chip = new QPushButton(chipHost);
        chip->setObjectName(QStringLiteral("filter_") + value.value_or(QStringLiteral("all")));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(30);
        // The value is captured by copy because the loop variable is gone by the time the chip is
        // clicked. The first chip passes nullopt, which stands for no filter.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            if (m_provider)
                m_provider->setFilterType(value);
        });
        chipRow->addWidget(chip);
        m_chips << chip;
    }
    chipRow->addStretch(1);
    column->addWidget(sideways(chipHost, this, 32));

    // The sort row.
    auto *sortRow = new QHBoxLayout;
    sortRow->setContentsMargins(16, 0, 16, 0);
    sortRow->setSpacing(14);
    // The order date, name, size is repeated in restyle and styleRows, which find the buttons by
    // index.
    for (FileSortBy by : {FileSortBy::date, FileSortBy::name, FileSortBy::size}) {
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, by] {
            if (m_provider)
                m_provider->setSortBy(by);
        });
        sortRow->addWidget(button);
        m_sorts << button;
    }
    sortRow->addStretch(1);
    column->addLayout(sortRow);

    // The grid, the empty state, or a spinner on the first load.
    m_stack = new QStackedLayout;
    m_stack->addWidget(m_view);
    m_empty = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(2);
    m_stack->addWidget(m_empty);
    m_loading = new QWidget(this);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new ArcSpinner(kAccent, 32, 3, 2, m_loading), 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);
    column->addLayout(m_stack, 1);

    m_pull = new PullToRefresh(m_view, [this]() -> QCoro::Task<> {
        if (m_provider)
            co_await m_provider->refreshAll();
    }, kAccent);
    m_view->takePointerFirst();

    // Both signals lead to the same full reread, so it must stay cheap when little has changed.
    // The upload count is shared rather than owned by the provider, hence its own connection. With
    // this as the context object, both connections end with the browser.
    connect(&provider, &CloudFilesProvider::changed, this, [this] { reread(); });
    connect(&CloudFileCacheService::pendingCount(), &CachePendingCount::changed, this, [this] { reread(); });
    Appearance::follow(this, [this] {
        // Clearing the flag gets past the early return in setPapercraft, so the rows are styled
        // again even when the paper setting itself is the same as before.
        m_styled = false;
        setPapercraft(driveIsPapercraft());
    });
    setPapercraft(driveIsPapercraft());
}

// Switches the look and redraws what depends on it. The first call always goes through because
// m_styled starts false; after that a repeated value returns at once. The palette is replaced
// before restyle and reread, as both read their colours and fonts from it.
void CloudFilesBrowser::setPapercraft(bool papercraft)
{
    if (m_styled && papercraft == m_papercraft)
        return;
    m_styled = true;
    m_papercraft = papercraft;
    m_palette = DrivePalette::of(papercraft);
    m_view->setPalette(m_palette);
    // A key built by reread contains separators and so never equals an empty string. Emptying it
    // here makes the next reread style the chips, the sort row and the home icon again.
    m_lookKey.clear();
    m_home->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    restyle();
    reread();
}

// Sets the texts, fonts and colours that do not depend on the provider's state. Chip and sort
// fonts are left to styleRows, because they change with the active choice.
void CloudFilesBrowser::restyle()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    m_playlists->setText(t.playlistsTitle());
    m_playlists->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/queue_music"), QSizeF(16, 16), kAccent, devicePixelRatioF())));
    m_playlists->setFont(m_palette.font(13, QFont::DemiBold));
    m_playlists->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px; padding: 0 10px; }")
                                   .arg(DrivePalette::css(kAccent), DrivePalette::css(Colors::withOpacity(kAccent, 0.12))));
    m_syncText->setFont(m_palette.font(12, QFont::Medium));
    m_syncText->setStyleSheet(QStringLiteral("color: #34D399;"));
    const QString chipTexts[] = {t.filesFilterAll(), QStringLiteral("PDF"), t.filesFilterAudio(), t.filesFilterVideo(), t.filesFilterImage(),
                                 t.filesFilterDocs()};
    // The list of texts must be at least as long as m_chips: six chips take indexes 0 to 5, with
    // "PDF" at 1 as in the constructor's list.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setText(chipTexts[i]);
    const QString sortTexts[] = {t.filesSortByDate(), t.filesSortByName(), t.filesSortBySize()};
    for (int i = 0; i < m_sorts.size(); ++i)
        m_sorts.at(i)->setText(sortTexts[i]);
    m_emptyText->setText(t.filesEmptyFolder());
    m_emptyText->setFont(m_palette.font(15, QFont::Medium));
    m_emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_palette.muted)));
    m_emptyIcon->setPixmap(Icons::pixmap(QStringLiteral("round/cloud_off"), QSizeF(56, 56), Colors::withOpacity(m_palette.muted, 0.7),
                                         devicePixelRatioF()));
}

// Brings the path, the sync badge, the chips and the grid up to date with the provider. It can run
// at any time and any number of times, since it reads the whole state instead of relying on what
// the signal was about. Without a provider the last state stays on screen.
void CloudFilesBrowser::reread()
{
    if (!m_provider)
        return;
    CloudFilesProvider &drive = *m_provider;
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool atRoot = drive.breadcrumbs().size() <= 1;
    // The key holds what the styled rows depend on: root or not, filter, sort and look. At the
    // root without a filter it begins "1|-|"; choosing PDF makes it begin "1|pdf|", so the rows
    // are styled again. A mere change of selection leaves the key as it was and skips the style
    // sheets.
    const QString look = QStringLiteral("%1|%2|%3|%4").arg(atRoot).arg(drive.filterType().value_or(QStringLiteral("-"))).arg(int(drive.sortBy())).arg(m_papercraft);
    const bool restyleRows = look != m_lookKey;
    m_lookKey = look;
    if (restyleRows)
        m_home->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/home"), QSizeF(20, 20), atRoot ? kAccent : m_palette.muted, devicePixelRatioF())));
    m_home->setCursor(atRoot ? Qt::ArrowCursor : Qt::PointingHandCursor);
    rebuildCrumbs();

    const int pending = CloudFileCacheService::pendingCount().value();
    // The badge is hidden at zero and its text emptied, so no old count remains in the label.
    m_syncSpinner->setVisible(pending >= 1);
    m_syncText->setVisible(pending >= 1);
    m_syncText->setText(pending >= 1 ? t.cloudSyncingCount(QString::number(pending)) : QString());

    const std::optional<QString> filter = drive.filterType();
    if (restyleRows)
        styleRows(filter, drive.sortBy());
    (void)t;
    buildTiles(drive);
}

// Marks the active chip and sort button with the accent colour and a bolder font. Setting a style
// sheet makes Qt work out the widget's style anew, so reread calls this just when its key has
// changed.
void CloudFilesBrowser::styleRows(const std::optional<QString> &filter, FileSortBy sortBy)
{
    static const std::optional<QString> values[] = {std::nullopt, QStringLiteral("pdf"), QStringLiteral("audio"), QStringLiteral("video"),
                                                    QStringLiteral("image"), QStringLiteral("text")};
    for (int i = 0; i < m_chips.size(); ++i) {
        // Two empty optionals compare equal, so with no filter set the first chip is the one lit.
        // A filter that is not in the list lights none.
        const bool on = values[i] == filter;
        m_chips.at(i)->setFont(m_palette.font(13, on ? QFont::DemiBold : QFont::Normal));
        m_chips.at(i)->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 15px; padding: 0 12px; }")
                                         .arg(DrivePalette::css(on ? kAccent : m_palette.muted),
                                              DrivePalette::css(on ? Colors::withOpacity(kAccent, 0.16) : Colors::withOpacity(m_palette.ink, 0.05)),
                                              DrivePalette::css(on ? Colors::withOpacity(kAccent, 0.5) : Colors::withOpacity(m_palette.ink, 0.08))));
    }
    const FileSortBy sorts[] = {FileSortBy::date, FileSortBy::name, FileSortBy::size};
    for (int i = 0; i < m_sorts.size(); ++i) {
        const bool on = sorts[i] == sortBy;
        m_sorts.at(i)->setFont(m_palette.font(13, on ? QFont::DemiBold : QFont::Normal));
        m_sorts.at(i)->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 2px 0; }")
                                         .arg(DrivePalette::css(on ? kAccent : m_palette.muted)));
    }
}

// Hands the grid the current folder's content by one of two ways: flags alone when the model
// already holds these folders and files, or a fresh list of tiles. Sets are used for the lookups
// so that a long selection is not searched again for each file.
void CloudFilesBrowser::buildTiles(CloudFilesProvider &drive)
{
    const QList<FileFolder> folders = drive.childFolders();
    const QList<CloudFile> files = drive.filteredFiles();
    const QSet<QString> selected(drive.selectedUgids().begin(), drive.selectedUgids().end());
    QSet<QString> failed;
    for (auto it = drive.failedUploads().cbegin(); it != drive.failedUploads().cend(); ++it)
        failed.insert(it.key());
    if (m_model->holds(folders, files)) {
        // A selection, a queued edit or a refused upload changed: only flags move, no tile is
        // made again.
        m_model->setFlags(selected, drive.pendingEditUgids(), failed);
        // Still needed although the tiles stay: loading may have ended with the same empty lists,
        // and then the spinner has to give way to the empty state.
        showCurrent(drive, folders.isEmpty() && files.isEmpty());
        return;
    }
    QList<CloudTile> tiles;
    tiles.reserve(folders.size() + files.size());
    // Folders go in before files, and folderAtGlobal relies on it: with 3 folders and 5 files,
    // rows 0 to 2 are folders and rows 3 to 7 are files.
    for (const FileFolder &f : folders) {
        CloudTile tile;
        tile.isFolder = true;
        tile.folder = f;
        tiles.append(std::move(tile));
    }
    for (const CloudFile &f : files) {
        CloudTile tile;
        tile.file = f;
        tile.selected = selected.contains(f.fileUgid);
        tile.pendingEdit = drive.isPendingEdit(f.fileUgid);
        tile.uploadFailed = failed.contains(f.fileUgid);
        tiles.append(std::move(tile));
    }
    // Read before the move below, after which the list's content can no longer be relied on.
    const bool empty = tiles.isEmpty();
    m_model->setTiles(std::move(tiles));
    showCurrent(drive, empty);
}

// Chooses the page of the stack. The spinner appears only while the provider has no files or
// folders at all, so a refresh with content leaves the grid in place. The empty page also shows
// when a filter matches nothing and there are no child folders.
void CloudFilesBrowser::showCurrent(CloudFilesProvider &drive, bool empty)
{
    if (drive.isLoading() && drive.files().isEmpty() && drive.folders().isEmpty())
        m_stack->setCurrentWidget(m_loading);
    else
        m_stack->setCurrentWidget(empty ? m_empty : static_cast<QWidget *>(m_view));
}

// Rebuilds the path when its names, the look or the reading direction differ from what the buttons
// show. The caller must have checked m_provider, as it is used here without a test.
void CloudFilesBrowser::rebuildCrumbs()
{
    const QList<BreadcrumbItem> path = m_provider->breadcrumbs();
    QStringList names;
    // The first entry gets the translated root name in place of its stored one, so a change of
    // language also counts as a difference.
    for (int i = 0; i < path.size(); ++i)
        names << (i == 0 ? CurrentTexts::of(this).filesBreadcrumbRoot() : path.at(i).folderName);
    QStringList shown;
    for (QPushButton *b : m_crumbs)
        shown << b->text();
    const bool rtl = LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode());
    // Look and direction are kept as properties on the crumbs, and the first one speaks for all
    // since they are made together. The isEmpty test guards first(), which must not be called on
    // an empty list.
    if (shown == names && !m_crumbs.isEmpty() && m_crumbs.first()->property("look").toBool() == m_papercraft
        && m_crumbs.first()->property("rtl").toBool() == rtl)
        return;
    // The lists are emptied before the widgets are deleted, so they never hold dangling pointers.
    m_crumbs.clear();
    m_separators.clear();
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_crumbRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *host = m_crumbRow->parentWidget();
    for (int i = 0; i < names.size(); ++i) {
        // The last crumb is the open folder: it is disabled and drawn in ink. For a path of three,
        // crumbs 0 and 1 can be clicked and lead to breadcrumb 0 or 1.
        const bool last = i == names.size() - 1;
        if (i > 0) {
            auto *sep = new QLabel(host);
            sep->setObjectName(QStringLiteral("crumbSeparator"));
            sep->setPixmap(Icons::pixmap(rtl ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"), QSizeF(14, 14),
                                         m_palette.muted, devicePixelRatioF()));
            m_crumbRow->addWidget(sep);
            m_separators << sep;
        }
        auto *crumb = new QPushButton(names.at(i), host);
        crumb->setProperty("look", m_papercraft);
        crumb->setProperty("rtl", rtl);
        crumb->setFlat(true);
        crumb->setEnabled(!last);
        crumb->setCursor(last ? Qt::ArrowCursor : Qt::PointingHandCursor);
        crumb->setFont(m_palette.font(13, last ? QFont::DemiBold : QFont::Normal));
        crumb->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 3px; background: transparent; }")
                                 .arg(DrivePalette::css(last ? m_palette.ink : kAccent)));
        // The index is captured by value and matches the provider's path as it was when the crumbs
        // were built.
        connect(crumb, &QPushButton::clicked, this, [this, i] {
            if (m_provider)
                Detached::start(m_provider->navigateToBreadcrumb(i), kTag);
        });
        m_crumbRow->addWidget(crumb);
        m_crumbs << crumb;
    }
    m_crumbRow->addStretch(1);
}

std::optional<FileFolder> CloudFilesBrowser::folderAtGlobal(QPoint global) const
{
    // While the spinner or the empty page is shown the grid may still hold old tiles, so a point
    // must not hit one of them.
    if (m_stack->currentWidget() != m_view)
        return std::nullopt;
    const int row = m_view->rowAtGlobal(global);
    // Rows from folderCount upwards are files and are no drop target; a negative row means no tile
    // lies there.
    if (row < 0 || row >= m_model->folderCount())
        return std::nullopt;
    return m_model->tile(row).folder;
}

void CloudFilesBrowser::setHoveredFolderUgid(const std::optional<QString> &folderUgid)
{
    m_view->setHoveredFolder(folderUgid);
}

void CloudFilesBrowser::showSnack(const QString &text, bool ok)
{
    if (ok)
        ToastService::showSuccess(this, text);
    else
        ToastService::showError(this, text);
}

// ---- the grid's reports

void CloudFilesBrowser::tileTapped(int row, Qt::KeyboardModifiers modifiers)
{
    if (!m_provider)
        return;
    const CloudTile tile = m_model->tile(row);
    if (tile.isFolder) {
        Detached::start(m_provider->navigateToFolder(tile.folder.folderUgid, tile.folder.folderName), kTag);
        return;
    }
    // With Ctrl or Meta held, a failed upload is treated like an ordinary file tap, so the
    // modifier still reaches onFileTap instead of opening the failure actions.
    if (m_provider->isFailedUpload(tile.file.fileUgid) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        Detached::start(FailedUploadActions::show(this, *m_provider, tile.file.fileUgid), kTag);
        return;
    }
    Detached::start(CloudFilesBrowserActions::onFileTap(this, *m_provider, tile.file, modifiers), kTag);
}

void CloudFilesBrowser::tileMenu(int row)
{
    if (!m_provider)
        return;
    const CloudTile tile = m_model->tile(row);
    if (tile.isFolder) {
        Detached::start(onFolderMenu(tile.folder.folderUgid, tile.folder.folderName), kTag);
        return;
    }
    // Failed uploads are sorted out before the ordinary file menu; unlike in tileTapped, no
    // modifier gets round this.
    if (m_provider->isFailedUpload(tile.file.fileUgid)) {
        Detached::start(FailedUploadActions::show(this, *m_provider, tile.file.fileUgid), kTag);
        return;
    }
    Detached::start(CloudFilesBrowserActions::onFileMenu(this, *m_provider, tile.file.fileUgid, tile.file.originalFilename, tile.file.folderUgid),
                    kTag);
}

void CloudFilesBrowser::tileSecondary(int row)
{
    if (!m_provider)
        return;
    const CloudTile tile = m_model->tile(row);
    if (tile.isFolder) {
        Detached::start(onFolderMenu(tile.folder.folderUgid, tile.folder.folderName), kTag);
        return;
    }
    if (m_provider->isFailedUpload(tile.file.fileUgid)) {
        Detached::start(FailedUploadActions::show(this, *m_provider, tile.file.fileUgid), kTag);
        return;
    }
    Detached::start(CloudFilesBrowserActions::onFileSecondary(this, *m_provider, tile.file), kTag);
}

void CloudFilesBrowser::backgroundMenu()
{
    // The owner may leave the callback unset, and calling an empty std::function throws.
    if (onBackgroundMenu)
        onBackgroundMenu();
}

void CloudFilesBrowser::clickedEmptySpace()
{
    if (m_provider)
        m_provider->clearSelection();
}

void CloudFilesBrowser::marqueeSelected(const QStringList &fileUgids)
{
    // An unchanged list is not sent again while the band moves. The comparison includes order, so
    // the same files in another order count as a change.
    if (m_provider && m_provider->selectedUgids() != fileUgids)
        m_provider->setSelection(fileUgids);
}

QList<CloudFile> CloudFilesBrowser::dragBundle(int row)
{
    // Without a provider there is no selection to consult, so the drag carries just the file under
    // the pointer.
    if (!m_provider)
        return {m_model->tile(row).file};
    return CloudFilesBrowserActions::dragBundleFor(*m_provider, m_model->tile(row).file, m_provider->filteredFiles());
}

// Decides at once whether the tile can be dragged out, but leaves the costly work to the returned
// function. That function captures a copy of the folder or file, so it depends neither on this
// browser nor on the row, which may change before the drop. waitFor runs a local event loop until
// the task ends, so other events can be handled meanwhile.
std::optional<CloudDragOutMime::Export> CloudFilesBrowser::exportFor(int row)
{
    const CloudTile tile = m_model->tile(row);
    if (tile.isFolder) {
        // Only a folder whose every file is cached can be exported.
        if (!QCoro::waitFor(CloudFileCacheService::isFolderFullyCached(tile.folder.folderUgid)))
            return std::nullopt;
        const FileFolder folder = tile.folder;
        return CloudDragOutMime::Export([folder]() -> std::optional<QString> {
            const std::optional<QString> dir = QCoro::waitFor(CloudFileCacheService::exportFolderTree(folder));
            if (dir)
                DesktopDragOut::registerPath(*dir);
            return dir;
        });
    }
    // A queued upload has nothing on the server to hand out yet.
    if (isPendingUpload(tile.file))
        return std::nullopt;
    const CloudFile file = tile.file;
    return CloudDragOutMime::Export([file]() -> std::optional<QString> {
        Detached::start(CloudFileCacheService::pruneDragExports(), kTag);
        // The cached copy is tried first. Without one, the file is downloaded to a temporary place
        // and exported from there; a failed download ends the export with no path.
        if (std::optional<QString> path = QCoro::waitFor(CloudFileCacheService::exportFile(file)))
            return path;
        const QString name = FileTypeUtil::exportName(file.originalFilename, file.fileType, file.mimeType);
        const std::optional<QString> download = QCoro::waitFor(FileFolderService::downloadToTemp(file.fileUgid, name));
        if (!download)
            return std::nullopt;
        const std::optional<QString> path = QCoro::waitFor(CloudFileCacheService::exportFile(file, *download));
        // The temporary download is removed whether or not the export gave a path.
        QFile::remove(*download);
        return path;
    });
}

// Tells whether a drop would change anything. A folder is refused on itself, on the parent it
// already has and on a folder beneath it. For files one that lives elsewhere is enough: of three
// files with two already in the target, the drop is accepted and onDroppedIntoFolder moves the
// third. An empty payload is refused, as any_of is false for an empty list.
bool CloudFilesBrowser::accepts(const CloudDragPayload &payload, const FileFolder &target)
{
    if (!m_provider)
        return false;
    if (payload.folder) {
        if (payload.folder->folderUgid == target.folderUgid || payload.folder->parentFolderUgid == target.folderUgid)
            return false;
        return !m_provider->wouldNestInsideItself(payload.folder->folderUgid, target.folderUgid);
    }
    return std::any_of(payload.files.begin(), payload.files.end(), [&](const CloudFile &f) { return f.folderUgid != target.folderUgid; });
}

void CloudFilesBrowser::dropped(const CloudDragPayload &payload, const FileFolder &target)
{
    Haptics::mediumImpact();
    Detached::start(onDroppedIntoFolder(payload, target), kTag);
}

void CloudFilesBrowser::outsideDrag(std::optional<QPoint> global, bool entered)
{
    if (onOutsideDrag)
        onOutsideDrag(global, entered);
}

void CloudFilesBrowser::outsideDrop(const QStringList &paths, QPoint global)
{
    if (onOutsideDrop)
        onOutsideDrop(paths, global);
}

// ---- moves and the folder menu

QCoro::Task<> CloudFilesBrowser::onDroppedIntoFolder(CloudDragPayload payload, FileFolder target)
{
    // Browser and provider can each be destroyed during a wait, so each has its own guarded
    // pointer and is tested again afterwards.
    QPointer<CloudFilesBrowser> self(this);
    QPointer<CloudFilesProvider> drive = m_provider;
    if (!drive)
        co_return;
    if (!payload.folder) {
        QStringList ids;
        // Skips files already in the target and repeated ids, so nothing is moved twice and an
        // unneeded request is avoided when no id is left.
        for (const CloudFile &f : payload.files)
            if (f.folderUgid != target.folderUgid && !ids.contains(f.fileUgid))
                ids << f.fileUgid;
        if (ids.isEmpty())
            co_return;
        const int moved = co_await drive->moveFiles(ids, target.folderUgid);
        // The selection is cleared even when nothing was moved; the message below appears only for
        // a count above zero.
        if (drive)
            drive->setSelection({});
        if (moved > 0 && self) {
            const AppLocalizations &t = CurrentTexts::of(self);
            self->showSnack(moved == 1 ? t.filesFileMoved(target.folderName) : t.filesFilesMoved(moved, target.folderName), true);
        }
        co_return;
    }
    // A folder move yields a yes or no instead of a count, and a refusal is told to the user too.
    const bool ok = co_await drive->moveFolder(payload.folder->folderUgid, target.folderUgid);
    if (!self)
        co_return;
    const AppLocalizations &t = CurrentTexts::of(self);
    self->showSnack(ok ? t.filesFileMoved(target.folderName) : t.filesCannotMoveIntoItself(), ok);
}

// Shows the folder's menu, then runs the chosen action. The id and name are copies, so they stay
// valid while the menu is open and the tiles change.
QCoro::Task<> CloudFilesBrowser::onFolderMenu(QString folderUgid, QString folderName)
{
    QPointer<CloudFilesBrowser> self(this);
    QPointer<CloudFilesProvider> drive = m_provider;
    const bool paper = m_papercraft;
    const std::optional<QString> action = co_await FileContextMenu::showForFolder(this, paper, folderName);
    if (!action || !self || !drive)
        co_return;
    // Looked up only after the menu has closed, so a rename starts from the folder's present data.
    // If it has gone by then, rename ends quietly.
    std::optional<FileFolder> folder;
    for (const FileFolder &f : drive->folders())
        if (f.folderUgid == folderUgid)
            folder = f;
    if (*action == QLatin1String("rename")) {
        if (!folder)
            co_return;
        FolderDialog::Save save = [drive, folderUgid](QString name, QString color) -> QCoro::Task<> {
            if (drive)
                co_await drive->updateFolder(folderUgid, name, color);
        };
        co_await FolderDialog::show(self, paper, folder, save);
    } else if (*action == QLatin1String("move")) {
        // Offers only folders that can take this one: neither itself nor one beneath it. With A
        // holding B, and C beside A, the list for A is just C.
        QList<FileFolder> candidates;
        for (const FileFolder &f : drive->folders())
            if (f.folderUgid != folderUgid && !drive->wouldNestInsideItself(folderUgid, f.folderUgid))
                candidates << f;
        auto move = [self, drive, folderUgid](std::optional<QString> target) -> QCoro::Task<> {
            if (!drive)
                co_return;
            QString targetName;
            // The name is fetched before the move, so the message does not depend on the list
            // afterwards. No target means the top level, whose translated name is used instead.
            for (const FileFolder &f : drive->folders())
                if (target && f.folderUgid == *target)
                    targetName = f.folderName;
            const bool ok = co_await drive->moveFolder(folderUgid, target);
            if (!self)
                co_return;
            const AppLocalizations &t = CurrentTexts::of(self);
            self->showSnack(ok ? t.filesFileMoved(target ? targetName : t.filesCloudRoot()) : t.filesCannotMoveIntoItself(), ok);
        };
        const std::optional<QString> fromRoot; // the top level is chosen at first
        co_await DriveTargets::instance().showMoveDialog(self, paper, candidates, fromRoot, move);
    } else if (*action == QLatin1String("delete")) {
        const bool confirmed = co_await DeleteConfirmDialog::show(self, paper, CurrentTexts::of(self).filesDeleteFolderConfirm());
        // The dialog may have been open for long, so browser and provider are tested again before
        // the deletion.
        if (confirmed && self && drive)
            co_await drive->deleteFolder(folderUgid);
    }
}
