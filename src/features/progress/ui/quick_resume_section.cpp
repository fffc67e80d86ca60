/*
 * Shows one card for the state of the user's decks: a welcome, an all-done note or the list of
 * ready decks with its study button. The section keeps the last inputs, asks QuickResume for the
 * state and the rows, and replaces the whole card on new inputs or a change of appearance.
 * Colours, fonts and texts are fixed while a card is built, which is why an appearance change
 * needs a rebuild rather than a repaint. The welcome card and the study button get copies of the
 * same callback, so both lead to the same place.
 */
#include "features/progress/ui/quick_resume_section.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/glass_container.h"
#include "widgets/common/gradient_icon_box.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0xFF4ADE80);
const QColor kDeepGreen(0xFF22C55E);
const QColor kYellow(0xFFFFD500);
const QColor kTileYellow(0xFFFACC15);

// Ends in a semicolon so that more declarations can be appended, as readyRow does. On a theme
// other than papercraft, 0.65 gives "color: rgba(255,255,255,0.65);".
QString inkCss(double opacity = 1)
{
    return ThemeLooks::papercraft() ? QStringLiteral("color: rgba(78,52,46,%1);").arg(opacity)
                                    : QStringLiteral("color: rgba(255,255,255,%1);").arg(opacity);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a text that looks like
// markup would be rendered as such.
QLabel *plain(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *chevron(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(20, 20);
    const QColor ink = ThemeLooks::papercraft() ? QColor(0xFF8D6E63) : QColor(255, 255, 255, 140);
    QPixmap pm = Icons::pixmap(QStringLiteral("round/chevron_right"), QSizeF(20, 20), ink, label->devicePixelRatioF());
    // The icon points right, so a right-to-left page needs its mirror image to keep it pointing
    // onward.
    if (ThemeLooks::rtl())
        pm = QPixmap::fromImage(pm.toImage().mirrored(true, false));
    label->setPixmap(pm);
    return label;
}

// The welcome card: all of it opens the decks tab.
class WelcomeCard : public GlassContainer
{
public:
    // The labels and the icons are children laid out in the card's content; the card itself
    // handles the mouse, so a tap counts wherever it lands on it.
    WelcomeCard(std::function<void()> onTap, QWidget *parent)
        : GlassContainer(kGreen, QMargins(16, 14, 16, 14), parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("welcomeCta"));
        setCursor(Qt::PointingHandCursor);
        const AppLocalizations &texts = CurrentTexts::of(parent);
        auto *title = plain(texts.dashWelcomeTitle(), QStringLiteral("welcomeTitle"), this);
        title->setFont(ThemeLooks::font(15, QFont::DemiBold));
        title->setStyleSheet(inkCss());
        auto *line = plain(texts.dashWelcomeDesc(), QStringLiteral("welcomeDesc"), this);
        line->setWordWrap(true);
        line->setFont(ThemeLooks::font(12));
        line->setStyleSheet(inkCss(0.65));
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(title);
        column->addWidget(line);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new GradientIconBox(QStringLiteral("round/auto_awesome"), kGreen, 40, this));
        // The stretch gives the spare width to the texts and pushes the chevron to the far end.
        row->addLayout(column, 1);
        row->addWidget(chevron(this));
        content()->addLayout(row);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Another button, or a release after dragging off the card, does not count as a tap.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        Haptics::lightImpact();
        if (m_onTap)
            m_onTap();
    }
    // Accepting the press makes this card the receiver of the release. An ignored press would
    // travel on to the parent, and the release would follow it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    std::function<void()> m_onTap;
};

// Takes no callback: this card is for reading, with nothing on it to tap.
QWidget *allDoneCard(QWidget *parent)
{
    auto *card = new GlassContainer(kGreen, QMargins(16, 20, 16, 20), parent);
    card->setObjectName(QStringLiteral("allDone"));
    const AppLocalizations &texts = CurrentTexts::of(parent);
    card->content()->setSpacing(8);
    card->content()->addWidget(new GradientIconBox(QStringLiteral("round/check_circle"), kGreen, 52, card), 0, Qt::AlignHCenter);
    auto *title = plain(texts.dashAllDoneTitle(), QStringLiteral("allDoneTitle"), card);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ThemeLooks::font(16, QFont::DemiBold));
    title->setStyleSheet(inkCss());
    auto *line = plain(texts.dashAllDoneDesc(), QStringLiteral("allDoneDesc"), card);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setFont(ThemeLooks::font(12));
    line->setStyleSheet(inkCss(0.65));
    card->content()->addWidget(title);
    card->content()->addWidget(line);
    return card;
}

// A ready deck: its place in a circle, its title on one line, and a pill with its cards.
QWidget *readyRow(const QuickResume::Row &row, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("readyRow"));
    auto *line = new QHBoxLayout(w);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);
    auto *place = plain(QString::number(row.position), QStringLiteral("position"), w);
    // A fixed square of 24 with the radius of 12 set below makes a circle; change the two
    // together.
    place->setFixedSize(24, 24);
    place->setAlignment(Qt::AlignCenter);
    place->setFont(ThemeLooks::font(11, QFont::Bold));
    place->setStyleSheet(inkCss(0.85) + QStringLiteral("background: rgba(255,213,0,0.18); border-radius: 12px;"));
    auto *title = new ElidedLabel(row.title, w);
    title->setObjectName(QStringLiteral("deckTitle"));
    title->setFont(ThemeLooks::font(13, QFont::Medium));
    title->setStyleSheet(inkCss());
    auto *pill = new QWidget(w);
    pill->setObjectName(QStringLiteral("cardsPill"));
    // The id selector keeps the background on the pill itself. Bare declarations would also apply
    // to the icon and the count inside it.
    pill->setStyleSheet(QStringLiteral("#cardsPill { background: rgba(255,213,0,0.14); border-radius: 10px; }"));
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(8, 2, 8, 2);
    pillRow->setSpacing(4);
    auto *icon = new QLabel(pill);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/style"), QSizeF(12, 12), kYellow, w->devicePixelRatioF()));
    auto *count = plain(QString::number(row.cards), QStringLiteral("cardCount"), pill);
    count->setFont(ThemeLooks::font(11, QFont::DemiBold));
    count->setStyleSheet(inkCss(0.85));
    pillRow->addWidget(icon);
    pillRow->addWidget(count);
    line->addWidget(place);
    // The title takes the width left by the circle and the pill, so a long title is shortened
    // instead of pushing the pill out.
    line->addWidget(title, 1);
    line->addWidget(pill);
    return w;
}

} // namespace

// The height is fixed to the 44 that sizeHint reports, while the width is left to the layout.
StudyButton::StudyButton(QString label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_onTap(std::move(onTap))
    , m_press(this, kPressMs)
{
    setObjectName(QStringLiteral("studyNow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(44);
}

void StudyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(rect());
    // Half way through the eased press the scale is 0.98. It works about the centre, through the
    // translation to the origin and back, and covers the icon and the label as well.
    const double scale = 1.0 - 0.04 * m_press.eased();
    p.translate(body.center());
    p.scale(scale, scale);
    p.translate(-body.center());
    QLinearGradient fill(body.topLeft(), body.topRight());
    fill.setColorAt(0, kGreen);
    fill.setColorAt(1, kDeepGreen);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(body, 12, 12);
    const QFont font = ThemeLooks::font(14, QFont::Bold);
    p.setFont(font);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_label);
    // Icon, gap and text are centred as one group. In a button 200 wide with a text of 76 the
    // total is 100 and x is 50: the icon starts at 50 and the text at 74. Read right to left, the
    // icon moves to 50 + 100 - 18 = 132 and the text starts at 50.
    const double total = 18 + 6 + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = body.center().x() - total / 2;
    const QRectF icon(rtl ? x + total - 18 : x, body.center().y() - 9, 18, 18);
    QImage play = Icons::pixmap(QStringLiteral("round/play_arrow"), icon.size(), Qt::white, devicePixelRatioF()).toImage();
    if (rtl)
        play = play.mirrored(true, false);
    p.drawImage(icon, play);
    p.setPen(Qt::white);
    // The offset of 24 is the icon's 18 plus the gap of 6, and must follow the sum in total. The
    // box is one pixel wider than the measured text.
    p.drawText(QRectF(rtl ? x : x + 24, body.top(), textWidth + 1, body.height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

void StudyButton::mousePressEvent(QMouseEvent *event)
{
    m_press.press(event);
}

void StudyButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that PressTap does not accept as a tap ends here, without haptics or action.
    if (!m_press.release(event))
        return;
    Haptics::mediumImpact();
    if (m_onTap)
        m_onTap();
}

// Tells PressTap that the pointer has left, then lets QWidget do its own handling.
void StudyButton::leaveEvent(QEvent *event)
{
    m_press.leave();
    QWidget::leaveEvent(event);
}

QuickResumeSection::QuickResumeSection(std::function<void()> onOpenDecks, QWidget *parent)
    : QWidget(parent)
    , m_onOpenDecks(std::move(onOpenDecks))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("quickResume"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Registered once for the section's life; the direct call after it builds the first card, so
    // card() is not null once the constructor is done.
    Appearance::follow(this, [this] { rebuild(); });
    rebuild();
}

// Rebuilds on every call, even with equal inputs, so a pointer taken from card() earlier must not
// be used afterwards. The list is taken by value and moved in.
void QuickResumeSection::setInputs(QList<QJsonObject> readyBoxes, bool hasBoxes)
{
    m_ready = std::move(readyBoxes);
    m_hasBoxes = hasBoxes;
    rebuild();
}

void QuickResumeSection::rebuild()
{
    // The old card is deleted at once, and m_card points to it until the switch below replaces it.
    // Each state has to set m_card, or addWidget at the end would get a deleted widget.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Both values matter: an empty ready list alone cannot tell a user without decks from one who
    // has finished them.
    m_state = QuickResume::stateOf(int(m_ready.size()), m_hasBoxes);
    switch (m_state) {
    case QuickResume::State::welcome:
        m_card = new WelcomeCard(m_onOpenDecks, this);
        break;
    case QuickResume::State::allDone:
        m_card = allDoneCard(this);
        break;
    case QuickResume::State::ready: {
        auto *card = new GlassContainer(kYellow, QMargins(16, 16, 16, 16), this);
        card->setObjectName(QStringLiteral("readyList"));
        card->content()->setSpacing(8);
        const AppLocalizations &texts = CurrentTexts::of(this);
        auto *header = new QHBoxLayout;
        header->setSpacing(10);
        header->addWidget(new GradientIconBox(QStringLiteral("round/style"), kTileYellow, 32, card));
        // Counts the whole ready list, while the rows are those rowsOf picks from it, so this
        // number can be larger than the number of rows.
        auto *count = plain(texts.dashReadyToStudy(int(m_ready.size())), QStringLiteral("readyHeader"), card);
        count->setFont(ThemeLooks::font(14, QFont::DemiBold));
        count->setStyleSheet(inkCss());
        header->addWidget(count, 1);
        card->content()->addLayout(header);
        for (const QuickResume::Row &row : QuickResume::rowsOf(m_ready))
            card->content()->addWidget(readyRow(row, card));
        card->content()->addSpacing(4);
        // The button opens the decks as a whole; it is not tied to one of the rows above.
        card->content()->addWidget(new StudyButton(texts.dashStudyNow(), m_onOpenDecks, card));
        m_card = card;
        break;
    }
    }
    m_layout->addWidget(m_card);
}
