/*
 * Draws the pieces that the library's screens are put together from, and turns taps in its lists
 * into signals that carry the tapped deck or category. The painted pieces keep the LibraryLook
 * they were built with, so a new theme or language needs new widgets. The two lists fill a model
 * once in their constructors, and their delegates read the rows back through item roles. Pictures
 * and finished deck rows go through the application-wide QPixmapCache, which may drop them, so
 * both are made again on a miss.
 */
#include "features/library/ui/library_pieces.h"

#include "features/library/library_rules.h"
#include "l10n/app_language.h"
#include "toolkit/icons.h"
#include "utils/theme_translations.h"

#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The painters below place every part for the reading side themselves, so each paints left to
// right and its alignments mean what they say.
enum Role { kindRole = Qt::UserRole + 1, deckRole };

// A single line that is too long for r ends in an ellipsis; a maxLines above one wraps the text
// instead.
void drawText(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &colour, int flags,
              int maxLines = 1)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF fm(font);
    QString shown = text;
    if (maxLines == 1)
        shown = fm.elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, flags | (maxLines > 1 ? Qt::TextWordWrap : 0), shown);
}

} // namespace

// The path is the cache key, so widgets that show the same picture load it once as long as it
// stays cached. A file that can't be loaded gives a null pixmap, which callers have to test before
// drawing.
QPixmap libraryPicture(const QString &path)
{
    QPixmap pm;
    if (!QPixmapCache::find(path, &pm)) {
        pm.load(path);
        QPixmapCache::insert(path, pm);
    }
    return pm;
}

// Pill -----------------------------------------------------------------------------------

LibraryPill::LibraryPill(const QString &text, Style style, bool marked, bool enabled, qreal px, const LibraryLook &look,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_marked(marked && enabled)
    , m_px(px)
    , m_look(look)
{
    // The initialiser has already dropped the mark from a disabled pill, so paintEvent handles the
    // disabled ink in its unmarked branch alone.
    setText(text);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The text is measured in the marked pill's DemiBold whatever the state, so marking a pill doesn't
// change its width and shift its neighbours.
QSize LibraryPill::sizeHint() const
{
    const QFontMetrics fm(m_look.font(m_px, QFont::DemiBold));
    const int mark = m_style == Style::phoneChip ? 18 : 0;
    const int h = m_style == Style::tabletPill ? 36 : qRound(m_px * 2.6);
    // The 32 covers the insets of paintEvent, 1 + 14 px on both sides, and 2 px to spare. The
    // phone chip's 18 covers the 16 px by which its ring pushes the text. At 13 px the height is
    // 34.
    return {fm.horizontalAdvance(text()) + mark + 32, h};
}

void LibraryPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    QColor ink = m_look.text();
    const bool tablet = m_style == Style::tabletChip || m_style == Style::tabletPill;
    if (m_marked) {
        if (tablet)
            p.setBrush(m_look.accentGradient(r));
        else
            p.setBrush(m_look.accent());
        p.setPen(Qt::NoPen);
        ink = Qt::white;
    } else {
        p.setBrush(m_look.panel());
        p.setPen(QPen(m_look.border(), 1));
        // The ink is dimmed twice: on the dark look dimText() has an alpha of 150, and 55 percent
        // of that leaves about 82 of 255.
        if (!isEnabled())
            ink = m_look.dimText(), ink.setAlphaF(ink.alphaF() * 0.55);
    }
    // The opacity applies to whatever is drawn from here on: fill, ring and text.
    if (isDown())
        p.setOpacity(0.85);
    p.drawRoundedRect(r, radius, radius);
    QRectF textRect = r.adjusted(14, 0, -14, 0);
    if (m_style == Style::phoneChip) {
        // Left to right the ring spans 12 to 22 px from the pill's edge and the text area starts
        // at 14 + 16 = 30. The text is centred in what is left, not in the whole pill.
        const QRectF mark(m_look.rtl ? r.right() - 24 : r.left() + 12, r.center().y() - 5, 10, 10);
        p.setBrush(m_marked ? QBrush(Qt::white) : Qt::NoBrush);
        p.setPen(QPen(ink, 1.5));
        p.drawEllipse(mark);
        textRect = m_look.rtl ? textRect.adjusted(0, 0, -16, 0) : textRect.adjusted(16, 0, 0, 0);
    }
    drawText(p, textRect, text(), m_look.font(m_px, m_marked ? QFont::DemiBold : QFont::Medium), ink, Qt::AlignCenter);
}

// Subject tile ----------------------------------------------------------------------------

LibrarySubjectTile::LibrarySubjectTile(const QString &subject, bool marked, double aspect, const LibraryLook &look, QWidget *parent)
    : QAbstractButton(parent)
    , m_marked(marked)
    , m_aspect(aspect)
    , m_look(look)
    , m_picture(LibraryRules::subjectImage(subject))
{
    // The text is also data: paintEvent derives the subject's accent from it.
    setText(subject);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, so that a tile's height can follow the width of its
    // column.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void LibrarySubjectTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor accent = LibraryLook::subjectAccent(LibraryRules::accentIndex(text()));
    // The phone marks in orange (brown on paper), the tablet in the subject's own accent.
    const QColor marked = m_aspect < 1.15 ? accent : m_look.paper() ? QColor(0x8D6E63) : QColor(0xFF9800);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor fill = m_marked ? marked : m_look.panel();
    // Just the fill becomes translucent; the border below takes the same colour at full strength.
    if (m_marked)
        fill.setAlpha(70);
    p.setBrush(fill);
    p.setPen(QPen(m_marked ? marked : m_look.border(), m_marked ? 2.5 : 1));
    p.drawRoundedRect(r, 16, 16);

    const qreal textH = 40;
    // The picture box gets half the width unless the height is tighter, as 40 px are kept for the
    // name and 16 for gaps. A 140 by 120 area gives min(70, 64) = 64. The floor of 24 keeps a very
    // small tile from getting a zero or negative side.
    const qreal side = qMax<qreal>(24, qMin(r.width() * 0.5, r.height() - textH - 16));
    const QRectF box(r.center().x() - side / 2, r.top() + 10, side, side);
    QColor tint = accent;
    tint.setAlpha(60);
    p.setBrush(tint);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(box, 12, 12);
    // A subject without a picture of its own gets the book icon. When there is one but its file
    // doesn't load, the tinted box stays empty.
    if (m_picture) {
        const QPixmap pm = libraryPicture(LibraryRules::libraryPicturePath(*m_picture));
        const QRectF inner = box.adjusted(6, 6, -6, -6);
        if (!pm.isNull())
            p.drawPixmap(inner, pm, QRectF(pm.rect()));
    } else {
        Icons::paint(p, box.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22), QStringLiteral("round/menu_book"), accent);
    }
    const QColor ink = m_marked && !m_look.paper() ? QColor(Qt::white) : m_look.text();
    const QRectF textRect(r.left() + 6, box.bottom() + 4, r.width() - 12, r.bottom() - box.bottom() - 6);
    p.setFont(m_look.font(13, m_marked ? QFont::DemiBold : QFont::Medium));
    p.setPen(ink);
    const QFontMetricsF fm(p.font());
    QString shown = text();
    // The name has room for about two lines. With 100 px of width, a text longer than 200 px is
    // shortened to 190; the slack allows for the space a line loses when it breaks at a word.
    if (fm.horizontalAdvance(shown) > textRect.width() * 2)
        shown = fm.elidedText(shown, Qt::ElideRight, textRect.width() * 1.9);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
}

// Flow ------------------------------------------------------------------------------------

LibraryFlow::LibraryFlow(int spacing, bool centred, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_centred(centred)
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this a parent layout would not ask heightForWidth, and the wrapped rows would not
    // get the height they need.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// Reports that the size hint has changed but doesn't position the child; positions are given out
// in resizeEvent.
void LibraryFlow::add(QWidget *child)
{
    child->setParent(this);
    m_children << child;
    updateGeometry();
}

int LibraryFlow::heightForWidth(int w) const
{
    // With apply false, place() measures and moves nothing, so dropping the const changes no
    // state.
    return const_cast<LibraryFlow *>(this)->place(w, false);
}

// Asks for one long row up to 600 px wide; beyond that, for the height the children take when
// wrapped at 600.
QSize LibraryFlow::sizeHint() const
{
    int w = 0;
    for (QWidget *c : m_children)
        w += c->sizeHint().width() + m_spacing;
    return {qMin(w, 600), heightForWidth(qMin(w, 600))};
}

void LibraryFlow::resizeEvent(QResizeEvent *)
{
    place(width(), true);
}

// Measuring and placing share this one loop, so the height promised by heightForWidth matches the
// rows laid out later. A row is first collected as the children from i up to j and then placed,
// because centring needs the whole row's width and height. At a width of 200 with a spacing of 8,
// children of 90, 90 and 60 px give a row of 188 and a row of 60.
int LibraryFlow::place(int width, bool apply)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    int i = 0;
    while (i < m_children.size()) {
        int rowW = 0, rowH = 0, j = i;
        while (j < m_children.size()) {
            const QSize s = m_children[j]->sizeHint();
            const int next = rowW + (j > i ? m_spacing : 0) + s.width();
            // The first child of a row is accepted even when it is wider than the row. Without the
            // j > i test such a child would leave i unchanged and the outer loop would not end.
            if (j > i && next > width)
                break;
            rowW = next;
            rowH = qMax(rowH, s.height());
            ++j;
        }
        if (apply) {
            int x = m_centred ? qMax(0, (width - rowW) / 2) : 0;
            for (int k = i; k < j; ++k) {
                const QSize s = m_children[k]->sizeHint();
                // A child wider than the whole flow is narrowed to fit.
                const int w = qMin(s.width(), width);
                // x runs from the reading side, so right to left it is turned into a distance from
                // the right edge.
                const int left = rtl ? width - x - w : x;
                // A child lower than its row is centred in the row's height.
                m_children[k]->setGeometry(left, y + (rowH - s.height()) / 2, w, s.height());
                x += w + m_spacing;
            }
        }
        y += rowH + m_spacing;
        i = j;
    }
    // Takes off the gap added after the last row. Without children y is 0 and the result would be
    // negative, so it is held at 0.
    return qMax(0, y - m_spacing);
}

// Spinner ---------------------------------------------------------------------------------

LibrarySpinner::LibrarySpinner(const QColor &colour, int side, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_timer(new QTimer(this))
{
    setFixedSize(side, side);
    setObjectName(QStringLiteral("librarySpinner"));
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a full turn; at 80 ms a step that is 960 ms.
        m_step = (m_step + 1) % 12;
        update();
    });
    m_timer->start();
}

void LibrarySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPen pen(m_colour, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // drawArc counts in sixteenths of a degree and anticlockwise, so the negative start angle
    // makes the arc turn clockwise.
    p.drawArc(r, -m_step * 30 * 16, 100 * 16);
    QColor faint = m_colour;
    faint.setAlpha(50);
    p.setPen(QPen(faint, 3));
    // The faint arc starts where the bright one ends and covers the other 260 degrees. At step 3
    // the bright arc runs from -90 to 10 degrees and the faint one from 10 to 270.
    p.drawArc(r, (-m_step * 30 + 100) * 16, 260 * 16);
}

// Messages and rules ----------------------------------------------------------------------

QWidget *libraryMessage(const QString &icon, const QString &text, const LibraryLook &look, qreal px, int iconSide, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addStretch();
    // An empty icon name gives a message of text alone.
    if (!icon.isEmpty()) {
        auto *pic = new QLabel(box);
        pic->setPixmap(Icons::pixmap(icon, QSizeF(iconSide, iconSide), look.dimText(), box->devicePixelRatioF()));
        pic->setAlignment(Qt::AlignCenter);
        column->addWidget(pic);
    }
    auto *label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("libraryMessage"));
    // Keeps a message that contains tags from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(look.font(px, QFont::Medium));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, look.dimText());
    label->setPalette(pal);
    column->addWidget(label);
    column->addStretch();
    return box;
}

// Fixes the rule's thickness at 1 px, as a width when vertical and a height otherwise. Its length
// is left to the layout it is put in.
QWidget *libraryRule(bool vertical, const LibraryLook &look, QWidget *parent)
{
    auto *rule = new QWidget(parent);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, look.border());
    rule->setPalette(pal);
    if (vertical)
        rule->setFixedWidth(1);
    else
        rule->setFixedHeight(1);
    return rule;
}

// Banner ----------------------------------------------------------------------------------

namespace {

class LibraryBackButton : public QAbstractButton
{
public:
    LibraryBackButton(const LibraryLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("libraryBack"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, m_look.paper() ? 200 : 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        p.save();
        // Flips the icon for right-to-left reading, so the arrow points the other way: moving by
        // the width and scaling by -1 sends x to width - x. The inset is equal on both sides, so
        // the icon keeps its place.
        if (m_look.rtl) {
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        Icons::paint(p, QRectF(rect()).adjusted(9, 9, -9, -9), QStringLiteral("round/arrow_back"),
                     m_look.paper() ? QColor(0x4E342E) : QColor(Qt::white));
        p.restore();
    }

private:
    LibraryLook m_look;
};

} // namespace

// The picture names are looked up once here, and painting fetches the pixmaps. Whether there is a
// count line is settled here too, and paintEvent divides the title's area by it.
LibraryBanner::LibraryBanner(const QString &category, const QString &subject, std::optional<QString> countLine, bool phone,
                             const LibraryLook &look, QWidget *parent)
    : QWidget(parent)
    , m_subject(subject)
    , m_countLine(std::move(countLine))
    , m_phone(phone)
    , m_look(look)
    , m_background(LibraryRules::mobileBannerImage(category, subject))
    , m_badge(LibraryRules::bannerImage(subject))
{
    setObjectName(QStringLiteral("libraryBanner"));
    setFixedHeight(phone ? 220 : 140);
    // The tablet's banner has no back button, and m_back stays null there.
    if (phone)
        m_back = new LibraryBackButton(look, this);
}

void LibraryBanner::resizeEvent(QResizeEvent *)
{
    if (m_back) {
        const int x = m_look.rtl ? width() - 16 - m_back->width() : 16;
        // Centres the button on the badge: at a height of 220 the badge starts at 220 - 16 - 90 =
        // 114 and the button at 114 + 25 = 139, so both have their middle at 159. The 16 and 90
        // repeat the margin and badgeSide of paintEvent and must change with them.
        m_back->move(x, height() - 16 - 90 + (90 - m_back->height()) / 2);
    }
}

void LibraryBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect());
    QPainterPath shape;
    if (m_phone) {
        // Rounded bottom corners only.
        shape.moveTo(r.topLeft());
        shape.lineTo(r.topRight());
        shape.lineTo(r.right(), r.bottom() - 28);
        // The rectangle's corner serves as the control point, so the curve leaves both edges
        // smoothly.
        shape.quadTo(r.bottomRight(), QPointF(r.right() - 28, r.bottom()));
        shape.lineTo(r.left() + 28, r.bottom());
        shape.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - 28));
        shape.closeSubpath();
    } else {
        shape.addRoundedRect(r, 20, 20);
    }
    // The pictures and gradients below are plain rectangles; the clip gives them the banner's
    // outline.
    p.setClipPath(shape);
    if (m_look.paper()) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xFFF8E1));
        g.setColorAt(1, QColor(0xE6D3B3));
        p.fillRect(r, g);
    } else {
        const QPixmap pm = libraryPicture(LibraryRules::bannerPicturePath(m_background));
        if (!pm.isNull()) {
            // Covers the banner without distortion by cutting off what overhangs, half on either
            // side. The source rectangle is in the picture's own pixels: an 800 by 400 picture in
            // a 400 by 220 banner scales to 440 by 220, so its middle 727 px of width are drawn at
            // full height.
            const QSizeF scaled = QSizeF(pm.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF src((scaled.width() - r.width()) / 2 * pm.width() / scaled.width(),
                             (scaled.height() - r.height()) / 2 * pm.height() / scaled.height(),
                             r.width() * pm.width() / scaled.width(), r.height() * pm.height() / scaled.height());
            p.drawPixmap(r, pm, src);
        }
        // Darkens towards the bottom, where the title and count stand.
        if (!m_phone) {
            QLinearGradient shade(r.topLeft(), r.bottomLeft());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            shade.setColorAt(1, QColor(0, 0, 0, 128));
            p.fillRect(r, shade);
        }
    }
    p.setClipping(false);

    const qreal badgeSide = m_phone ? 90 : 80;
    const qreal margin = 16;
    const qreal y = r.bottom() - margin - badgeSide;
    // Phone: back, title, badge; tablet: badge, title and count.
    qreal badgeX;
    qreal textStart, textEnd;
    if (m_phone) {
        badgeX = m_look.rtl ? margin : r.right() - margin - badgeSide;
        // The text gets what lies between the back button (40 px wide) and the badge, with gaps of
        // 12. Left to right on a 400 px phone the badge starts at 294 and the text runs from 68 to
        // 282.
        textStart = m_look.rtl ? margin + badgeSide + 12 : margin + 40 + 12;
        textEnd = m_look.rtl ? r.right() - margin - 40 - 12 : r.right() - margin - badgeSide - 12;
    } else {
        badgeX = m_look.rtl ? r.right() - margin - badgeSide : margin;
        textStart = m_look.rtl ? margin : margin + badgeSide + 16;
        textEnd = m_look.rtl ? r.right() - margin - badgeSide - 16 : r.right() - margin;
    }
    const QRectF badge(badgeX, y, badgeSide, badgeSide);
    p.setBrush(QColor(255, 255, 255, 240));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(badge, 18, 18);
    const QPixmap pm = libraryPicture(LibraryRules::libraryPicturePath(m_badge));
    if (!pm.isNull())
        p.drawPixmap(badge.adjusted(10, 10, -10, -10), pm, QRectF(pm.rect()));

    const QColor ink = m_look.paper() ? QColor(0x4E342E) : QColor(Qt::white);
    const int align = (m_look.rtl ? Qt::AlignRight : Qt::AlignLeft);
    // Flower only on the phone's banner; the tablet keeps the language's family.
    const QFont titleFont = m_look.font(m_phone ? 28 : 22, QFont::Bold, m_phone);
    // With a count line the title keeps the upper 60 percent of the badge's height, 48 of 80 px,
    // and sits at its bottom, close to the count. Without one it is centred beside the badge.
    const QRectF titleRect(textStart, y, textEnd - textStart, m_countLine ? badgeSide * 0.6 : badgeSide);
    if (!m_look.paper()) {
        // The shadow has to be painted before the title, which then covers it except for the 2 px
        // below.
        drawText(p, titleRect.translated(0, 2), m_subject, titleFont, QColor(0, 0, 0, 110),
                 align | (m_countLine ? Qt::AlignBottom : Qt::AlignVCenter));
    }
    drawText(p, titleRect, m_subject, titleFont, ink, align | (m_countLine ? Qt::AlignBottom : Qt::AlignVCenter));
    if (m_countLine) {
        drawText(p, QRectF(textStart, titleRect.bottom() + 4, textEnd - textStart, 22), *m_countLine, m_look.font(14, QFont::Medium),
                 QColor(ink.red(), ink.green(), ink.blue(), 210), align | Qt::AlignTop);
    }
}

// Deck rows -------------------------------------------------------------------------------

namespace {

// Stored as an int under kindRole. It decides the row's height in sizeHint, the parts that
// paintRow draws and whether a click counts.
enum class RowKind { header, deck, deckWithChip, card };

class LibraryDeckDelegate : public QStyledItemDelegate
{
public:
    LibraryDeckDelegate(const LibraryLook &look, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_look(look)
    {
    }

    // The heights are fixed for each kind, so a long list is laid out without measuring texts.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        switch (RowKind(index.data(kindRole).toInt())) {
        case RowKind::header: return {option.rect.width(), 48};
        case RowKind::deck: return {option.rect.width(), 84};
        case RowKind::deckWithChip: return {option.rect.width(), 100};
        case RowKind::card: return {option.rect.width(), 88};
        }
        return {};
    }

    // A row is painted once into a picture kept in the shared pixmap cache under everything it
    // shows, so a list opened again, or scrolled back, blits its rows.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const QString key = rowKey(option, index, dpr);
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            // The picture is made in device pixels, or rows would blur on dense screens: a row of
            // 300 by 84 at a ratio of 1.5 becomes 450 by 126.
            picture = QPixmap((QSizeF(option.rect.size()) * dpr).toSize());
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter rp(&picture);
            QStyleOptionViewItem at(option);
            // The picture has its own origin, so the row is painted at 0, 0 and then drawn at its
            // place in the list. This is also why the row's position isn't part of the key.
            at.rect = QRect(QPoint(0, 0), option.rect.size());
            paintRow(&rp, at, index);
            // The painter has to end before the pixmap is put into the cache.
            rp.end();
            QPixmapCache::insert(key, picture);
        }
        p->drawPixmap(option.rect.topLeft(), picture);
    }

private:
    // Whatever changes the look of a row has to be in this key, or the cache would hand out an
    // outdated picture. When paintRow starts to use another deck field or another state, it must
    // be added here too.
    QString rowKey(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const
    {
        const QJsonObject deck = index.data(deckRole).toJsonObject();
        // Two bits: 1 for pressed and 2 for hovered, so a row has up to four pictures.
        const int state = (option.state & QStyle::State_Sunken ? 1 : 0) | (option.state & QStyle::State_MouseOver ? 2 : 0);
        QStringList parts{QStringLiteral("libraryRow"), QString::number(index.data(kindRole).toInt()), QString::number(state),
                          QString::number(option.rect.width()), QString::number(option.rect.height()), QString::number(dpr),
                          QString::number(int(m_look.look)), QString::number(int(m_look.rtl)), AppLanguage::current(),
                          index.data(Qt::DisplayRole).toString(), index.data(Qt::UserRole + 10).toString()};
        // Written as compact JSON, the values keep their type: the number 5 and the text "5" give
        // different keys.
        for (const char *field : {"box_title", "cards_number", "download_number", "box_theme"})
            parts << QString::fromUtf8(QJsonDocument(QJsonObject{{QString::fromLatin1(field), deck.value(QLatin1String(field))}}).toJson(QJsonDocument::Compact));
        // The separator is a control character, which keeps neighbouring parts apart: 12 followed
        // by 3 differs from 1 followed by 23.
        return parts.join(QChar(0x1F));
    }

    void paintRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        p->save();
        p->setLayoutDirection(Qt::LeftToRight);
        p->setRenderHint(QPainter::Antialiasing);
        const RowKind kind = RowKind(index.data(kindRole).toInt());
        // The 6 px above and below make a gap of 12 between neighbouring rows.
        const QRectF r = QRectF(option.rect).adjusted(16, 6, -16, -6);
        if (kind == RowKind::header) {
            const QString title = index.data(Qt::DisplayRole).toString();
            drawText(*p, r.adjusted(4, 0, -4, -10), title, m_look.font(17, QFont::Bold), m_look.text(),
                     (m_look.rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
            p->fillRect(QRectF(r.left(), r.bottom() - 4, r.width(), 1), m_look.border());
            p->restore();
            return;
        }
        const QJsonObject deck = index.data(deckRole).toJsonObject();
        const bool pressed = option.state & QStyle::State_Sunken;
        const bool hover = option.state & QStyle::State_MouseOver;
        QColor fill = m_look.panel();
        // A hovered or pressed row becomes lighter and less transparent: the panel's alpha of 26
        // on the dark look rises to 46, and 220 on paper to 240.
        if (hover || pressed)
            fill = fill.lighter(130), fill.setAlpha(qMin(255, fill.alpha() + 20));
        if (kind == RowKind::card) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, fill);
            QColor end = fill;
            // On the tablet the fill fades to half its alpha at the lower right corner.
            end.setAlpha(fill.alpha() / 2);
            g.setColorAt(1, end);
            p->setBrush(g);
        } else {
            p->setBrush(fill);
        }
        p->setPen(QPen(m_look.border(), 1));
        p->drawRoundedRect(r, 16, 16);

        const bool rtl = m_look.rtl;
        const QRectF inner = r.adjusted(14, 10, -14, -10);
        // A count that comes back without a value gets no chip, and the title takes its room.
        const std::optional<QString> cards = LibraryRules::countOf(deck, QStringLiteral("cards_number"));
        const std::optional<QString> downloads = LibraryRules::countOf(deck, QStringLiteral("download_number"));
        QString title = deck.value(QStringLiteral("box_title")).toString();
        if (title.isEmpty())
            title = index.data(Qt::UserRole + 10).toString(); // the layout's fallback

        // Leading: the cards chip; trailing: downloads (and the tablet's arrow).
        qreal lead = inner.left(), trail = inner.right();
        // lead and trail are the left and right ends of the free space in both reading directions.
        // A chip takes its width from one end and moves that end inwards by a further 12 px, so
        // the order of the calls decides which chip lies outermost.
        auto chip = [&](const QString &icon, const QString &text, bool leading, bool tinted) {
            const QFont f = m_look.font(12, QFont::DemiBold);
            // The 38 covers the 26 px before the text (icon and gaps), the 6 after it and 6 to
            // spare, so the chip's own text isn't shortened.
            const qreal w = 38 + QFontMetricsF(f).horizontalAdvance(text);
            // The leading side is on the left unless reading runs right to left; for a trailing
            // chip it is the other way round.
            const bool atLeft = leading != rtl;
            const QRectF c(atLeft ? lead : trail - w, inner.center().y() - 15, w, 30);
            QColor bg = tinted ? QColor(0x6366F1) : m_look.panel();
            bg.setAlpha(tinted ? 60 : bg.alpha());
            p->setBrush(bg);
            p->setPen(Qt::NoPen);
            p->drawRoundedRect(c, 10, 10);
            Icons::paint(*p, QRectF(c.left() + 7, c.center().y() - 8, 16, 16), icon, m_look.text());
            drawText(*p, c.adjusted(26, 0, -6, 0), text, f, m_look.text(), Qt::AlignVCenter | Qt::AlignLeft);
            if (atLeft)
                lead = c.right() + 12;
            else
                trail = c.left() - 12;
        };
        const bool tablet = kind == RowKind::card;
        if (cards)
            chip(tablet ? QStringLiteral("round/layers") : QStringLiteral("filled/style"), *cards, true, tablet);
        if (tablet) {
            const QRectF arrow(rtl ? trail - (trail - inner.left()) : trail - 20, inner.center().y() - 10, 20, 20);
            p->save();
            // The arrow takes the outermost trailing place and moves the free end past itself
            // before the downloads chip is drawn, so that chip lands beside it.
            const QRectF a(rtl ? inner.left() : inner.right() - 20, inner.center().y() - 10, 20, 20);
            if (rtl) {
                // Mirrors the arrow about its own centre, which leaves it in the same rectangle.
                p->translate(a.center());
                p->scale(-1, 1);
                p->translate(-a.center());
            }
            Icons::paint(*p, a, QStringLiteral("round/arrow_forward"), m_look.dimText());
            p->restore();
            Q_UNUSED(arrow);
            if (rtl)
                lead = qMax(lead, a.right() + 12);
            else
                trail = qMin(trail, a.left() - 12);
        }
        if (downloads)
            chip(QStringLiteral("round/download"), *downloads, false, false);
        const qreal left = rtl ? trail : lead;
        const qreal right = rtl ? lead : trail;
        // Sorting the two ends keeps the title's width from turning negative when the chips use up
        // the row.
        const qreal textLeft = qMin(left, right), textRight = qMax(left, right);
        const QString theme = deck.value(QStringLiteral("box_theme")).toString();
        // The theme's name is shown on the row just in a list without headers; in a grouped list
        // the header carries it.
        const bool withChip = kind == RowKind::deckWithChip && !theme.isEmpty();
        // The 26 is the chip's 22 px and a gap of 4. A row of 100 leaves 88 after the outer inset
        // and 68 after the inner one, so the title gets 42.
        const QRectF titleRect(textLeft, inner.top(), textRight - textLeft, withChip ? inner.height() - 26 : inner.height());
        const QFont titleFont = m_look.font(15, QFont::DemiBold, !tablet);
        p->setFont(titleFont);
        p->setPen(m_look.text());
        const QFontMetricsF fm(titleFont);
        QString shown = title;
        // The same two-line estimate as on the subject tiles: beyond twice the width, the title is
        // cut to 1.9 widths.
        if (fm.horizontalAdvance(shown) > titleRect.width() * 2)
            shown = fm.elidedText(shown, Qt::ElideRight, titleRect.width() * 1.9);
        p->drawText(titleRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap, shown);
        if (withChip) {
            const QString name = ThemeTranslations::getThemeName(theme, AppLanguage::current());
            const QFont f = m_look.font(11, QFont::Medium);
            const qreal w = QFontMetricsF(f).horizontalAdvance(name) + 16;
            const QRectF c(rtl ? textRight - w : textLeft, inner.bottom() - 22, w, 22);
            QColor bg = LibraryLook::subjectAccent(LibraryRules::accentIndex(theme));
            bg.setAlpha(70);
            p->setBrush(bg);
            p->setPen(Qt::NoPen);
            p->drawRoundedRect(c, 11, 11);
            drawText(*p, c, name, f, m_look.text(), Qt::AlignCenter);
        }
        p->restore();
    }

    LibraryLook m_look;
};

// Shared by both lists. The backgrounds are switched off so that the page shows between the rows,
// and selection and focus are off because the delegates draw neither.
void styleList(QListView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setMouseTracking(true);
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Header rows and deck rows differ in height, so the view may not take the first row's size
    // for the others.
    view->setUniformItemSizes(false);
}

} // namespace

LibraryDeckList::LibraryDeckList(const QJsonArray &decks, Kind kind, const QString &untitled, const LibraryLook &look, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("libraryDeckList"));
    styleList(this);
    setItemDelegate(new LibraryDeckDelegate(look, this));
    // The model is filled before the view gets it, so the view doesn't have to follow row by row.
    auto *model = new QStandardItemModel(this);
    auto addDeck = [&](const QJsonObject &deck, RowKind row) {
        auto *item = new QStandardItem(deck.value(QStringLiteral("box_title")).toString());
        item->setData(int(row), kindRole);
        item->setData(deck, deckRole);
        // Role UserRole + 10 is filled just for a deck without a title. paintRow, rowKey and
        // rowTexts all read it, so the number has to stay the same in the four places.
        if (deck.value(QStringLiteral("box_title")).toString().isEmpty())
            item->setData(untitled, Qt::UserRole + 10);
        item->setEditable(false);
        model->appendRow(item);
    };
    // The tablet shows the decks ungrouped, in the order given.
    if (kind == Kind::tablet) {
        for (const QJsonValue &d : decks)
            addDeck(d.toObject(), RowKind::card);
    } else {
        const QList<LibraryRules::DeckGroup> groups = LibraryRules::groupByTheme(decks);
        // One theme alone gets no header; its rows carry the theme as a chip instead. Three decks
        // in two themes make five rows, two of them headers, while three decks in one theme make
        // three rows.
        m_grouped = groups.size() > 1;
        for (const LibraryRules::DeckGroup &g : groups) {
            if (m_grouped) {
                auto *header = new QStandardItem(ThemeTranslations::getThemeName(g.theme, AppLanguage::current()));
                header->setData(int(RowKind::header), kindRole);
                header->setEditable(false);
                model->appendRow(header);
            }
            for (const QJsonObject &d : g.decks)
                addDeck(d, m_grouped ? RowKind::deck : RowKind::deckWithChip);
        }
    }
    setModel(model);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Headers are items of the same model and can be clicked too, but they hold no deck, so
        // their clicks are dropped.
        if (RowKind(index.data(kindRole).toInt()) != RowKind::header)
            Q_EMIT deckClicked(index.data(deckRole).toJsonObject());
    });
}

// Gives the list as text, one entry a row: a header as "# " and its name, a deck as title, cards,
// downloads and theme. A missing count or theme leaves its place empty, so a deck's entry has four
// fields in any case.
QStringList LibraryDeckList::rowTexts() const
{
    QStringList out;
    for (int i = 0; i < model()->rowCount(); ++i) {
        const QModelIndex index = model()->index(i, 0);
        if (RowKind(index.data(kindRole).toInt()) == RowKind::header) {
            out << QStringLiteral("# ") + index.data().toString();
            continue;
        }
        const QJsonObject d = index.data(deckRole).toJsonObject();
        const bool chip = RowKind(index.data(kindRole).toInt()) == RowKind::deckWithChip;
        out << QStringList{index.data(Qt::UserRole + 10).toString().isEmpty() ? d.value(QStringLiteral("box_title")).toString()
                                                                               : index.data(Qt::UserRole + 10).toString(),
                           LibraryRules::countOf(d, QStringLiteral("cards_number")).value_or(QString()),
                           LibraryRules::countOf(d, QStringLiteral("download_number")).value_or(QString()),
                           chip ? ThemeTranslations::getThemeName(d.value(QStringLiteral("box_theme")).toString(), AppLanguage::current())
                                : QString()}
                   .join(QStringLiteral(" | "));
    }
    return out;
}

// Takes the number of a deck, counted from 0 without the headers, not a row number. In the rows
// header, deck, deck, header, deck, number 2 is the last row. The rectangle is in viewport
// coordinates and moves with scrolling; a number out of range gives an empty one.
QRect LibraryDeckList::deckRect(int deck) const
{
    int seen = 0;
    for (int i = 0; i < model()->rowCount(); ++i) {
        const QModelIndex index = model()->index(i, 0);
        if (RowKind(index.data(kindRole).toInt()) == RowKind::header)
            continue;
        if (seen++ == deck)
            return visualRect(index);
    }
    return {};
}

// Categories ------------------------------------------------------------------------------

namespace {

// The marked category is fixed at construction, so moving the mark takes a new delegate or list.
// It is found by comparing names, and two rows of the same name would both be marked.
class LibraryCategoryDelegate : public QStyledItemDelegate
{
public:
    LibraryCategoryDelegate(const QString &marked, bool compact, const LibraryLook &look, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_marked(marked)
        , m_compact(compact)
        , m_look(look)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), m_compact ? 44 : 52};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setLayoutDirection(Qt::LeftToRight);
        p->setRenderHint(QPainter::Antialiasing);
        const QString name = index.data().toString();
        const bool marked = name == m_marked;
        const QRectF r = QRectF(option.rect).adjusted(8, 3, -8, -3);
        QColor ink = m_look.text();
        QColor dot = m_look.dimText();
        // The compact list fills the marked row with the accent gradient and needs white ink on
        // it. The wide list lays a faint tint under the row and keeps the normal ink.
        if (marked && m_compact) {
            p->setBrush(m_look.accentGradient(r));
            p->setPen(Qt::NoPen);
            ink = Qt::white;
            dot = Qt::white;
        } else if (marked) {
            QColor tint = m_look.paper() ? QColor(0x8D6E63) : QColor(0x6366F1);
            tint.setAlpha(45);
            p->setBrush(tint);
            p->setPen(QPen(m_look.border(), 1));
            dot = m_look.paper() ? QColor(0x8D6E63) : QColor(0x818CF8);
        } else {
            p->setBrush(Qt::NoBrush);
            p->setPen(Qt::NoPen);
        }
        p->drawRoundedRect(r, 12, 12);
        const bool rtl = m_look.rtl;
        const QRectF dotRect(rtl ? r.right() - 20 : r.left() + 12, r.center().y() - 4, 8, 8);
        p->setBrush(dot);
        p->setPen(Qt::NoPen);
        p->drawEllipse(dotRect);
        const QString chevron = (rtl && !m_compact) ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right");
        const QRectF chev(rtl ? r.left() + 8 : r.right() - 28, r.center().y() - 10, 20, 20);
        Icons::paint(*p, chev, chevron, marked && m_compact ? QColor(Qt::white) : m_look.dimText());
        // The text fills the space between the dot and the chevron, which change sides with the
        // reading direction. Left to right in a 240 px row the dot ends at 28 and the chevron
        // starts at 204, so the text runs from 38 to 198.
        const QRectF text(rtl ? chev.right() + 6 : dotRect.right() + 10, r.top(),
                          (rtl ? dotRect.left() - 10 : chev.left() - 6) - (rtl ? chev.right() + 6 : dotRect.right() + 10), r.height());
        drawText(*p, text, name, m_look.font(m_compact ? 13 : 15, marked ? QFont::DemiBold : QFont::Normal), ink,
                 (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        p->restore();
    }

private:
    QString m_marked;
    bool m_compact;
    LibraryLook m_look;
};

} // namespace

LibraryCategoryList::LibraryCategoryList(const QStringList &categories, const QString &marked, bool compact, const LibraryLook &look,
                                   QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("libraryCategoryList"));
    styleList(this);
    setItemDelegate(new LibraryCategoryDelegate(marked, compact, look, this));
    // The category's name is the whole item: the delegate compares it with the marked one, and a
    // click hands the same string back.
    auto *model = new QStandardItemModel(this);
    for (const QString &c : categories) {
        auto *item = new QStandardItem(c);
        item->setEditable(false);
        model->appendRow(item);
    }
    setModel(model);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { Q_EMIT categoryClicked(index.data().toString()); });
}
