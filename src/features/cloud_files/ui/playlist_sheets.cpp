/*
 * Runs the playlists sheet and the sheet of one playlist's tracks, from drawing their rows to
 * sending changes to PlaylistService. Each show() builds a sheet, starts its load() detached and
 * finishes when the sheet closes; opening a playlist awaits the detail sheet and then reloads the
 * list beneath it. User actions are detached coroutines that hold a QPointer to their sheet and
 * test it after an await before touching it. Both sheets draw from a member list through
 * showState(), so a change goes into that list first and the rows are rebuilt from it. Failed
 * service calls are logged and leave the sheet open.
 */
#include "features/cloud_files/ui/playlist_sheets.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/playlist_service.h"
#include "features/cloud_files/ui/playlist_dialogs.h"
#include "features/cloud_files/video_player.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"
#include "toolkit/desktop_reorder_drag_listener.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"
#include "widgets/common/arc_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Playlists] ");

// The failure is the REST client's to show; the sheet only notes it.
void noteFailure(const char *what)
{
    // Reads the exception in flight, so it may be called only from inside a catch block.
    Diag::line(kTag + QLatin1String(what) + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
}

// Holds the picker that setFilePicker() installs. It starts out empty, and addTracks() does
// nothing but log until one is set.
PlaylistDetailSheet::FilePicker &filePicker()
{
    static PlaylistDetailSheet::FilePicker picker;
    // A static initialiser, so the reset is registered once, on the first call; running it empties
    // the picker again.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("PlaylistDetailSheet picker"), [] { filePicker() = {}; });
    return picker;
}

SheetOptions sheetOptions(const char *name)
{
    SheetOptions options;
    options.name = QLatin1String(name);
    // The frame paints its own paper, so the route's background must not show behind it.
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    return options;
}

// A title row: an accent icon and the title.
QWidget *titleRow(const QString &icon, const QString &text, const MediaLook &look, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *mark = new QLabel(row);
    mark->setPixmap(Icons::pixmap(icon, QSizeF(24, 24), QColor(MediaLook::kAccent), 2.0));
    mark->setFixedSize(24, 24);
    h->addWidget(mark);
    auto *title = new QLabel(text, row);
    title->setObjectName(QStringLiteral("title"));
    // Keeps the text literal, even when it contains something like a tag.
    title->setTextFormat(Qt::PlainText);
    title->setFont(look.font(19, QFont::Bold));
    title->setStyleSheet(look.inkCss(look.ink));
    h->addWidget(title, 1);
    return row;
}

// One playlist in the playlists sheet: play, the name over the count, a chevron.
class PlaylistRow : public QAbstractButton
{
public:
    // The play button is a child of the row and takes its own clicks, so pressing it plays without
    // also opening the playlist. The rest of the row is the target for opening.
    PlaylistRow(const Playlist &playlist, const MediaLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
        , m_name(playlist.name)
        , m_count(CurrentTexts::of(parent).playlistTrackCount(int(playlist.trackCount)))
    {
        setObjectName(QStringLiteral("playlist:") + playlist.playlistUgid);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(64);
        m_play = new MediaIconButton(QStringLiteral("play"), QStringLiteral("round/play_arrow"), Qt::white, 22, true, this);
        m_play->setFixedSize(42, 42);
    }
    MediaIconButton *playButton() const { return m_play; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The button is in no layout, so it is placed again on each resize: at 8 from the start
        // edge, which in a mirrored row 400 wide is x = 350.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_play->move(rtl ? width() - 8 - 42 : 8, (height() - 42) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_look.ink, underMouse() ? 0.09 : 0.05));
        // Drawn 3 px short at top and bottom, which leaves a gap between neighbouring cards
        // without any layout spacing.
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 3, 0, -3), 14, 14);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The text starts after the button's margin, its width and a gap: 62. In a row 400 wide
        // that leaves 298, ending at 360, just before the chevron at 366. Mirrored, the text runs
        // from 40 to 338.
        const int textStart = 8 + 42 + 12;
        const int textWidth = width() - textStart - 40;
        const QRect text(rtl ? 40 : textStart, 10, textWidth, height() - 20);
        const Qt::Alignment side = startEdge(rtl);
        const QFont nameFont = m_look.font(15, QFont::DemiBold);
        p.setFont(nameFont);
        p.setPen(m_look.ink);
        // The name rests on the bottom of the upper half and the count hangs from the top of the
        // lower one, so the two lines meet around the middle whatever the font heights.
        p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), side | Qt::AlignBottom,
                   QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, text.width()));
        p.setFont(m_look.font(12));
        p.setPen(m_look.muted());
        p.drawText(text.adjusted(0, text.height() / 2 + 2, 0, 0), side | Qt::AlignTop, m_count);
        const QRectF chevron(rtl ? 10 : width() - 34, (height() - 24) / 2.0, 24, 24);
        p.save();
        // Moving the origin to the icon's centre lets the mirroring flip the chevron in place, so
        // it points along the reading direction.
        p.translate(chevron.center());
        if (rtl)
            p.scale(-1, 1);
        Icons::paint(p, QRectF(-12, -12, 24, 24), QStringLiteral("round/chevron_right"), m_look.muted());
        p.restore();
    }

private:
    MediaLook m_look;
    QString m_name;
    QString m_count;
    MediaIconButton *m_play;
};

// The playlist's name with a small pen after it; a tap renames.
class NameButton : public QAbstractButton
{
public:
    NameButton(const MediaLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setObjectName(QStringLiteral("rename"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(40);
        // The button has no size hint built from its text, so it takes the width the header has
        // left and elides to that.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QFont f = m_look.font(18, QFont::Bold);
        const QFontMetrics fm(f);
        // Keeps 26 px free for the pen: a gap of 6, the icon's 16 and 4 to spare. The pen thus
        // stays visible after a name that had to be cut.
        const QString shown = fm.elidedText(text(), Qt::ElideRight, width() - 26);
        const int w = fm.horizontalAdvance(shown);
        p.setFont(f);
        p.setPen(m_look.ink);
        p.drawText(QRect(0, 0, width(), height()), startEdge(rtl) | Qt::AlignVCenter, shown);
        // The pen follows the drawn text, not the button's edge. With a width of 300 and a name
        // 100 wide it starts at 106, or at 178 when mirrored.
        const QRectF pen(rtl ? width() - w - 22 : w + 6, (height() - 16) / 2.0, 16, 16);
        Icons::paint(p, pen, QStringLiteral("round/edit"), m_look.muted());
    }

private:
    MediaLook m_look;
};

// Used by the delegate for each row and by bodyHeight() for the whole list; the two must agree or
// the sheet's height stops matching its rows.
constexpr int kTrackRowHeight = 52;

// A track row of the detail sheet: the audio icon, the name, × and the drag handle.
class TrackDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the sheet's listener pointer instead of a copy, so painting sees
    // whatever the pointer holds at that moment. The variable it refers to must therefore outlive
    // all painting; paint() copes with null.
    TrackDelegate(const MediaLook &look, DesktopReorderDragListener *&reorder, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_look(look)
        , m_reorder(reorder)
    {
    }
    // Where × sits in a row.
    static QRect removeRect(const QRect &row, bool rtl)
    {
        // Shared by paint() and the sheet's event filter, so the drawn icon and the area that
        // reacts can't drift apart. For a row 400 wide starting at 0, right() is 399 and × starts
        // at 327; mirrored it starts at 40.
        const int x = rtl ? row.left() + 40 : row.right() - 40 - 32;
        return QRect(x, row.top() + (row.height() - 32) / 2, 32, 32);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(200, kTrackRowHeight); }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool rtl = option.direction == Qt::RightToLeft;
        // The row being dragged stays in its place, faded, until the drop.
        const bool dragged = m_reorder && m_reorder->draggedRow() == index.row();
        if (dragged)
            p->setOpacity(0.35);
        const QRect r = option.rect.adjusted(0, 3, 0, -3);
        p->setPen(Qt::NoPen);
        p->setBrush(Colors::withOpacity(m_look.ink, 0.05));
        p->drawRoundedRect(QRectF(r), 12, 12);
        const QRectF icon(rtl ? r.right() - 12 - 22 : r.left() + 12, r.center().y() - 11, 22, 22);
        Icons::paint(*p, icon, QStringLiteral("round/audiotrack"), QColor(MediaLook::kAccent));
        const QRectF handle(rtl ? r.left() + 10 : r.right() - 10 - 22, r.center().y() - 11, 22, 22);
        Icons::paint(*p, handle, QStringLiteral("round/drag_indicator"), m_look.muted());
        const QRect remove = removeRect(option.rect, rtl);
        // The icon is drawn 7 px inside its rectangle, so an 18 px cross has a 32 px target.
        Icons::paint(*p, QRectF(remove).adjusted(7, 7, -7, -7), QStringLiteral("round/close"), m_look.muted());
        // Fills the space between the icon and ×. In a row 400 wide it starts at 44 and is 327 -
        // 34 - 16 = 277 wide, which stops 6 px before ×.
        const QRect text = rtl ? QRect(remove.right() + 6, r.top(), int(icon.left()) - remove.right() - 16, r.height())
                               : QRect(int(icon.right()) + 10, r.top(), remove.left() - int(icon.right()) - 16, r.height());
        const QFont f = m_look.font(14, QFont::Medium);
        p->setFont(f);
        p->setPen(m_look.ink);
        p->drawText(text, startEdge(rtl) | Qt::AlignVCenter,
                    QFontMetrics(f).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->restore();
        // Where the dragged row would land.
        if (m_reorder && m_reorder->isDragging() && m_reorder->targetSlot() == index.row() && !dragged) {
            // The line lies on the top edge of the row whose index equals the slot: slot 3 means
            // in front of row 3.
            p->fillRect(QRect(option.rect.left() + 8, option.rect.top(), option.rect.width() - 16, 2), QColor(MediaLook::kAccent));
        }
    }

private:
    MediaLook m_look;
    DesktopReorderDragListener *&m_reorder;
};

} // namespace

QCoro::Task<bool> playPlaylistTracks(QWidget *context, QList<CloudFile> tracks)
{
    // Answers whether playback was started, which callers use to decide if their sheet should
    // close. An empty list only shows a toast.
    if (tracks.isEmpty()) {
        ToastService::show(context, CurrentTexts::of(context).playlistNoTracks());
        co_return false;
    }
    // A playing video is stopped first, so the two players don't run together; the provider may
    // not exist, hence find().
    if (VideoPlayerProvider *video = AppState::find<VideoPlayerProvider>())
        co_await video->stop();
    // Replaces nothing in the playlist itself: the tracks are handed over in their present order,
    // starting with the first.
    co_await AppState::get<AudioPlayerProvider>().playQueue(tracks, 0);
    co_return true;
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> PlaylistsSheet::show(QWidget *context, bool isPapercraft)
{
    // The band above the screens is measured from the caller's context, before the sheet exists.
    auto *sheet = new PlaylistsSheet(isPapercraft, playlistTopPadding(context));
    Detached::start(sheet->load(), kTag);
    co_await showModalBottomSheet(context, sheet, sheetOptions(kRouteName));
}

// Builds the fixed parts once; the spinner, the note and the list all sit in the column, and
// showState() decides which of them is visible.
PlaylistsSheet::PlaylistsSheet(bool isPapercraft, int topPadding, QWidget *parent)
    : PlaylistSheetFrame(isPapercraft, 0.75, topPadding, parent)
    , m_scroll(new QScrollArea(this))
    , m_rows(new QWidget(m_scroll))
    , m_rowsLayout(new QVBoxLayout(m_rows))
    , m_spinner(makeSpinner(this))
    , m_empty(makeNote(this))
{
    setObjectName(QLatin1String(kRouteName));
    const AppLocalizations &t = CurrentTexts::of(parent);
    m_column->addWidget(titleRow(QStringLiteral("round/queue_music"), t.playlistsTitle(), look(), this));
    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty->setText(t.playlistEmpty());
    m_column->addWidget(m_empty);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_rows->setAttribute(Qt::WA_TranslucentBackground);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    // This stretch stays the last item for good: it pushes a few rows to the top, and showState()
    // clears and inserts in front of it.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    m_column->addWidget(m_scroll, 1);
    setBody(m_scroll);
    auto *create = new SheetFooterButton(QStringLiteral("newPlaylist"), QStringLiteral("round/add"), t.playlistNew(), look(), this);
    // The local button hides the method of the same name, so the call needs this->.
    connect(create, &QAbstractButton::clicked, this, [this] { Detached::start(this->create(), kTag); });
    m_column->addWidget(create);
    showState();
}

int PlaylistsSheet::bodyHeight() const
{
    // The full height of the rows, so the frame can grow the sheet to fit them before scrolling
    // sets in.
    return m_rows->sizeHint().height();
}

void PlaylistsSheet::showState()
{
    // Exactly one of the three is visible: the spinner while loading, then the note for an empty
    // list or the scroll area for a filled one.
    m_spinner->setVisible(m_loading);
    m_empty->setVisible(!m_loading && m_playlists.isEmpty());
    m_scroll->setVisible(!m_loading && !m_playlists.isEmpty());
    // Stops at one item to spare the trailing stretch.
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    int at = 0;
    for (const Playlist &p : m_playlists) {
        auto *row = new PlaylistRow(p, look(), m_rows);
        // Each lambda copies the playlist, because m_playlists may be replaced while the row or
        // its action is still alive.
        connect(row->playButton(), &QAbstractButton::clicked, this, [this, p] { Detached::start(play(p), kTag); });
        connect(row, &QAbstractButton::clicked, this, [this, p] { Detached::start(open(p), kTag); });
        // Counting up from 0 keeps the list's order and the stretch behind it.
        m_rowsLayout->insertWidget(at++, row);
    }
    contentChanged();
}

QCoro::Task<> PlaylistsSheet::load()
{
    // Also called after a detail sheet closes. The loading flag isn't raised again then, so the
    // old rows stay in view until the new list arrives.
    QPointer<PlaylistsSheet> self(this);
    try {
        QList<Playlist> list = co_await PlaylistService::getPlaylists();
        if (!self)
            co_return;
        m_playlists = std::move(list);
    } catch (...) {
        // The former list is kept: a failed reload changes nothing on screen, while a failed first
        // load ends at the empty note.
        noteFailure("loading the playlists");
        if (!self)
            co_return;
    }
    m_loading = false;
    showState();
}

QCoro::Task<> PlaylistsSheet::play(Playlist playlist)
{
    QPointer<PlaylistsSheet> self(this);
    QList<CloudFile> tracks;
    try {
        // The list holds only the playlists, so the tracks are fetched at the moment of playing.
        tracks = co_await PlaylistService::getItems(playlist.playlistUgid);
    } catch (...) {
        noteFailure("reading the tracks");
        co_return;
    }
    // The sheet serves as context for the toast and the player call, so it must still exist.
    if (!self)
        co_return;
    const bool played = co_await playPlaylistTracks(this, tracks);
    // An empty playlist leaves the sheet open beneath its toast.
    if (played && self)
        closeOwnRoute(this);
}

QCoro::Task<> PlaylistsSheet::open(Playlist playlist)
{
    QPointer<PlaylistsSheet> self(this);
    // Resumes when the detail sheet closes. The playlist may have been renamed, deleted or given
    // other tracks there, so the list is read again.
    co_await PlaylistDetailSheet::show(this, isPapercraft(), playlist);
    if (self)
        co_await load();
}

QCoro::Task<> PlaylistsSheet::create()
{
    QPointer<PlaylistsSheet> self(this);
    const std::optional<QString> answer = co_await promptPlaylistName(this, isPapercraft());
    // The answer is untrimmed and the sheet may have gone while the dialog was up, so both are
    // checked before the server is asked.
    if (!answer || answer->trimmed().isEmpty() || !self)
        co_return;
    std::optional<Playlist> made;
    try {
        made = co_await PlaylistService::createPlaylist(answer->trimmed());
    } catch (...) {
        noteFailure("creating a playlist");
        co_return;
    }
    // The service may answer without a playlist; then no row is added.
    if (!made || !self)
        co_return;
    // At the end, where the user looks for it; the next load shows the server's order.
    m_playlists.append(*made);
    showState();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> PlaylistDetailSheet::show(QWidget *context, bool isPapercraft, Playlist playlist)
{
    auto *sheet = new PlaylistDetailSheet(isPapercraft, std::move(playlist), playlistTopPadding(context));
    Detached::start(sheet->load(), kTag);
    // Finishes only when the sheet closes, which PlaylistsSheet::open() relies on for its reload.
    co_await showModalBottomSheet(context, sheet, sheetOptions(kRouteName));
}

void PlaylistDetailSheet::setFilePicker(FilePicker picker)
{
    filePicker() = std::move(picker);
}

// The name is copied out of the playlist because rename() updates only that copy; m_playlist goes
// on supplying the id for the service calls.
PlaylistDetailSheet::PlaylistDetailSheet(bool isPapercraft, Playlist playlist, int topPadding, QWidget *parent)
    : PlaylistSheetFrame(isPapercraft, 0.85, topPadding, parent)
    , m_playlist(std::move(playlist))
    , m_name(m_playlist.name)
    , m_list(new QListWidget(this))
    , m_reorder(nullptr)
    , m_spinner(makeSpinner(this))
    , m_empty(makeNote(this))
{
    setObjectName(QLatin1String(kRouteName));
    const AppLocalizations &t = CurrentTexts::of(parent);

    // The header: play all, the name (a tap renames), delete.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *playAll = new MediaIconButton(QStringLiteral("playAll"), QStringLiteral("round/play_arrow"), Qt::white, 24, true, this);
    playAll->setFixedSize(46, 46);
    // this-> reaches the method past the local button of the same name; the delete button below
    // needs it too.
    connect(playAll, &QAbstractButton::clicked, this, [this] { Detached::start(this->playAll(), kTag); });
    header->addWidget(playAll);
    m_title = new NameButton(look(), this);
    connect(m_title, &QAbstractButton::clicked, this, [this] { Detached::start(rename(), kTag); });
    header->addWidget(m_title, 1);
    auto *remove = new MediaIconButton(QStringLiteral("delete"), QStringLiteral("round/delete_outline"), QColor(MediaLook::kDanger), 24, false, this);
    remove->setFixedSize(40, 40);
    remove->setAccessibleName(t.playlistDelete());
    connect(remove, &QAbstractButton::clicked, this, [this] { Detached::start(this->remove(), kTag); });
    header->addWidget(remove);
    m_column->addLayout(header);

    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty->setText(CurrentTexts::of(parent).playlistNoTracks());
    m_column->addWidget(m_empty);

    m_list->setObjectName(QStringLiteral("tracks"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are neither selected nor focused, and the view's own dragging is off, so moving a row
    // is left to the reorder listener alone.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setDragEnabled(false);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_reorder = new DesktopReorderDragListener(m_list);
    // Created after the listener, whose pointer the delegate reads while painting.
    m_list->setItemDelegate(new TrackDelegate(look(), m_reorder, m_list));
    // After the reorder listener, so this filter sees each release first.
    m_list->viewport()->installEventFilter(this);
    connect(m_reorder, &DesktopReorderDragListener::reordered, this, &PlaylistDetailSheet::reorder);
    // Repaints on every move, or the landing line and the faded row would lag behind the drag.
    connect(m_reorder, &DesktopReorderDragListener::dragMoved, m_list->viewport(), qOverload<>(&QWidget::update));
    m_column->addWidget(m_list, 1);
    setBody(m_list);

    auto *add = new SheetFooterButton(QStringLiteral("addTracks"), QStringLiteral("round/playlist_add"), t.playlistAddSongs(), look(), this);
    connect(add, &QAbstractButton::clicked, this, [this] { Detached::start(addTracks(), kTag); });
    m_column->addWidget(add);
    showName();
    showState();
}

QStringList PlaylistDetailSheet::trackIds() const
{
    // Keeps the order of m_tracks, since reorder() sends this list as the new order.
    QStringList out;
    for (const CloudFile &f : m_tracks)
        out << f.fileUgid;
    return out;
}

int PlaylistDetailSheet::bodyHeight() const
{
    // Zero while the list is hidden. Ten tracks want 10 * 52 + 4 = 524.
    return m_tracks.isEmpty() || m_loading ? 0 : int(m_tracks.size()) * kTrackRowHeight + 4;
}

void PlaylistDetailSheet::showName()
{
    m_title->setText(m_name);
    // The button cuts a long name short, so the tooltip carries it whole.
    m_title->setToolTip(m_name);
    m_title->update();
}

void PlaylistDetailSheet::showState()
{
    m_spinner->setVisible(m_loading);
    m_empty->setVisible(!m_loading && m_tracks.isEmpty());
    m_list->setVisible(!m_loading && !m_tracks.isEmpty());
    // A drag in progress refers to rows that are about to be cleared, so it is ended first.
    m_reorder->cancel();
    m_list->clear();
    // One item per track in the same order: reorder() and the event filter use a row number
    // directly as an index into m_tracks.
    for (const CloudFile &f : m_tracks) {
        auto *item = new QListWidgetItem(f.originalFilename, m_list);
        item->setData(Qt::UserRole, f.fileUgid);
        item->setToolTip(f.originalFilename);
    }
    contentChanged();
}

QCoro::Task<> PlaylistDetailSheet::load()
{
    QPointer<PlaylistDetailSheet> self(this);
    try {
        // Runs when the sheet opens and again after tracks were added. A failure keeps the tracks
        // already held.
        QList<CloudFile> tracks = co_await PlaylistService::getItems(m_playlist.playlistUgid);
        if (!self)
            co_return;
        m_tracks = std::move(tracks);
    } catch (...) {
        noteFailure("loading the tracks");
        if (!self)
            co_return;
    }
    m_loading = false;
    showState();
}

QCoro::Task<> PlaylistDetailSheet::playAll()
{
    QPointer<PlaylistDetailSheet> self(this);
    // Until the first load is done m_tracks is empty, so a press that early gets the toast for no
    // tracks and the sheet stays.
    const bool played = co_await playPlaylistTracks(this, m_tracks);
    if (played && self)
        closeOwnRoute(this);
}

QCoro::Task<> PlaylistDetailSheet::rename()
{
    QPointer<PlaylistDetailSheet> self(this);
    const std::optional<QString> answer = co_await promptPlaylistName(this, isPapercraft(), m_name);
    if (!self || !answer)
        co_return;
    const QString name = answer->trimmed();
    // Compared after trimming, so answering "Road " for a playlist called "Road" sends nothing.
    if (name.isEmpty() || name == m_name)
        co_return;
    try {
        co_await PlaylistService::renamePlaylist(m_playlist.playlistUgid, name);
    } catch (...) {
        noteFailure("renaming the playlist");
        co_return;
    }
    if (!self)
        co_return;
    // Set only after the server accepted it; a failed rename leaves the old name in the header.
    m_name = name;
    showName();
}

QCoro::Task<> PlaylistDetailSheet::remove()
{
    QPointer<PlaylistDetailSheet> self(this);
    const std::optional<bool> confirmed = co_await confirmPlaylistDelete(this, isPapercraft());
    // Comparing the optional with true rejects both Cancel and a dismissed dialog.
    if (!self || confirmed != true)
        co_return;
    try {
        co_await PlaylistService::deletePlaylist(m_playlist.playlistUgid);
    } catch (...) {
        noteFailure("deleting the playlist");
        co_return;
    }
    // Closing resumes PlaylistsSheet::open() when the sheet was opened from there, and its reload
    // drops the deleted row.
    if (self)
        closeOwnRoute(this);
}

QCoro::Task<> PlaylistDetailSheet::removeTrack(QString fileUgid)
{
    QPointer<PlaylistDetailSheet> self(this);
    try {
        // Works by id, not by row, because the rows may have moved or been reloaded by the time
        // the server answers.
        co_await PlaylistService::removeItem(m_playlist.playlistUgid, fileUgid);
    } catch (...) {
        noteFailure("removing a track");
        co_return;
    }
    if (!self)
        co_return;
    // Done only after success, so a refused removal leaves the track in place.
    m_tracks.removeIf([&](const CloudFile &f) { return f.fileUgid == fileUgid; });
    showState();
}

void PlaylistDetailSheet::reorder(int oldIndex, int dropIndex)
{
    // The index comes from the view, so it is checked against the tracks held now; this also rules
    // out an empty list, for which the clamp below would have no valid range.
    if (oldIndex < 0 || oldIndex >= m_tracks.size())
        return;
    // dropIndex is a slot between rows, counted before the row is taken out, so moving down loses
    // one. Dragging row 1 of A B C D E to slot 4 gives index 3: A C D B E. Dragging row 3 up to
    // slot 1 keeps 1: A D B C E.
    int to = oldIndex < dropIndex ? dropIndex - 1 : dropIndex;
    to = std::clamp(to, 0, int(m_tracks.size()) - 1);
    m_tracks.move(oldIndex, to);
    showState();
    // The new order stays on screen even when the server refuses it, until the next load.
    auto send = [](QString playlist, QStringList order) -> QCoro::Task<> {
        // The task gets the id and the order as its own parameters and captures nothing, so the
        // save goes on even if the sheet closes.
        try {
            co_await PlaylistService::reorderItems(playlist, order);
        } catch (...) {
            noteFailure("saving the order");
        }
    };
    // trackIds() is read after the move and therefore carries the new order.
    Detached::start(send(m_playlist.playlistUgid, trackIds()), kTag);
}

QCoro::Task<> PlaylistDetailSheet::addTracks()
{
    if (!filePicker()) {
        Diag::line(kTag + QStringLiteral("the cloud file picker is not available yet"));
        co_return;
    }
    QPointer<PlaylistDetailSheet> self(this);
    QList<CloudFile> picked;
    // Tells a picker closed without a choice from one that called back; the callback alone sets
    // it.
    bool chosen = false;
    // Writes to locals of this coroutine, which stay valid while it is suspended on the picker.
    // The picker must not keep the callback beyond its own task.
    auto onPicked = [&picked, &chosen](QList<CloudFile> files) {
        picked = std::move(files);
        chosen = true;
    };
    // A copy, so that resetting or replacing the stored picker during the wait doesn't destroy the
    // one in use.
    const PlaylistDetailSheet::FilePicker picker = filePicker();
    co_await picker(this, isPapercraft(), onPicked, QStringLiteral("audio"));
    if (!self || !chosen)
        co_return;
    co_await addPicked(picked);
}

QCoro::Task<> PlaylistDetailSheet::addPicked(QList<CloudFile> picked)
{
    QStringList audio;
    // Other kinds of file are dropped silently: two songs and a photo send two ids, and a photo
    // alone sends no request.
    for (const CloudFile &f : picked)
        if (f.fileCategory() == QLatin1String("audio"))
            audio << f.fileUgid;
    if (audio.isEmpty())
        co_return;
    QPointer<PlaylistDetailSheet> self(this);
    try {
        co_await PlaylistService::addItems(m_playlist.playlistUgid, audio);
    } catch (...) {
        noteFailure("adding tracks");
        co_return;
    }
    if (self)
        co_await load();
}

bool PlaylistDetailSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list->viewport())
        return PlaylistSheetFrame::eventFilter(watched, event);
    // Moves and all other events pass straight on; only the two ends of a click matter for ×.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = m_list->indexAt(at);
    // Uses the delegate's own rectangle with the row's visible position, so scrolling and
    // direction are accounted for.
    const bool onRemove = index.isValid()
        && TrackDelegate::removeRect(m_list->visualRect(index), layoutDirection() == Qt::RightToLeft).contains(at);
    if (event->type() == QEvent::MouseButtonPress) {
        // Remembers the row whose × was pressed, with -1 for none. The release must hit × on that
        // same row: pressing on row 2 and letting go on row 3 removes nothing.
        m_pressedRemove = onRemove ? index.row() : -1;
        return false;
    }
    // A press that became a drag is the reorder listener's.
    if (onRemove && m_pressedRemove == index.row() && !m_reorder->isDragging() && index.row() < m_tracks.size())
        Detached::start(removeTrack(m_tracks.at(index.row()).fileUgid), kTag);
    // Cleared on every release, so an old press can't pair with a later one.
    m_pressedRemove = -1;
    // The event is never consumed, so the list and the reorder listener still receive it.
    return false;
}
