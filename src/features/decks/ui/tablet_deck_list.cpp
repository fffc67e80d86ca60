/*
 * Shows decks as painted cards in a list view that can reorder them, with a plainer mode for
 * archived rows. New decks and a new open deck both end in placeClip, which lays a video widget
 * over the open tile when the look and subject have a clip. The delegate asks the view for
 * geometry, mode and fade progress, paints through the free functions and keeps finished tiles in
 * a pixmap cache. The mouse handlers share the pressed row to tell a tap from a long press or a
 * drag, and the view reports the outcome as signals carrying the deck's record.
 */
#include "features/decks/ui/tablet_deck_list.h"

#include "features/decks/deck_record.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/deck_art_cache.h"
#include "features/decks/ui/deck_look.h"
#include "l10n/local_digits.h"
#include "services/text.h"
#include "toolkit/appearance.h"
#include "toolkit/desktop_reorder_drag_listener.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"
#include "widgets/common/theme_video_player.h"

#include <QAbstractListModel>
#include <QCache>
#include <QJsonDocument>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

namespace {

const QColor kViolet(0xFF9F7DFF);
const QColor kPaperTitle(0xFF3E2723);
const QColor kPaperProgress(0xFF4E342E);
const QColor kPaperShadow(0xFF8B7355);
const QColor kRestoreGreen(0xFF66BB6A);
constexpr qreal kRadius = 16;

struct Look {
    QString theme;
    ThemeLook look;
    bool paper() const { return look == ThemeLook::papercraft; }
};

Look currentLook()
{
    return {ThemeLooks::currentThemeName(), ThemeLooks::current()};
}

// Painting, artShown and placeClip all take the subject from here, so they agree on which picture
// a deck has; an empty box_image becomes "default".
QString pictureOf(const QJsonObject &deck)
{
    const QString image = DeckRecord::text(deck, "box_image");
    return image.isEmpty() ? QStringLiteral("default") : image;
}

QFont titleFont(const Look &look)
{
    return look.paper() ? DeckLook::font(16, QFont::DemiBold) : ThemeLooks::labelFont(look.look, 16, QFont::DemiBold);
}

// The shadow is the same text drawn first, 1 px lower in translucent black, so the ink lands on
// top of it.
void drawShadowedText(QPainter &p, const QRectF &box, int align, const QString &text, const QColor &ink,
                      bool shadow)
{
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(box.translated(0, 1), align, text);
    }
    p.setPen(ink);
    p.drawText(box, align, text);
}

// The title strip and the progress strip, drawn over the picture (and over a playing clip).
void paintStrips(QPainter &p, const QRectF &card, const QJsonObject &deck, const Look &look, Qt::LayoutDirection dir)
{
    const bool paper = look.paper();
    QPainterPath clip;
    clip.addRoundedRect(card, kRadius, kRadius);
    p.save();
    p.setClipPath(clip);
    // The dark gradients stand behind the white text of the other looks; the paper look writes in
    // dark ink and goes without. The rounded clip keeps them out of the card's corners.
    if (!paper) {
        QLinearGradient top(card.topLeft(), QPointF(card.left(), card.top() + 56));
        top.setColorAt(0, QColor(0, 0, 0, 153));
        top.setColorAt(0.5, QColor(0, 0, 0, 51));
        top.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(card.left(), card.top(), card.width(), 56), top);
        QLinearGradient bottom(QPointF(card.left(), card.bottom()), QPointF(card.left(), card.bottom() - 48));
        bottom.setColorAt(0, QColor(0, 0, 0, 178));
        bottom.setColorAt(0.5, QColor(0, 0, 0, 77));
        bottom.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(card.left(), card.bottom() - 48, card.width(), 48), bottom);
    }
    p.restore();

    const bool rtl = dir == Qt::RightToLeft;
    const QString title = DeckRecord::text(deck, "box_title");
    const QFont font = titleFont(look);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QColor dot = DeckRecord::levelColour(deck);
    const qreal dotSpace = dot.isValid() ? 18 : 0;
    // The title gets the card less 14 px on either side, and less 18 px more when the level has a
    // colour to show as a dot: a 318 px card leaves 272 px with the dot and 290 px without.
    const qreal room = card.width() - 28 - dotSpace;
    // Cut at the title's own end: its first words stay, in either direction.
    const QString shown = metrics.elidedText(title, Qt::ElideRight, room);
    const qreal textWidth = metrics.horizontalAdvance(shown);
    const QRectF titleBox(rtl ? card.right() - 14 - textWidth : card.left() + 14, card.top() + 10, textWidth + 1,
                          metrics.height());
    p.save();
    // The direction comes from the title's own text, not from the layout. Qt mirrors AlignLeft in
    // a right-to-left painter, but the box is only 1 px wider than the text, so the title stays in
    // place. The save and restore keep this direction from reaching the percent label.
    p.setLayoutDirection(TextService::getTextDirection(title));
    drawShadowedText(p, titleBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown,
                     paper ? kPaperTitle : QColor(Qt::white), !paper);
    p.restore();
    if (dot.isValid()) {
        // The box hugs the shown text, so the dot sits just past the title's end: to its right, or
        // to its left in a right-to-left layout.
        const qreal cx = rtl ? titleBox.left() - 12 : titleBox.right() + 12;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Colors::withOpacity(Qt::white, 0.3), 1.5));
        p.setBrush(dot);
        p.drawEllipse(QPointF(cx, titleBox.center().y()), 5, 5);
    }

    const double progress = DeckRecord::progress(deck);
    const QString percent = localDigits(QString::number(qRound(progress)) + QLatin1Char('%'));
    QFont small = font;
    small.setPixelSize(12);
    small.setWeight(QFont::Medium);
    p.setFont(small);
    // The label is measured first because the track takes what is left: on a 318 px card, a
    // percentWidth of 30 leaves a track of 250 px.
    const qreal percentWidth = QFontMetricsF(small).horizontalAdvance(percent) + 2;
    const qreal barTop = card.bottom() - 20;
    const QRectF track(rtl ? card.left() + 14 + percentWidth + 10 : card.left() + 14, barTop,
                       card.width() - 28 - percentWidth - 10, 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paper ? Colors::withOpacity(Qt::gray, 0.3) : Colors::withOpacity(Qt::white, 0.3));
    p.drawRoundedRect(track, 2, 2);
    // Clamping keeps the fill inside the track when progress is below 0 or above 100, while the
    // label prints the rounded number as it is. Progress 37.5 on a 200 px track fills 75 px, from
    // the right in a right-to-left layout.
    const qreal share = qBound(0.0, progress / 100.0, 1.0);
    if (share > 0) {
        const qreal w = track.width() * share;
        p.setBrush(paper ? QColor(0xFF4CAF50) : kViolet);
        p.drawRoundedRect(QRectF(rtl ? track.right() - w : track.left(), track.top(), w, track.height()), 2, 2);
    }
    const QRectF percentBox(rtl ? card.left() + 14 : card.right() - 14 - percentWidth, barTop - 8, percentWidth, 20);
    drawShadowedText(p, percentBox, Qt::AlignVCenter | Qt::AlignHCenter, percent,
                     paper ? kPaperProgress : QColor(Qt::white), !paper);
}

void paintPicture(QPainter &p, const QRectF &card, const QJsonObject &deck, const Look &look)
{
    const QString subject = pictureOf(deck);
    QPainterPath clip;
    clip.addRoundedRect(card, kRadius, kRadius);
    p.save();
    p.setClipPath(clip);
    const bool standard = look.look == ThemeLook::standard;
    p.fillRect(card, standard ? QColor(0, 0, 0, 77) : (look.paper() ? QColor(0xFFF5E6C8) : QColor(0xFF0A1628)));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The standard look centres the picture in 75% of each side, so a 300 by 100 card gives it 225
    // by 75; other looks use the whole card. artShown repeats this sizing and the cover rule, and
    // both must change together, or it would ask the art cache about a different picture size than
    // the one painted.
    const QRectF area = standard ? QRectF(card.center() - QPointF(card.width() * 0.375, card.height() * 0.375),
                                          card.size() * 0.75)
                                 : card;
    const bool cover = look.look == ThemeLook::anime || look.look == ThemeLook::fantasy;
    const QSize drawn = (area.size() * dpr).toSize();
    const QPixmap picture = DeckArtCache::instance().picture(look.theme, subject, drawn, cover);
    // While the picture is loading, only the background shows, and the grey placeholder waits
    // until the cache reports the picture as broken. With cover, the picture is scaled past the
    // card's edges and the clip trims the overflow.
    if (!picture.isNull()) {
        const QSizeF target = QSizeF(picture.size() / dpr).scaled(area.size(), cover ? Qt::KeepAspectRatioByExpanding
                                                                                      : Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(area.center() - QPointF(target.width() / 2, target.height() / 2), target), picture,
                     QRectF(picture.rect()));
    } else if (DeckArtCache::instance().state(look.theme, subject, drawn, cover) == DeckArtCache::State::broken) {
        p.fillRect(card, QColor(158, 158, 158, 77));
        Icons::paint(p, QRectF(card.center() - QPointF(14, 14), QSizeF(28, 28)), QStringLiteral("filled/image_not_supported"),
                     QColor(255, 255, 255, 138));
    }
    p.restore();
}

void paintCardShadow(QPainter &p, const QRectF &card, const Look &look, qreal open, qreal lift)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The soft edge is built from stacked translucent rectangles, which overlap most near the card
    // and so are darkest there. A closed tile has 4 layers of alpha 5 (255 * 0.08 / 4, cut to a
    // whole number); a fully open one has 6 layers of alpha 6.
    const qreal strength = look.paper() ? 0.04 : 0.08 + (0.15 - 0.08) * open;
    const int layers = look.paper() ? 4 : 4 + qRound(2 * open);
    for (int i = layers; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * strength / layers)));
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
    }
    // The coloured glow appears only on a tile being dragged. Its 8 layers share the strength, so
    // at full lift each has an opacity of 0.05.
    if (lift > 0) {
        const QColor glow = Colors::withOpacity(look.paper() ? kPaperShadow : kViolet, 0.4 * lift);
        for (int i = 8; i > 0; --i) {
            p.setBrush(Colors::withOpacity(glow, glow.alphaF() / 8));
            p.drawRoundedRect(card.adjusted(-i, -i + 4 * lift, i, i + 4 * lift), kRadius + i, kRadius + i);
        }
    }
}

void paintTile(QPainter &p, const QRectF &card, const QJsonObject &deck, const Look &look, qreal open, bool clipPlays,
               qreal lift, Qt::LayoutDirection dir)
{
    paintCardShadow(p, card, look, open, lift);
    paintPicture(p, card, deck, look);
    // When a clip plays over the tile, ClipHolder draws the strips above the video, and drawing
    // them here too would only put them underneath it.
    if (!clipPlays)
        paintStrips(p, card, deck, look, dir);
    // Only the standard look outlines the open deck. `open` runs from 0 to 1 and scales the
    // opacity, so the ring fades in and out; the 1.5 px inset keeps the 3 px pen inside the card.
    if (open > 0 && look.look == ThemeLook::standard) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Colors::withOpacity(kViolet, 0.7 * open), 3));
        p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), kRadius, kRadius);
        p.setPen(QPen(Colors::withOpacity(kViolet, 0.1 * open), 4));
        p.drawRoundedRect(card.adjusted(5, 5, -5, -5), kRadius - 4, kRadius - 4);
    }
}

// `restore` comes from TabletDeckList::restoreRect, the same rectangle that a release is tested
// against, so the icon and the area that reacts stay together.
void paintArchivedRow(QPainter &p, const QRectF &row, const QRectF &restore, const QJsonObject &deck, const Look &look,
                      Qt::LayoutDirection dir)
{
    const bool paper = look.paper();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(paper ? Colors::withOpacity(ThemeLooks::brown, 0.1) : Colors::withOpacity(Qt::white, 0.1), 1));
    p.setBrush(paper ? Colors::withOpacity(Qt::white, 0.5) : Colors::withOpacity(Qt::white, 0.05));
    p.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool rtl = dir == Qt::RightToLeft;
    const QColor ink = paper ? QColor(0xFF5D4037) : Colors::withOpacity(Qt::white, 0.8);
    const QRectF icon(rtl ? row.right() - 14 - 22 : row.left() + 14, row.center().y() - 11, 22, 22);
    Icons::paint(p, icon, QStringLiteral("round/archive"), paper ? QColor(0xFF8D6E63) : Colors::withOpacity(Qt::white, 0.6));
    Icons::paint(p, restore.adjusted(8, 8, -8, -8), QStringLiteral("round/unarchive"), kRestoreGreen);
    const QFont font = paper ? DeckLook::font(15, QFont::Medium) : ThemeLooks::labelFont(look.look, 15, QFont::Medium);
    p.setFont(font);
    // The title fills the space between the two icons, which swap sides in a right-to-left layout.
    const qreal left = rtl ? restore.right() + 8 : icon.right() + 12;
    const qreal right = rtl ? icon.left() - 12 : restore.left() - 8;
    const QRectF text(left, row.top(), right - left, row.height());
    const QString title = DeckRecord::text(deck, "box_title");
    p.setPen(ink);
    p.save();
    p.setLayoutDirection(TextService::getTextDirection(title));
    // The side follows the layout while the text direction follows the title. AlignAbsolute stops
    // Qt from mirroring the side again when the title reads right to left.
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine,
               QFontMetricsF(font).elidedText(title, Qt::ElideRight, text.width()));
    p.restore();
}

} // namespace

// Holds the deck records in display order. The painting code reads them straight from `decks`;
// data() answers only with the title, for the display role.
class TabletDeckModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(decks.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() >= 0 && index.row() < decks.size())
            return DeckRecord::text(decks.at(index.row()), "box_title");
        return {};
    }
    // Replaces the whole list inside a model reset, so the view drops its old indexes and lays the
    // rows out again. Changing `decks` directly would leave the view with the old row count.
    void reset(QList<QJsonObject> list)
    {
        beginResetModel();
        decks = std::move(list);
        endResetModel();
    }
    QList<QJsonObject> decks;
};

namespace {

// Paints rows from the view's own records and rectangles instead of model roles and option.rect,
// so it works only with a TabletDeckList, which is also its parent.
class TileDelegate : public QStyledItemDelegate
{
public:
    explicit TileDelegate(TabletDeckList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The width can be 0 because cardRect takes the card's width from the viewport. The height
        // includes the gap, which cardRect removes again, half above and half below the card.
        const bool archived = m_list->mode() == TabletDeckList::Mode::archived;
        return QSize(0, (archived ? TabletDeckList::kArchivedHeight : TabletDeckList::kTileHeight) + TabletDeckList::kGap);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QJsonObject deck = m_list->decks().value(index.row());
        const Look look = currentLook();
        const QRectF card = m_list->cardRect(index.row());
        p->save();
        if (m_list->mode() == TabletDeckList::Mode::archived) {
            paintArchivedRow(*p, card, m_list->restoreRect(index.row()), deck, look, option.direction);
        } else {
            // The dragged tile is drawn under the pointer; its old place stays faint.
            if (m_list->reorder()->draggedRow() == index.row())
                p->setOpacity(0.25);
            const bool open = isOpen(deck);
            // The view has at most one clip and it belongs to the open deck, so only that tile
            // leaves its strips to the clip's overlay.
            const bool plays = open && m_list->clip() != nullptr;
            const qreal openness = m_list->openness(DeckRecord::text(deck, "box_ugid"));
            // A tile whose decoration is on its way is drawn afresh at each step.
            if (openness > 0 && openness < 1)
                paintTile(*p, card, deck, look, openness, plays, 0, option.direction);
            else
                paintCached(*p, card, deck, look, open, plays, option.direction, m_list->artShown(index.row()) != "loading");
        }
        p->restore();
    }
    // A tile whose picture is in is drawn once and then copied while the list scrolls.
    void paintCached(QPainter &p, const QRectF &card, const QJsonObject &deck, const Look &look, bool open, bool plays,
                     Qt::LayoutDirection dir, bool settled) const
    {
        // Room for the shadow, which spills outside the card: 6 layers with a 2 px drop reach 8 px
        // below it. The glow of a lifted tile would reach 12 px, but cached tiles are painted with
        // a lift of 0.
        constexpr int kMargin = 10;
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        // The key holds the deck's whole record as JSON, so an edited deck misses its old entry
        // and is drawn anew. Anything else that changes the drawn tile has to be in the key as
        // well, or lead to clearTiles, as an appearance change does.
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7x%8")
                                .arg(look.theme, QString::fromUtf8(QJsonDocument(deck).toJson(QJsonDocument::Compact)))
                                .arg(int(open))
                                .arg(int(plays))
                                .arg(int(dir))
                                .arg(dpr)
                                .arg(card.width())
                                .arg(card.height());
        if (const QPixmap *hit = m_tiles.object(key)) {
            p.drawPixmap(card.topLeft() - QPointF(kMargin, kMargin), *hit);
            return;
        }
        // A tile drawn before its picture has arrived is not stored, or the cache would go on
        // showing it without the picture.
        if (!settled) {
            paintTile(p, card, deck, look, open, plays, 0, dir);
            return;
        }
        // Allocated in device pixels and then given the ratio, so the painter below works in
        // logical units and the copy stays sharp on dense screens.
        QPixmap picture((card.size().toSize() + QSize(2 * kMargin, 2 * kMargin)) * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter into(&picture);
            into.setFont(p.font());
            paintTile(into, QRectF(QPointF(kMargin, kMargin), card.size()), deck, look, open, plays, 0, dir);
        }
        p.drawPixmap(card.topLeft() - QPointF(kMargin, kMargin), picture);
        // The cost is in KB, matching the cache's limit: a 640 by 320 pixel tile costs 800, so
        // about 51 of them fit. The cache owns the inserted copy and may delete it at once if it
        // is over the limit, which is why the local pixmap is the one drawn.
        const int cost = int(picture.width() * picture.height() * 4 / 1024);
        m_tiles.insert(key, new QPixmap(picture), cost);
    }
    void clearTiles() { m_tiles.clear(); }
    // An empty m_open means that no deck is open; without that test, a deck with no box_ugid would
    // count as open.
    bool isOpen(const QJsonObject &deck) const { return !m_open.isEmpty() && DeckRecord::text(deck, "box_ugid") == m_open; }
    // The delegate's copy of the list's open deck id; setOpenDeck keeps the two in step.
    QString m_open;

private:
    TabletDeckList *m_list;
    // About 40 MB of drawn tiles.
    mutable QCache<QString, QPixmap> m_tiles{40 * 1024};
};

// The open deck's clip over its tile, with the tile's strips drawn above it. Presses go through
// to the list.
class ClipHolder : public QWidget
{
public:
    // Takes over the player as its child, so deleting the holder deletes the player too. The
    // strips are created after the player is reparented and therefore stack above it.
    ClipHolder(ThemeVideoPlayer *player, QJsonObject deck, QWidget *parent)
        : QWidget(parent)
        , m_player(player)
        , m_deck(std::move(deck))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        player->setParent(this);
        player->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_strips = new Strips(this);
    }
    // Only the strips depend on the record here; placeClip gives the player its new clip
    // separately.
    void setDeck(const QJsonObject &deck)
    {
        m_deck = deck;
        m_strips->update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_player->setGeometry(rect());
        // A child widget is not clipped to its parent's rounded shape, so the player gets a mask
        // of the card's outline, which has to be rebuilt for each new size.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        m_player->setMask(QRegion(path.toFillPolygon().toPolygon()));
        m_strips->setGeometry(rect());
        m_strips->raise();
    }

private:
    // Reads the record through the holder at paint time, so setDeck only has to ask for a repaint.
    class Strips : public QWidget
    {
    public:
        explicit Strips(ClipHolder *holder)
            : QWidget(holder)
            , m_holder(holder)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            paintStrips(p, QRectF(rect()), m_holder->m_deck, currentLook(), layoutDirection());
        }

    private:
        ClipHolder *m_holder;
    };

    ThemeVideoPlayer *m_player;
    QJsonObject m_deck;
    Strips *m_strips;
};

} // namespace

TabletDeckList::TabletDeckList(QWidget *parent)
    : QListView(parent)
    , m_model(new TabletDeckModel(this))
    , m_reorder(new DesktopReorderDragListener(this))
    , m_openFade(new QVariantAnimation(this))
    , m_lift(new QVariantAnimation(this))
{
    m_openFade->setDuration(kDecorationMs);
    m_openFade->setStartValue(0.0);
    m_openFade->setEndValue(1.0);
    connect(m_openFade, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    setModel(m_model);
    setItemDelegate(new TileDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // Holds because the delegate's size hint depends on the mode and not on the row; rows of
    // differing heights would be laid out wrongly.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
    // Dragging stays off until setDecks is called with the reorderable mode.
    m_reorder->setEnabled(false);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // The press may have ended, or turned into a drag, by the time the timer fires.
        if (m_pressRow < 0 || m_reorder->isDragging())
            return;
        // Tells mouseReleaseEvent to swallow the release that ends this press, so a long press
        // does not open the deck as well.
        m_longPressFired = true;
        Q_EMIT longPressed(m_model->decks.value(m_pressRow));
    });
    m_lift->setDuration(200);
    m_lift->setEasingCurve(QEasingCurve::OutCubic);
    m_lift->setStartValue(0.0);
    m_lift->setEndValue(1.0);
    connect(m_lift, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // A drag cancels the pending long press, and the lift starts again from 0 for each drag.
    connect(m_reorder, &DesktopReorderDragListener::dragStarted, this, [this] {
        m_longPress.stop();
        m_lift->start();
    });
    // The move is only passed on; this class leaves its own list as it is, and the new order comes
    // in through setDecks.
    connect(m_reorder, &DesktopReorderDragListener::reordered, this, &TabletDeckList::reordered);
    // Tiles still waiting for a picture were not cached, so a plain repaint is enough to bring the
    // picture in.
    connect(&DeckArtCache::instance(), &DeckArtCache::ready, viewport(), qOverload<>(&QWidget::update));
    // Cached tiles have the old look's fonts and colours drawn into them, and the clip depends on
    // the look too, so both are renewed before the repaint.
    Appearance::follow(this, [this] {
        static_cast<TileDelegate *>(itemDelegate())->clearTiles();
        placeClip();
        viewport()->update();
    });
}

const QList<QJsonObject> &TabletDeckList::decks() const
{
    return m_model->decks;
}

void TabletDeckList::setDecks(QList<QJsonObject> decks, Mode mode)
{
    // A drag in progress refers to a row of the old list, so it ends before the list is replaced.
    m_reorder->cancel();
    // Set before the reset, because laying out the new rows asks the delegate for a height, which
    // depends on the mode.
    m_mode = mode;
    m_reorder->setEnabled(mode == Mode::reorderable);
    m_model->reset(std::move(decks));
    // The open deck may now be at another row, or gone from the list.
    placeClip();
}

void TabletDeckList::setOpenDeck(const QString &boxUgid)
{
    static_cast<TileDelegate *>(itemDelegate())->m_open = boxUgid;
    // Only a real change restarts the fade; setting the same deck again just refreshes the clip
    // and the view. The previous id has to be saved before m_open is overwritten, since openness
    // fades that tile out. With animations off, the fade stays stopped and the change shows at
    // once.
    if (boxUgid != m_open) {
        m_wasOpen = m_open;
        m_openFade->stop();
        if (Route::animationsEnabled())
            m_openFade->start();
    }
    m_open = boxUgid;
    placeClip();
    viewport()->update();
}

// How far a tile's open decoration has come, from 0 to 1. With the fade at 0.25, the newly open
// deck gets 0.25, the one before it 0.75 and the others 0; once the fade is over, the open deck
// gets 1.
qreal TabletDeckList::openness(const QString &boxUgid) const
{
    const bool fading = m_openFade->state() == QAbstractAnimation::Running;
    const qreal t = fading ? m_openFade->currentValue().toReal() : 1.0;
    if (!m_open.isEmpty() && boxUgid == m_open)
        return t;
    if (fading && !m_wasOpen.isEmpty() && boxUgid == m_wasOpen)
        return 1.0 - t;
    return 0.0;
}

QStringList TabletDeckList::titles() const
{
    QStringList out;
    for (const QJsonObject &deck : m_model->decks)
        out << DeckRecord::text(deck, "box_title");
    return out;
}

// The card's place in viewport coordinates, moving with the scroll position. Painting, hit testing
// and the clip's placement all use it, so a change here moves all three together.
QRect TabletDeckList::cardRect(int row) const
{
    const QRect item = visualRect(m_model->index(row, 0));
    return QRect(kSide, item.top() + kGap / 2, viewport()->width() - 2 * kSide, item.height() - kGap);
}

QRect TabletDeckList::restoreRect(int row) const
{
    const QRect card = cardRect(row);
    const int side = 40;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRect(rtl ? card.left() + 8 : card.right() - 8 - side, card.center().y() - side / 2, side, side);
}

// Tells whether a row shows its picture, is still loading it, or has the placeholder. The delegate
// uses it to decide whether a tile may be cached, so "loading" must be returned for as long as the
// picture can still arrive.
QString TabletDeckList::artShown(int row) const
{
    const QJsonObject deck = m_model->decks.value(row);
    const Look look = currentLook();
    const QRectF card = cardRect(row);
    const bool standard = look.look == ThemeLook::standard;
    const QSizeF area = standard ? card.size() * 0.75 : card.size();
    const bool cover = look.look == ThemeLook::anime || look.look == ThemeLook::fantasy;
    const QSize drawn = (area * devicePixelRatioF()).toSize();
    switch (DeckArtCache::instance().state(look.theme, pictureOf(deck), drawn, cover)) {
    case DeckArtCache::State::picture:
        return QStringLiteral("picture");
    case DeckArtCache::State::loading:
        return QStringLiteral("loading");
    case DeckArtCache::State::broken:
        break;
    }
    return QStringLiteral("placeholder");
}

// Gives the first row with the open deck's id, or -1 when no deck is open or the open one is not
// in the current list.
int TabletDeckList::rowOfOpenDeck() const
{
    if (m_open.isEmpty())
        return -1;
    for (int i = 0; i < m_model->decks.size(); ++i)
        if (DeckRecord::text(m_model->decks.at(i), "box_ugid") == m_open)
            return i;
    return -1;
}

// Only the open deck's tile plays, only on the looks with clips, and only a subject's clip.
void TabletDeckList::placeClip()
{
    const Look look = currentLook();
    const int row = m_mode == Mode::archived ? -1 : rowOfOpenDeck();
    const QString subject = row >= 0 ? pictureOf(m_model->decks.at(row)) : QString();
    const bool plays = row >= 0 && (look.look == ThemeLook::anime || look.look == ThemeLook::fantasy)
        && SubjectsData::isSubjectKey(subject);
    if (!plays) {
        // deleteLater waits for the event loop, so the holder is not destroyed in the middle of an
        // event. The pointers are cleared now, so the next paint already treats the clip as gone
        // and draws the strips on the tile itself.
        if (m_clipHolder)
            m_clipHolder->deleteLater();
        m_clipHolder = nullptr;
        m_clip = nullptr;
        return;
    }
    const QString clipName = SubjectsData::clipFileName(subject);
    // The player is touched only when the theme or the file differs, so reloading the same decks
    // leaves the running clip alone.
    if (m_clip && (m_clip->themeName() != look.theme || m_clip->fileName() != clipName))
        m_clip->setInputs(look.theme, clipName);
    if (!m_clipHolder) {
        auto *player = new ThemeVideoPlayer(look.theme, clipName);
        player->setObjectName(QStringLiteral("video_") + subject);
        m_clip = player;
        // The viewport is the parent so that the holder shares cardRect's coordinates.
        m_clipHolder = new ClipHolder(player, m_model->decks.at(row), viewport());
    } else {
        static_cast<ClipHolder *>(m_clipHolder.data())->setDeck(m_model->decks.at(row));
    }
    m_clip->setObjectName(QStringLiteral("video_") + subject);
    m_clipHolder->setGeometry(cardRect(row));
    // A child added to a window that is already visible stays hidden until it is shown.
    m_clipHolder->show();
}

void TabletDeckList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeClip();
}

void TabletDeckList::paintEvent(QPaintEvent *event)
{
    // The clip is a widget of its own, so its place is compared with the tile's at every paint and
    // corrected if scrolling or a new layout has moved the row.
    if (m_clipHolder) {
        const int row = rowOfOpenDeck();
        if (row >= 0 && m_clipHolder->geometry() != cardRect(row))
            m_clipHolder->setGeometry(cardRect(row));
    }
    QListView::paintEvent(event);
    const int dragged = m_reorder->draggedRow();
    if (dragged < 0)
        return;
    // Opened after the base class has painted the rows, so the dragged tile lies above them.
    QPainter p(viewport());
    const Look look = currentLook();
    // The tile rises as it is taken: up to 2 % larger with a coloured shadow.
    const qreal lift = m_lift->currentValue().toReal();
    const QRect home = cardRect(dragged);
    // Only the vertical position follows the drag; the tile keeps its side margin.
    QRectF card(QPointF(kSide, m_reorder->draggedTopLeft().y() + kGap / 2), QSizeF(home.size()));
    const qreal scale = 1.0 + 0.02 * lift;
    // Grows around its centre: at full lift, a 300 by 100 tile becomes 306 by 102, 3 px more on
    // the left and right and 1 px more above and below.
    card = QRectF(card.center() - QPointF(card.width() * scale / 2, card.height() * scale / 2), card.size() * scale);
    const QJsonObject deck = m_model->decks.value(dragged);
    // Passes false for clipPlays, so the dragged tile carries its own strips even if its deck has
    // a clip. The comparison becomes an openness of 1 or 0, with no fade.
    paintTile(p, card, deck, look, DeckRecord::text(deck, "box_ugid") == m_open, false, lift, layoutDirection());
}

void TabletDeckList::mousePressEvent(QMouseEvent *event)
{
    m_longPressFired = false;
    m_pressAt = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressAt);
    // A press in the gap between cards counts as no row, so it leads to neither a long press nor a
    // tap.
    m_pressRow = index.isValid() && cardRect(index.row()).contains(m_pressAt) ? index.row() : -1;
    if (event->button() == Qt::LeftButton && m_pressRow >= 0 && m_mode != Mode::archived)
        m_longPress.start();
    QListView::mousePressEvent(event);
}

void TabletDeckList::mouseMoveEvent(QMouseEvent *event)
{
    // More than 8 px of movement, counted as horizontal plus vertical, ends the wait for a long
    // press: 5 px across and 4 px down is 9 and cancels it.
    if ((event->position().toPoint() - m_pressAt).manhattanLength() > 8)
        m_longPress.stop();
    QListView::mouseMoveEvent(event);
}

void TabletDeckList::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    const QPoint at = event->position().toPoint();
    // Copied before m_pressRow is cleared, so the checks below still know where the press began.
    const int row = m_pressRow;
    m_pressRow = -1;
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || row < 0 || m_longPressFired)
        return;
    // A release on another row, or below the last one, is not a tap.
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || index.row() != row)
        return;
    // A copy of the record, so a receiver that replaces the deck list while handling the signal
    // does not change what it was given.
    const QJsonObject deck = m_model->decks.value(row);
    if (m_mode == Mode::archived) {
        // An archived row opens nothing; only its restore button acts.
        if (restoreRect(row).contains(at))
            Q_EMIT restoreTapped(deck);
        return;
    }
    Q_EMIT deckTapped(deck);
}

void TabletDeckList::contextMenuEvent(QContextMenuEvent *event)
{
    // Archived rows have no menu, and none opens during a drag.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || m_mode == Mode::archived || m_reorder->isDragging())
        return;
    Q_EMIT menuRequested(m_model->decks.value(index.row()), event->globalPos());
}
