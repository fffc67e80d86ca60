/*
 * Builds the tutor's chat sheet and keeps it in step with its AiTutorChat, which holds the
 * messages and the loading state. The constructor lays out header, card preview, a stack of
 * welcome and conversation pages, and the input, then connects the chat's signals and starts it.
 * Typed text and tapped questions go to the chat's send(). What the chat then reports comes back
 * through sync(), which reads its state and adjusts the widgets, and through scrollToNewest(). The
 * small painted widgets at the top serve the waiting indicator, the welcome and the preview.
 */
#include "features/ai/ui/ai_tutor_sheet.h"

#include "features/ai/ai_tutor_constants.h"
#include "features/ai/ui/ai_tutor_input.h"
#include "features/ai/ui/ai_tutor_look.h"
#include "features/ai/ui/ai_tutor_message_widget.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/post_frame.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

// The waiting indicator: the tutor's avatar and three dots that brighten one after another.
class AiTutorTyping : public QWidget
{
public:
    explicit AiTutorTyping(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(40);
        setLayoutDirection(Qt::LeftToRight);
        // The three animations start together and run once each, so the different lengths make the
        // dots reach full brightness at 500, 700 and 900 ms.
        for (int ms : {500, 700, 900}) {
            auto *a = new QVariantAnimation(this);
            a->setStartValue(0.0);
            a->setEndValue(1.0);
            a->setDuration(ms);
            a->setEasingCurve(Curves::easeInOut());
            connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
            m_dots << a;
        }
    }
    // Starting a running animation does nothing, so each one is stopped first. That way every dot
    // begins again from dim.
    void restart()
    {
        for (QVariantAnimation *a : m_dots) {
            a->stop();
            a->start();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        AiTutorLook::paintAvatar(p, QRectF(0, 0, 32, 32), false);
        const QRectF bubble(40, 0, 72, 40);
        QPainterPath shape;
        shape.addRoundedRect(bubble, 18, 18);
        p.fillPath(shape, QColor(59, 130, 246, 46));
        p.strokePath(shape, QPen(QColor(96, 165, 250, 90), 1.5));
        for (int i = 0; i < 3; ++i) {
            // A dot whose animation is not running counts as fully lit. Opacity thus goes from
            // 0.25 to 0.25 + 0.65 = 0.9 and stays there once the run ends.
            const double t = m_dots[i]->state() == QAbstractAnimation::Running ? m_dots[i]->currentValue().toDouble() : 1.0;
            p.setPen(Qt::NoPen);
            p.setBrush(AiTutorLook::white(0.25 + 0.65 * t));
            // The centres fall at x = 60, 76 and 92, which is symmetric in the bubble spanning 40
            // to 112.
            p.drawEllipse(QPointF(bubble.left() + 20 + i * 16, bubble.center().y()), 4, 4);
        }
    }

private:
    QList<QVariantAnimation *> m_dots;
};

namespace {

// The welcome's emblem: a sparkle that grows to its size over a glow that widens and fades.
class WelcomeEmblem : public QWidget
{
public:
    explicit WelcomeEmblem(QWidget *parent)
        : QWidget(parent)
        , m_grow(new QVariantAnimation(this))
        , m_glow(new QVariantAnimation(this))
    {
        setFixedSize(104, 104);
        for (auto [a, ms] : {std::pair{m_grow, 1000}, std::pair{m_glow, 2000}}) {
            a->setStartValue(0.0);
            a->setEndValue(1.0);
            a->setDuration(ms);
            a->setEasingCurve(Curves::easeInOut());
            connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
        }
    }
    // Show events can come again, for instance when the stack returns to this page, so the flag
    // keeps the entrance to a single run.
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        m_grow->start();
        m_glow->start();
    }

protected:
    void showEvent(QShowEvent *) override { start(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        // Outside a run both values are 1.0, so a finished emblem rests in its final look without
        // a separate state for it.
        const double glow = m_glow->state() == QAbstractAnimation::Running ? m_glow->currentValue().toDouble() : 1.0;
        const double grow = m_grow->state() == QAbstractAnimation::Running ? m_grow->currentValue().toDouble() : 1.0;
        // The radius goes from 40 to 50, which stays inside the 104 px widget (half is 52).
        // Meanwhile the centre's opacity falls from 0.45 to 0.45 * 0.4 = 0.18.
        const qreal glowR = (80 + 20 * glow) / 2;
        QRadialGradient halo(c, glowR);
        QColor accent = AiTutorLook::palette().accent;
        accent.setAlphaF(float(0.45 * (1.0 - 0.6 * glow)));
        halo.setColorAt(0, accent);
        accent.setAlphaF(0);
        halo.setColorAt(1, accent);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(c, glowR, glowR);
        // The disc grows from 32.4 to 36 px in radius, and the icon is drawn in a centred square
        // with side r, so it scales along.
        const qreal r = 36 * (0.9 + 0.1 * grow);
        QLinearGradient fill(c - QPointF(r, r), c + QPointF(r, r));
        fill.setColorAt(0, AiTutorLook::cyan);
        fill.setColorAt(1, AiTutorLook::indigo);
        p.setBrush(fill);
        p.drawEllipse(c, r, r);
        Icons::paint(p, QRectF(c.x() - r * 0.5, c.y() - r * 0.5, r, r), QStringLiteral("round/auto_awesome"), Qt::white);
    }

private:
    QVariantAnimation *m_grow;
    QVariantAnimation *m_glow;
    bool m_started = false;
};

// The card front in at most two lines, the second ending in an ellipsis when cut.
class PreviewLine : public QWidget
{
public:
    PreviewLine(QString text, bool rtl, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_rtl(rtl)
    {
        setFont(AiTutorLook::font(12));
        // The text is painted by hand, so assistive tools would find nothing to read without this
        // name. It carries the full text, not the shortened one.
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    const QString &text() const { return m_text; }
    // The height is measured for a width of at least 200, so a very narrow widget does not ask for
    // extra lines here. The real width is handled by heightForWidth().
    QSize sizeHint() const override { return {200, heightForWidth(qMax(width(), 200))}; }
    QSize minimumSizeHint() const override { return {40, QFontMetrics(font()).lineSpacing()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(lines(w).size()) * QFontMetrics(font()).lineSpacing(); }

protected:
    // The size hint depends on the current width, so the layout has to be told to ask again after
    // a resize.
    void resizeEvent(QResizeEvent *) override { updateGeometry(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(AiTutorLook::white(0.6));
        p.setFont(font());
        const int lh = QFontMetrics(font()).lineSpacing();
        const QStringList shown = lines(width());
        for (int i = 0; i < shown.size(); ++i) {
            QTextOption o(m_rtl ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            o.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
            o.setWrapMode(QTextOption::NoWrap);
            p.drawText(QRectF(0, i * lh, width(), lh), shown.at(i), o);
        }
    }

private:
    // Splits the text into what is painted, and heightForWidth() counts the same result, so
    // measured height and drawing agree. QTextLayout finds where the first line breaks, and
    // everything after that point becomes one elided line. Line breaks in the card are turned into
    // spaces first, or they would force breaks of their own.
    QStringList lines(int width) const
    {
        QString flat = m_text;
        flat.replace(u'\n', u' ');
        QTextLayout layout(flat, font());
        QTextOption o;
        o.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(o);
        layout.beginLayout();
        QStringList out;
        QTextLine first = layout.createLine();
        if (!first.isValid()) {
            layout.endLayout();
            return out;
        }
        // Setting the width is what lays the line out. Its start and length mean nothing before
        // this call.
        first.setLineWidth(width);
        out << flat.mid(first.textStart(), first.textLength()).trimmed();
        const QString rest = flat.mid(first.textStart() + first.textLength());
        layout.endLayout();
        // A remainder of nothing but spaces adds no second line, so the widget stays one line
        // high.
        if (!rest.trimmed().isEmpty())
            out << QFontMetrics(font()).elidedText(rest.trimmed(), Qt::ElideRight, width);
        return out;
    }

    QString m_text;
    bool m_rtl;
};

// Makes a label that shows its text literally: with the plain format set, characters that look
// like markup are not interpreted. The colour is set through the palette's WindowText role, which
// QLabel draws with.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace

// The chat is created in the initializer list because buildPreview() already reads the card from
// it, and the language code has to be in place before any text is looked up.
AiTutorSheet::AiTutorSheet(AiTutorChat::Card card, QString languageCode, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_languageCode(std::move(languageCode))
    , m_onClose(std::move(onClose))
    , m_chat(new AiTutorChat(std::move(card), this))
{
    setObjectName(QStringLiteral("aiTutorSheet"));
    setLayoutDirection(AiTutorConstants::isRtl(m_languageCode) ? Qt::RightToLeft : Qt::LeftToRight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 12);
    column->setSpacing(0);
    // With the top margin of 10 this places the header at y = 31: the bar that paintEvent() draws
    // takes 10 to 15, and 16 px of gap follow. Changing one of these numbers means changing the
    // painting as well.
    column->addSpacing(5 + 16); // the handle bar, painted
    column->addWidget(buildHeader());
    m_preview = buildPreview();
    // buildPreview() returns null when the card's front gives no preview text, and the header is
    // then followed directly by the stack.
    if (m_preview)
        column->addWidget(m_preview);

    m_stack = new QStackedWidget(this);
    // buildWelcome() creates a scroll area but returns it as a plain QWidget, so the cast merely
    // restores the type.
    m_welcome = static_cast<QScrollArea *>(buildWelcome());
    m_stack->addWidget(m_welcome);
    m_list = transparentScroll(m_stack);
    m_list->setObjectName(QStringLiteral("aiTutorConversation"));
    auto *inner = new QWidget;
    m_listLayout = new QVBoxLayout(inner);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(14);
    // The leading stretch takes up the free space, so a short conversation sits at the bottom,
    // next to the input.
    m_listLayout->addStretch(1);
    m_typing = new AiTutorTyping(inner);
    m_typing->hide();
    // The indicator must remain the last item of this layout, since sync() inserts bubbles
    // relative to the end.
    m_listLayout->addWidget(m_typing);
    m_list->setWidget(inner);
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    m_input = new AiTutorInput([this] { sendTyped(); }, m_languageCode, true, this);
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(12, 8, 12, 0);
    inputRow->addWidget(m_input);
    column->addLayout(inputRow);

    connect(m_chat, &AiTutorChat::changed, this, [this] { sync(); });
    connect(m_chat, &AiTutorChat::messageAdded, this, [this] { scrollToNewest(); });
    // The signals are connected before the start, so a change reported while starting is not
    // missed. The explicit sync() then sets the first state even if no signal came. Both need the
    // stack, list, indicator and input built above.
    m_chat->start();
    sync();
}

AiTutorSheet::~AiTutorSheet() = default;

QWidget *AiTutorSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 8);
    row->setSpacing(0);
    // Matches the 40 px close button at the other end, which keeps the title centred between the
    // two stretches.
    row->addSpacing(40);
    row->addStretch(1);
    auto *emblem = new QLabel(header);
    emblem->setPixmap(Icons::pixmap(QStringLiteral("round/auto_awesome"), QSizeF(22, 22), AiTutorLook::cyan, devicePixelRatioF()));
    row->addWidget(emblem);
    row->addSpacing(8);
    m_title = plainLabel(AiTutorConstants::getTitle(m_languageCode), AiTutorLook::font(18, QFont::DemiBold),
                         AiTutorLook::white(0.95), header);
    m_title->setObjectName(QStringLiteral("aiTutorTitle"));
    row->addWidget(m_title);
    row->addStretch(1);
    m_close = new QToolButton(header);
    m_close->setObjectName(QStringLiteral("aiTutorClose"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(40, 40);
    m_close->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/keyboard_arrow_down"), QSizeF(26, 26), AiTutorLook::white(0.8), 2.0)));
    m_close->setIconSize(QSize(26, 26));
    m_close->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255,255,255,20);border:none;border-radius:20px;}"
                                          "QToolButton:hover{background:rgba(255,255,255,40);}"));
    // The callback is read at the moment of the click, so one set later through setOnClose() takes
    // effect, and an empty one makes the button do nothing.
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_close);
    return header;
}

QWidget *AiTutorSheet::buildPreview()
{
    // The text comes from the card's top side. When it is empty, m_previewText stays empty too and
    // no row is built.
    const QString text = AiTutorChat::previewOf(m_chat->card().cardTop);
    if (text.isEmpty())
        return nullptr;
    m_previewText = text;
    const bool rtl = AiTutorConstants::isRtl(m_languageCode);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("aiTutorPreview"));
    box->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(24, 0, 24, 10);
    row->setSpacing(8);
    auto *icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/style"), QSizeF(14, 14), AiTutorLook::white(0.5), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(new PreviewLine(text, rtl, box), 1);
    return box;
}

QWidget *AiTutorSheet::buildWelcome()
{
    auto *area = transparentScroll(this);
    area->setObjectName(QStringLiteral("aiTutorWelcome"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(0);
    // Together with the stretch at the end this centres the content vertically when the page is
    // taller than it needs.
    column->addStretch(1);
    column->addWidget(new WelcomeEmblem(inner), 0, Qt::AlignHCenter);
    column->addSpacing(24 - 16); // the emblem's glow takes some of the gap
    const bool rtl = AiTutorConstants::isRtl(m_languageCode);
    QLabel *welcome = plainLabel(AiTutorConstants::getWelcomeMessage(m_languageCode), AiTutorLook::font(17, QFont::Medium),
                                 AiTutorLook::white(0.9), inner);
    welcome->setObjectName(QStringLiteral("aiTutorWelcomeText"));
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setWordWrap(true);
    welcome->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(welcome);
    column->addSpacing(32);
    m_welcomeChips = new AiTutorWrap(10, true, inner);
    m_welcomeChips->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    for (const QString &q : AiTutorConstants::getSuggestions(m_languageCode)) {
        auto *chip = new AiTutorChip(q, 14, rtl, true);
        // The question is captured by value, because the loop's reference ends with the list it
        // points into while the chip can be tapped much later.
        connect(chip, &QAbstractButton::clicked, this, [this, q] { handleSuggestionTap(q); });
        m_welcomeChips->add(chip);
    }
    column->addWidget(m_welcomeChips);
    column->addStretch(1);
    area->setWidget(inner);
    return area;
}

QList<QWidget *> AiTutorSheet::welcomeChips() const
{
    // The chips still exist after the conversation began. They are just not reported while the
    // other page is current.
    return showsWelcome() ? m_welcomeChips->items() : QList<QWidget *>();
}

bool AiTutorSheet::showsWelcome() const
{
    return m_stack->currentWidget() == m_welcome;
}

bool AiTutorSheet::showsWaiting() const
{
    // isHidden() looks at the indicator's own flag, not at its ancestors, so the answer is right
    // even before the sheet itself is on screen.
    return !m_typing->isHidden();
}

QString AiTutorSheet::previewText() const
{
    return m_previewText;
}

QString AiTutorSheet::titleText() const
{
    return m_title->text();
}

QSize AiTutorSheet::sizeHint() const
{
    // The sheet asks for 95% of its parent's height. Without a parent it falls back to 390 by
    // int(844 * 0.95) = 801.
    const int h = parentWidget() ? parentWidget()->height() : 844;
    return {parentWidget() ? parentWidget()->width() : 390, int(h * 0.95)};
}

void AiTutorSheet::sendTyped()
{
    // The input is cleared only when send() returns true, so a refused text stays in the field for
    // another try.
    if (m_chat->send(m_input->text()))
        m_input->clear();
}

void AiTutorSheet::handleSuggestionTap(const QString &suggestion)
{
    m_chat->send(suggestion);
    // The tap moved attention to a chip, so focus goes back to the field and the learner can type
    // on at once.
    m_input->field()->setFocus(Qt::OtherFocusReason);
}

// Brings the widgets in line with the chat's current state and can be called at any time, also
// when nothing changed. Bubbles are matched to messages by index and are only ever appended here,
// so this relies on the message list growing at its end and on earlier entries keeping their text.
void AiTutorSheet::sync()
{
    // The input also counts as busy while the thread is being created, whereas the waiting dots
    // below follow isLoading() alone.
    m_input->setLoading(m_chat->isLoading() || m_chat->isCreatingThread());
    const QList<AiTutorMessage> &messages = m_chat->messages();
    m_stack->setCurrentWidget(messages.isEmpty() ? static_cast<QWidget *>(m_welcome) : m_list);
    QWidget *inner = m_list->widget();
    const int marked = m_chat->suggestionsIndex();
    // Creates just the missing bubbles: with 2 bubbles and 4 messages it adds those for index 2
    // and 3. The widgets already there are kept, and so is what they hold, such as their copied
    // mark.
    while (m_bubbles.size() < messages.size()) {
        const int index = int(m_bubbles.size());
        auto *bubble = new AiTutorMessageWidget(messages.at(index), m_languageCode, m_chat->aiLanguage(), index == marked,
                                                [this](const QString &s) { handleSuggestionTap(s); }, inner);
        // Before the waiting indicator, which stays at the newest end.
        m_listLayout->insertWidget(m_listLayout->count() - 1, bubble);
        m_bubbles << bubble;
    }
    // Moves the suggestion chips to the marked message and takes them off the previous one. The
    // comparison leaves unchanged bubbles alone, and an index that fits no bubble removes the
    // chips everywhere.
    for (int i = 0; i < m_bubbles.size(); ++i)
        if (m_bubbles[i]->showsSuggestions() != (i == marked))
            m_bubbles[i]->setShowSuggestions(i == marked);
    const bool waiting = m_chat->isLoading();
    // The dots restart only when going from hidden to shown. Further sync() calls during the same
    // wait would otherwise throw them back to the beginning.
    if (waiting && m_typing->isHidden()) {
        m_typing->show();
        m_typing->restart();
    } else if (!waiting) {
        m_typing->hide();
    }
}

// Glides to the end of the conversation. The work is put off through PostFrame so that the new
// bubble can be added and laid out first, as the scroll bar's maximum does not include it before
// that. The guarded pointer covers a sheet destroyed in the meantime.
void AiTutorSheet::scrollToNewest()
{
    QPointer<AiTutorSheet> self(this);
    PostFrame::nextTurn(this, [self] {
        if (!self || !self->m_list->isVisible())
            return;
        QScrollBar *bar = self->m_list->verticalScrollBar();
        // Two animations running at once would both set the bar, so the earlier one is stopped. It
        // deletes itself on stopping, and m_scroll, being a QPointer, then becomes null instead of
        // dangling.
        if (self->m_scroll)
            self->m_scroll->stop();
        auto *a = new QVariantAnimation(self);
        self->m_scroll = a;
        a->setStartValue(double(bar->value()));
        a->setEndValue(1.0);
        a->setDuration(300);
        a->setEasingCurve(Curves::easeOutCubic());
        const double from = bar->value();
        // The end is read on every step: the list may still grow while it runs.
        connect(a, &QVariantAnimation::valueChanged, bar, [bar, a, from] {
            // The position is worked out from the elapsed time, not from the animation's own
            // value. Starting at 100 with a maximum of 500, an eased t of 0.5 gives 300; had the
            // maximum grown to 700 by then, it would give 400.
            const double t = a->easingCurve().valueForProgress(double(a->currentTime()) / a->duration());
            bar->setValue(int(std::lround(from + (bar->maximum() - from) * t)));
        });
        // Settles on the exact end as it stands when the run completes. A run stopped early does
        // not emit this signal, so it cannot jump the bar under its successor.
        connect(a, &QVariantAnimation::finished, bar, [bar] { bar->setValue(bar->maximum()); });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void AiTutorSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AiTutorLook::Palette look = AiTutorLook::palette();
    const QRectF r = rect();
    constexpr qreal radius = 28;
    QPainterPath shape;
    // The shape reaches 28 px below the widget, which puts its lower corners and bottom border out
    // of view. Only the top corners look rounded.
    shape.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, look.top);
    fill.setColorAt(1, look.bottom);
    p.fillPath(shape, fill);
    // The soft band behind the header.
    p.save();
    // The band is filled as a plain rectangle, so without the clip it would cover the rounded top
    // corners.
    p.setClipPath(shape);
    QLinearGradient band(r.topLeft(), QPointF(r.left(), r.top() + 200));
    band.setColorAt(0, look.band);
    QColor clear = look.band;
    clear.setAlpha(0);
    band.setColorAt(1, clear);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 200), band);
    p.restore();
    p.setPen(QPen(AiTutorLook::white(0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // The handle bar.
    p.setPen(Qt::NoPen);
    p.setBrush(AiTutorLook::white(0.3));
    p.drawRoundedRect(QRectF(r.center().x() - 24, 10, 48, 5), 2.5, 2.5);
}
