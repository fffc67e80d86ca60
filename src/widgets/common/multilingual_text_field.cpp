/*
 * Keeps a plain text input and a rendered view as two pages of one stack and decides in rebuild()
 * which of them shows. The input's document is the only store of the text; the rendered page gets
 * a copy when it is about to be shown. Typing runs from textChanged through onEdited(), which
 * works out the direction, rebuilds and then tells the caller. The direction has to be worked out
 * before rebuild(), because applyInputStyle() reads it. Changes the field makes itself run with
 * m_settingText raised, which keeps them from being reported as edits.
 */
#include "widgets/common/multilingual_text_field.h"

#include "config/app_fonts.h"
#include "services/text.h"
#include "utils/ai_markdown.h"
#include "widgets/common/ai_markdown_text.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QColor kHintColor(0xFF999999);
const QColor kAccent(0xFF8B5CF6);
// Compared strictly against the sum of both axes: a move of 5 and 2 counts 7 and is a tap, one of
// 5 and 3 counts 8 and is not.
constexpr qreal kTapSlop = 8;

} // namespace

MultilingualTextField *MultilingualTextField::buildTextField(const QString &hintText, Changed onChanged,
                                                             Updated onUpdate, QWidget *parent)
{
    return new MultilingualTextField(hintText, std::move(onChanged), std::move(onUpdate), parent);
}

MultilingualTextField::MultilingualTextField(const QString &hintText, Changed onChanged, Updated onUpdate,
                                             QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_onUpdate(std::move(onUpdate))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_input = new QTextEdit(this);
    m_input->setAcceptRichText(false);
    m_input->setFrameShape(QFrame::NoFrame);
    m_input->setCursorWidth(2);
    m_input->setPlaceholderText(hintText);
    m_input->setLineWrapMode(QTextEdit::WidgetWidth);
    m_input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->viewport()->setAutoFillBackground(false);
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, kHintColor);
    m_input->setPalette(palette);
    m_input->installEventFilter(this);
    m_stack->addWidget(m_input);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(16, 0, 16, 0);
    m_rendered = new AiMarkdownText(QString(), TextService::getCardInputStyle(QString()), kAccent, std::nullopt, true,
                                    AiMarkup::conservative, page);
    pageLayout->addWidget(m_rendered);
    // The stretch takes the spare height, so a short text stays at the top of the page.
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);
    // The whole rendered area reacts to a tap, empty parts included.
    for (QObject *tapTarget : {static_cast<QObject *>(m_scroll->viewport()), static_cast<QObject *>(page),
                               static_cast<QObject *>(m_rendered)})
        tapTarget->installEventFilter(this);
    m_stack->addWidget(m_scroll);

    // QTextEdit sends textChanged for formatting as well as for typing, hence the check of the
    // flag.
    connect(m_input, &QTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        onEdited();
    });

    m_textDirection = AiMarkdown::resolveDirection(text(), Qt::LeftToRight);
    rebuild();
}

MultilingualTextField::~MultilingualTextField() = default;

QString MultilingualTextField::text() const
{
    return m_input->toPlainText();
}

void MultilingualTextField::setText(const QString &text)
{
    // Setting the same text again would reset the caret and the undo history, so it is left alone.
    if (text == this->text())
        return;
    m_settingText = true;
    m_input->setPlainText(text);
    m_settingText = false;
    // May also end editing, which rebuild() needs to know when it picks the page.
    updateTextDirection();
    rebuild();
}

void MultilingualTextField::focusInput()
{
    startEditing();
}

bool MultilingualTextField::showsRendered() const
{
    return m_stack->currentWidget() == m_scroll;
}

// Losing the focus ends editing too, so a text with markup turns to its rendered page here;
// gaining it keeps the input showing.
void MultilingualTextField::handleFocusChange(bool focused)
{
    if (focused) {
        m_focused = true;
    } else {
        m_focused = false;
        m_editing = false;
    }
    rebuild();
}

void MultilingualTextField::updateTextDirection()
{
    m_textDirection = AiMarkdown::resolveDirection(text(), Qt::LeftToRight);
    // A text set from outside while the input is not focused shows rendered again.
    if (!m_focused)
        m_editing = false;
}

// The callbacks come last, so a caller that reads the field from inside them finds the new text,
// direction and page. Either may be empty, and calling an empty std::function would throw.
void MultilingualTextField::onEdited()
{
    updateTextDirection();
    rebuild();
    if (m_onChanged)
        m_onChanged(text());
    if (m_onUpdate)
        m_onUpdate();
}

void MultilingualTextField::startEditing()
{
    // Set before rebuild() so that the input is the visible page when it is given the focus. It
    // also holds the input there until the focus event arrives and sets m_focused.
    m_editing = true;
    rebuild();
    m_input->setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = m_input->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_input->setTextCursor(cursor);
}

// The rendered page needs three things at once: no focus, no editing under way and TeX or HTML in
// the text. Plain text therefore stays in the input even when nobody is typing.
void MultilingualTextField::rebuild()
{
    const QString current = text();
    const bool markup = TextService::hasLatex(current) || TextService::hasHtml(current);
    if (m_focused || m_editing || !markup) {
        applyInputStyle();
        m_stack->setCurrentWidget(m_input);
        return;
    }
    m_rendered->setText(current);
    m_rendered->setTextStyle(TextService::getCardInputStyle(current));
    m_stack->setCurrentWidget(m_scroll);
}

// Runs on each edit while the input shows, so every step compares first and writes only what
// differs. Needless writes would lay the document out again and add formatting steps to its undo
// history.
void MultilingualTextField::applyInputStyle()
{
    const TextStyle style = TextService::getCardInputStyle(text());
    QFont font = style.toFont(m_input->font());
    // The input's font may still carry the family an earlier text needed; a style that names none
    // clears it.
    if (!style.fontFamily)
        font.setFamilies({});
    // A fixed height in pixels: a factor of 1.5 with no size given makes 1.5 × 20 = 30.
    const qreal lineHeight = style.height.value_or(1.0) * style.fontSize.value_or(20);

    // Styling is not an edit: no callbacks for it.
    m_settingText = true;
    if (m_input->font() != font)
        m_input->setFont(font);
    QPalette palette = m_input->palette();
    if (palette.color(QPalette::Text) != style.color.value_or(Qt::white)) {
        palette.setColor(QPalette::Text, style.color.value_or(Qt::white));
        m_input->setPalette(palette);
    }
    m_input->setLayoutDirection(m_textDirection);
    QTextDocument *doc = m_input->document();
    QTextOption option = doc->defaultTextOption();
    if (option.alignment() != Qt::AlignHCenter || option.textDirection() != m_textDirection) {
        option.setAlignment(Qt::AlignHCenter);
        option.setTextDirection(m_textDirection);
        doc->setDefaultTextOption(option);
    }
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat current = block.blockFormat();
        if (current.lineHeight() == lineHeight && current.lineHeightType() == QTextBlockFormat::FixedHeight
            && current.layoutDirection() == m_textDirection && current.alignment() == Qt::AlignHCenter)
            continue;
        // Holds just these three properties, so merging it leaves a block's other formatting as it
        // was.
        QTextBlockFormat format;
        format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
        format.setLayoutDirection(m_textDirection);
        format.setAlignment(Qt::AlignHCenter);
        QTextCursor cursor(block);
        cursor.mergeBlockFormat(format);
    }
    // Lowered outright, not put back to an earlier value. That works because setText() lowers its
    // own flag before it calls rebuild().
    m_settingText = false;
}

// Watches without consuming: the false results let the input handle its focus and the rendered
// page its own presses and scrolling.
bool MultilingualTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input) {
        if (event->type() == QEvent::FocusIn)
            handleFocusChange(true);
        else if (event->type() == QEvent::FocusOut)
            handleFocusChange(false);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            // Global coordinates, because press and release may be seen by different watched
            // widgets.
            m_pressAt = mouse->globalPosition();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        // An ignored release goes on to the parent, which is watched too; clearing the flag first
        // makes one tap count once.
        m_pressed = false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag that scrolled a formula sideways is not a tap.
        if ((mouse->globalPosition() - m_pressAt).manhattanLength() < kTapSlop)
            startEditing();
    }
    return false;
}
