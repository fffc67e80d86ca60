/*
 * Shows the page thumbnails and their actions in a modal bottom sheet that keeps no copy of the
 * document's state: rebuild() reads it through the Inputs functions when it is needed. A chip
 * click, a drop or a confirmed delete becomes an operation for run(), which starts the editor's
 * coroutine, refreshes the sheet straight away and refreshes it again when the coroutine ends. A
 * tap on a thumbnail goes to that page and closes the sheet instead. The sheet can go away while a
 * dialog or an operation is pending, so the code after those waits reaches it through a QPointer.
 */
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/ui/pdf_page_grid.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "services/toast.h"
#include "toolkit/modal_route.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[PageManager] ");
const QColor kSheetTop{0xFF1E293B};
const QColor kSheetBottom{0xFF0F172A};

// One of the two action chips; dimmed and deaf while disabled.
class PageChip : public QAbstractButton
{
public:
    PageChip(bool before, QWidget *parent)
        : QAbstractButton(parent)
        , m_before(before)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        // Measures with the same font paintEvent() draws with, or the text could be cut. The 52
        // pixels cover the 36 before the text, where the icon sits, and the 12 after it: a text
        // 100 wide gives 152, of which the drawing leaves 103 for the text.
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        return QSize(QFontMetrics(f).horizontalAdvance(text()) + 52, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : 0.4);
        // Half a pixel in on each side keeps the 1-pixel outline whole and inside the widget. A
        // height of 36 leaves 35 here, so the ends are half circles of radius 17.5.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(129, 140, 248, 110), 1));
        p.setBrush(QColor(99, 102, 241, isDown() ? 90 : 55));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // A plus in a small page.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Painter coordinates do not mirror with the layout direction, so the places of icon and
        // text are worked out for each direction by hand.
        const QRectF icon(rtl ? r.right() - 30 : r.left() + 12, r.center().y() - 8, 16, 16);
        p.setPen(QPen(QColor(0xFFC7D2FE), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(icon.adjusted(2, 0, -2, 0), 2, 2);
        p.drawLine(QPointF(icon.center().x(), icon.top() + 4), QPointF(icon.center().x(), icon.bottom() - 4));
        p.drawLine(QPointF(icon.left() + 5, icon.center().y()), QPointF(icon.right() - 5, icon.center().y()));
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(Qt::white);
        const QRectF textRect = rtl ? r.adjusted(12, 0, -36, 0) : r.adjusted(36, 0, -12, 0);
        p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
    }

private:
    bool m_before;
};

} // namespace

QCoro::Task<> PdfPageManagerSheet::show(QWidget *context, Inputs inputs, bool rtl)
{
    auto *sheet = new PdfPageManagerSheet(std::move(inputs), rtl);
    QPointer<PdfPageManagerSheet> guard(sheet);
    SheetOptions options;
    options.isScrollControlled = true;
    // The sheet paints its own background with rounded corners; a filled one behind it would show
    // in those corners.
    options.backgroundColor = QColor(Qt::transparent);
    options.maxWidth = 900;
    options.name = QStringLiteral("pdf_page_manager");
    // The route is looked up when the sheet closes, not here, because the sheet is only put into
    // one by the call below.
    sheet->setOnClose([guard] {
        if (guard)
            if (Route *route = Route::of(guard))
                route->close();
    });
    co_await showModalBottomSheet(context, sheet, options);
}

PdfPageManagerSheet::PdfPageManagerSheet(Inputs inputs, bool rtl, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_rtl(rtl)
{
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);

    auto *grip = new QWidget(this);
    // An empty strip that keeps room for the grip: it spans y 10 to 24, and paintEvent() draws the
    // bar at 10 to 14.
    grip->setFixedHeight(14);
    column->addWidget(grip);

    m_title = new QLabel(this);
    // Plain text keeps a translation from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setPixelSize(18);
    tf.setWeight(QFont::Bold);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_title->setContentsMargins(16, 4, 16, 10);
    column->addWidget(m_title);

    auto *chips = new QHBoxLayout;
    chips->setContentsMargins(16, 0, 16, 12);
    chips->setSpacing(10);
    m_before = new PageChip(true, this);
    m_after = new PageChip(false, this);
    chips->addWidget(m_before);
    chips->addWidget(m_after);
    chips->addStretch(1);
    column->addLayout(chips);

    m_locked = new QLabel(this);
    m_locked->setTextFormat(Qt::PlainText);
    m_locked->setWordWrap(true);
    m_locked->setStyleSheet(QStringLiteral(
        "color: #FDE68A; background: rgba(245, 158, 11, 0.14); border: 1px solid rgba(245, 158, 11, 0.45);"
        " border-radius: 10px; padding: 10px 12px; font-size: 13px;"));
    auto *lockedRow = new QHBoxLayout;
    lockedRow->setContentsMargins(16, 0, 16, 12);
    lockedRow->addWidget(m_locked);
    column->addLayout(lockedRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the gradient painted by the sheet visible behind the thumbnails.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_grid = new PdfPageGrid(m_scroll);
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll, 1);

    // Insert positions count from 0 and pages from 1: on page 3, adding before gives index 2 and
    // adding after gives index 3. The index is fixed at the click, so a page change while the
    // operation runs does not shift it.
    connect(m_before, &QAbstractButton::clicked, this, [this] {
        const int index = m_inputs.currentPageOf() - 1;
        run([this, index] { return m_inputs.onInsertBlank(index); });
    });
    connect(m_after, &QAbstractButton::clicked, this, [this] {
        const int index = m_inputs.currentPageOf();
        run([this, index] { return m_inputs.onInsertBlank(index); });
    });
    // Goes to the page first, while the sheet and its callbacks still exist, and closes last.
    m_grid->onTap = [this](int page) {
        if (m_inputs.onGoToPage)
            m_inputs.onGoToPage(page, true);
        if (m_onClose)
            m_onClose();
    };
    m_grid->onDelete = [this](int page) { Detached::start(confirmDelete(page), kTag); };
    m_grid->onDrop = [this](int dragged, int target) {
        const QList<int> order = dropOrder(dragged, target, m_grid->pageCount());
        run([this, order] { return m_inputs.onReorder(order); });
    };
    // Naming the sheet as receiver ends the watch with it, which keeps the captured `this` valid.
    if (m_inputs.watch)
        m_inputs.watch(this, [this] { rebuild(); });
    retranslate();
    rebuild();
}

// Lists the old page numbers in their new order. Taking the page out first makes it land on the
// target's number in both directions: of 5 pages, 2 dropped on 4 gives 1 3 4 2 5, and 4 dropped on
// 2 gives 1 4 2 3 5. A target outside the document is clamped to the nearest end, but `dragged`
// must be one of the pages, or the list grows by one.
QList<int> PdfPageManagerSheet::dropOrder(int dragged, int target, int pageCount)
{
    QList<int> order;
    for (int p = 1; p <= pageCount; ++p)
        order << p;
    order.removeOne(dragged);
    order.insert(std::clamp(target - 1, 0, int(order.size())), dragged);
    return order;
}

QSize PdfPageManagerSheet::sizeHint() const
{
    // The parent's height stands for the screen. Without a parent 844 is taken, which gives
    // int(590.8) = 590.
    const int screen = parentWidget() ? parentWidget()->height() : 844;
    return QSize(640, int(screen * 0.7));
}

void PdfPageManagerSheet::retranslate()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    m_title->setText(t.pdfEditorPages());
    m_before->setText(t.pdfEditorAddPageBefore());
    m_after->setText(t.pdfEditorAddPageAfter());
    m_locked->setText(t.pdfEditorPagesLocked());
    // A chip's width hint depends on its text, so the row has to be measured again after a
    // language change.
    m_before->updateGeometry();
    m_after->updateGeometry();
}

// Safe to repeat, as it only copies the current state into the widgets. Busy leaves the chips in
// place but disabled; locked hides them and shows the notice. An unset function falls back to a
// default: not busy, not locked, no document, version 0, page 1.
void PdfPageManagerSheet::rebuild()
{
    const bool busy = m_inputs.busyOf && m_inputs.busyOf();
    const bool locked = m_inputs.lockedOf && m_inputs.lockedOf();
    m_before->setEnabled(!busy && !locked);
    m_after->setEnabled(!busy && !locked);
    m_before->setVisible(!locked);
    m_after->setVisible(!locked);
    m_locked->setVisible(locked);
    m_grid->setState(m_inputs.documentOf ? m_inputs.documentOf() : nullptr,
                     m_inputs.docVersionOf ? m_inputs.docVersionOf() : 0,
                     m_inputs.currentPageOf ? m_inputs.currentPageOf() : 1, busy, locked, m_rtl);
}

void PdfPageManagerSheet::run(std::function<QCoro::Task<>()> op)
{
    Diag::line(kTag + QStringLiteral("op started"));
    Haptics::lightImpact();
    QPointer<PdfPageManagerSheet> self(this);
    // The lambda captures nothing and takes its data as parameters: a coroutine keeps parameters
    // in its own frame, while captures would die with the lambda object when run() returns. The
    // frame so keeps `op` alive until the wait is over.
    auto body = [](QPointer<PdfPageManagerSheet> self, std::function<QCoro::Task<>()> op) -> QCoro::Task<> {
        QCoro::Task<> running = op();
        co_await std::move(running);
        Diag::line(kTag + QStringLiteral("op finished (mounted=") + (self ? QStringLiteral("true") : QStringLiteral("false"))
                   + QStringLiteral(")"));
        // Null when the sheet was destroyed during the operation, which runs on without it.
        if (self)
            self->rebuild();
    };
    // A QCoro task starts at once, so the operation has already reached its first suspension when
    // the rebuild() below runs, and a busy state it set by then shows right away.
    Detached::start(body(self, std::move(op)), kTag);
    rebuild();
}

// Refuses with a toast when one page or none is left, before any dialog opens; otherwise the
// deletion goes through run() once the user agrees.
QCoro::Task<> PdfPageManagerSheet::confirmDelete(int page)
{
    QPointer<PdfPageManagerSheet> self(this);
    const int count = m_grid->pageCount();
    if (count <= 1) {
        ToastService::show(this, CurrentTexts::of(this).pdfEditorCannotDeleteLastPage());
        co_return;
    }
    const bool confirmed = co_await DeleteConfirmDialog::show(this, false, CurrentTexts::of(this).pdfEditorDeletePageConfirm());
    // The sheet may be gone once the dialog closes, so `self` is tested first and used instead of
    // `this` from here on.
    if (!self || !confirmed)
        co_return;
    self->run([self, page] { return self->m_inputs.onDeletePage(page); });
}

void PdfPageManagerSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PdfPageManagerSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the top corners are rounded, each by a curve of 24 pixels; the sides run straight down
    // to the bottom edge.
    QPainterPath shape;
    const QRectF r = rect();
    shape.moveTo(r.left(), r.bottom());
    shape.lineTo(r.left(), r.top() + 24);
    shape.quadTo(r.left(), r.top(), r.left() + 24, r.top());
    shape.lineTo(r.right() - 24, r.top());
    shape.quadTo(r.right(), r.top(), r.right(), r.top() + 24);
    shape.lineTo(r.right(), r.bottom());
    shape.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kSheetTop);
    g.setColorAt(1, kSheetBottom);
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawPath(shape);
    // The grip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(r.center().x() - 20, 10, 40, 4), 2, 2);
}
