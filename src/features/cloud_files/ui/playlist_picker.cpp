/*
 * Shows a bottom sheet of playlists and hands the id of the chosen one to whoever awaits show().
 * The sheet opens in its loading state while load() runs detached; showState() then rebuilds the
 * rows from the fetched list. Both a tap on a playlist and a newly created one end in pick(),
 * which closes the route with the id, and that is what resumes show(). Coroutines that touch the
 * sheet after an await check a QPointer first, since it can be dismissed meanwhile.
 */
#include "features/cloud_files/ui/playlist_picker.h"

#include "features/cloud_files/playlist_service.h"
#include "features/cloud_files/ui/playlist_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/arc_spinner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Playlists] ");

// One choice: an icon, the name and, at the end, the count.
class PickerRow : public QAbstractButton
{
public:
    PickerRow(const QString &objectName, const QString &icon, const QString &name, const QString &count, const MediaLook &look,
              QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_name(name)
        , m_count(count)
        , m_look(look)
    {
        setObjectName(objectName);
        setCursor(Qt::PointingHandCursor);
        // Repaints the row as the pointer enters and leaves, which the highlight in paintEvent()
        // depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(52);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Colors::withOpacity(m_look.ink, 0.07));
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Positions are mirrored by hand for right-to-left: in a row 400 wide the icon starts at
        // 12, or at 364 when mirrored.
        const QRectF icon(rtl ? width() - 12 - 24 : 12, (height() - 24) / 2.0, 24, 24);
        Icons::paint(p, icon, m_icon, QColor(MediaLook::kAccent));
        const QFont countFont = m_look.font(12);
        // Includes the 12 px gap to the name; a row without a count reserves nothing.
        const int countWidth = m_count.isEmpty() ? 0 : QFontMetrics(countFont).horizontalAdvance(m_count) + 12;
        // With a width of 400 and a count 48 px wide, countWidth is 60: the name runs from 48 to
        // 328, where the count's box begins, and mirrored from 72 to 352.
        const QRect text = rtl ? QRect(12 + countWidth, 0, int(icon.left()) - 12 - 12 - countWidth, height())
                               : QRect(int(icon.right()) + 12, 0, width() - int(icon.right()) - 24 - countWidth, height());
        const QFont nameFont = m_look.font(15, QFont::Medium);
        p.setFont(nameFont);
        p.setPen(m_look.ink);
        p.drawText(text, startEdge(rtl) | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, text.width()));
        if (!m_count.isEmpty()) {
            p.setFont(countFont);
            p.setPen(m_look.muted());
            const QRect end = rtl ? QRect(12, 0, countWidth, height()) : QRect(width() - 12 - countWidth, 0, countWidth, height());
            p.drawText(end, endEdge(rtl) | Qt::AlignVCenter, m_count);
        }
    }

private:
    QString m_icon;
    QString m_name;
    QString m_count;
    MediaLook m_look;
};

} // namespace

QCoro::Task<std::optional<QString>> PlaylistPicker::show(QWidget *context, bool isPapercraft)
{
    auto *picker = new PlaylistPicker(isPapercraft);
    // Detached, so the sheet opens with its spinner instead of waiting for the server.
    Detached::start(picker->load(), kTag);
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    const QVariant chosen = co_await showModalBottomSheet(context, picker, options);
    // A dismissed sheet gives no string, which keeps it apart from a choice.
    if (chosen.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen.toString();
}

// Takes at most 0.6 of the window's height; the -1 means no band above the screens is subtracted.
// The rows sit in a scroll area, so a list longer than that limit scrolls.
PlaylistPicker::PlaylistPicker(bool isPapercraft, QWidget *parent)
    : PlaylistSheetFrame(isPapercraft, 0.6, -1, parent)
    , m_spinner(makeSpinner(this))
    , m_scroll(new QScrollArea(this))
    , m_rows(new QWidget(m_scroll))
    , m_rowsLayout(new QVBoxLayout(m_rows))
{
    setObjectName(QLatin1String(kRouteName));
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *title = makeLabel(t.playlistAddToPlaylist(), 18, QFont::Bold, look().ink, this);
    title->setObjectName(QStringLiteral("title"));
    auto *mark = new QLabel(this);
    mark->setPixmap(Icons::pixmap(QStringLiteral("round/playlist_add"), QSizeF(24, 24), QColor(MediaLook::kAccent), 2.0));
    mark->setFixedSize(24, 24);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(mark);
    head->addWidget(title, 1);
    m_column->addLayout(head);
    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and its content stay transparent so that the paper painted by the frame
    // shows through.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_rows->setAttribute(Qt::WA_TranslucentBackground);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    m_scroll->setWidget(m_rows);
    m_column->addWidget(m_scroll, 1);
    // Must come before showState(), whose relayout measures the sheet by this body.
    setBody(m_scroll);
    showState();
}

int PlaylistPicker::bodyHeight() const
{
    // Measures the rows rather than the scroll area, whose own hint doesn't follow its content.
    return m_rows->sizeHint().height();
}

void PlaylistPicker::showState()
{
    // Runs once from the constructor and again after load(). The rows are rebuilt from scratch
    // each time.
    m_spinner->setVisible(m_loading);
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the row has to be released
        // separately.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    for (const Playlist &p : m_playlists) {
        auto *row = new PickerRow(QStringLiteral("pick:") + p.playlistUgid, QStringLiteral("round/queue_music"), p.name,
                                  t.playlistTrackCount(int(p.trackCount)), look(), m_rows);
        // Copied for the lambda, which outlives the loop's reference.
        const QString id = p.playlistUgid;
        connect(row, &QAbstractButton::clicked, this, [this, id] { pick(id); });
        m_rowsLayout->addWidget(row);
    }
    auto *create = new PickerRow(QStringLiteral("newPlaylist"), QStringLiteral("round/add"), t.playlistNew(), QString(), look(), m_rows);
    connect(create, &QAbstractButton::clicked, this, [this] { Detached::start(createAndPick(), kTag); });
    // Added in every state, so a new playlist can be made while the list is loading or after it
    // failed to load.
    m_rowsLayout->addWidget(create);
    contentChanged();
}

QCoro::Task<> PlaylistPicker::load()
{
    QPointer<PlaylistPicker> self(this);
    try {
        // Received in a local first: the members may be written only once the sheet is known to be
        // alive.
        QList<Playlist> list = co_await PlaylistService::getPlaylists();
        if (!self)
            co_return;
        m_playlists = std::move(list);
    } catch (...) {
        // The REST client showed why; only "New playlist" stays to choose.
        Diag::line(kTag + QStringLiteral("picker load failed: ") + Detached::describe(std::current_exception()));
        if (!self)
            co_return;
    }
    // Reached after success and failure alike, so the spinner goes away in both cases.
    m_loading = false;
    showState();
}

void PlaylistPicker::pick(const QString &playlistUgid)
{
    // Without a route the tap does nothing.
    if (Route *route = Route::of(this))
        route->close(playlistUgid);
}

QCoro::Task<> PlaylistPicker::createAndPick()
{
    QPointer<PlaylistPicker> self(this);
    const std::optional<QString> answer = co_await promptPlaylistName(this, isPapercraft());
    // The dialog answers the text as typed, so blank is judged after trimming, and " Jazz " is
    // created as "Jazz".
    if (!answer || answer->trimmed().isEmpty() || !self)
        co_return;
    std::optional<Playlist> made;
    try {
        made = co_await PlaylistService::createPlaylist(answer->trimmed());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("creating a playlist failed: ") + Detached::describe(std::current_exception()));
        // The picker stays open after a failure, so the user can try again or choose another
        // playlist.
        co_return;
    }
    // Picking closes the sheet, so the new playlist needs no row of its own.
    if (made && self)
        pick(made->playlistUgid);
}
