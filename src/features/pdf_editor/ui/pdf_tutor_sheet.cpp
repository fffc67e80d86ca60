/*
 * Shows the chat about a PDF page, either as a modal bottom sheet or as a side pane.
 * PdfTutorConversation holds the entries and the loading and sending flags; the widgets only
 * mirror them. Typed text and clicked suggestions go to its send, and its changed signal brings
 * the result back through sync, which rebuilds the rows and picks the page of the stack, while
 * entryAdded scrolls to the end. The constructor has to build all widgets before the first
 * retranslate and sync, because both write into them.
 */
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"

#include "features/ai/ai_tutor_constants.h"
#include "features/ai/ui/ai_tutor_input.h"
#include "features/ai/ui/ai_tutor_look.h"
#include "features/ai/ui/ai_tutor_message_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/transparent_scroll.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[PdfTutorSheet] ");
const QColor kPaneLine{59, 130, 246, 77};

// Plain text keeps QLabel from reading angle brackets in a text as markup. The colour goes into
// WindowText, the palette role a label draws its text with.
QLabel *plainLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// The radius of 18 in the style is half the fixed side of 36, which makes the circle; the two have
// to change together.
QToolButton *roundButton(const QString &icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(22, 22), AiTutorLook::white(0.85), 2.0)));
    b->setIconSize(QSize(22, 22));
    b->setStyleSheet(QStringLiteral("QToolButton{background:rgba(255,255,255,20);border:none;border-radius:18px;}"
                                    "QToolButton:hover{background:rgba(255,255,255,40);}"
                                    "QToolButton:disabled{background:rgba(255,255,255,8);}"));
    return b;
}

// The tutor's avatar in a round badge.
class TutorEmblem : public QWidget
{
public:
    TutorEmblem(int size, QWidget *parent) : QWidget(parent) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        AiTutorLook::paintAvatar(p, QRectF(rect()), false);
    }
};

// The question before the conversation is deleted: dark, with Cancel and a red Delete.
class ClearDialog : public QWidget
{
public:
    // The direction is handed in because it follows the language of the conversation, while the
    // texts come from the app's current language.
    ClearDialog(bool rtl, QWidget *parent = nullptr) : QWidget(parent)
    {
        setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        setAttribute(Qt::WA_TranslucentBackground);
        const AppLocalizations &t = CurrentTexts::of(this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(12);
        QLabel *title = plainLabel(AiTutorLook::font(18, QFont::DemiBold), Qt::white, this);
        title->setText(t.pdfTutorClear());
        QLabel *text = plainLabel(AiTutorLook::font(14), AiTutorLook::white(0.75), this);
        text->setWordWrap(true);
        text->setText(t.pdfTutorClearConfirm());
        column->addWidget(title);
        column->addWidget(text);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        cancel = new QPushButton(t.commonCancel(), this);
        remove = new QPushButton(t.commonDelete(), this);
        cancel->setStyleSheet(QStringLiteral("QPushButton{color:rgba(255,255,255,200);background:transparent;border:none;"
                                             "padding:8px 14px;font-size:14px;}"));
        remove->setStyleSheet(QStringLiteral("QPushButton{color:#EF4444;background:transparent;border:none;"
                                             "padding:8px 14px;font-size:14px;font-weight:600;}"));
        for (QPushButton *b : {cancel, remove})
            b->setCursor(Qt::PointingHandCursor);
        row->addWidget(cancel);
        row->addWidget(remove);
        column->addLayout(row);
        connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
        connect(remove, &QPushButton::clicked, this, [this] { answer(true); });
    }
    // The width is pinned, so the wrapped question can't stretch the dialog into one long line;
    // only the height comes from the layout.
    QSize sizeHint() const override { return QSize(340, QWidget::sizeHint().height()); }
    QPushButton *cancel;
    QPushButton *remove;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AiTutorLook::white(0.1), 1));
        p.setBrush(QColor(0xFF0F172A));
        // The half pixel inset keeps the one pixel outline, which is centred on its path, inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }

private:
    // The value given to the route is what clearHistory gets from its co_await. Outside a route
    // the buttons do nothing.
    void answer(bool yes)
    {
        if (Route *route = Route::of(this))
            route->close(yes);
    }
};

// The tutor thinking: its avatar and a small spinner in a bubble.
QWidget *typingRow(bool rtl, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *bubble = new QWidget(row);
    bubble->setObjectName(QStringLiteral("pdfTutorTyping"));
    bubble->setStyleSheet(QStringLiteral("#pdfTutorTyping{background:rgba(59,130,246,40);border-radius:14px;}"));
    auto *inner = new QHBoxLayout(bubble);
    inner->setContentsMargins(10, 8, 14, 8);
    inner->setSpacing(8);
    inner->addWidget(new TutorEmblem(24, bubble));
    inner->addWidget(new ArcSpinner(AiTutorLook::cyan, 18, 2, 0, bubble));
    // The tutor's side, where its bubbles sit in either direction: the left.
    Q_UNUSED(rtl);
    layout->addWidget(bubble);
    layout->addStretch(1);
    // Set on the row itself, as it would otherwise inherit the sheet's direction and move the
    // bubble to the right in a right-to-left conversation.
    row->setLayoutDirection(Qt::LeftToRight);
    return row;
}

} // namespace

// Finishes only when the sheet has closed. The strings and the callback are taken by value, so
// they live in the coroutine's frame and don't depend on the caller's copies.
QCoro::Task<> PdfTutorSheet::show(QWidget *context, PdfTutorConversation::ExtractPage extractPage, QString fileUgid,
                                  QString languageCode, int pageNumber)
{
    auto *sheet = new PdfTutorSheet(std::move(fileUgid), pageNumber, std::move(languageCode), std::move(extractPage),
                                    {}, false);
    QPointer<PdfTutorSheet> guard(sheet);
    // The callback needs the sheet, so it can be set only after construction; the constructor got
    // an empty one. It looks up the route when called, because the sheet has none yet at this
    // point.
    sheet->m_onClose = [guard] {
        if (guard)
            if (Route *route = Route::of(guard))
                route->close();
    };
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    // fromRgba keeps the alpha byte, which the plain QColor constructor would drop: 0xCC is 204 of
    // 255, so the barrier covers about 80 %.
    options.barrierColor = QColor::fromRgba(0xCC0A192F);
    options.maxWidth = 900;
    options.name = QStringLiteral("pdf_tutor");
    co_await showModalBottomSheet(context, sheet, options);
}

// The conversation is a child of the sheet and goes with it. It is made before the body runs,
// since the layout direction, the empty page and the input all ask it for the language.
PdfTutorSheet::PdfTutorSheet(QString fileUgid, int pageNumber, QString languageCode,
                             PdfTutorConversation::ExtractPage extractPage, std::function<void()> onClose, bool sidePane,
                             QWidget *parent)
    : QWidget(parent)
    , m_sidePane(sidePane)
    , m_onClose(std::move(onClose))
    , m_conversation(new PdfTutorConversation(std::move(fileUgid), languageCode, pageNumber, std::move(extractPage), this))
{
    setObjectName(QStringLiteral("pdfTutorSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(m_conversation->isRtl() ? Qt::RightToLeft : Qt::LeftToRight);

    auto *column = new QVBoxLayout(this);
    // The 2 px at the left of the pane keep the content off the line that paintEvent draws there,
    // which is 1.5 px wide.
    column->setContentsMargins(sidePane ? 2 : 0, sidePane ? 12 : 10, 0, 12);
    column->setSpacing(0);
    // The top margin of 10 is where the grip starts. Its height of 5 and a gap of 12 put the
    // header at y 27, so these numbers have to match the grip in paintEvent.
    if (!sidePane)
        column->addSpacing(5 + 12); // the grip, painted
    column->addWidget(buildHeader());

    // Three pages share the stack: spinner, empty hint and list. It has to exist before
    // buildEmpty, which uses it as parent.
    m_stack = new QStackedWidget(this);
    m_spinner = new QWidget(m_stack);
    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(new ArcSpinner(AiTutorLook::cyan, 26, 2.5, 0, m_spinner), 0, Qt::AlignHCenter);
    spinnerLayout->addStretch(1);
    m_stack->addWidget(m_spinner);
    m_empty = static_cast<QScrollArea *>(buildEmpty());
    m_stack->addWidget(m_empty);
    m_list = transparentScroll(m_stack);
    auto *inner = new QWidget;
    m_listLayout = new QVBoxLayout(inner);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(12);
    // The stretch takes the spare height, so a short conversation sits at the bottom next to the
    // input. The typing row stays the last item, and sync counts on that when it inserts rows.
    m_listLayout->addStretch(1);
    m_typing = typingRow(AiTutorConstants::isRtl(m_conversation->languageCode()), inner);
    m_typing->hide();
    m_listLayout->addWidget(m_typing);
    m_list->setWidget(inner);
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    m_input = new AiTutorInput([this] { sendTyped(); }, m_conversation->languageCode(), !sidePane, this);
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(12, 8, 12, 0);
    inputRow->addWidget(m_input);
    column->addLayout(inputRow);

    // Connected before start, so that a change reported while it runs already reaches the sheet.
    connect(m_conversation, &PdfTutorConversation::changed, this, [this] { sync(); });
    connect(m_conversation, &PdfTutorConversation::entryAdded, this, [this] { scrollToBottom(); });
    m_conversation->start();
    // The title and the empty hint were created blank and get their first text here. sync then
    // shows the present state even if no signal has come yet.
    retranslate();
    sync();
}

PdfTutorSheet::~PdfTutorSheet() = default;

QWidget *PdfTutorSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 12, 8);
    row->setSpacing(8);
    row->addWidget(new TutorEmblem(28, header));
    m_title = plainLabel(AiTutorLook::font(17, QFont::DemiBold), AiTutorLook::white(0.95), header);
    // With its own width ignored, a long translated title can't push the badge and the buttons out
    // of a narrow pane; it takes what is left, at least 40 px.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(40);
    row->addWidget(m_title, 1);
    m_badge = plainLabel(AiTutorLook::font(12, QFont::DemiBold), AiTutorLook::linkBlue, header);
    m_badge->setStyleSheet(QStringLiteral("QLabel{background:rgba(59,130,246,45);border-radius:9px;padding:2px 9px;}"));
    row->addWidget(m_badge);
    m_clear = roundButton(QStringLiteral("round/delete_outline"), header);
    m_clear->setObjectName(QStringLiteral("pdfTutorClear"));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        // The slot can't wait for the dialog, so the coroutine is started detached and runs on
        // after the click has returned.
        Detached::start(clearHistory(), kTag);
    });
    row->addWidget(m_clear);
    m_close = roundButton(m_sidePane ? QStringLiteral("round/close") : QStringLiteral("round/keyboard_arrow_down"), header);
    m_close->setObjectName(QStringLiteral("pdfTutorClose"));
    // m_onClose is read at the click and not captured, which is why show can still set it after
    // the header is built. An empty callback makes the button do nothing.
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_close);
    return header;
}

// The result has to stay a QScrollArea, because the constructor casts it back to one without a
// check.
QWidget *PdfTutorSheet::buildEmpty()
{
    QScrollArea *area = transparentScroll(m_stack);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new TutorEmblem(64, inner), 0, Qt::AlignHCenter);
    m_emptyText = plainLabel(AiTutorLook::font(15), AiTutorLook::white(0.75), inner);
    m_emptyText->setWordWrap(true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setLayoutDirection(m_conversation->isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(m_emptyText);
    column->addStretch(1);
    area->setWidget(inner);
    return area;
}

// Runs once at construction, before there are rows, and again on each language change. The page
// number is read back from the label's property, so the rows needn't be rebuilt; rows without such
// a label are passed over.
void PdfTutorSheet::retranslate()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    m_title->setText(t.pdfTutorTitle());
    m_badge->setText(t.pdfTutorPageBadge(m_conversation->pageNumber()));
    m_emptyText->setText(t.pdfTutorEmpty());
    for (QWidget *row : m_rows)
        if (auto *label = row->findChild<QLabel *>(QStringLiteral("pdfTutorEntryPage")))
            label->setText(t.pdfTutorPageBadge(label->property("page").toInt()));
}

// The badge isn't written here: sync takes the number from the conversation when that reports a
// change.
void PdfTutorSheet::setPageNumber(int page)
{
    m_conversation->setPageNumber(page);
}

// Brings all widgets in line with the conversation, whatever has changed, so it can be called at
// any time after construction.
void PdfTutorSheet::sync()
{
    const PdfTutorConversation &c = *m_conversation;
    const AppLocalizations &t = CurrentTexts::of(this);
    m_badge->setText(t.pdfTutorPageBadge(c.pageNumber()));
    m_clear->setEnabled(!c.entries().isEmpty());
    m_input->setLoading(c.isSending());
    // Loading goes first, as an empty list means nothing until the history is in. While the first
    // question is being sent the list is shown even without entries, so that the typing row can be
    // seen.
    if (c.isLoadingHistory())
        m_stack->setCurrentWidget(m_spinner);
    else if (c.entries().isEmpty() && !c.isSending())
        m_stack->setCurrentWidget(m_empty);
    else
        m_stack->setCurrentWidget(m_list);

    // The rows are made afresh: entries only grow at the end or all go at once.
    for (QWidget *row : m_rows)
        row->deleteLater();
    // The old rows die later, in the event loop: a suggestion clicked in one of them calls send,
    // and a change reported from there gets here while that row is still handling its click. The
    // lists are emptied at once, so nothing reaches a dying row through them.
    m_rows.clear();
    m_bubbles.clear();
    // Searched from the end, so that just one bubble is marked as the newest answer. With
    // question, answer, question the index is 1; without an answer it stays -1, which no row
    // matches.
    qsizetype newestAnswer = -1;
    for (qsizetype i = c.entries().size() - 1; i >= 0; --i)
        if (!c.entries()[i].message.isUser()) {
            newestAnswer = i;
            break;
        }
    QWidget *inner = m_list->widget();
    for (qsizetype i = 0; i < c.entries().size(); ++i) {
        const PdfTutorConversation::Entry &e = c.entries()[i];
        auto *row = new QWidget(inner);
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // Only questions that know their page get a label; answers and questions without a page
        // have none, and the readers of the label have to allow for that.
        if (e.message.isUser() && e.page) {
            auto *labelRow = new QHBoxLayout;
            QLabel *label = plainLabel(AiTutorLook::font(11, QFont::DemiBold), AiTutorLook::white(0.55), row);
            label->setObjectName(QStringLiteral("pdfTutorEntryPage"));
            // Kept as a number beside the text, for retranslate to build the badge again in
            // another language.
            label->setProperty("page", *e.page);
            label->setText(t.pdfTutorPageBadge(*e.page));
            // Over the learner's bubble, which sits at the right in either direction.
            labelRow->addStretch(1);
            labelRow->addWidget(label);
            labelRow->addSpacing(40);
            row->setLayoutDirection(Qt::LeftToRight);
            column->addLayout(labelRow);
        }
        // The bubble's callback holds the sheet weakly, so a suggestion that arrives after the
        // sheet is gone is dropped.
        QPointer<PdfTutorSheet> self(this);
        auto *bubble = new AiTutorMessageWidget(e.message, c.languageCode(), c.aiLanguage(), i == newestAnswer,
                                                [self](const QString &s) {
                                                    if (self)
                                                        self->sendSuggestion(s);
                                                },
                                                row);
        column->addWidget(bubble);
        // The last item is the typing row, so count - 1 is the place just before it. With only the
        // stretch and the typing row the count is 2, and the first row goes in at index 1.
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
        // Rows and bubbles are added in the order of the entries, one for each, so the same index
        // fits all three lists.
        m_rows << row;
        m_bubbles << bubble;
    }
    m_typing->setVisible(c.isSending());
}

// Gives one text for each question and skips the answers; a question without a page yields an
// empty string, so the positions still match the questions. Both sizes bound the loop, since the
// entries may have moved on since the last sync.
QStringList PdfTutorSheet::pageLabels() const
{
    QStringList out;
    const QList<PdfTutorConversation::Entry> &entries = m_conversation->entries();
    for (qsizetype i = 0; i < m_rows.size() && i < entries.size(); ++i) {
        if (!entries[i].message.isUser())
            continue;
        auto *label = m_rows[i]->findChild<QLabel *>(QStringLiteral("pdfTutorEntryPage"));
        out << (label ? label->text() : QString());
    }
    return out;
}

bool PdfTutorSheet::showsSpinner() const
{
    return m_stack->currentWidget() == m_spinner;
}

bool PdfTutorSheet::showsEmpty() const
{
    return m_stack->currentWidget() == m_empty;
}

// isHidden looks at the typing row's own flag. isVisible would also be false whenever the sheet
// itself isn't on screen.
bool PdfTutorSheet::showsTyping() const
{
    return m_stack->currentWidget() == m_list && !m_typing->isHidden();
}

// The field is emptied only if the conversation took the text; otherwise the learner keeps what
// was typed.
void PdfTutorSheet::sendTyped()
{
    if (m_conversation->send(m_input->text()))
        m_input->clear();
}

// A draft in the field is left alone, as the suggestion is sent past it. The focus goes back to
// the field for the next question.
void PdfTutorSheet::sendSuggestion(const QString &suggestion)
{
    m_conversation->send(suggestion);
    m_input->field()->setFocus();
}

QCoro::Task<> PdfTutorSheet::clearHistory()
{
    if (m_conversation->entries().isEmpty())
        co_return;
    // The sheet can be destroyed while the dialog is open, so after the wait nothing of it is
    // touched before this pointer has been checked.
    QPointer<PdfTutorSheet> self(this);
    DialogOptions options;
    options.name = QStringLiteral("pdf_tutor_clear");
    const QVariant answer = co_await showAppDialog(this, new ClearDialog(m_conversation->isRtl()), options);
    // An answer without a value reads as false, so only an explicit Delete goes on.
    if (!self || !answer.toBool())
        co_return;
    co_await self->m_conversation->clearHistory();
}

// Put off to a later turn, because the scroll range covers a new row only once the layout has
// taken it in. A hidden list is left where it is.
void PdfTutorSheet::scrollToBottom()
{
    QPointer<PdfTutorSheet> self(this);
    PostFrame::nextTurn(this, [self] {
        if (!self || !self->m_list->isVisible())
            return;
        QScrollBar *bar = self->m_list->verticalScrollBar();
        // An earlier run is stopped first, or two animations would pull the bar to different
        // places.
        if (self->m_scroll)
            self->m_scroll->stop();
        auto *a = new QVariantAnimation(self);
        self->m_scroll = a;
        const double from = bar->value();
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setDuration(300);
        a->setEasingCurve(Curves::easeOutCubic());
        // The end is read on every step: the list may still grow while it runs.
        connect(a, &QVariantAnimation::valueChanged, bar, [bar, from](const QVariant &v) {
            // The way left is scaled by the eased progress. From 200 with a maximum of 600,
            // progress 0.5 gives 400; if the maximum has grown to 800 by then, it gives 500. At 1
            // the start cancels out and the bar lands on the current maximum.
            bar->setValue(int(std::lround(from + (bar->maximum() - from) * v.toDouble())));
        });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// A parent 1000 px high gives a sheet of 950. Without a parent 844 is used, which gives 801 after
// the cut to a whole number.
QSize PdfTutorSheet::sizeHint() const
{
    if (m_sidePane)
        return QSize(380, 600);
    // 95 % of the screen's height.
    const int screen = parentWidget() ? parentWidget()->height() : 844;
    return QSize(640, int(screen * 0.95));
}

void PdfTutorSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The widget's background is translucent, so all that shows behind the content is painted here.
void PdfTutorSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AiTutorLook::Palette look = AiTutorLook::palette();
    const QRectF r = rect();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, look.top);
    fill.setColorAt(1, look.bottom);
    if (m_sidePane) {
        p.fillRect(r, fill);
        p.setPen(QPen(kPaneLine, 1.5));
        // A pen of 1.5 centred at 0.75 covers exactly the first 1.5 px and isn't cut by the
        // widget's edge.
        p.drawLine(QPointF(r.left() + 0.75, r.top()), QPointF(r.left() + 0.75, r.bottom()));
        return;
    }
    constexpr qreal radius = 24;
    QPainterPath shape;
    // The shape runs 24 px past the bottom, so only the top corners look round. At a height of 800
    // it ends at 824 and its lower curves begin at 800, out of sight together with the bottom
    // outline.
    shape.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, radius), radius, radius);
    p.fillPath(shape, fill);
    p.setPen(QPen(AiTutorLook::white(0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(AiTutorLook::white(0.3));
    // Half the width of 48 is taken from the centre to put the grip in the middle. It fills y 10
    // to 15, the space the constructor keeps free above the header.
    p.drawRoundedRect(QRectF(r.center().x() - 24, 10, 48, 5), 2.5, 2.5);
}
