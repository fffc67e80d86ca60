/*
 * Draws one card of the list: a section badge, the edit and delete buttons, and a panel for each
 * side. CardEntry::side() decodes the stored side and chooses its widgets: SideImage for a
 * picture, and AiMarkdownText or SideText for the text, depending on the query. SideText measures
 * and paints through the same layoutInto(), so its height fits what it draws. SideImage can load
 * its picture in the background and repaints once the load ends.
 */
#include "features/card_editing/ui/card_entry.h"

#include "features/card_editing/card_search.h"
#include "features/card_editing/card_sections.h"
#include "features/card_editing/card_side.h"
#include "features/card_editing/ui/card_editing_look.h"
#include "features/study/image_loader_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "utils/ai_markdown.h"
#include "utils/bidi_runs.h"
#include "utils/detached.h"
#include "widgets/common/ai_markdown_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString rgba(const QColor &c, int alpha)
{
    // Alpha runs from 0 to 255 in a Qt style sheet, so 110 is about 43 percent opaque.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

SideText::SideText(QString text, QList<QTextLayout::FormatRange> formats, QFont font, QColor color,
                   Qt::LayoutDirection direction, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_formats(std::move(formats))
    , m_font(std::move(font))
    , m_color(color)
    , m_direction(direction)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_laidText = m_text;
    m_laidFormats = m_formats;
    // Right-to-left text is laid out in the form BidiRuns::isolated() returns, where positions may
    // differ from those in m_text. The formats count in m_text, so they are moved through the
    // position table or the highlight would sit on the wrong letters.
    if (m_direction == Qt::RightToLeft) {
        QList<int> at;
        m_laidText = BidiRuns::isolated(m_text, &at);
        for (QTextLayout::FormatRange &f : m_laidFormats) {
            // Start and end are held within the text before the lookup. In a text of 10, a run at
            // 8 of length 5 ends at 10, not 13. The end may equal the text's size, so the table
            // needs an entry for that position too.
            const int start = std::clamp(f.start, 0, int(m_text.size()));
            const int end = std::clamp(f.start + f.length, start, int(m_text.size()));
            f.start = at[start];
            f.length = at[end] - at[start];
        }
    }
}

// Lays the text out for the given width and returns its height, which is the number of lines times
// the step. The caller owns the layout and can draw it afterwards.
qreal SideText::layoutInto(QTextLayout &layout, qreal width) const
{
    layout.setText(m_laidText);
    layout.setFont(m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(m_direction);
    // A bare layout does not mirror "leading": right-to-left text is aligned right by name.
    option.setAlignment(m_direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setFormats(m_laidFormats);
    const qreal step = QFontMetricsF(m_font).height() * 1.25;
    qreal y = 0;
    layout.beginLayout();
    // The width set on a line decides how much text it takes, so it has to be set before the next
    // line is created. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += step;
    }
    layout.endLayout();
    return y;
}

int SideText::heightForWidth(int width) const
{
    QTextLayout layout;
    // Rounded up, so that a fraction of a pixel does not cut the last line.
    return int(std::ceil(layoutInto(layout, width)));
}

QSize SideText::sizeHint() const
{
    // Before it has a real width the widget is measured at 200; once wider, its height is that of
    // its present width.
    return QSize(200, heightForWidth(std::max(200, width())));
}

void SideText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QTextLayout layout;
    layoutInto(layout, width());
    // The pen colours the text outside the runs; a format with its own foreground overrides it.
    p.setPen(m_color);
    layout.draw(&p, QPointF(0, 0));
}

SideImage::SideImage(QString image, QString boxUgid, int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    m_loading = true;
    m_spinner = new CardSpinner(CardEditingLook::papercraft() ? CardEditingLook::paperBrown : CardEditingLook::cyan, 20, this);
    // The image and box names are parameters, so they live in the coroutine's frame for as long as
    // the load takes.
    Detached::start([](QPointer<SideImage> self, QString image, QString box) -> QCoro::Task<> {
        const std::optional<QByteArray> bytes = co_await ImageLoaderService::loadImage(image, box);
        // The entry may have been removed from the list during the load, and its spinner with it.
        if (!self)
            co_return;
        self->m_loading = false;
        self->m_spinner->hide();
        // A failed load and bytes that do not decode both leave m_picture null, which paintEvent()
        // shows as the broken-image icon.
        if (bytes)
            self->m_picture.loadFromData(*bytes);
        self->update();
    }(this, std::move(image), std::move(boxUgid)),
                    QStringLiteral("[ManageModule] "));
}

// The bytes are already at hand, so they are decoded at once and no spinner is made.
SideImage::SideImage(QByteArray bytes, int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    m_picture.loadFromData(bytes);
}

void SideImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    // The clip rounds the corners of both the background and the picture drawn over it.
    p.setClipPath(clip);
    const bool paper = CardEditingLook::papercraft();
    p.fillRect(rect(), paper ? QColor(0xFFF3E5C8) : QColor(0xFF14284A));
    // The spinner is in no layout, so it is centred at each paint and thus follows a change of
    // size.
    if (m_spinner)
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    if (!m_picture.isNull()) {
        // The picture fills the widget, and what sticks out is cut evenly on both sides. A 400 by
        // 400 picture in a 300 by 120 widget is scaled to 300 by 300 and placed at y -90.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        p.drawImage(target, m_picture);
    } else if (!m_loading) {
        // Reached once no load is running and there is still no picture; during a load only the
        // background and the spinner show.
        const QColor ink = paper ? CardEditingLook::paperBrown : QColor(0xFF8FA3BF);
        const QPixmap icon = Icons::pixmap(QStringLiteral("round/broken_image"), QSizeF(32, 32), ink, devicePixelRatioF());
        p.drawPixmap(QPointF((width() - 32) / 2.0, (height() - 32) / 2.0), icon);
    }
}

CardEntry::CardEntry(const QJsonObject &card, const QString &boxUgid, const QString &query, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    const AppLocalizations &t = CurrentTexts::of(parent);
    const bool paper = CardEditingLook::papercraft();
    const QString key = CardSections::keyOf(card);
    const QColor color = CardSections::color(key, paper);
    m_border = paper ? QColor(0x558B4513) : QColor(0xFF1E3A5F);
    setObjectName(QStringLiteral("card_") + CardRecord::ugid(card));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    auto *badge = new QLabel(CardSections::name(t, key), this);
    badge->setObjectName(QStringLiteral("section"));
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(CardEditingLook::font(12, QFont::DemiBold));
    // The fill is the section's colour at alpha 40, written as #AARRGGBB: #42EAD8 becomes
    // #2842EAD8.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 10px; padding: 2px 10px; }")
                             .arg(color.name(), QColor(color.red(), color.green(), color.blue(), 40).name(QColor::HexArgb)));
    top->addWidget(badge, 0, Qt::AlignVCenter);
    top->addStretch(1);
    // Makes one round button and adds it to the top row, so the order of the calls is the order on
    // screen.
    auto button = [&](const QString &name, const QString &icon, QColor ink, std::function<void()> run) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        b->setFixedSize(34, 34);
        b->setIconSize(QSize(20, 20));
        b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(20, 20), ink, devicePixelRatioF())));
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 17px; background: %1; }")
                             .arg(QColor(ink.red(), ink.green(), ink.blue(), 36).name(QColor::HexArgb)));
        // The click handler keeps its own copy of the action, as the constructor's arguments are
        // gone by then. An empty action makes the click do nothing.
        connect(b, &QToolButton::clicked, this, [run] { if (run) run(); });
        top->addWidget(b);
    };
    button(QStringLiteral("edit"), paper ? QStringLiteral("round/edit_note") : QStringLiteral("round/edit"),
           paper ? CardEditingLook::paperBrown : CardEditingLook::cyan, actions.edit);
    button(QStringLiteral("delete"), paper ? QStringLiteral("round/content_cut") : QStringLiteral("round/delete"),
           paper ? QColor(0xFFA0522D) : QColor(0xFFEF4444), actions.remove);
    column->addLayout(top);

    const QString frontLabel = paper ? QStringLiteral("📝 ") + t.cardFrontOfCard() : t.cardFrontOfCard();
    const QString backLabel = paper ? QStringLiteral("📄 ") + t.cardBackOfCard() : t.cardBackOfCard();
    column->addWidget(side(frontLabel, CardRecord::top(card), true, boxUgid, query));
    column->addWidget(side(backLabel, CardRecord::bottom(card), false, boxUgid, query));
}

QWidget *CardEntry::side(const QString &label, const QString &stored, bool front, const QString &boxUgid, const QString &query)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor accent = paper ? (front ? CardEditingLook::paperBrown : CardEditingLook::paperPeru)
                                : (front ? CardEditingLook::cyan : CardEditingLook::blue);
    const QColor ink = paper ? QColor(0xFF3E2723) : QColor(0xFFE8EEF7);
    auto *panel = new QWidget(this);
    panel->setObjectName(front ? QStringLiteral("front") : QStringLiteral("back"));
    // With this attribute a plain QWidget draws the border and background of its style sheet. The
    // #name selector keeps that rule from the widgets inside the panel.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 12px; background: %3; }")
                             .arg(panel->objectName(), rgba(accent, 110), paper ? QStringLiteral("#FFFDF5") : QStringLiteral("#0F2346")));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 10, 12, 12);
    col->setSpacing(8);
    auto *caption = new QLabel(label, panel);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(CardEditingLook::font(11, QFont::Bold));
    caption->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;").arg(accent.name()));
    caption->setLayoutDirection(CardEditingLook::direction());
    col->addWidget(caption);

    const CardSide side = CardSide::decode(stored);
    // A present but empty image value counts as no picture, here and in the check for an empty
    // side below.
    if (side.image && !side.image->isEmpty())
        col->addWidget(new SideImage(*side.image, boxUgid, 120, panel));
    if (!side.text.isEmpty()) {
        const QFont font = CardEditingLook::cardFont(15);
        // Stays empty without a query, and also when highlight() gives up on the side.
        std::optional<CardSearch::Highlighted> lit;
        if (!query.isEmpty())
            lit = CardSearch::highlight(side.text, query);
        QWidget *text = nullptr;
        // Three cases: highlighted plain text; markdown when there is no query; and, for a query
        // that could not be highlighted, the side's text without formats. Runs count in the plain
        // text, so they could not be laid over rendered markdown.
        if (lit) {
            text = new SideText(lit->plain, CardSearch::formats(*lit), font, ink, AiMarkdown::resolveDirection(lit->plain), panel);
        } else if (query.isEmpty()) {
            TextStyle style;
            // The style takes a single family, so the first one is passed; value(0) gives an empty
            // name if the list is empty.
            style.fontFamily = font.families().value(0);
            style.fontSize = 15;
            style.height = 1.4;
            style.color = ink;
            text = new AiMarkdownText(side.text, style, QColor(0xFF8B5CF6), AiMarkdown::resolveDirection(side.text), false,
                                      AiMarkup::conservative, panel);
        } else {
            text = new SideText(side.text, {}, font, ink, AiMarkdown::resolveDirection(side.text), panel);
        }
        text->setObjectName(QStringLiteral("text"));
        col->addWidget(text);
    }
    // The exact opposite of the two conditions above, so the note appears just when neither a
    // picture nor a text was added.
    if (side.text.isEmpty() && !(side.image && !side.image->isEmpty())) {
        auto *none = new QLabel(t.reviewNoContent(), panel);
        none->setObjectName(QStringLiteral("no_content"));
        none->setTextFormat(Qt::PlainText);
        QFont f = CardEditingLook::font(14);
        f.setItalic(true);
        none->setFont(f);
        none->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;").arg(rgba(ink, 150)));
        col->addWidget(none);
    }
    return panel;
}

void CardEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = CardEditingLook::papercraft();
    p.setPen(QPen(m_border, 1));
    p.setBrush(paper ? QColor(0xFFFFF8E1) : QColor(0xFF0A1628));
    // Moving in by half of the 1 wide pen puts the border on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
