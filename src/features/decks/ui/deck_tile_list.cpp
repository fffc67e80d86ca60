/*
 * Shows decks as hand-painted rows in a list view. The model holds JSON records and hands each one
 * out whole through kDeckRole; the delegate lays out and paints it, and the list turns presses,
 * holds, slides and handle drags into signals without changing the decks itself. Layout is
 * computed for left to right and then mirrored, and the delegate's button and handle rectangles
 * serve both painting and hit testing. The list and the delegate each hold a reorder flag, which
 * setReorderMode changes together.
 */
#include "features/decks/ui/deck_tile_list.h"

#include "features/decks/ui/deck_art_cache.h"

#include "features/decks/deck_record.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/deck_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "services/text.h"
#include "toolkit/appearance.h"
#include "toolkit/handle_reorder.h"
#include "toolkit/icons.h"
#include "toolkit/long_press.h"
#include "toolkit/slide_reveal.h"
#include "widgets/common/theme_look.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

constexpr int kTileGap = 16;
constexpr int kArchivedHeight = 64;
constexpr int kArchivedGap = 12;

// Flips `r` inside `within` for right-to-left layouts and keeps its size. QRect's right() is the
// last pixel inside, so the sum needs no extra one: in a box from 0 to 99, a rectangle from 10 to
// 29 moves to 70 to 89, again 10 pixels from its edge.
QRect mirrored(const QRect &r, const QRect &within, bool rtl)
{
    if (!rtl)
        return r;
    return QRect(within.left() + within.right() - r.right(), r.top(), r.width(), r.height());
}

// One line of text against the `side` of `box`, whatever direction the painter came with (Qt's
// translations turn the application's, and with it every painter's, right to left). The text
// runs in its own direction, so a Latin title in a Persian list keeps its punctuation in place.
void drawLine(QPainter *p, const QRect &box, Qt::AlignmentFlag side, const QString &text)
{
    p->save();
    p->setLayoutDirection(TextService::getTextDirection(text));
    p->drawText(box, side | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p->restore();
}

} // namespace

// ---- model

void DeckTileModel::setDecks(QList<QJsonObject> decks)
{
    // The reset makes the view drop its old indexes, so an index kept from before this call must
    // not be used afterwards.
    beginResetModel();
    m_decks = std::move(decks);
    endResetModel();
}

int DeckTileModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_decks.size());
}

QVariant DeckTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_decks.size())
        return {};
    const QJsonObject &deck = m_decks.at(index.row());
    if (role == kDeckRole)
        return deck;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return DeckRecord::text(deck, "box_title");
    return {};
}

// ---- delegate

DeckTileDelegate::DeckTileDelegate(Kind kind, QListView *view)
    : QStyledItemDelegate(view)
    , m_kind(kind)
    , m_view(view)
{
}

// The height follows from the width at 0.52. A plain row keeps 18 pixels on each side; in reorder
// mode the 80 are 18 before the tile, 8 between, 44 for the handle and 10 after it. A list 360
// wide gives 324 by 168, or 280 by 146 with handles. The floor of 40 keeps the size positive in a
// very narrow list.
QSize DeckTileDelegate::tileSize(int width) const
{
    const int w = std::max(40, width - (m_reorder ? 80 : 36));
    return QSize(w, qRound(0.52 * w));
}

// The gap belongs to the row and lies under what is painted, so a row's rectangle is taller than
// its tile: 168 + 16 = 184 for a list 360 wide. The width comes from the viewport, which is why a
// resize has to lay the rows out again.
QSize DeckTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int width = m_view->viewport()->width();
    if (m_kind == Kind::archived)
        return QSize(width, kArchivedHeight + kArchivedGap);
    return QSize(width, tileSize(width).height() + kTileGap);
}

// Serves both painting and the drag's hit test. In a row 360 wide the handle starts at 18 + 280 +
// 8 = 306 and ends 10 pixels before the edge. tileSize gives the narrow tile this relies on in
// reorder mode only.
QRect DeckTileDelegate::handleRect(const QRect &row) const
{
    const QSize tile = tileSize(row.width());
    const QRect r(row.left() + 18 + tile.width() + 8, row.top(), 44, tile.height());
    return mirrored(r, row, m_view->layoutDirection() == Qt::RightToLeft);
}

QRect DeckTileDelegate::unarchiveRect(const QRect &row) const
{
    // The button ends 12 pixels inside the card and is centred in its height, not the row's, which
    // includes the gap. In a row 360 wide it starts at 296.
    const QRect r(row.left() + 16 + (row.width() - 32) - 12 - 36, row.top() + (kArchivedHeight - 36) / 2, 36, 36);
    return mirrored(r, row, m_view->layoutDirection() == Qt::RightToLeft);
}

void DeckTileDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QJsonObject deck = index.data(DeckTileModel::kDeckRole).toJsonObject();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (m_kind == Kind::archived) {
        paintArchived(p, option.rect, deck);
    } else {
        const bool rtl = m_view->layoutDirection() == Qt::RightToLeft;
        const QSize size = tileSize(option.rect.width());
        QRect tile = mirrored(QRect(option.rect.left() + 18, option.rect.top(), size.width(), size.height()), option.rect, rtl);
        if (m_slide) {
            const int shift = m_slide->offset(index);
            // The slide's offset counts toward the reading start, so the sign turns with the
            // direction. It moves the painted tile alone; the row's rectangle stays where it is.
            tile.translate(rtl ? shift : -shift, 0);
        }
        paintTile(p, tile, deck);
        if (m_reorder) {
            const bool paper = DeckLook::papercraft();
            const QRect handle = handleRect(option.rect);
            // These colours carry their opacity in the top byte, which fromRgba keeps; QColor's
            // constructor from a number would make them opaque.
            p->setPen(QPen(paper ? QColor::fromRgba(0x80CD853F) : QColor::fromRgba(0x4D9F7DFF), 1));
            p->setBrush(paper ? QColor::fromRgba(0xE6FFF8E1) : QColor::fromRgba(0x991E3A5F));
            p->drawRoundedRect(QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            const QPixmap icon = Icons::pixmap(QStringLiteral("round/drag_indicator"), QSizeF(28, 28),
                                               paper ? QColor(0xFF8B4513) : QColor(0xFF9F7DFF), p->device()->devicePixelRatioF());
            p->drawPixmap(QRect(handle.center() - QPoint(14, 14), QSize(28, 28)), icon);
        }
    }
    p->restore();
}

void DeckTileDelegate::paintTile(QPainter *p, QRect tile, const QJsonObject &deck) const
{
    const ThemeLook look = ThemeLooks::current();
    const QString theme = ThemeLooks::currentThemeName();
    const bool paper = look == ThemeLook::papercraft;
    const bool standard = look == ThemeLook::standard;
    const qreal radius = paper ? 8 : 16;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile), radius, radius);

    if (paper) {
        p->fillPath(shape.translated(0, 1), QColor(0, 0, 0, 10));
        p->fillPath(shape, QColor(0xFFFFF8E1));
    } else if (standard) {
        p->fillPath(shape, QColor(0, 0, 0, 38));
    }

    // The art: the whole tile on paper, else a box of 95 % by 90 % in the middle.
    const QRect box = paper ? tile
                            : QRect(tile.center() - QPoint(qRound(tile.width() * 0.475), qRound(tile.height() * 0.45)),
                                    QSize(qRound(tile.width() * 0.95), qRound(tile.height() * 0.9)));
    const bool cover = !paper && !standard;
    // The standard look asks for art at 0.8 of the box and so leaves a margin around it.
    const QSize drawn = standard ? box.size() * 0.8 : box.size();
    // The size is asked for in device pixels, so the art stays sharp on dense screens; it is
    // divided by the same ratio before drawing.
    const QPixmap art = DeckArtCache::instance().picture(theme, DeckRecord::text(deck, "box_image"),
                                                     drawn * p->device()->devicePixelRatioF(), cover);
    p->save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), paper ? 8 : 16, paper ? 8 : 16);
    // Art larger than the box is cut at its rounded corners. The clip must end before the title
    // and bar are drawn, as they lie partly outside the box.
    p->setClipPath(clip);
    if (art.isNull()) {
        // A tint holds the place while there is no picture; the list repaints when the cache
        // reports one ready.
        p->fillRect(box, paper ? QColor::fromRgba(0x1A8B4513) : QColor(255, 255, 255, 18));
    } else {
        QSizeF shown = QSizeF(art.size()) / p->device()->devicePixelRatioF();
        const QRectF target(QPointF(box.center()) - QPointF(shown.width() / 2, shown.height() / 2), shown);
        p->drawPixmap(target, art, QRectF(art.rect()));
    }
    p->restore();

    // The bottom part: the title with its level dot, the progress bar and the percentage.
    const double progress = DeckRecord::progress(deck);
    const QString percent = localDigits(QString::number(qRound(progress)) + QLatin1Char('%'));
    const QString title = DeckRecord::text(deck, "box_title");
    const QColor dot = DeckRecord::levelColour(deck);
    const bool rtl = m_view->layoutDirection() == Qt::RightToLeft;
    const int pad = 12;
    if (standard) {
        // The shade runs upward from the tile's bottom edge over 45 % of its height, from strong
        // black to nothing, so that white text can be read over the art. It is clipped to the
        // tile's shape, or it would fill the rounded corners.
        QLinearGradient g(0, tile.bottom(), 0, tile.bottom() - tile.height() * 0.45);
        g.setColorAt(0, QColor(0, 0, 0, 204));
        g.setColorAt(0.5, QColor(0, 0, 0, 77));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p->save();
        p->setClipPath(shape);
        p->fillRect(QRect(tile.left(), tile.bottom() - int(tile.height() * 0.45), tile.width(), int(tile.height() * 0.45) + 1), g);
        p->restore();
    }
    const QFont titleFont = paper ? DeckLook::font(14) : DeckLook::font(16, QFont::DemiBold);
    const QFont percentFont = DeckLook::font(paper ? 10 : 12, QFont::Medium);
    const QFontMetrics tm(titleFont);
    const QFontMetrics pm(percentFont);
    // The other places are built up from the bar: the percentage is centred on it and, except on
    // paper, the title stands 8 pixels above it. On paper the title goes to the tile's top
    // instead.
    const int barY = tile.bottom() - pad - 4 - (paper ? 0 : 2);
    // The column is as wide as the full value plus a gap of 6, whatever this deck's progress is,
    // so bars in tiles of one width are equally long. With a column of 36, a tile 324 wide has a
    // bar of 324 - 24 - 36 = 264.
    const int percentW = pm.horizontalAdvance(QStringLiteral("100%")) + 6;
    const QRect bar = mirrored(QRect(tile.left() + pad, barY, tile.width() - 2 * pad - percentW, 4), tile, rtl);
    const QRect percentRect = mirrored(QRect(tile.right() - pad - percentW + 6, barY - pm.height() / 2 + 2, percentW - 6, pm.height()), tile, rtl);
    const int titleY = paper ? tile.top() + pad : barY - 8 - tm.height();
    // The 16 pixels are the gap of 6 and the dot of 10. A record without a valid level colour has
    // no dot, and its title gets the room.
    const int dotRoom = dot.isValid() ? 16 : 0;
    const QRect titleRect = mirrored(QRect(tile.left() + pad, titleY, tile.width() - 2 * pad - dotRoom, tm.height()), tile, rtl);

    p->setFont(titleFont);
    p->setPen(paper ? QColor(Qt::black) : QColor(Qt::white));
    // Cut at the title's own end: its first words stay, in either direction.
    const QString elided = tm.elidedText(title, Qt::ElideRight, titleRect.width());
    drawLine(p, titleRect, rtl ? Qt::AlignRight : Qt::AlignLeft, elided);
    if (dot.isValid()) {
        // The dot follows the title on the tile's reading side.
        const int used = std::min(tm.horizontalAdvance(elided), titleRect.width());
        // A title that starts at 12 and takes 100 pixels puts the dot at 118. From the right, the
        // extra one makes up for right() being the last pixel inside.
        const int x = rtl ? titleRect.right() + 1 - used - 6 - 10 : titleRect.left() + used + 6;
        p->setPen(Qt::NoPen);
        p->setBrush(dot);
        p->drawEllipse(QRect(x, titleRect.center().y() - 5, 10, 10));
    }
    p->setPen(Qt::NoPen);
    p->setBrush(paper ? QColor(158, 158, 158, 77) : QColor(255, 255, 255, 77));
    p->drawRoundedRect(bar, 2, 2);
    // Progress outside 0 to 100 is held to the bar's ends. A tiny share can round to no pixels, as
    // 0.1 % of 264 does, and then nothing is drawn.
    const int filled = qRound(bar.width() * std::clamp(progress / 100.0, 0.0, 1.0));
    if (filled > 0) {
        p->setBrush(paper ? QColor(0xFF4CAF50) : QColor(0xFF9F7DFF));
        p->drawRoundedRect(rtl ? QRect(bar.right() - filled + 1, bar.top(), filled, 4) : QRect(bar.left(), bar.top(), filled, 4), 2, 2);
    }
    p->setFont(percentFont);
    // A dark copy one pixel lower goes down first, so the white figures stand out from the pale
    // paper.
    if (paper) {
        p->setPen(QColor(0, 0, 0, 140));
        p->drawText(percentRect.translated(0, 1), Qt::AlignCenter | Qt::TextSingleLine, percent);
    }
    p->setPen(paper ? QColor(Qt::white) : QColor(255, 255, 255, 179));
    p->drawText(percentRect, Qt::AlignCenter | Qt::TextSingleLine, percent);
}

// The card is 64 high and leaves the row's last 12 pixels empty as the gap.
void DeckTileDelegate::paintArchived(QPainter *p, QRect row, const QJsonObject &deck) const
{
    const bool paper = DeckLook::papercraft();
    const bool rtl = m_view->layoutDirection() == Qt::RightToLeft;
    const QRect card(row.left() + 16, row.top(), row.width() - 32, kArchivedHeight);
    p->setPen(QPen(QColor(255, 255, 255, 26), 1));
    p->setBrush(QColor(255, 255, 255, 13));
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QRect iconBox = mirrored(QRect(card.left() + 12, card.top() + 12, 40, 40), card, rtl);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 255, 255, 26));
    p->drawRoundedRect(iconBox, 8, 8);
    const qreal dpr = p->device()->devicePixelRatioF();
    p->drawPixmap(QRect(iconBox.center() - QPoint(11, 11), QSize(22, 22)),
                  Icons::pixmap(QStringLiteral("round/archive"), QSizeF(22, 22), paper ? QColor(0xFF6D4C41) : QColor(255, 255, 255, 179), dpr));
    // Already mirrored within the row; mirroring it again would put the button on the icon's side.
    const QRect button = unarchiveRect(row);
    p->setPen(QPen(QColor::fromRgba(0x4D33C659), 1));
    p->setBrush(QColor::fromRgba(0x1A33C659));
    p->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p->drawPixmap(QRect(button.center() - QPoint(10, 10), QSize(20, 20)),
                  Icons::pixmap(QStringLiteral("round/unarchive"), QSizeF(20, 20), QColor(0xFF33C659), dpr));

    const QFont titleFont = DeckLook::font(16, QFont::Medium);
    const QFont labelFont = DeckLook::font(12);
    // The text starts after 12 + 40 + 12 pixels for the icon and stops 12 + 36 + 12 before the
    // card's end for the button. A card 328 wide leaves it 204.
    const QRect text = mirrored(QRect(card.left() + 64, card.top() + 10, card.width() - 64 - 60, kArchivedHeight - 20), card, rtl);
    const Qt::AlignmentFlag side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    p->setFont(titleFont);
    p->setPen(paper ? QColor(0xFF3E2723) : QColor(Qt::white));
    const QFontMetrics tm(titleFont);
    drawLine(p, QRect(text.left(), text.top(), text.width(), tm.height()), side,
             tm.elidedText(DeckRecord::text(deck, "box_title"), Qt::ElideRight, text.width()));
    p->setFont(labelFont);
    p->setPen(paper ? QColor(0xFF6D4C41) : QColor(255, 255, 255, 128));
    drawLine(p, QRect(text.left(), text.top() + tm.height() + 2, text.width(), QFontMetrics(labelFont).height()), side,
             CurrentTexts::of(m_view).manageSectionArchived());
}

// ---- list

DeckTileList::DeckTileList(DeckTileDelegate::Kind kind, QWidget *parent)
    : QListView(parent)
    , m_kind(kind)
    , m_model(new DeckTileModel(this))
    , m_delegate(new DeckTileDelegate(kind, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The view may take one row's size for all of them, which holds because sizeHint depends on
    // the list's width and mode and never on the deck.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // The tiles, their slide panel and their drag handle mirror in a right-to-left language.
    setLayoutDirection(DeckLook::direction());
    Appearance::follow(this, [this] { setLayoutDirection(DeckLook::direction()); });

    m_slide = new SlideReveal(this, [this](const QModelIndex &index, QWidget *p) { return makePanel(index, p); });
    // Made after the slide so its filter runs first: a slide swallows its moves, and a hold that
    // never saw the finger move would open the options sheet in the middle of a slow slide.
    m_longPress = new LongPress(viewport());
    m_handles = new HandleReorder(this, [this](const QModelIndex &index) {
        // Outside reorder mode the rectangle is empty, so there is no handle to catch a press.
        return m_reorder ? m_delegate->handleRect(visualRect(index)) : QRect();
    });
    // The delegate only borrows the slide, to read each row's offset while painting.
    m_delegate->setSlide(m_slide);
    m_slide->setEnabled(kind == DeckTileDelegate::Kind::tile);

    connect(m_longPress, &LongPress::longPressed, this, [this](const QPoint &at) {
        const QModelIndex index = indexAt(at);
        // Archived rows have no options, and a hold on the empty area below the rows gives an
        // invalid index.
        if (m_reorder || m_kind != DeckTileDelegate::Kind::tile || !index.isValid())
            return;
        // Set before the signal goes out, so the release that ends this hold is not taken for a
        // tap as well.
        m_longPressed = true;
        Haptics::mediumImpact();
        Q_EMIT optionsRequested(index.data(DeckTileModel::kDeckRole).toJsonObject());
    });
    connect(m_handles, &HandleReorder::dragStarted, this, [this] {
        Haptics::mediumImpact();
        Q_EMIT dragStarted();
    });
    connect(m_handles, &HandleReorder::dropped, this, &DeckTileList::dropped);
    // Any picture that arrives repaints the whole viewport; the signal is not matched to a row.
    // qOverload picks the update that takes no arguments.
    connect(&DeckArtCache::instance(), &DeckArtCache::ready, viewport(), qOverload<>(&QWidget::update));
}

void DeckTileList::setDecks(const QList<QJsonObject> &decks)
{
    // The slide is closed while its index is still valid, since the model's reset ends that.
    m_slide->close();
    m_model->setDecks(decks);
}

QStringList DeckTileList::titles() const
{
    QStringList out;
    for (const QJsonObject &deck : m_model->decks())
        out << DeckRecord::text(deck, "box_title");
    return out;
}

// In viewport coordinates, so the answer changes with scrolling. A row outside the list gives an
// empty rectangle.
QRect DeckTileList::rowRect(int row) const
{
    return visualRect(m_model->index(row, 0));
}

// The delegate must know the new mode before the rows are laid out again, because tiles get
// narrower and lower: in a list 360 wide a row goes from 184 to 162 pixels. Holds are switched off
// so that resting on a tile does not open its options.
void DeckTileList::setReorderMode(bool on)
{
    if (on == m_reorder)
        return;
    m_reorder = on;
    m_delegate->setReorderMode(on);
    m_longPress->setEnabled(!on);
    m_slide->close();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void DeckTileList::setSlideEnabled(bool on)
{
    // An archived list stays without a slide whatever the caller asks.
    m_slide->setEnabled(on && m_kind == DeckTileDelegate::Kind::tile);
}

// Builds the three buttons behind a slid tile as a child of `parent`. Each keeps its own copy of
// the deck, so its signal carries the record the panel was made for.
QWidget *DeckTileList::makePanel(const QModelIndex &index, QWidget *parent)
{
    const QJsonObject deck = index.data(DeckTileModel::kDeckRole).toJsonObject();
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("slidePanel"));
    auto *column = new QVBoxLayout(panel);
    // The bottom margin equals the gap under a tile, so in a panel as tall as the row the buttons
    // end where the tile does.
    column->setContentsMargins(4, 0, 4, kTileGap);
    column->setSpacing(0);
    struct Entry {
        const char *name;
        const char *icon;
        QRgb colour;
        // Holding the signal as a member pointer lets the one click handler below serve all three
        // entries.
        void (DeckTileList::*signal)(const QJsonObject &);
    };
    const Entry entries[] = {
        {"slideEdit", "round/edit", 0xFF9F7DFF, &DeckTileList::editRequested},
        {"slideArchive", "round/archive", 0xFFFF6B6B, &DeckTileList::archiveRequested},
        {"slideDelete", "round/delete", 0xFFFF3B30, &DeckTileList::deleteRequested},
    };
    for (const Entry &e : entries) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(e.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setIcon(QIcon(Icons::pixmap(QLatin1String(e.icon), QSizeF(22, 22), Qt::white, devicePixelRatioF())));
        button->setIconSize(QSize(22, 22));
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; }").arg(QColor(e.colour).name()));
        // Copied out because the table is gone by the time the button is clicked.
        const auto signal = e.signal;
        connect(button, &QToolButton::clicked, this, [this, deck, signal] {
            // Closing comes first, so whoever handles the signal finds the slide already told to
            // close.
            m_slide->close();
            Q_EMIT(this->*signal)(deck);
        });
        // Equal stretch shares the height: 168 pixels give each button 56.
        column->addWidget(button, 1);
    }
    return panel;
}

void DeckTileList::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    // Each press starts afresh; a flag left from an earlier hold would swallow the next tap.
    m_longPressed = false;
    QListView::mousePressEvent(event);
}

// Decides whether a release was a tap. It must come from the left button, follow no long press and
// end near the press: 3 across and 4 down count as 7 against the allowed slop. Reorder mode is not
// checked, so a tap still opens a deck there.
void DeckTileList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || m_longPressed || (at - m_pressAt).manhattanLength() > LongPress::kSlopPx)
        return;
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    const QJsonObject deck = index.data(DeckTileModel::kDeckRole).toJsonObject();
    if (m_kind == DeckTileDelegate::Kind::archived) {
        // Only the button reacts in an archived row. Its signal carries the deck's id text, not
        // the whole record.
        if (m_delegate->unarchiveRect(visualRect(index)).contains(at))
            Q_EMIT unarchiveRequested(DeckRecord::text(deck, "box_ugid"));
        return;
    }
    // A tap on the row that is slid open just closes it; the deck opens on the next tap.
    if (m_slide->openIndex() == index) {
        m_slide->close();
        return;
    }
    Q_EMIT tapped(deck);
}

void DeckTileList::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The same conditions as for a long press, so both ways to the options agree.
    if (m_reorder || m_kind != DeckTileDelegate::Kind::tile || !index.isValid())
        return;
    Q_EMIT optionsRequested(index.data(DeckTileModel::kDeckRole).toJsonObject());
}

void DeckTileList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The row's height follows the list's width, so the rows need a new layout, and an open panel
    // would no longer fit its tile.
    m_slide->close();
    scheduleDelayedItemsLayout();
}
