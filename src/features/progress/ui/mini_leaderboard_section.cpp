/*
 * Turns the leaderboard data and the star count into widgets. New inputs and appearance changes
 * both end in the section's rebuild, which asks LeaderboardRows for a view, drops the widgets of
 * the last pass and builds either a leaderboard card, a call to earn stars or nothing. Each row
 * paints itself from its own copy of the row data, so a change in the data reaches the screen only
 * through another rebuild. Widget pointers handed out by the section hold only until then.
 */
#include "features/progress/ui/mini_leaderboard_section.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "widgets/common/dashboard_section_header.h"
#include "widgets/common/glass_container.h"
#include "widgets/common/gradient_icon_box.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kAmber(0xFFFBBF24);

QColor alpha(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// One learner: rank badge, avatar, name (with the "YOU" tag on the own row), stars, and the
// bar under them, laid out in reading order.
class LeaderboardRowView : public QWidget
{
public:
    LeaderboardRowView(LeaderboardRows::Row row, QWidget *parent)
        : QWidget(parent)
        , m_row(std::move(row))
    {
        setObjectName(m_row.own ? QStringLiteral("ownRow") : QStringLiteral("leaderRow"));
        setAttribute(Qt::WA_TranslucentBackground);
        // The painting relies on this height: the badge spans 8 to 32 and the bar 38 to 42, which
        // leaves 4 below it.
        setFixedHeight(46);
    }
    const LeaderboardRows::Row &row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = ThemeLooks::papercraft();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The half pixel inset keeps the one pixel outline of the own row inside the widget, where
        // it is not clipped.
        const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_row.own) {
            p.setPen(QPen(alpha(kAmber, 0.45), 1));
            p.setBrush(alpha(kAmber, 0.12));
            p.drawRoundedRect(all, 10, 10);
        }
        const QColor ink = paper ? QColor(0xFF4E342E) : QColor(Qt::white);
        double x = 10;
        // Cuts the next box off the line and moves x past it. x counts from the reading start, so
        // right to left only the box is mirrored: at width 300 with x 10, a 24 wide box starts at
        // 10, or at 266 when mirrored. Gaps between boxes are added to x by hand.
        const auto take = [&](double w, double top, double h) {
            const QRectF r(rtl ? width() - x - w : x, top, w, h);
            x += w;
            return r;
        };
        const double line = 8;
        const double rowHeight = height() - 10;

        // Rank badge.
        const QRectF badge = take(24, line, 24);
        // Both branches leave the pen in the colour the rank number is drawn with further down, so
        // the pen has to be set after the shapes.
        const LeaderboardRows::Badge kind = LeaderboardRows::badgeOf(m_row.rank);
        if (kind == LeaderboardRows::Badge::plain) {
            p.setPen(Qt::NoPen);
            p.setBrush(paper ? QColor(0x5D, 0x40, 0x37, 26) : QColor(255, 255, 255, 26));
            p.drawEllipse(badge);
            p.setPen(alpha(ink, 0.8));
        } else {
            const auto [from, to] = kind == LeaderboardRows::Badge::gold     ? std::pair(QColor(0xFFFFD700), QColor(0xFFF59E0B))
                                    : kind == LeaderboardRows::Badge::silver ? std::pair(QColor(0xFFE5E7EB), QColor(0xFF9CA3AF))
                                                                             : std::pair(QColor(0xFFE8A664), QColor(0xFFB4682B));
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(to, 0.35));
            // The halo reaches 2 pixels beyond the badge and goes first, so that the badge covers
            // its middle.
            p.drawEllipse(badge.adjusted(-2, -2, 2, 2));
            QLinearGradient g(badge.topLeft(), badge.bottomRight());
            g.setColorAt(0, from);
            g.setColorAt(1, to);
            p.setBrush(g);
            p.drawEllipse(badge);
            p.setPen(Qt::white);
        }
        p.setFont(ThemeLooks::font(11, QFont::Bold));
        p.drawText(badge, Qt::AlignCenter, QString::number(m_row.rank));

        // Avatar.
        x += 8;
        // One pixel higher and two taller than the badge, so both circles share the same centre
        // line: 7 + 13 and 8 + 12 are both 20.
        const QRectF avatar = take(26, line - 1, 26);
        const QColor colour = LeaderboardRows::avatarColor(m_row.name);
        p.setPen(QPen(alpha(colour, 0.35), 1));
        p.setBrush(alpha(colour, 0.18));
        p.drawEllipse(avatar);
        p.setPen(colour);
        p.setFont(ThemeLooks::font(12, QFont::Bold));
        p.drawText(avatar, Qt::AlignCenter, LeaderboardRows::initialOf(m_row.name));

        // Stars at the line's end, then the name in what is left.
        x += 10;
        const QFont starsFont = ThemeLooks::font(12, QFont::DemiBold);
        const QString stars = QString::number(m_row.stars);
        const double starsWidth = QFontMetricsF(starsFont).horizontalAdvance(stars) + 1;
        // Room kept free at the line's end for the star count, the 16 wide star icon, and the gaps
        // around them. It is measured before the name, so a long name is shortened and never
        // pushes the stars out.
        const double endRoom = starsWidth + 16 + 4 + 10;
        const QFont nameFont = ThemeLooks::font(13, m_row.own ? QFont::Bold : QFont::Medium);
        const QString you = CurrentTexts::of(this).dashYouBadge();
        const QFont youFont = ThemeLooks::font(9, QFont::Bold);
        const double youWidth = m_row.own ? QFontMetricsF(youFont).horizontalAdvance(you) + 10 : 0;
        // The tag and its gap of 6 come off as well on the own row. On a very narrow row the
        // difference turns negative, and the clamp makes it an empty name box.
        const double nameRoom = std::max(0.0, width() - x - endRoom - (youWidth > 0 ? youWidth + 6 : 0));
        const QString name = QFontMetricsF(nameFont).elidedText(m_row.name, Qt::ElideRight, nameRoom);
        // A short name takes only its own width, so the tag follows it directly: with room for 150
        // and a name 60 wide the box is 61, and the tag starts 6 after it.
        const double nameWidth = std::min(nameRoom, QFontMetricsF(nameFont).horizontalAdvance(name) + 1);
        const QRectF nameBox = take(nameWidth, line, 24);
        p.setFont(nameFont);
        p.setPen(m_row.own ? kAmber : ink);
        p.drawText(nameBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), name);
        if (m_row.own) {
            x += 6;
            const QRectF tag = take(youWidth, line + 5, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(kAmber, 0.2));
            p.drawRoundedRect(tag, 7, 7);
            p.setPen(kAmber);
            p.setFont(youFont);
            p.drawText(tag, Qt::AlignCenter, you);
        }
        // Jumps from the name to the reserved end. At width 300 with a count 20 wide, endRoom is
        // 50: the star covers 254 to 270 and the count 274 to 294.
        x = width() - endRoom + 4;
        const QRectF star = take(16, line + 4, 16);
        Icons::paint(p, star, QStringLiteral("round/star"), kAmber);
        x += 4;
        const QRectF count = take(starsWidth, line, 24);
        p.setFont(starsFont);
        p.setPen(ink);
        p.drawText(count, Qt::AlignCenter, stars);

        // The bar, filled to the row's share of the leader's stars.
        const double barLeft = 10 + 24 + 8;
        const QRectF track(rtl ? 10 : barLeft, rowHeight + 2, width() - barLeft - 20, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? QColor(0x5D, 0x40, 0x37, 18) : QColor(255, 255, 255, 18));
        p.drawRoundedRect(track, 2, 2);
        // A share of zero leaves the bare track. The share is not clamped here, so a value above 1
        // would paint past the track's end.
        if (m_row.share > 0) {
            const double w = track.width() * m_row.share;
            // The fill grows from the reading start: half of a 238 wide track is 119, measured
            // from the right edge when right to left. The gradient turns with it, so the faded end
            // is the growing one.
            const QRectF fill(rtl ? track.right() - w : track.left(), track.top(), w, track.height());
            const QColor accent = LeaderboardRows::accentOf(m_row, paper);
            QLinearGradient g(rtl ? fill.topRight() : fill.topLeft(), rtl ? fill.topLeft() : fill.topRight());
            g.setColorAt(0, accent);
            g.setColorAt(1, alpha(accent, 0.6));
            p.setBrush(g);
            p.drawRoundedRect(fill, 2, 2);
        }
    }

private:
    LeaderboardRows::Row m_row;
};

// The call to earn stars: a trophy tile, the line and a chevron toward the reading end.
class EarnStarsCard : public GlassContainer
{
public:
    explicit EarnStarsCard(QWidget *parent)
        : GlassContainer(kAmber, QMargins(16, 14, 16, 14), parent)
        , m_text(new QLabel(this))
        , m_chevron(new QLabel(this))
    {
        setObjectName(QStringLiteral("earnStars"));
        m_text->setObjectName(QStringLiteral("earnStarsText"));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_chevron->setFixedSize(20, 20);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new GradientIconBox(QStringLiteral("round/emoji_events"), kAmber, 36, this));
        row->addWidget(m_text, 1);
        row->addWidget(m_chevron);
        content()->addLayout(row);
        // Text, font and colours depend on the language and the theme, so reread sets them all
        // again on a change. The direct call after this gives the labels their first content.
        Appearance::follow(this, [this] { reread(); });
        reread();
    }

private:
    void reread()
    {
        const bool paper = ThemeLooks::papercraft();
        m_text->setText(CurrentTexts::of(this).dashStartEarning());
        m_text->setFont(ThemeLooks::font(13, QFont::Medium));
        m_text->setStyleSheet(paper ? QStringLiteral("color: #4E342E;") : QStringLiteral("color: rgba(255,255,255,0.9);"));
        QPixmap chevron = Icons::pixmap(QStringLiteral("round/chevron_right"), QSizeF(20, 20), paper ? QColor(0xFF8D6E63) : QColor(255, 255, 255, 140),
                                        devicePixelRatioF());
        // The icon points right, so it is flipped to keep pointing toward the reading end.
        if (ThemeLooks::rtl())
            chevron = QPixmap::fromImage(chevron.toImage().mirrored(true, false));
        m_chevron->setPixmap(chevron);
    }

    QLabel *m_text;
    QLabel *m_chevron;
};

// The centred "···" between the top learners and the own row.
QLabel *separatorLabel(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("···"), parent);
    label->setObjectName(QStringLiteral("ownRowSeparator"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // The colour is read once, here; after a theme change the section's rebuild replaces the
    // label.
    label->setStyleSheet(ThemeLooks::papercraft() ? QStringLiteral("color: #8D6E63; font-size: 14px;")
                                                  : QStringLiteral("color: rgba(255,255,255,0.45); font-size: 14px;"));
    return label;
}

} // namespace

MiniLeaderboardSection::MiniLeaderboardSection(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("miniLeaderboard"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    Appearance::follow(this, [this] { rebuild(); });
    // Runs with no leaderboard and zero stars, so the view and the visibility are settled before
    // the first setInputs.
    rebuild();
}

void MiniLeaderboardSection::setInputs(std::optional<QJsonObject> leaderboard, int stars)
{
    m_leaderboard = std::move(leaderboard);
    m_stars = stars;
    // The inputs are not compared with the old ones, so equal values rebuild the widgets too.
    rebuild();
}

void MiniLeaderboardSection::rebuild()
{
    m_view = LeaderboardRows::of(m_leaderboard, m_stars);
    // takeAt only detaches the item, and the widget would stay a child of the section, so both are
    // deleted. Rows and separator are children of the card and go with it, which is why the
    // pointers kept to them are cleared next.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    m_separator = nullptr;
    // Set ahead of the early returns so that each mode gets it; in the two modes that return early
    // the row list stays empty and the separator null.
    setVisible(m_view.mode != LeaderboardRows::Mode::hidden);
    if (m_view.mode == LeaderboardRows::Mode::earnStars) {
        m_layout->addWidget(new EarnStarsCard(this));
        return;
    }
    if (m_view.mode == LeaderboardRows::Mode::hidden)
        return;
    auto *card = new GlassContainer(kAmber, QMargins(16, 16, 16, 16), this);
    card->setObjectName(QStringLiteral("leaderboardCard"));
    card->content()->setSpacing(6);
    card->content()->addWidget(new DashboardSectionHeader(QStringLiteral("round/emoji_events"), CurrentTexts::of(this).dashLeaderboard(),
                                                          QString(), kAmber, card));
    for (qsizetype i = 0; i < m_view.rows.size(); ++i) {
        // With ownRowBelow set, the last row is the learner's own: of six rows, the separator goes
        // in before index 5. Otherwise no separator is made.
        const bool below = m_view.ownRowBelow && i == m_view.rows.size() - 1;
        if (below) {
            m_separator = separatorLabel(card);
            card->content()->addWidget(m_separator);
        }
        auto *row = new LeaderboardRowView(m_view.rows.at(i), card);
        card->content()->addWidget(row);
        m_rows.append(row);
    }
    m_layout->addWidget(card);
}
