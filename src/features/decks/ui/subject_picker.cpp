/*
 * Draws the subjects to choose from as picture tiles, in a grid or as rows, and a preview card for
 * the chosen one. The picker creates and places the tiles and reports a tap as an index; it does
 * not select anything itself, so the owner must answer by setting the selected key. Tile and card
 * each hold a picture child with an overlay child above it, because a widget's own painting lies
 * beneath its children. The overlays keep no state but read their owner's fields, so a change
 * there has to repaint both widgets.
 */
#include "features/decks/ui/subject_picker.h"

#include "features/decks/subjects_data.h"
#include "toolkit/icons.h"
#include "widgets/common/theme_asset_image.h"
#include "widgets/common/theme_look.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kTileRadius = 16;
constexpr int kSpacing = 12;

QFont tileFont(const DeckEditorPalette &palette, qreal size, int weight)
{
    return ThemeLooks::labelFont(palette.papercraft ? ThemeLook::papercraft : ThemeLook::standard, size, weight);
}

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// Fills what lies outside a rounded rectangle with the colour behind the tile, so a square
// picture below gets round corners.
void paintCorners(QPainter &p, const QRectF &r, qreal radius, const QColor &behind)
{
    QPainterPath outside;
    outside.addRect(r);
    QPainterPath inside;
    inside.addRoundedRect(r, radius, radius);
    // Only the four corner pieces are left to fill. They are painted over, not made transparent,
    // so the colour must match the surface around the picture.
    p.fillPath(outside.subtracted(inside), behind);
}

void paintBadge(QPainter &p, const QPointF &centre, qreal radius, const QColor &accent)
{
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(centre, radius, radius);
    // The tick's square has a side of 1.3 times the radius, centred on the disc: 13 for a radius
    // of 10.
    Icons::paint(p, QRectF(centre - QPointF(radius * 0.65, radius * 0.65), QSizeF(radius * 1.3, radius * 1.3)),
                 QStringLiteral("round/check"), Qt::white);
}

void paintCaption(QPainter &p, const QRectF &r, const QString &text, const QFont &font, int lines)
{
    const qreal band = qMin(r.height(), 26.0 + 18.0 * lines);
    QLinearGradient shade(0, r.bottom() - band, 0, r.bottom());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 190));
    p.fillRect(QRectF(r.left(), r.bottom() - band, r.width(), band), shade);
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetrics fm(font);
    const QRectF textRect = r.adjusted(10, 0, -10, -8);
    if (lines <= 1) {
        const QString shown = fm.elidedText(text, Qt::ElideRight, qFloor(textRect.width()));
        p.drawText(textRect, Qt::AlignBottom | Qt::AlignHCenter | Qt::TextSingleLine, shown);
        return;
    }
    // Up to `lines` lines, the last one cut with an ellipsis.
    QStringList out;
    QString rest = text;
    // Each pass takes one line off the front of the text. If "ancient world h" is the longest part
    // that fits, the cut moves back to the last space, "ancient world" becomes the line and
    // "history" is left for the next pass.
    while (!rest.isEmpty() && out.size() < lines) {
        // The last permitted line takes all that remains and is shortened if needed; text that
        // already fits passes through unchanged.
        if (out.size() == lines - 1 || fm.horizontalAdvance(rest) <= textRect.width()) {
            out << fm.elidedText(rest, Qt::ElideRight, qFloor(textRect.width()));
            break;
        }
        int cut = rest.size();
        // Stops at one character, so even a very narrow area uses up text on each pass and the
        // loop ends.
        while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > textRect.width())
            --cut;
        const int space = rest.left(cut).lastIndexOf(QLatin1Char(' '));
        // Without a space the word itself is split. A space at position 0 is not used, since it
        // would give an empty line.
        if (space > 0)
            cut = space;
        out << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    // Aligned to the bottom, so a caption that needs fewer lines still sits on the darkest part of
    // the shade.
    p.drawText(textRect, Qt::AlignBottom | Qt::AlignHCenter, out.join(QLatin1Char('\n')));
}

} // namespace

// Any name other than papercraft gets the dark blue palette.
DeckEditorPalette DeckEditorPalette::forTheme(const QString &themeName)
{
    if (themeName == QLatin1String("papercraft")) {
        const QColor brown(0xFF8B4513);
        // The values are matched to the fields by position, so this order must follow the
        // declaration. A QColor made from a single number ignores its alpha byte, which is why the
        // translucent entries use withAlpha or four separate components.
        return {QColor(0xFFFFF8E1), QColor(0xFFFFFAF0), QColor(0xFFCD853F), brown, brown, withAlpha(brown, 0.7),
                QColor(0xFFFFFAF0), withAlpha(brown, 0.15), true};
    }
    return {QColor(0xFF0A1628), QColor(0xFF162447), QColor(0xFF1F4068), QColor(0xFF007AFF), QColor(Qt::white),
            QColor(0xFF8E8E93), QColor(0xFF0D1B2A), QColor(255, 255, 255, 20), false};
}

// Draws above the tile's picture: round corners, the caption, the selection.
class SubjectTileOverlay : public QWidget
{
public:
    explicit SubjectTileOverlay(SubjectTile *tile)
        : QWidget(tile)
        , m_tile(tile)
    {
        // Taps must reach the tile, which handles them, although the overlay covers it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const DeckEditorPalette &pal = m_tile->m_palette;
        const bool selected = m_tile->m_selected;
        const QRectF r = rect();
        if (m_tile->m_form == SubjectTile::Form::grid) {
            if (!m_tile->m_title.isEmpty())
                paintCaption(p, r, m_tile->m_title, tileFont(pal, 14, selected ? QFont::Bold : QFont::Medium), 1);
            // After the caption, whose shade is a plain rectangle and would darken the corners
            // again.
            paintCorners(p, r, kTileRadius, pal.background);
            if (selected) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(pal.accent, 3));
                // Inset by half of the 3-wide pen, so the border is not clipped.
                p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), kTileRadius - 1, kTileRadius - 1);
                const bool rtl = layoutDirection() == Qt::RightToLeft;
                // The badge sits in the trailing top corner, so it changes sides with the layout
                // direction.
                paintBadge(p, QPointF(rtl ? 18 : r.width() - 18, 18), 11, pal.accent);
            }
            return;
        }
        // A row: the picture is a rounded square at the leading side.
        const QRect art = m_tile->m_art->geometry();
        paintCorners(p, QRectF(art), 10, selected ? QColor(0, 0, 0, 0) : QColor(0xFF162447));
        if (selected) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(pal.accent, 2));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 14, 14);
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            paintBadge(p, QPointF(rtl ? 22 : r.width() - 22, r.height() / 2), 10, pal.accent);
        }
    }

private:
    SubjectTile *m_tile;
};

// The picture's file name is taken from m_key, as the argument has been moved from by then; m_key
// must therefore be declared before m_art.
SubjectTile::SubjectTile(QString subjectKey, QString title, Form form, int artSide, const DeckEditorPalette &palette,
                         QWidget *parent)
    : QWidget(parent)
    , m_key(std::move(subjectKey))
    , m_title(std::move(title))
    , m_form(form)
    , m_artSide(artSide)
    , m_palette(palette)
    , m_art(new ThemeAssetImage(ThemeLooks::currentThemeName(), SubjectsData::artFileName(m_key), ThemeAssetImage::Fit::cover, this))
    , m_overlay(new SubjectTileOverlay(this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_key);
    m_art->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SubjectTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Both are needed: in a row the tile paints the background and the title, while the overlay
    // paints the border and the badge.
    update();
    m_overlay->update();
}

void SubjectTile::resizeEvent(QResizeEvent *)
{
    if (m_form == Form::grid) {
        m_art->setGeometry(rect());
    } else {
        // A picture taller than the row is reduced to fit: 56 in a row of 48 becomes 48 with no
        // gap above it.
        const int side = qMin(m_artSide, height());
        const int y = (height() - side) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_art->setGeometry(rtl ? width() - 10 - side : 10, y, side, side);
    }
    m_overlay->setGeometry(rect());
    // Keeps the overlay in front of the picture, which would otherwise hide the caption and the
    // badge.
    m_overlay->raise();
}

void SubjectTile::paintEvent(QPaintEvent *)
{
    // In a grid the picture covers the whole tile and the overlay draws the title.
    if (m_form == Form::grid)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    p.fillPath(path, m_selected ? withAlpha(m_palette.accent, 0.1) : QColor(0xFF162447));
    if (m_title.isEmpty())
        return;
    const QRect art = m_art->geometry();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Keeps 40 free at the trailing edge for the badge, selected or not, so the text does not
    // shift on selection. In a 300-wide row with a picture of 48, left to right, the text runs
    // from 71 to 260.
    const QRectF textRect = rtl ? QRectF(40, 0, art.left() - 52, height()) : QRectF(art.right() + 14, 0, width() - art.right() - 54, height());
    const QFont font = tileFont(m_palette, 15, m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    // The row's own surface is dark in both modes, so its text is light on it.
    p.setPen(m_selected && m_palette.papercraft ? m_palette.text : QColor(Qt::white));
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, qFloor(textRect.width()));
    // The side was already chosen from the direction, so AlignAbsolute keeps left and right from
    // being swapped once more.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine, shown);
}

void SubjectTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

SubjectPicker::SubjectPicker(const DeckEditorPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
{
}

// Replaces all tiles. The selection is not carried over to the new ones, so setSelectedKey has to
// follow.
void SubjectPicker::setSubjects(const QStringList &keys, const QStringList &titles, Shape shape)
{
    // The old tiles are deleted at once, so a pointer to one of them is no longer valid after this
    // call.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    m_shape = shape;
    for (int i = 0; i < keys.size(); ++i) {
        // A titles list shorter than the keys gives an empty title, and such a tile is drawn
        // without text.
        auto *tile = new SubjectTile(keys.at(i), titles.value(i), shape.form, shape.artSide, m_palette, this);
        connect(tile, &SubjectTile::tapped, this, [this, i] { Q_EMIT tapped(i); });
        // Children added to a parent that is already visible stay hidden until they are shown.
        tile->show();
        m_tiles << tile;
    }
    setMinimumHeight(heightFor(width()));
    // The picker's size may not have changed, in which case no resize event would place the new
    // tiles.
    place();
}

// No key clears the selection on every tile.
void SubjectPicker::setSelectedKey(const std::optional<QString> &key)
{
    for (SubjectTile *tile : std::as_const(m_tiles))
        tile->setSelected(key && tile->subjectKey() == *key);
}

// Uses the same column and height arithmetic as place(), and the two must stay in step. At width
// 324 with 3 columns and aspect 1, a tile is (324 - 24) / 3 = 100 wide and high; 7 tiles make 3
// rows, so 3 * 100 + 2 * 12 = 324.
int SubjectPicker::heightFor(int width) const
{
    const int columns = qMax(1, m_shape.columns);
    const qreal tileWidth = (width - kSpacing * (columns - 1)) / qreal(columns);
    const int tileHeight = m_shape.rowHeight > 0 ? m_shape.rowHeight : qMax(1, qRound(tileWidth / m_shape.aspect));
    const int rows = (static_cast<int>(m_tiles.size()) + columns - 1) / columns;
    // With no tiles there are 0 rows, and qMax keeps the spacing from going negative, so the
    // height is 0.
    return rows * tileHeight + qMax(0, rows - 1) * kSpacing;
}

void SubjectPicker::resizeEvent(QResizeEvent *)
{
    place();
}

void SubjectPicker::place()
{
    const int columns = qMax(1, m_shape.columns);
    const qreal tileWidth = (width() - kSpacing * (columns - 1)) / qreal(columns);
    const int tileHeight = m_shape.rowHeight > 0 ? m_shape.rowHeight : qMax(1, qRound(tileWidth / m_shape.aspect));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / columns;
        int column = i % columns;
        // Reading from the right, the first of 3 columns becomes column 2.
        if (rtl)
            column = columns - 1 - column;
        // Rounded from the exact position, so errors do not add up: at width 100 with 3 columns
        // the tiles start at 0, 37 and 75.
        const int x = qRound(column * (tileWidth + kSpacing));
        m_tiles.at(i)->setGeometry(x, row * (tileHeight + kSpacing), qRound(tileWidth), tileHeight);
    }
}

// Draws above the preview's picture: round corners, caption, badge and border.
class DeckPreviewOverlay : public QWidget
{
public:
    explicit DeckPreviewOverlay(DeckPreviewCard *card)
        : QWidget(card)
        , m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without a subject the card's own painting shows the hint, and nothing may cover it.
        if (!m_card->m_subject)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const DeckEditorPalette &pal = m_card->m_palette;
        const QRectF r = rect();
        paintCaption(p, r, m_card->m_caption, tileFont(pal, 18, QFont::DemiBold), 2);
        // Again after the caption's shade, here with the panel colour that surrounds the card.
        paintCorners(p, r, 20, pal.panel);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(pal.accent, 0.5), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 19, 19);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        paintBadge(p, QPointF(rtl ? 24 : r.width() - 24, 24), 13, pal.accent);
    }

private:
    DeckPreviewCard *m_card;
};

DeckPreviewCard::DeckPreviewCard(const DeckEditorPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_art(new ThemeAssetImage(ThemeLooks::currentThemeName(), QString(), ThemeAssetImage::Fit::cover, this))
    , m_overlay(new DeckPreviewOverlay(this))
{
    setFixedHeight(200);
    // Stays hidden until a subject is set, so the card's hint can be seen.
    m_art->hide();
}

void DeckPreviewCard::setContent(const std::optional<QString> &subjectKey, const QString &caption, const QString &hint)
{
    m_subject = subjectKey;
    m_caption = caption;
    m_hint = hint;
    m_art->setVisible(subjectKey.has_value());
    // The theme's name is read again here, so a picture set after a theme change uses the new
    // theme.
    if (subjectKey)
        m_art->setInputs(ThemeLooks::currentThemeName(), SubjectsData::artFileName(*subjectKey));
    update();
    m_overlay->update();
}

void DeckPreviewCard::resizeEvent(QResizeEvent *)
{
    m_art->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void DeckPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_subject) {
        // A soft glow of the accent around the card.
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_palette.accent, 0.12));
        p.drawRoundedRect(r, 20, 20);
        return;
    }
    p.setBrush(withAlpha(m_palette.surface, 0.5));
    p.setPen(QPen(m_palette.papercraft ? withAlpha(QColor(0xFF8B4513), 0.2) : QColor(255, 255, 255, 26), 1));
    p.drawRoundedRect(r, 20, 20);
    // The icon ends 4 above the centre and the hint starts 6 below it: on the 200-high card the
    // icon spans 56 to 96 and the text begins at 106.
    Icons::paint(p, QRectF(r.center().x() - 20, r.center().y() - 44, 40, 40), QStringLiteral("round/touch_app"),
                 m_palette.secondaryText);
    p.setPen(m_palette.secondaryText);
    p.setFont(tileFont(m_palette, 15, QFont::Medium));
    p.drawText(r.adjusted(24, r.height() / 2 + 6, -24, -10), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_hint);
}
