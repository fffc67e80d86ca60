/*
 * Shows the medal collection as a card that folds: a header, a preview row of earned medals while
 * closed, and the full grid while open. The data sits in MedalsShowcaseState, whose changed signal
 * leads to present, which sets what is visible and refills the grid. Header and preview read the
 * showcase afresh on each paint, whereas the grid's tiles hold copies and must be rebuilt. A click
 * on the header calls toggle, which runs two controllers: one limits the body's height, the other
 * turns the arrow.
 */
#include "features/progress/ui/medals_showcase.h"

#include "features/progress/medal_catalogue.h"
#include "features/progress/ui/medal_details_dialog.h"
#include "features/progress/ui/medal_picture.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Medals] ");
const QColor kGold(0xFFFBBF24);
const QColor kGreen(0xFF4ADE80);
constexpr int kHeaderHeight = 64;

QColor alpha(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

QColor ink()
{
    return ThemeLooks::papercraft() ? QColor(0xFF4E342E) : QColor(Qt::white);
}

// A medal in its circle: earned ones filled with their category's colour fading to 70 %,
// ringed and glowing; unearned ones flat grey with the picture faded and a lock at the foot.
void paintMedalCircle(QPainter &p, const QRectF &circle, const Medal &medal, bool lockBadge)
{
    const bool paper = ThemeLooks::papercraft();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (medal.achieved) {
        const QColor colour = MedalCatalogue::categoryColor(medal.category, paper);
        p.setPen(Qt::NoPen);
        // The glow goes down first and reaches 4 pixels beyond the circle, so callers need to
        // leave that much room around it.
        p.setBrush(alpha(colour, 0.25));
        p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        fill.setColorAt(0, colour);
        fill.setColorAt(1, alpha(colour, 0.7));
        p.setBrush(fill);
        p.setPen(QPen(colour, 2));
        p.drawEllipse(circle);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? QColor(0xFFD7C4A8) : QColor(255, 255, 255, 40));
        p.drawEllipse(circle);
    }
    // Greyscale stays off here: an unearned medal keeps its colours and is only faded to 40 %.
    MedalPicture::Style style;
    style.opacity = medal.achieved ? 1.0 : 0.4;
    style.iconShare = 0.55;
    style.iconColor = medal.achieved ? QColor(Qt::white) : QColor(255, 255, 255, 128);
    // The picture keeps 12 % of the diameter clear on every side; in a circle of 65 that is 7.8,
    // leaving 49.4.
    const double inset = circle.width() * 0.12;
    MedalPicture::paint(p, circle.adjusted(inset, inset, -inset, -inset), medal.medalName, style);
    if (!medal.achieved && lockBadge) {
        // The badge is 28 % of the circle but at least 16, so the lock stays readable: 65 gives
        // 18.2 and 90 gives 25.2. It sticks out of the circle's box by a tenth of its own size.
        const double s = std::max(16.0, circle.width() * 0.28);
        const QRectF lock(circle.right() - s * 0.9, circle.bottom() - s * 0.9, s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? QColor(0xFF8D6E63) : QColor(0xFF3F3F46));
        p.drawEllipse(lock);
        Icons::paint(p, lock.adjusted(s * 0.22, s * 0.22, -s * 0.22, -s * 0.22), QStringLiteral("round/lock"), Qt::white);
    }
    p.restore();
}

// Breaks the text into at most maxLines lines no wider than width. When text remains after the
// last permitted line, that line is made again from everything left and elided, so the reader sees
// that the name goes on. A name needing three lines with two allowed keeps its first line and gets
// an ellipsis in the second.
QStringList wrapped(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        // An invalid line means the text is used up, so a short name returns fewer lines than
        // allowed.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        if (lines.size() == maxLines && line.textStart() + line.textLength() < text.size())
            lines.last() = QFontMetricsF(font).elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

// The header: trophy badge, title, the earned/total chip, the progress bar and the arrow.
class ShowcaseHeader : public QWidget
{
public:
    ShowcaseHeader(MedalsShowcase *showcase, const AnimationController *arrow)
        : QWidget(showcase)
        , m_showcase(showcase)
        , m_arrow(arrow)
    {
        setObjectName(QStringLiteral("medalsHeader"));
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kHeaderHeight);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a click only if the pointer is still over the header at release, so dragging
        // off it cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_showcase->toggle();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Mirrors a box laid out from the left for right-to-left reading: in a header 300 wide,
        // the badge at 0 to 40 moves to 260 to 300. The layout below is thus written once, for
        // left to right.
        const auto flip = [&](const QRectF &r) { return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r; };
        const QRectF badge = flip(QRectF(0, 8, 40, 40));
        QLinearGradient gold(badge.topLeft(), badge.bottomRight());
        gold.setColorAt(0, QColor(0xFFFFD700));
        gold.setColorAt(1, QColor(0xFFF59E0B));
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(kGold, 0.3));
        p.drawEllipse(badge.adjusted(-3, -3, 3, 3));
        p.setBrush(gold);
        p.drawEllipse(badge);
        Icons::paint(p, badge.adjusted(9, 9, -9, -9), QStringLiteral("round/emoji_events"), Qt::white);

        const MedalsShowcaseState *s = m_showcase->state();
        const QString chip = m_showcase->chipText();
        const QFont chipFont = ThemeLooks::font(11, QFont::Bold);
        // Leaves 8 pixels on either side of the count.
        const double chipWidth = QFontMetricsF(chipFont).horizontalAdvance(chip) + 16;
        const QFont titleFont = ThemeLooks::font(16, QFont::Bold);
        const QString title = CurrentTexts::of(this).medalCollection();
        const double arrowRoom = 28;
        const double left = 52;
        // The title gets what is left after the badge, the arrow, the chip and a gap of 8, so it
        // is the title that is shortened and never the chip. With a width of 328 and a chip of 50
        // that is 190. On a very narrow card this goes negative, hence the floor of 0 below.
        const double room = width() - left - arrowRoom - chipWidth - 8;
        const QString shown = QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, std::max(0.0, room));
        const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(shown) + 1;
        p.setFont(titleFont);
        p.setPen(ink());
        p.drawText(flip(QRectF(left, 8, titleWidth, 22)), Qt::AlignVCenter | Qt::AlignLeft, shown);
        // Placed after the width of the title as shown, so the chip follows a short title closely.
        const QRectF chipBox = flip(QRectF(left + titleWidth + 8, 9, chipWidth, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(kGreen, 0.2));
        p.drawRoundedRect(chipBox, 10, 10);
        p.setFont(chipFont);
        p.setPen(kGreen);
        p.drawText(chipBox, Qt::AlignCenter, chip);

        const QRectF track = flip(QRectF(left, 38, width() - left - arrowRoom, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeLooks::papercraft() ? QColor(0x5D, 0x40, 0x37, 30) : QColor(255, 255, 255, 30));
        p.drawRoundedRect(track, 3, 3);
        // Skipped at zero, where there is no bar to draw. The fill grows from the reading start,
        // so from right to left its left edge moves instead: a quarter of a track of 248 covers
        // its last 62 pixels.
        if (s->progress() > 0) {
            const double w = track.width() * s->progress();
            const QRectF fill(rtl ? track.right() - w : track.left(), track.top(), w, track.height());
            p.setBrush(kGreen);
            p.drawRoundedRect(fill, 3, 3);
        }

        const QRectF arrow = flip(QRectF(width() - 24, 20, 24, 24));
        // Turns the arrow about its own centre, from 0 degrees when closed to a half turn when
        // open, easing at both ends.
        p.save();
        p.translate(arrow.center());
        p.rotate(180.0 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_arrow->value()));
        p.translate(-arrow.center());
        Icons::paint(p, arrow, QStringLiteral("round/expand_more"), alpha(ink(), 0.7));
        p.restore();
    }

private:
    MedalsShowcase *m_showcase;
    // Read for its value only; the showcase runs it and connects its changes to this header's
    // update.
    const AnimationController *m_arrow;
};

// The collapsed card's row of earned medals with the circle counting the rest.
class PreviewRow : public QWidget
{
public:
    explicit PreviewRow(MedalsShowcase *showcase)
        : QWidget(showcase)
        , m_showcase(showcase)
    {
        setObjectName(QStringLiteral("medalsPreview"));
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setTablet(bool tablet)
    {
        m_tablet = tablet;
        // The 8 extra pixels are 4 above and 4 below the circle, just enough for the glow of an
        // earned medal.
        setFixedHeight((tablet ? 70 : 50) + 8);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Worked out at each paint from the row's width at that time, so a resize alone changes
        // how many circles appear.
        const MedalRules::Preview preview = m_showcase->preview();
        const double size = m_tablet ? 70 : 50;
        const double gap = m_tablet ? 12 : 8;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        int drawn = 0;
        double x = 0;
        // Returns the next circle's box and steps past it, counting from the right edge when
        // reading goes right to left. The counting circle uses it too and so lands directly after
        // the last medal.
        const auto next = [&] {
            const QRectF r(rtl ? width() - x - size : x, 4, size, size);
            x += size + gap;
            return r;
        };
        // Goes through the medals in the state's order and skips unearned ones without using up a
        // place.
        for (const Medal &m : m_showcase->state()->medals()) {
            if (drawn >= preview.shown)
                break;
            if (!m.achieved)
                continue;
            paintMedalCircle(p, next(), m, false);
            ++drawn;
        }
        if (preview.more > 0) {
            const QRectF more = next();
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeLooks::papercraft() ? QColor(0x5D, 0x40, 0x37, 30) : QColor(255, 255, 255, 30));
            p.drawEllipse(more);
            p.setFont(ThemeLooks::font(m_tablet ? 18 : 14, QFont::Bold));
            p.setPen(ink());
            p.drawText(more, Qt::AlignCenter, QStringLiteral("+%1").arg(preview.more));
        }
    }

private:
    MedalsShowcase *m_showcase;
    bool m_tablet = false;
};

// One medal of the grid; a tap shows its details.
class MedalTile : public QWidget
{
public:
    // Copies the medal, so the tile does not depend on the list it was built from.
    MedalTile(Medal medal, bool tablet, QWidget *parent)
        : QWidget(parent)
        , m_medal(std::move(medal))
        , m_tablet(tablet)
    {
        setObjectName(QStringLiteral("medalTile_") + m_medal.medalName.toLower());
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
    }
    const Medal &medal() const { return m_medal; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            showMedalDetails(this, m_medal);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double circle = m_tablet ? 90 : 65;
        // Starts 4 pixels down to leave room for the glow, centred in whatever width the grid has
        // given.
        const QRectF c((width() - circle) / 2, 4, circle, circle);
        paintMedalCircle(p, c, m_medal, true);
        const QFont font = ThemeLooks::font(m_tablet ? 12 : 10, m_medal.achieved ? QFont::DemiBold : QFont::Normal);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(m_medal.achieved ? ink() : alpha(ink(), 0.6));
        double y = c.bottom() + 8;
        const QString name = MedalCatalogue::displayName(CurrentTexts::of(this), m_medal.medalName);
        // The name wraps to the tile's width, to four lines on a tablet and two on a phone. The
        // phone's tile height in MedalGrid reserves space for exactly these two lines.
        for (const QString &line : wrapped(name, font, width(), m_tablet ? 4 : 2)) {
            p.drawText(QRectF(0, y, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, line);
            y += fm.height();
        }
    }

private:
    Medal m_medal;
    bool m_tablet;
};

// The expanded card's grid: its own layout of the tiles, so their size follows the width it
// is given (the page scrolls; the grid does not).
class MedalGrid : public QWidget
{
public:
    explicit MedalGrid(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("medalsGrid"));
        setAttribute(Qt::WA_TranslucentBackground);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells the surrounding layout to ask heightForWidth; otherwise it would go by the size
        // hint, and a change of width would not change the height given.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Replaces every tile, so pointers taken from tiles() earlier are no longer valid afterwards.
    // The new tiles are placed for the present width at once, and updateGeometry then has the
    // parent layout ask for the new height.
    void setMedals(const QList<Medal> &medals, bool tablet)
    {
        qDeleteAll(m_tiles);
        m_tiles.clear();
        m_tablet = tablet;
        for (const Medal &m : medals) {
            auto *tile = new MedalTile(m, tablet, this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            tile->show();
            m_tiles.append(tile);
        }
        place();
        updateGeometry();
    }
    const QList<QWidget *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layoutFor(width).height; }
    // Before the grid has a width of its own, the height is worked out for 300.
    QSize sizeHint() const override { return {300, heightForWidth(width() > 0 ? width() : 300)}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    struct Layout {
        int columns = 1;
        double tileWidth = 0;
        int tileHeight = 0;
        int height = 0;
    };
    // The single source of the grid's measures: heightForWidth reports its height and place uses
    // its tile sizes, so the tiles always fit the height asked for. It relies on gridColumns
    // returning at least 1, as it divides by the column count.
    Layout layoutFor(int width) const
    {
        Layout l;
        const double screen = window() ? window()->width() : width;
        l.columns = MedalRules::gridColumns(width, screen, m_tablet);
        const double gap = m_tablet ? 16 : 8;
        // Shares out what the gaps leave: a width of 328 in four columns with gaps of 8 gives (328
        // - 24) / 4 = 76. The floor of 1 keeps the size positive when the grid is squeezed.
        l.tileWidth = std::max(1.0, (width - gap * (l.columns - 1)) / l.columns);
        if (m_tablet)
            l.tileWidth = std::min(l.tileWidth, 140.0);
        // On a phone the taller of two needs wins: the 0.85 proportion, or the circle with its
        // gaps and two lines of name. For a tile 76 wide the proportion asks for about 89.4; with
        // a line height of 12 the content needs 101, so 101 it is.
        l.tileHeight = m_tablet ? 90 + 8 + 38
                                : int(std::ceil(std::max(l.tileWidth / 0.85, 65.0 + 8 + QFontMetricsF(ThemeLooks::font(10)).height() * 2 + 4)));
        // Rounds up, so a part-filled row counts in full: 10 tiles in 4 columns make 3 rows. Three
        // rows of 101 with two gaps of 16 are 335 high, and an empty grid has height 0.
        const int rows = int((m_tiles.size() + l.columns - 1) / l.columns);
        l.height = rows > 0 ? rows * l.tileHeight + (rows - 1) * 16 : 0;
        return l;
    }
    void place()
    {
        const Layout l = layoutFor(width());
        const double gap = m_tablet ? 16 : 8;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            const int row = int(i / l.columns);
            const int column = int(i % l.columns);
            const double left = column * (l.tileWidth + gap);
            const double x = rtl ? width() - left - l.tileWidth : left;
            // Rounding the position and flooring the width keeps tiles on whole pixels without
            // eating up the gap. Continuing the example, tile 5 is in row 1, column 1, at x 84 and
            // y 117; from right to left its x is 328 - 84 - 76 = 168. The 16 between rows must
            // match the one in layoutFor.
            m_tiles.at(i)->setGeometry(int(std::round(x)), row * (l.tileHeight + 16), int(std::floor(l.tileWidth)), l.tileHeight);
        }
    }

    QList<QWidget *> m_tiles;
    bool m_tablet = false;
};

} // namespace

// Header and preview are made in the body of the constructor, as the header needs m_arrow to
// exist. Spinner and grid start without a parent and are taken over by the body's layout. present
// shows the initial state first, and load then fetches the medals without holding up construction.
MedalsShowcase::MedalsShowcase(int stars, bool tablet, QWidget *parent)
    : QWidget(parent)
    , m_state(new MedalsShowcaseState(this))
    , m_stars(stars)
    , m_tablet(tablet)
    , m_header(nullptr)
    , m_previewRow(nullptr)
    , m_body(new QWidget(this))
    , m_spinner(new ArcSpinner(kGold, 32, 3, 2))
    , m_grid(new MedalGrid(nullptr))
    , m_expand(new AnimationController(this, kExpandMs))
    , m_arrow(new AnimationController(this, kArrowMs))
{
    setObjectName(QStringLiteral("medalsShowcase"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_header = new ShowcaseHeader(this, m_arrow);
    auto *preview = new PreviewRow(this);
    preview->setTablet(tablet);
    m_previewRow = preview;
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 8, 0, 0);
    bodyColumn->addWidget(m_spinner, 0, Qt::AlignHCenter);
    bodyColumn->addWidget(m_grid);
    // The card starts closed: the body is part of the layout from the beginning but is allowed no
    // height.
    m_body->setMaximumHeight(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
    column->addWidget(m_header);
    column->addWidget(m_previewRow);
    column->addWidget(m_body);

    connect(m_arrow, &AnimationController::valueChanged, m_header, qOverload<>(&QWidget::update));
    connect(m_expand, &AnimationController::valueChanged, this, [this](double v) {
        const double eased = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(v);
        // The target height is read again at every step, so the animation adapts if the grid
        // changes meanwhile. With a body of 400, an eased value of 0.5 allows 200.
        m_body->setMaximumHeight(int(std::ceil(eased * m_body->sizeHint().height())));
        // Once open, the grid may grow with the page.
        if (v >= 1)
            m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    connect(m_state, &MedalsShowcaseState::changed, this, &MedalsShowcase::present);
    Appearance::follow(this, [this] {
        // Tile heights depend on the theme's font, so a change of look needs a new grid and not
        // just a repaint.
        rebuildGrid();
        update();
    });
    present();
    load();
}

// Started without waiting; the card is refreshed through the state's changed signal.
void MedalsShowcase::load()
{
    Detached::start(m_state->load(m_stars), kTag);
}

void MedalsShowcase::setStars(int stars)
{
    // Callers may pass the same count repeatedly without causing another load.
    if (stars == m_stars)
        return;
    m_stars = stars;
    load();
}

void MedalsShowcase::setTablet(bool tablet)
{
    if (tablet == m_tablet)
        return;
    m_tablet = tablet;
    static_cast<PreviewRow *>(m_previewRow)->setTablet(tablet);
    // Tiles fix their tablet flag when built, so the grid has to be made again.
    rebuildGrid();
}

// Flips the flag first, because present reads it. The preview therefore disappears as soon as
// opening starts and is back as soon as closing starts, while the body's height is still moving.
void MedalsShowcase::toggle()
{
    m_expanded = !m_expanded;
    if (m_expanded) {
        m_expand->forward();
        m_arrow->forward();
    } else {
        // An open body has no height limit, so it is pinned to its present height first; closing
        // then starts from what is on screen.
        m_body->setMaximumHeight(m_body->height());
        m_expand->reverse();
        m_arrow->reverse();
    }
    present();
}

QString MedalsShowcase::chipText() const
{
    return QStringLiteral("%1/%2").arg(m_state->earnedCount()).arg(m_state->totalCount());
}

// Depends on the preview row's width, so the answer is only as good as the last layout.
MedalRules::Preview MedalsShowcase::preview() const
{
    return MedalRules::previewOf(m_state->earnedCount(), m_previewRow->width(), m_tablet);
}

// Brings the child widgets in line with the loading and expanded flags. While loading, the spinner
// takes the grid's place inside the body, so it can be seen only when the card is open.
void MedalsShowcase::present()
{
    const bool loading = m_state->loading();
    m_previewRow->setVisible(!m_expanded && !loading);
    m_spinner->setVisible(loading);
    m_grid->setVisible(!loading);
    rebuildGrid();
    m_header->update();
    m_previewRow->update();
}

void MedalsShowcase::rebuildGrid()
{
    auto *grid = static_cast<MedalGrid *>(m_grid);
    // An empty list while loading removes the old tiles, so no outdated medal can be tapped.
    grid->setMedals(m_state->loading() ? QList<Medal>{} : m_state->medals(), m_tablet);
    // setMedals has just deleted the previous tiles, so this list must be taken again each time.
    m_tiles = grid->tiles();
}

void MedalsShowcase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the
    // widget, where it would otherwise be half cut off.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(paper ? QColor(0x5D, 0x40, 0x37, 60) : QColor(255, 255, 255, 36), 1));
    p.setBrush(paper ? QColor(0xFFFFF8E7) : QColor(15, 23, 42, 150));
    p.drawRoundedRect(card, 20, 20);
}
