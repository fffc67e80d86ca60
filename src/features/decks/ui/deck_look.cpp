/*
 * Paints the card and the text of the deck sheets and builds the analytics button's arguments.
 * DeckText lays out its text by hand: wrapped() cuts it into lines and lineStep() gives the height
 * of one. The size hints and paintEvent() share them, so the height a layout reserves is the
 * height painted. Setters that can change the size therefore also call updateGeometry(), while
 * colour and alignment just repaint.
 */
#include "features/decks/ui/deck_look.h"

#include "providers/locale.h"
#include "utils/app_state.h"
#include "utils/colors.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

QVariantMap DeckLook::analyticsButtonArgs(const QString &subjectKey, const QString &subjectTitle, bool isTablet, bool papercraft)
{
    QVariantMap args{
        {QStringLiteral("subjectKey"), subjectKey},
        {QStringLiteral("subjectTitle"), subjectTitle},
        {QStringLiteral("languageCode"), LocaleProvider::canonicalLanguageCode(AppState::get<LocaleProvider>().languageCode())},
        {QStringLiteral("isTablet"), isTablet},
        {QStringLiteral("size"), isTablet ? 14 : 17},
        {QStringLiteral("isPapercraft"), papercraft},
    };
    if (!isTablet)
        args.insert(QStringLiteral("color"), papercraft ? QColor(0xFFE68A00) : QColor(0xFFFFB347));
    return args;
}

DeckSheetCard::DeckSheetCard(QColor fill, QColor border, qreal borderWidth, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_border(std::move(border))
    , m_borderWidth(borderWidth)
{
    auto *outer = new QVBoxLayout(this);
    // These margins match the card rectangle in paintEvent(); change both together, or the content
    // leaves the card.
    outer->setContentsMargins(16, 0, 16, 16);
    auto *inner = new QWidget(this);
    outer->addWidget(inner);
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
}

void DeckSheetCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = m_borderWidth / 2;
    // The pen straddles the edge, so half its width is taken off inside. On a 400 by 300 sheet
    // with a border of 2, the rectangle runs from 17, 1 to 383, 283 and the stroke's outer edge
    // from 16, 0 to 384, 284.
    const QRectF card = QRectF(rect()).adjusted(16 + half, half, -16 - half, -16 - half);
    p.setPen(QPen(m_border, m_borderWidth));
    p.setBrush(m_fill);
    p.drawRoundedRect(card, 20, 20);
}

// m_font starts as the widget's font and is separate from then on: setTextFont() changes it,
// setFont() does not.
DeckText::DeckText(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_font(font())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DeckText::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void DeckText::setTextFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void DeckText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void DeckText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void DeckText::setLineHeight(qreal factor)
{
    m_lineHeight = factor;
    updateGeometry();
    update();
}

void DeckText::setSingleLine(bool single)
{
    m_singleLine = single;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!single);
    // Ignored lets the layout make a single line narrower than its text, which paintEvent() then
    // cuts; wrapped text goes by its hint.
    policy.setHorizontalPolicy(single ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

qreal DeckText::lineStep() const
{
    const qreal natural = QFontMetricsF(m_font).height();
    // The factor can widen the step but not push lines into each other. With a 16 px font of
    // natural height 19, 1.5 gives 24 and 1 gives 19. A font sized in points has pixelSize() -1,
    // so its natural height wins.
    return m_lineHeight > 0 ? qMax(natural, m_font.pixelSize() * m_lineHeight) : natural;
}

QList<QPair<QString, qreal>> DeckText::wrapped(qreal width) const
{
    QList<QPair<QString, qreal>> lines;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            // A blank paragraph still counts as a line: "a\n\nb" takes three steps, and an empty
            // text takes one.
            lines.append({QString(), 0});
            continue;
        }
        QTextLayout layout(paragraph, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax<qreal>(1, width));
            // Trimming drops the space left at a wrap, which would shift centred or trailing
            // lines.
            lines.append({paragraph.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return lines;
}

QSize DeckText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    if (m_singleLine)
        return QSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(lineStep()));
    qreal widest = 0;
    for (const QString &paragraph : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(paragraph));
    // A 700 px paragraph hints 480 px and the height of its wrapped lines.
    const int width = qMin(qCeil(widest), 480);
    return QSize(width, heightForWidth(width));
}

QSize DeckText::minimumSizeHint() const
{
    return QSize(0, qCeil(lineStep()));
}

int DeckText::heightForWidth(int width) const
{
    if (m_singleLine)
        return qCeil(lineStep());
    return qCeil(wrapped(width).size() * lineStep());
}

void DeckText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_color);
    // The result is an absolute side, so the painter direction set below does not mirror it again.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment & Qt::AlignHorizontal_Mask);
    const qreal step = lineStep();
    // The side follows the screen's direction; the text runs in its own, so a Latin title
    // in an Arabic screen keeps its ellipsis at its end.
    p.setLayoutDirection(m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    if (m_singleLine) {
        const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width());
        p.drawText(QRectF(0, 0, width(), height()), horizontal | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        return;
    }
    qreal y = 0;
    for (const auto &line : wrapped(width())) {
        p.drawText(QRectF(0, y, width(), step), horizontal | Qt::AlignVCenter | Qt::TextSingleLine, line.first);
        y += step;
    }
}
