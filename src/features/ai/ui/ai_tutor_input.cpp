/*
 * Handles typing, sending and sizing for the tutor's input line. Each text change runs
 * enforceLimit() and then refresh(), which derives the direction, the counter, the button state
 * and the field height from the current text and m_loading. Key events reach the field through
 * eventFilter(), and onKey() decides between sending, breaking the line and leaving the key to a
 * composition. The button and the Enter key both end in handleSubmit(), which calls the callback
 * and leaves the text as it is.
 */
#include "features/ai/ui/ai_tutor_input.h"

#include "config/app_fonts.h"
#include "features/ai/ai_tutor_constants.h"
#include "features/ai/ui/ai_tutor_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/text.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/ai_markdown.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kFieldPx = 16;
// Caps the height only: a text with more lines stays whole and scrolls inside the field.
constexpr int kMaxLines = 6;

// The 44 px send button: bright while sending is possible, a spinner while a turn runs.
class SendButton : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_turn(new QVariantAnimation(this))
        , m_glow(new QVariantAnimation(this))
    {
        setFixedSize(44, 44);
        // A click must leave the focus in the field.
        setFocusPolicy(Qt::NoFocus);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(900);
        // Loops until setState() stops it.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_glow->setDuration(200);
        connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            // m_bright holds the painted brightness from 0 to 1, so paintEvent() needs no
            // knowledge of the fade.
            m_bright = v.toDouble();
            update();
        });
    }
    void setState(bool active, bool busy)
    {
        // setState() runs on every refresh, so only a real change may start the spinner; otherwise
        // each call would touch a running turn.
        if (busy != m_busy) {
            m_busy = busy;
            if (busy)
                m_turn->start();
            else
                m_turn->stop();
        }
        if (active != m_active) {
            m_active = active;
            m_glow->stop();
            // Fades from the brightness now on screen, not from 0 or 1: a fade reversed at 0.4
            // goes on from 0.4 without a jump.
            m_glow->setStartValue(m_bright);
            m_glow->setEndValue(active ? 1.0 : 0.0);
            m_glow->start();
        }
        // The caller passes active as false while a turn runs, so a busy button is also disabled
        // and gives no clicks.
        setEnabled(active);
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    double brightness() const { return m_bright; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (m_bright > 0.01) {
            QColor glow = AiTutorLook::cyan;
            glow.setAlphaF(float(0.35 * m_bright));
            p.setPen(QPen(glow, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 15, 15);
        }
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        QColor a = AiTutorLook::cyan, b = AiTutorLook::blue;
        // Opacity runs from 0.12 when idle to 1.0 when bright; halfway through the fade it is
        // 0.56.
        a.setAlphaF(float(0.12 + 0.88 * m_bright));
        b.setAlphaF(float(0.12 + 0.88 * m_bright));
        fill.setColorAt(0, a);
        fill.setColorAt(1, b);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 14, 14);
        if (m_busy) {
            const qreal side = 22;
            const QRectF arc(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            // drawArc() counts in sixteenths of a degree, counter-clockwise. The minus sign makes
            // the spinner turn clockwise, and the 270 degree span leaves a quarter open.
            p.drawArc(arc, int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
            return;
        }
        const QRectF icon(r.center().x() - 10, r.center().y() - 10, 20, 20);
        Icons::paint(p, icon, QStringLiteral("round/send"), AiTutorLook::white(0.35 + 0.65 * m_bright));
    }

private:
    QVariantAnimation *m_turn;
    QVariantAnimation *m_glow;
    bool m_active = false;
    bool m_busy = false;
    double m_bright = 0;
};

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

AiTutorInput::AiTutorInput(std::function<void()> onSend, QString languageCode, bool autofocus, QWidget *parent)
    : QWidget(parent)
    , m_onSend(std::move(onSend))
    , m_languageCode(std::move(languageCode))
    , m_autofocus(autofocus)
    , m_field(new QTextEdit(this))
    , m_counter(new QLabel(this))
    , m_send(new SendButton(this))
{
    setObjectName(QStringLiteral("aiTutorInput"));
    m_field->setObjectName(QStringLiteral("aiTutorField"));
    m_field->setAcceptRichText(false);
    m_field->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus on instead of putting a tab character into the question.
    m_field->setTabChangesFocus(true);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setPlaceholderText(AiTutorConstants::getPlaceholder(m_languageCode));
    QFont f = AiTutorLook::font(kFieldPx);
    if (const std::optional<QString> card = AppFonts::card())
        f.setFamilies({*card, AppFonts::cardArabic()});
    m_field->setFont(f);
    m_field->document()->setDocumentMargin(2);
    m_field->setStyleSheet(QStringLiteral("QTextEdit{background:transparent;color:white;border:none;"
                                          "selection-background-color:rgba(34,211,238,110);}"));
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, AiTutorLook::white(0.4));
    pal.setColor(QPalette::Text, Qt::white);
    m_field->setPalette(pal);
    m_field->installEventFilter(this);
    // The viewport is watched as well because its width decides where the text wraps; its resize
    // leads to fitHeight().
    m_field->viewport()->installEventFilter(this);

    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setFont(AiTutorLook::font(11));
    QPalette cp = m_counter->palette();
    cp.setColor(QPalette::WindowText, AiTutorLook::white(0.5));
    m_counter->setPalette(cp);
    m_counter->hide();

    const QString send = CurrentTexts::of(this).aiTutorSend();
    m_send->setObjectName(QStringLiteral("aiTutorSend"));
    m_send->setToolTip(send);
    m_send->setAccessibleName(send);
    connect(m_send, &QAbstractButton::clicked, this, [this] { handleSubmit(); });

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_field);
    column->addWidget(m_counter, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 6, 6);
    row->setSpacing(8);
    row->addLayout(column, 1);
    row->addWidget(m_send, 0, Qt::AlignBottom);

    connect(m_field, &QTextEdit::textChanged, this, [this] {
        // The limit comes first, so that refresh() measures and counts the text that remains.
        enforceLimit();
        refresh();
    });
    // No textChanged has fired yet, so the first direction, counter, button state and height are
    // set here.
    refresh();
}

QString AiTutorInput::text() const
{
    return m_field->toPlainText();
}

void AiTutorInput::setText(const QString &text)
{
    m_field->setPlainText(text);
    // Typing goes on after the inserted text.
    m_field->moveCursor(QTextCursor::End);
}

void AiTutorInput::clear()
{
    m_field->clear();
}

void AiTutorInput::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    // Taken before m_loading is overwritten: true only when a turn has just ended, the one change
    // that may bring the focus back.
    const bool cleared = m_loading && !loading;
    m_loading = loading;
    m_field->setReadOnly(loading);
    // The effect is made on the first change and then reused; the widget owns it. The cast below
    // relies on no other kind of effect being set on this widget.
    if (!graphicsEffect())
        setGraphicsEffect(new QGraphicsOpacityEffect(this));
    static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(loading ? 0.6 : 1.0);
    refresh();
    if (cleared && m_autofocus) {
        // Not while another route lies over the chat.
        const Route *route = Route::of(this);
        if (!route || route->isCurrent())
            m_field->setFocus(Qt::OtherFocusReason);
    }
}

bool AiTutorInput::canSend() const
{
    return !m_loading && !AiMarkdown::jsTrim(text()).isEmpty();
}

QString AiTutorInput::counterText() const
{
    // Counts UTF-16 units, as the limit does, so an emoji stored as a surrogate pair counts as 2.
    // Spaces at the ends count too, although canSend() ignores them.
    const qsizetype n = text().size();
    if (n < kCounterFrom)
        return QString();
    return QString::number(n) + QLatin1Char('/') + QString::number(kMaxLength);
}

Qt::LayoutDirection AiTutorInput::fieldDirection() const
{
    const QString trimmed = AiMarkdown::jsTrim(text());
    if (!trimmed.isEmpty())
        return TextService::getTextDirection(trimmed);
    return AiTutorConstants::isRtl(m_languageCode) ? Qt::RightToLeft : Qt::LeftToRight;
}

void AiTutorInput::refresh()
{
    const Qt::LayoutDirection direction = fieldDirection();
    // m_direction starts empty, so the first call applies a direction in any case. Later calls
    // touch the document's text option only when the direction flips, not on every keystroke.
    if (!m_direction || *m_direction != direction) {
        m_direction = direction;
        m_field->setLayoutDirection(direction);
        QTextOption option = m_field->document()->defaultTextOption();
        option.setTextDirection(direction);
        option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        m_field->document()->setDefaultTextOption(option);
    }
    const QString counter = counterText();
    m_counter->setText(counter);
    m_counter->setVisible(!counter.isEmpty());
    // The cast holds because the constructor puts a SendButton in m_send; the header knows only
    // the base class, as SendButton is local to this file.
    static_cast<SendButton *>(m_send)->setState(canSend(), m_loading);
    fitHeight();
}

// Sets the field's height from its wrapped text, between one line (at least 48 px) and kMaxLines.
// With a line spacing of 20, margins are 8: three lines give 60 + 4 + 4 = 68, one line is raised
// to 48, and anything above six lines stops at 128.
void AiTutorInput::fitHeight()
{
    const QFontMetricsF fm(m_field->font());
    const int line = int(std::ceil(fm.lineSpacing()));
    const int margins = int(2 * m_field->document()->documentMargin()) + 4;
    // The document must wrap at the visible width before its height is read; the lower bound keeps
    // the width positive while the viewport has none.
    m_field->document()->setTextWidth(qMax(1, m_field->viewport()->width()));
    const int content = int(std::ceil(m_field->document()->size().height())) + 4;
    const int h = qBound(qMax(48, line + margins), content, line * kMaxLines + margins);
    // A new height resizes the field, and that event comes back here through eventFilter().
    // Skipping an unchanged height ends the round trip.
    if (m_field->height() != h || m_field->minimumHeight() != h)
        m_field->setFixedHeight(h);
}

void AiTutorInput::enforceLimit()
{
    // Removing text below fires textChanged again; the flag makes that nested call return at once.
    if (m_limiting)
        return;
    const qsizetype excess = text().size() - kMaxLength;
    if (excess <= 0)
        return;
    // What just came in sits before the cursor: drop its end, keep what was there.
    m_limiting = true;
    QTextCursor cursor = m_field->textCursor();
    const int at = cursor.position();
    // Example: 20 characters pasted at 100 into a text of 495 make 515, so excess is 15 and the
    // cursor is at 120. Positions 105 to 120 go, and the first 5 pasted characters stay. With
    // fewer characters before the cursor than the excess, the text is cut at its end instead.
    if (at >= excess) {
        cursor.setPosition(int(at - excess));
        cursor.setPosition(at, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(kMaxLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    // textCursor() gave a copy, so the field's own cursor has to be set from it.
    m_field->setTextCursor(cursor);
    m_limiting = false;
}

void AiTutorInput::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing takes the focus; showing the widget again leaves the focus where it
    // is.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_autofocus)
            m_field->setFocus(Qt::OtherFocusReason);
    }
    fitHeight();
}

bool AiTutorInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field || watched == m_field->viewport()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys are handled for the field alone, so one also seen at the viewport is not
            // handled twice.
            if (watched == m_field)
                return onKey(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::InputMethod:
            // The filter sees the event before the field does. An empty preedit string marks the
            // end of the composition, which is what isComposing() tests.
            m_preedit = static_cast<QInputMethodEvent *>(event)->preeditString();
            break;
        case QEvent::FocusOut:
        case QEvent::Resize:
            fitHeight();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AiTutorInput::onKey(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    if (event->type() == QEvent::KeyRelease) {
        // A held key can report repeated releases; only the real one counts.
        if (m_pendingImeSend && !event->isAutoRepeat()) {
            m_pendingImeSend = false;
            sendAfterImeNewline();
        }
        return false;
    }
    // A new Enter press drops a send still pending from an earlier one.
    m_pendingImeSend = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (isComposing()) {
        // The composition takes the key; the field adds no line break of its own.
        if (!(mods & (Qt::ShiftModifier | Qt::AltModifier)))
            m_pendingImeSend = true;
        return true;
    }
    // Shift or Alt breaks the line, also on key repeat. Other modifiers, such as Ctrl, count as a
    // plain Enter and send.
    if (mods & Qt::ShiftModifier)
        insertNewline();
    else if (mods & Qt::AltModifier)
        insertNewline();
    else if (!event->isAutoRepeat())
        handleSubmit();
    // Consumed even when nothing was sent, so Enter in an empty field adds no line break.
    return true;
}

void AiTutorInput::handleSubmit()
{
    // Checked here as well because the Enter key does not pass through the button and its disabled
    // state.
    if (canSend() && m_onSend)
        m_onSend();
}

void AiTutorInput::insertNewline()
{
    // Edits through a QTextCursor ignore the field's read-only flag, so a running turn has to be
    // ruled out here.
    if (m_loading)
        return;
    QTextCursor cursor = m_field->textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // The line break replaces the selection, so selected characters do not count. At 500
    // characters with 3 selected the result is 498 and allowed; with none selected it would be 501
    // and is refused.
    if (text().size() - selected + 1 > kMaxLength)
        return;
    cursor.insertText(QStringLiteral("\n"));
    m_field->setTextCursor(cursor);
}

// Sends only if the composition left a line break right before the cursor. With "hello\n" and the
// cursor at 6, the character at 5 is the break; it is deleted and "hello" is sent. Without a break
// nothing happens, as the key served only to accept the composition.
void AiTutorInput::sendAfterImeNewline()
{
    if (isComposing())
        return;
    QTextCursor cursor = m_field->textCursor();
    // Position 0 has no character before it, and the lookup at position - 1 below would be out of
    // range.
    if (cursor.hasSelection() || cursor.position() == 0)
        return;
    const QString all = text();
    const int at = cursor.position();
    if (at > all.size() || all.at(at - 1) != u'\n')
        return;
    cursor.deletePreviousChar();
    m_field->setTextCursor(cursor);
    handleSubmit();
}

void AiTutorInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is more than half the 1.2 px pen, so the border is not clipped at the widget's
    // edge.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(m_field->hasFocus() ? QColor(34, 211, 238, 120) : AiTutorLook::white(0.14), 1.2));
    p.setBrush(AiTutorLook::white(0.07));
    p.drawRoundedRect(r, 20, 20);
}
