/*
 * Shows notes as a scrolling column of painted cards and turns clicks and keys on them into opened
 * and actionsAsked signals. Cards handed to the view go into the model, which reports whether
 * rows, looks or nothing changed, and the view lays out again accordingly. The delegate reads the
 * same cards back through the view, and one set of geometry helpers serves painting, height and
 * hit testing, so what is drawn and what reacts to a click stay aligned. One shared animation
 * turns the spinners, and it runs only while some card is processing.
 */
#include "features/notebooks/ui/note_list.h"

#include "features/notebooks/note_icons.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/colors.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

const QColor kRed{0xFFEF4444};
const QColor kRing{0xFF9F7DFF};
// Side of the square more button in px. moreRect leaves 4 px between it and the card's edge, which
// together make the 40 subtracted there.
constexpr int kMore = 36;

} // namespace

// Decided by the badges alone: a processing badge is both what paints the spinner and what keeps
// the list's shared animation running.
bool NoteCard::processing() const
{
    for (const NoteItemRules::Badge &b : badges)
        if (b.kind == NoteItemRules::Badge::Kind::processing)
            return true;
    return false;
}

// --- model

NoteListModel::Change NoteListModel::setCards(QList<NoteCard> cards)
{
    // Same means equal length and the same ids in the same order. A single note added, removed or
    // moved takes the reset path; two empty lists count as the same and give none.
    bool same = cards.size() == m_cards.size();
    for (qsizetype i = 0; same && i < cards.size(); ++i)
        same = cards[i].note.noteUgid == m_cards[i].note.noteUgid;
    if (!same) {
        // A reset invalidates persistent indexes, so the view's current card, a press in progress
        // and the more button's hover are all dropped with the old rows.
        beginResetModel();
        m_cards = std::move(cards);
        endResetModel();
        return Change::rows;
    }
    Change change = Change::none;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // A poll rewrites every note; only a card whose look changed is painted again.
        const bool changed = cards[i].signature != m_cards[i].signature;
        // The signatures are compared before this move, which may leave cards[i] empty. The note
        // is stored even when its signature is unchanged, so later reads see fresh data, but
        // whatever a card paints has to be reflected in the signature to reach the screen.
        m_cards[i] = std::move(cards[i]);
        if (changed) {
            change = Change::looks;
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    return change;
}

// A linear search that returns the first match, or -1 for an id not in the list.
int NoteListModel::rowOf(const QString &noteUgid) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].note.noteUgid == noteUgid)
            return int(i);
    return -1;
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const NoteCard &card = m_cards[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return card.note.title;
    // A screen reader gets the texts of the badges, joined by commas. Badges without text are
    // skipped so that no empty entry appears between commas.
    case Qt::AccessibleDescriptionRole: {
        QStringList parts;
        for (const NoteItemRules::Badge &b : card.badges)
            if (!b.text.isEmpty())
                parts << b.text;
        return parts.join(QStringLiteral(", "));
    }
    case kIdRole:
        return card.note.noteUgid;
    default:
        return {};
    }
}

// --- delegate

NoteCardDelegate::NoteCardDelegate(NoteList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
    // Gives the fonts a value from the start, so cards can be measured before the list passes on a
    // look of its own.
    setLook(NoteLook());
}

void NoteCardDelegate::setLook(const NoteLook &look)
{
    m_look = look;
    m_titleFont = look.font(15, QFont::DemiBold);
    m_badgeFont = look.forSheets().font(11, QFont::Medium);
    // Cached heights were measured with the old badge font, and neither width nor signature would
    // reveal that it changed.
    m_heights.clear();
}

QRect NoteCardDelegate::cardRect(const QRect &row) const
{
    // A row is the card plus the gap below it, so a point in the gap hits the row but not the
    // card. Hit tests therefore check this rectangle as well as the index.
    return row.adjusted(0, 0, 0, -kGap);
}

QRect NoteCardDelegate::moreRect(const QRect &row) const
{
    const QRect card = cardRect(row);
    const int top = card.top() + (card.height() - kMore) / 2;
    // QRect::right() is left + width - 1, hence the + 1 to reach the true edge. For a card from 0
    // to 360 the button spans 320 to 356, and in right to left it mirrors to 4 to 40.
    return m_look.rtl ? QRect(card.left() + 4, top, kMore, kMore) : QRect(card.right() + 1 - 40, top, kMore, kMore);
}

QRectF NoteCardDelegate::textArea(const QRectF &card) const
{
    // Start holds the 14 px margin, the tile and a 12 px gap, 74 in all; end keeps the text clear
    // of the more button. A 360 px card leaves 242 px for text. The height is 0 because callers
    // use just the horizontal extent.
    const qreal start = 14 + kTile + 12, end = 44;
    const qreal w = card.width() - start - end;
    return m_look.rtl ? QRectF(card.left() + end, card.top(), w, 0) : QRectF(card.left() + start, card.top(), w, 0);
}

// The badges flowed from the text's start edge, a new line when one does not fit.
QList<NoteCardDelegate::Placed> NoteCardDelegate::placeBadges(const NoteCard &card, const QRectF &area, qreal top) const
{
    // Each entry points into card.badges, so the result must not outlive the card or a change to
    // its badges.
    QList<Placed> out;
    const QFontMetricsF fm(m_badgeFont);
    qreal x = 0, y = top;
    for (const NoteItemRules::Badge &b : card.badges) {
        qreal w = 0;
        QString text;
        switch (b.kind) {
        case NoteItemRules::Badge::Kind::processing:
            w = kSpinner;
            break;
        case NoteItemRules::Badge::Kind::error:
            text = b.text;
            // 6 px for the dot and 4 px between it and the text; paintBadges shifts the text by
            // the same 10.
            w = 6 + 4 + fm.horizontalAdvance(text);
            break;
        case NoteItemRules::Badge::Kind::type:
            text = b.text;
            // 7 px of padding on either side of the text, inside the tinted pill.
            w = fm.horizontalAdvance(text) + 14;
            break;
        default: {
            const qreal dot = b.color ? 10 : 0;
            // Limits the text alone to kBadgeMax, so a long name cannot take the whole line; the
            // dot's 10 px come on top. The shortened text is kept in the result so that painting
            // draws what was measured.
            text = fm.elidedText(b.text, Qt::ElideRight, kBadgeMax);
            w = dot + fm.horizontalAdvance(text);
            break;
        }
        }
        // In an area 242 wide, badges of 70, 70 and 80 start at 0, 78 and 156 and end at 236. A 14
        // px spinner would then start at 244, so it moves to the next line, 22 px down (18 of
        // badge, 4 of space). The x > 0 test lets a badge wider than the area stay on a line of
        // its own instead of leaving an empty one before it.
        if (x > 0 && x + w > area.width()) {
            x = 0;
            y += 22;
        }
        // x counts from the start edge in both directions; only here is it mirrored, so the flow
        // above needs no right to left case.
        const qreal left = m_look.rtl ? area.right() - x - w : area.left() + x;
        out.append({&b, QRectF(left, y, w, 18), text});
        x += w + 8;
    }
    return out;
}

qreal NoteCardDelegate::badgeLines(const NoteCard &card, qreal width) const
{
    const QList<Placed> placed = placeBadges(card, textArea(QRectF(0, 0, width, 0)), 0);
    // Badges are placed top to bottom, so the last box is the lowest: 18 for one line, 40 for two,
    // 0 without badges.
    return placed.isEmpty() ? 0 : placed.last().box.bottom();
}

namespace {

qreal blockHeight(qreal lines)
{
    // The title is 22 px high and the badges begin 28 px below its top. The same 28 is added in
    // paint and spinnerRect, so the three must change together.
    return lines > 0 ? 28 + lines : 22;
}

} // namespace

int NoteCardDelegate::cardHeight(const NoteCard &card, int width) const
{
    auto it = m_heights.find(card.note.noteUgid);
    // An entry holds only for the width and signature it was measured with; otherwise it is
    // measured again and overwritten. Layout asks for the height of each row, so this spares
    // repeated text measuring.
    if (it != m_heights.end() && it->width == width && it->signature == card.signature)
        return it->height;
    // 24 is 12 px of space above and below. One badge line gives 24 + 46 = 70, raised to the
    // minimum of 76; two lines give 24 + 68 = 92.
    const int height = qMax(76, int(24 + blockHeight(badgeLines(card, width))));
    m_heights.insert(card.note.noteUgid, {width, card.signature, height});
    return height;
}

qreal NoteCardDelegate::titleTop(const NoteCard &card, const QRectF &box) const
{
    // Centres title and badges as one block, but never closer than 12 px to the top. In a 76 px
    // box one badge line starts the title at 15, and no badges at 27.
    return box.top() + qMax<qreal>(12, (box.height() - blockHeight(badgeLines(card, box.width()))) / 2);
}

QRect NoteCardDelegate::spinnerRect(const QRect &row, const NoteCard &card) const
{
    const QRectF box = cardRect(row);
    // Repeats the placement that paint uses, because the spinner's position depends on the badges
    // before it. An empty rectangle means the card has no processing badge.
    for (const Placed &p : placeBadges(card, textArea(box), titleTop(card, box) + 28))
        if (p.badge->kind == NoteItemRules::Badge::Kind::processing)
            return QRect(int(p.box.left()), int(p.box.top()) + 2, kSpinner, kSpinner);
    return {};
}

QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Measured against the viewport and not the option, so a height depends on the same width that
    // the rows are laid out in.
    const int width = m_list->viewport()->width();
    const QList<NoteCard> &cards = m_list->cards();
    if (!index.isValid() || index.row() >= cards.size())
        return QSize(width, 0);
    return QSize(width, cardHeight(cards[index.row()], width) + kGap);
}

void NoteCardDelegate::paintTile(QPainter *p, const NoteCard &card, const QRectF &tile) const
{
    QPainterPath clip;
    clip.addRoundedRect(tile, 12, 12);
    p->fillPath(clip, m_look.papercraft ? Colors::atOpacity(QColor(0xFF8B6F47), 0.1) : Colors::atOpacity(NoteLook::kAccent, 0.12));
    const QString icon = card.note.iconUrl.value_or(QString());
    // Asking for the icon also starts its fetch, so painting a card is what loads it. When
    // NoteIcons reports it ready, repaintIcon brings the painter back here.
    const std::optional<QImage> image = icon.isEmpty() ? std::nullopt : NoteIcons::instance().icon(icon);
    if (image) {
        p->save();
        p->setClipPath(clip);
        // Scales the image to cover the tile and centres it, with the overflow clipped: a 96 by 48
        // image on the 48 px tile loses 24 px on the left and on the right.
        const QSizeF fill = QSizeF(image->size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        p->drawImage(QRectF(tile.center() - QPointF(fill.width() / 2, fill.height() / 2), fill), *image);
        p->restore();
    } else if (icon.isEmpty() || NoteIcons::instance().hasFailed(icon)) {
        // While an icon loads the tile shows only its tint.
        const QColor book = m_look.papercraft ? Colors::atOpacity(QColor(0xFF8B6F47), 0.4) : Colors::atOpacity(NoteLook::kAccent, 0.7);
        Icons::paint(*p, tile.adjusted(12, 12, -12, -12), QStringLiteral("round/menu_book"), book);
    }
}

void NoteCardDelegate::paintBadges(QPainter *p, const NoteCard &card, const QRectF &area, qreal top) const
{
    const bool rtl = m_look.rtl;
    p->setFont(m_badgeFont);
    for (const Placed &placed : placeBadges(card, area, top)) {
        const NoteItemRules::Badge &b = *placed.badge;
        const QRectF r = placed.box;
        switch (b.kind) {
        case NoteItemRules::Badge::Kind::processing: {
            // The 2 px offset centres the 14 px spinner in the 18 px line, as spinnerRect does.
            // The 1 px inset keeps the 2 px pen within that square.
            const QRectF ring = QRectF(r.left(), r.top() + 2, kSpinner, kSpinner).adjusted(1, 1, -1, -1);
            p->setPen(QPen(NoteLook::kAccent, 2, Qt::SolidLine, Qt::RoundCap));
            p->setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus sign
            // makes the ring turn clockwise. A turn of 0.25 starts at -1440, which is -90 degrees;
            // the arc covers three quarters of the circle.
            p->drawArc(ring, int(-m_list->spinnerTurn() * 360 * 16), 270 * 16);
            break;
        }
        case NoteItemRules::Badge::Kind::error: {
            const QRectF dot(rtl ? r.right() - 6 : r.left(), r.center().y() - 3, 6, 6);
            p->setPen(Qt::NoPen);
            p->setBrush(kRed);
            p->drawEllipse(dot);
            p->setPen(kRed);
            p->drawText(r.adjusted(rtl ? 0 : 10, 0, rtl ? -10 : 0, 0), Qt::AlignLeading | Qt::AlignVCenter, placed.text);
            break;
        }
        case NoteItemRules::Badge::Kind::type:
            p->setPen(Qt::NoPen);
            // A badge of this kind must carry a colour, as the fill and the text both take it from
            // there without a fallback.
            p->setBrush(Colors::atOpacity(*b.color, 0.12));
            p->drawRoundedRect(r, 6, 6);
            p->setPen(*b.color);
            p->drawText(r, Qt::AlignCenter, placed.text);
            break;
        default: {
            QRectF text = r;
            if (b.color) {
                const QRectF dot(rtl ? r.right() - 6 : r.left(), r.center().y() - 3, 6, 6);
                p->setPen(Qt::NoPen);
                p->setBrush(*b.color);
                p->drawEllipse(dot);
                text = r.adjusted(rtl ? 0 : 10, 0, rtl ? -10 : 0, 0);
            }
            p->setPen(m_look.dimText());
            p->drawText(text, Qt::AlignLeading | Qt::AlignVCenter, placed.text);
            break;
        }
        }
    }
}

void NoteCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QList<NoteCard> &cards = m_list->cards();
    if (!index.isValid() || index.row() >= cards.size())
        return;
    const NoteCard &card = cards[index.row()];
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // AlignLeading follows the painter's direction, so this is what puts titles and badge texts
    // against the right edge in right to left.
    p->setLayoutDirection(m_look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const bool rtl = m_look.rtl;
    const bool hover = option.state & QStyle::State_MouseOver;
    // The half pixel inset centres the 1 px border on whole pixels, which keeps it crisp under
    // antialiasing.
    const QRectF box = QRectF(cardRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(QPen(m_look.blockBorder(), 1));
    p->setBrush(m_look.papercraft ? QColor(hover ? 0xFFF3ECDF : 0xFFFAF6F0) : Colors::atOpacity(Qt::white, hover ? 0.07 : 0.04));
    p->drawRoundedRect(box, 16, 16);
    // The ring shows just while the keyboard is in use; a mouse press clears keyboardFocus, so
    // clicking a card does not outline it.
    if (m_list->hasFocus() && m_list->keyboardFocus() && index == m_list->currentIndex()) {
        p->setPen(QPen(kRing, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(box.adjusted(1, 1, -1, -1), 15, 15);
    }

    paintTile(p, card, QRectF(rtl ? box.right() - 14 - kTile : box.left() + 14, box.center().y() - kTile / 2.0, kTile, kTile));

    const QRectF area = textArea(box);
    const qreal top = titleTop(card, box);
    p->setFont(m_titleFont);
    p->setPen(m_look.text());
    p->drawText(QRectF(area.left(), top, area.width(), 22), Qt::AlignLeading | Qt::AlignVCenter,
                QFontMetricsF(m_titleFont).elidedText(card.note.title, Qt::ElideRight, area.width()));
    paintBadges(p, card, area, top + 28);

    const QRect more = moreRect(option.rect);
    if (m_list->moreHovered(index)) {
        p->setPen(Qt::NoPen);
        p->setBrush(m_look.papercraft ? Colors::atOpacity(QColor(0xFF8B6F47), 0.1) : Colors::atOpacity(Qt::white, 0.08));
        p->drawEllipse(QRectF(more).adjusted(2, 2, -2, -2));
    }
    Icons::paint(*p, QRectF(more.center().x() - 9.5, more.center().y() - 9.5, 20, 20), QStringLiteral("round/more_vert"),
                 m_look.dimText());
    p->restore();
}

// --- view

NoteList::NoteList(QWidget *parent)
    : QListView(parent)
    , m_model(new NoteListModel(this))
    , m_delegate(new NoteCardDelegate(this))
    , m_turn(new AnimationController(this, 900))
    , m_loops(new IdlePausableLoops(this))
{
    setObjectName(QStringLiteral("notebooksList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Cards are never selected, but the view still has a current card, which the keys act on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes scroll bar values pixels, which updateGeometries and the position restored in setCards
    // count on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The list draws its own ring around the current card.
    setProperty("noFocusRing", true);
    // Without tracking, moves arrive only while a button is held, and the more button would not
    // light up under a passing pointer.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);

    connect(m_turn, &AnimationController::valueChanged, this, [this] {
        // Only the spinners of the cards in view turn.
        const QRect shown = viewport()->rect();
        // Starts at the row under the viewport's top and walks down until one begins below the
        // bottom. Past the last row the model gives an invalid index, which ends the loop too.
        for (QModelIndex at = indexAt(QPoint(1, 1)); at.isValid(); at = m_model->index(at.row() + 1)) {
            const QRect row = visualRect(at);
            if (row.top() > shown.bottom())
                break;
            const NoteCard &card = m_model->cards().at(at.row());
            if (card.processing())
                viewport()->update(m_delegate->spinnerRect(row, card).adjusted(-2, -2, 2, 2));
        }
    });
    connect(&NoteIcons::instance(), &NoteIcons::ready, this, &NoteList::repaintIcon);
}

void NoteList::setLook(const NoteLook &look)
{
    // The delegate goes first, since the new layout asks it for heights. The extra viewport update
    // covers a look that changes colours but no sizes.
    m_delegate->setLook(look);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void NoteList::setCards(QList<NoteCard> cards)
{
    // Read before the model replaces its rows. The layout is then forced at once, because setValue
    // clamps to the bar's range and that must already be the new rows' range. A list that became
    // shorter ends up at its new end.
    const int scrolled = verticalScrollBar()->value();
    switch (m_model->setCards(std::move(cards))) {
    case NoteListModel::Change::rows:
        // Other notes: they start over where the list was scrolled to.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(scrolled);
        break;
    case NoteListModel::Change::looks:
        // A changed card may take another height.
        scheduleDelayedItemsLayout();
        break;
    case NoteListModel::Change::none:
        break;
    }
    updateSpinner();
}

void NoteList::updateSpinner()
{
    bool any = false;
    for (const NoteCard &c : m_model->cards())
        any = any || c.processing();
    // A spinner already turning is left alone, so repeated updates do not make it jump back to the
    // start.
    if (any && !m_turn->isAnimating()) {
        m_loops->idleLoop(m_turn, [this] { m_turn->repeat(); });
    } else if (!any) {
        // The start was handed to m_loops, so it is withdrawn there as well as stopped here.
        m_loops->cancelIdleLoop(m_turn);
        m_turn->stop();
    }
}

double NoteList::spinnerTurn() const
{
    return m_turn->value();
}

bool NoteList::spinning() const
{
    return m_turn->isAnimating();
}

void NoteList::repaintIcon(const QString &address)
{
    // Goes through every card, as several notes may share one icon. Updates for cards scrolled out
    // of view fall outside the viewport and paint nothing.
    for (qsizetype i = 0; i < m_model->cards().size(); ++i)
        if (m_model->cards()[i].note.iconUrl == address)
            viewport()->update(visualRect(m_model->index(int(i))));
}

QStringList NoteList::titles() const
{
    QStringList out;
    for (const NoteCard &c : m_model->cards())
        out << c.note.title;
    return out;
}

QModelIndex NoteList::indexOf(const QString &noteUgid) const
{
    const int row = m_model->rowOf(noteUgid);
    return row < 0 ? QModelIndex() : m_model->index(row);
}

QRect NoteList::cardRect(const QString &noteUgid) const
{
    // A card scrolled out of view still gives its rectangle, with coordinates beyond the viewport.
    const QModelIndex index = indexOf(noteUgid);
    return index.isValid() ? m_delegate->cardRect(visualRect(index)) : QRect();
}

QRect NoteList::moreRect(const QString &noteUgid) const
{
    const QModelIndex index = indexOf(noteUgid);
    return index.isValid() ? m_delegate->moreRect(visualRect(index)) : QRect();
}

// Follows the same choices as paintTile and has to change with it. A note not in the list gives an
// empty string.
QString NoteList::iconState(const QString &noteUgid) const
{
    const int row = m_model->rowOf(noteUgid);
    if (row < 0)
        return QString();
    const QString icon = m_model->cards()[row].note.iconUrl.value_or(QString());
    if (icon.isEmpty() || NoteIcons::instance().hasFailed(icon))
        return QStringLiteral("book");
    // Asking would start the fetch: only a painted card asks.
    return NoteIcons::instance().has(icon) ? QStringLiteral("icon") : QStringLiteral("loading");
}

QString NoteList::idAt(const QModelIndex &index) const
{
    return index.isValid() ? index.data(NoteListModel::kIdRole).toString() : QString();
}

void NoteList::setMoreHover(const QModelIndex &index)
{
    // Two invalid indexes compare equal, so moving across cards away from their buttons repaints
    // nothing. Otherwise just the button left and the button entered are updated.
    if (index == m_moreHover)
        return;
    if (m_moreHover.isValid())
        viewport()->update(m_delegate->moreRect(visualRect(m_moreHover)));
    m_moreHover = index;
    if (index.isValid())
        viewport()->update(m_delegate->moreRect(visualRect(index)));
}

void NoteList::mousePressEvent(QMouseEvent *event)
{
    m_keyboardFocus = false;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::RightButton) {
        // A secondary click is the more button's, wherever it lands on the card.
        event->accept();
        if (index.isValid() && m_delegate->cardRect(visualRect(index)).contains(at))
            Q_EMIT actionsAsked(idAt(index));
        return;
    }
    // A persistent index, so that a reset of the rows while the button is down voids the press
    // instead of leaving it on another note.
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressedMore = index.isValid() && m_delegate->moreRect(visualRect(index)).contains(at);
    QListView::mousePressEvent(event);
}

void NoteList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    setMoreHover(index.isValid() && m_delegate->moreRect(visualRect(index)).contains(at) ? index : QModelIndex());
    // No rubber band and no item drag.
    if (event->buttons() != Qt::NoButton)
        event->accept();
    else
        QListView::mouseMoveEvent(event);
}

bool NoteList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setMoreHover(QModelIndex());
    return QListView::viewportEvent(event);
}

void NoteList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Taken and cleared before any early return, so a press counts for one release at most,
    // wherever that release lands.
    const QPersistentModelIndex pressed = std::exchange(m_pressed, QPersistentModelIndex());
    const bool pressedMore = std::exchange(m_pressedMore, false);
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed)
        return;
    const QRect row = visualRect(index);
    // A release in the gap below the card still finds its row, but does not count as a click.
    if (!m_delegate->cardRect(row).contains(at))
        return;
    const bool onMore = m_delegate->moreRect(row).contains(at);
    if (onMore != pressedMore)
        return; // pressed on the card and let go on its button, or the other way round
    const QString id = idAt(index);
    if (onMore)
        Q_EMIT actionsAsked(id);
    else
        Q_EMIT opened(id);
}

void NoteList::contextMenuEvent(QContextMenuEvent *event)
{
    // The press itself has asked for a mouse's; the keyboard's is the current card's.
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse && currentIndex().isValid())
        Q_EMIT actionsAsked(idAt(currentIndex()));
}

void NoteList::keyPressEvent(QKeyEvent *event)
{
    // Set on any key, so the ring appears once the keyboard is used, even if a mouse click gave
    // the list its focus.
    m_keyboardFocus = true;
    const bool menuKey = event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && currentIndex().isValid()) {
        Q_EMIT actionsAsked(idAt(currentIndex()));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid() && event->modifiers() == Qt::NoModifier) {
            Q_EMIT opened(idAt(currentIndex()));
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view moves the current card itself; the ring is the delegate's own, so both the card
        // it leaves and the card it reaches are repainted.
        const QModelIndex before = currentIndex();
        QListView::keyPressEvent(event);
        if (before.isValid())
            viewport()->update(visualRect(before));
        if (currentIndex().isValid())
            viewport()->update(visualRect(currentIndex()));
        return;
    }
    // Other keys are kept from QListView, whose type-to-search would otherwise use letters to move
    // the current card.
    default:
        break;
    }
    // Keys of the tab's own (F5) go on to it.
    event->ignore();
}

void NoteList::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    // Gives the keys a card to act on as soon as the list is focused; an empty list stays without
    // one.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
    QListView::focusInEvent(event);
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

void NoteList::focusOutEvent(QFocusEvent *event)
{
    // The ring depends on hasFocus(), so the current card is repainted to take it off.
    QListView::focusOutEvent(event);
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

void NoteList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The cards' heights follow the width: their badges flow onto more lines.
    scheduleDelayedItemsLayout();
}

void NoteList::updateGeometries()
{
    QListView::updateGeometries();
    // Clear of the home bar's buttons below the last card, scrolled with it.
    if (m_model->rowCount() == 0)
        return;
    // The last row already ends in its own gap, so that is subtracted to leave exactly kBottomPx
    // below the last card. Ten 76 px cards make 860 px of rows and a bottom of 940; a 600 px
    // viewport then scrolls from 0 to 340. This has to follow the base call, which sets a range
    // without the extra space.
    const int bottom = contentsSize().height() + kBottomPx - NoteCardDelegate::kGap;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, qMax(0, bottom - viewport()->height()));
    bar->setPageStep(viewport()->height());
}
