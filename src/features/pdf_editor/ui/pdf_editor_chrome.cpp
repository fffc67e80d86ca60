/*
 * Draws the editor's icon buttons, pills, message bar and unsaved-changes question with its own
 * painting and fixed pixel measures. The setters store a value and then repaint, or lay the pill
 * out anew when the change can alter its width. A pill's width is worked out in one method and its
 * parts are drawn in another, so paddings and gaps have to agree in both. The message bar is
 * positioned by hand inside its parent and hides itself by timer or press. The question reports
 * its answer by closing the route it is shown in.
 */
#include "features/pdf_editor/ui/pdf_editor_chrome.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/ai_markdown.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace PdfEditorChrome;

namespace {

// Replaces the colour's alpha instead of multiplying it; the colour comes by value, so the
// caller's copy keeps its own.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

constexpr int kSnackMs = 4000;

} // namespace

PdfIconButton::PdfIconButton(QString icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
{
    setFixedSize(38, 38);
    // The hover attribute makes Qt repaint when the pointer enters or leaves; paintEvent asks
    // underMouse() and would otherwise show a stale circle.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Without focus on click, pressing the button leaves the keyboard with whichever widget had
    // it, such as a note being typed.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [] { Haptics::lightImpact(); });
}

void PdfIconButton::setTint(const QColor &color)
{
    // The screen sets tints again at each sync, so an unchanged colour must not cost a repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void PdfIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    // The 22-wide icon is centred in the 38-wide button: 8 + 22 + 8 = 38.
    const QRectF box(QPointF(8, 8), QSizeF(22, 22));
    Icons::paint(p, box, m_icon, withAlpha(m_color, isEnabled() ? 0.8 : 0.25));
}

// The spinner is a child widget that draws itself; paintEvent leaves a 14-wide space for it, and
// relayout() moves it there. The fade writes m_opacity at each step, and the painter applies that
// to the background, icon and texts.
PdfPill::PdfPill(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new ArcSpinner(Qt::white, 14, 2, 0, this))
    , m_fade(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner->hide();
    m_fade->setDuration(150);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [] { Haptics::lightImpact(); });
}

void PdfPill::setGradient(QColor from, QColor to)
{
    m_from = from;
    m_to = to;
    update();
}

void PdfPill::setLead(Lead lead)
{
    if (m_lead == lead)
        return;
    m_lead = lead;
    relayout();
}

// Needs no relayout(): the icon's space depends on the lead and the big flag, not on which icon it
// is.
void PdfPill::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void PdfPill::setLabel(const QString &text)
{
    if (m_label == text)
        return;
    m_label = text;
    relayout();
}

void PdfPill::setTrailing(const QString &text)
{
    if (m_trailing == text)
        return;
    m_trailing = text;
    relayout();
}

void PdfPill::setBig(bool big)
{
    if (m_big == big)
        return;
    m_big = big;
    relayout();
}

// The animation's end value doubles as the memory of the last target, so repeated calls with the
// same opacity neither restart nor disturb a running fade. On the first call there is no end value
// yet and the comparison is skipped.
void PdfPill::setOpacityTarget(double opacity)
{
    if (m_fade->endValue().isValid() && qFuzzyCompare(m_fade->endValue().toDouble(), opacity))
        return;
    m_fade->stop();
    // A hidden pill jumps straight to the target; the end value is still stored so that the next
    // call compares with it.
    if (!isVisible()) {
        m_opacity = opacity;
        m_fade->setEndValue(opacity);
        update();
        return;
    }
    // Starts from the opacity now shown, so a fade reversed halfway does not jump.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

QFont PdfPill::labelFont() const
{
    return ThemeLooks::font(m_big ? 15.5 : 14, QFont::DemiBold);
}

// Adds up the same parts that paintEvent draws, and must change together with it. A small pill
// with an icon, a label 30 wide and a trailing text 25 wide is 2 × 13 + 30 + (18 + 7) + (6 + 25) =
// 112 wide and 34 high.
QSize PdfPill::sizeHint() const
{
    const QFontMetrics fm(labelFont());
    const int pad = m_big ? 16 : 13;
    int w = pad * 2 + fm.horizontalAdvance(m_label);
    const int lead = m_lead == Lead::icon ? (m_big ? 20 : 18) : m_lead == Lead::spinner ? 14 : m_lead == Lead::dot ? int(dotDiameter()) : 0;
    if (lead > 0)
        w += lead + 7;
    if (!m_trailing.isEmpty())
        w += 6 + fm.horizontalAdvance(m_trailing);
    return QSize(w, m_big ? 40 : 34);
}

// Called after each change that can alter the width. The resize has to come before the spinner is
// placed, because its position is read from the new width() and height(). In a small pill it lies
// 13 from the leading edge and (34 - 14) / 2 = 10 from the top.
void PdfPill::relayout()
{
    m_spinner->setVisible(m_lead == Lead::spinner);
    updateGeometry();
    resize(sizeHint());
    const int pad = m_big ? 16 : 13;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? width() - pad - 14 : pad;
    m_spinner->setGeometry(x, (height() - 14) / 2, 14, 14);
    update();
}

void PdfPill::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class would emit clicked() on release, so it is not called while busy; the pressed
    // state set by the press is cleared here instead.
    if (m_busy) {
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PdfPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, m_from);
    fill.setColorAt(1, m_to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int pad = m_big ? 16 : 13;
    int cursor = pad;
    // Hands out boxes from the leading edge and moves the cursor on, mirroring them for
    // right-to-left. In a pill 112 wide, an 18-wide icon after 13 of padding starts at 13, or at
    // 112 - 13 - 18 = 81 when mirrored.
    auto take = [&](int w) {
        const QRectF box = rtl ? QRectF(width() - cursor - w, 0, w, height()) : QRectF(cursor, 0, w, height());
        cursor += w;
        return box;
    };
    switch (m_lead) {
    // Nothing is drawn here; the space is skipped so that the label starts after the child
    // spinner.
    case Lead::spinner:
        take(14);
        cursor += 7;
        break;
    case Lead::icon: {
        const int s = m_big ? 20 : 18;
        const QRectF box = take(s);
        Icons::paint(p, QRectF(box.x(), (height() - s) / 2.0, s, s), m_icon, Qt::white);
        cursor += 7;
        break;
    }
    case Lead::dot: {
        const double d = dotDiameter();
        const QRectF box = take(int(d));
        p.setBrush(kAmber);
        p.drawEllipse(QRectF(box.x(), (height() - d) / 2.0, d, d));
        cursor += 7;
        break;
    }
    case Lead::none:
        break;
    }
    const QFont font = labelFont();
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetrics fm(font);
    p.drawText(take(fm.horizontalAdvance(m_label)), Qt::AlignCenter, m_label);
    if (!m_trailing.isEmpty()) {
        cursor += 6;
        p.setPen(QColor(255, 255, 255, 220));
        p.drawText(take(fm.horizontalAdvance(m_trailing)), Qt::AlignCenter, m_trailing);
    }
}

PdfSnackBar::PdfSnackBar(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("pdfSnackBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Plain text keeps characters such as "<" in a message from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(ThemeLooks::font(14, QFont::Medium));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->addWidget(m_label);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSnackMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void PdfSnackBar::showMessage(const QString &text, bool error)
{
    m_error = error;
    m_label->setText(text);
    // Aligned by the message's own letters ("PDF" leading a Persian sentence does not make it
    // left to right), by the app's direction when it has none; absolute, so that a right-to-left
    // screen does not mirror it back.
    const Qt::LayoutDirection own = AiMarkdown::resolveDirection(text, ThemeLooks::rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    m_label->setLayoutDirection(own);
    m_label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (own == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    // The text has to be set before this call, because the height follows from how it wraps. The
    // last gap is used again until the owner places the bar anew.
    place(m_gap);
    show();
    raise();
    update();
    // Starting a running timer restarts it, so a new message gets its full 4 seconds.
    m_timer->start();
}

QString PdfSnackBar::text() const
{
    return m_label->text();
}

// Leaves at least 16 on each side: a parent 400 wide gives a bar of 368 at x = 16, one 1000 wide
// gives 560 at x = 220. Without a parent the gap is merely remembered.
void PdfSnackBar::place(int bottomGap)
{
    m_gap = bottomGap;
    if (!parentWidget())
        return;
    const QSize host = parentWidget()->size();
    const int w = std::min(560, host.width() - 32);
    const int h = std::max(46, heightForWidthOrHint(w));
    setGeometry((host.width() - w) / 2, host.height() - bottomGap - h, w, h);
}

int PdfSnackBar::heightForWidthOrHint(int w) const
{
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
}

void PdfSnackBar::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

void PdfSnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset below keeps the 1-wide outline inside the widget, where it would
    // otherwise be cut at the edges.
    p.setPen(m_error ? Qt::NoPen : QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(m_error ? kRed : kNavy);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

PdfUnsavedDialog::PdfUnsavedDialog(bool rtl, QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 18);
    column->setSpacing(20);
    auto *text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(ThemeLooks::font(16, QFont::Medium));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(pal);
    text->setText(t.pdfEditorUnsavedChanges());
    column->addWidget(text);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    auto *keep = new QPushButton(t.pdfEditorKeepEditing(), this);
    keep->setObjectName(QStringLiteral("pdfKeepEditing"));
    keep->setFont(ThemeLooks::font(14, QFont::DemiBold));
    keep->setStyleSheet(QStringLiteral("QPushButton{color:rgba(255,255,255,210);background:transparent;border:none;"
                                       "padding:9px 14px;}QPushButton:hover{color:white;}"));
    auto *discard = new QPushButton(t.pdfEditorDiscard(), this);
    discard->setObjectName(QStringLiteral("pdfDiscard"));
    discard->setFont(ThemeLooks::font(14, QFont::DemiBold));
    discard->setStyleSheet(QStringLiteral("QPushButton{color:white;background:#EF4444;border:none;border-radius:17px;"
                                          "padding:8px 20px;}QPushButton:hover{background:#F05252;}"));
    for (QPushButton *b : {keep, discard})
        b->setCursor(Qt::PointingHandCursor);
    row->addWidget(keep);
    row->addWidget(discard);
    column->addLayout(row);
    m_keep = keep;
    m_discard = discard;
    // The route is looked up at the click, since the dialog is built before it is put into one.
    // Outside a route the answer goes nowhere.
    auto answer = [this](bool yes) {
        Haptics::lightImpact();
        if (Route *route = Route::of(this))
            route->close(yes);
    };
    connect(keep, &QPushButton::clicked, this, [answer] { answer(false); });
    connect(discard, &QPushButton::clicked, this, [answer] { answer(true); });
}

// Fixes the width at 360 and takes the height from the layout.
QSize PdfUnsavedDialog::sizeHint() const
{
    return QSize(360, QWidget::sizeHint().height());
}

void PdfUnsavedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
