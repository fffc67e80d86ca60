/*
 * Paints the celebration card by hand, driven by two animations that start in the constructor: one
 * scales the whole card, the other grows the badge inside it. A delayed call then hands over to
 * the completion callback. linesFor() measures the three texts for both sizeHint() and
 * paintEvent(), so the size asked for and the layout drawn come from the same numbers.
 */
#include "features/ai/ui/success_dialog.h"

#include "features/ai/flashcard_generation_utils.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route.h"
#include "utils/clock.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {

const QColor kGreen400(0xFF66BB6A);
const QColor kGreen600(0xFF43A047);
const QColor kBlue600(0xFF1E88E5);
const QColor kMint(0xFFE8F5E9);
constexpr double kPadding = 32;
constexpr double kRadius = 24;
constexpr double kBadge = 100;
// Transparent margin on each side of the card. Painting is clipped to the widget, so the shadow
// needs this room inside it.
constexpr double kShadowRoom = 16;

// The fonts of the three lines and the height each takes once wrapped to a given width.
struct Lines {
    QFont headline, ready, ace;
    double headlineH = 0, readyH = 0, aceH = 0;
};

// Used for measuring and for drawing alike; with different flags a text could wrap otherwise than
// measured and overflow its rectangle.
constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

Lines linesFor(const QFont &base, double width, const SuccessDialog &d)
{
    Lines l{base, base, base};
    l.headline.setPixelSize(32);
    l.headline.setBold(true);
    l.ready.setPixelSize(20);
    l.ready.setWeight(QFont::DemiBold);
    l.ace.setPixelSize(16);
    // Only the width is meant to limit the text; the height is far more than the lines need, so
    // the result is their wrapped height.
    const QRectF room(0, 0, width, 10000);
    l.headlineH = QFontMetricsF(l.headline).boundingRect(room, kFlags, d.headline()).height();
    l.readyH = QFontMetricsF(l.ready).boundingRect(room, kFlags, d.readyLine()).height();
    l.aceH = QFontMetricsF(l.ace).boundingRect(room, kFlags, d.aceLine()).height();
    return l;
}

} // namespace

SuccessDialog::SuccessDialog(std::function<void()> onComplete, QWidget *parent)
    : QWidget(parent)
    , m_onComplete(std::move(onComplete))
    , m_scale(new AnimationController(this, 500))
    , m_badge(new AnimationController(this, 800))
{
    setObjectName(QStringLiteral("successDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_scale, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_badge, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_scale->forward();
    m_badge->forward();
    // Once, and only while the dialog is still up: a closed one completes nothing.
    ClockUtil::singleShot(FlashcardGenerationUtils::kSuccessDelayMs, this, [this] {
        // A dialog that sits in no route still completes; one in a route must find it active.
        if (const Route *route = Route::of(this); route && !route->isActive())
            return;
        // The member is emptied before the call, so the callback cannot run twice, and the local
        // copy stays alive even if the callback destroys this dialog.
        if (auto complete = std::exchange(m_onComplete, nullptr))
            complete();
    });
}

QString SuccessDialog::headline() const
{
    return QStringLiteral("🎊 ") + CurrentTexts::of(this).aiWoohoo() + QStringLiteral(" 🎊");
}

QString SuccessDialog::readyLine() const
{
    return CurrentTexts::of(this).aiFlashcardsReady();
}

QString SuccessDialog::aceLine() const
{
    return QStringLiteral("🚀 ") + CurrentTexts::of(this).aiLetsAceThis();
}

double SuccessDialog::scale() const
{
    return QEasingCurve(QEasingCurve::OutElastic).valueForProgress(m_scale->value());
}

QSize SuccessDialog::sizeHint() const
{
    // Without a parent the full card plus its shadow room is assumed: 320 + 2 * 16 = 352.
    const int room = parentWidget() ? parentWidget()->width() - 80 : kCardWidth + 2 * int(kShadowRoom);
    // A parent 360 wide leaves 280, so the card is 248 wide; a parent 300 wide would give 188,
    // which is raised to 200.
    const double card = std::clamp<double>(room - 2 * kShadowRoom, 200, kCardWidth);
    const Lines l = linesFor(font(), card - 2 * kPadding, *this);
    // The paddings, badge and gaps repeat the steps of y in paintEvent(): 64 + 100 + 24 + 12 + 8 =
    // 208 plus the text heights. Change both together.
    const double h = 2 * kPadding + kBadge + 24 + l.headlineH + 12 + l.readyH + 8 + l.aceH;
    return QSize(int(card + 2 * kShadowRoom), int(h + 2 * kShadowRoom));
}

void SuccessDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}

void SuccessDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    if (card.width() <= 0 || card.height() <= 0)
        return;

    // The card springs in about its centre.
    const double s = scale();
    // Scaling works about the origin, so the centre is moved there and back; otherwise the card
    // would grow out of the widget's top left corner.
    p.translate(card.center());
    p.scale(s, s);
    p.translate(-card.center());

    PaintEffects::paintShadow(p, card, kRadius, BoxShadow{QColor(0, 0, 0, 40), QPointF(0, 8), 24, 0});
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, kMint);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(card, kRadius, kRadius);

    const double inner = card.width() - 2 * kPadding;
    const Lines l = linesFor(font(), inner, *this);
    double y = card.top() + kPadding;
    const double cx = card.center().x();

    // OutBack passes 1 before it settles, so the badge is briefly larger than kBadge. The offset
    // (kBadge - d) / 2 keeps its centre fixed: at d = 60 it starts 20 lower.
    const double grow = QEasingCurve(QEasingCurve::OutBack).valueForProgress(m_badge->value());
    const double d = kBadge * grow;
    if (d > 0.5) {
        const QRectF badge(cx - d / 2, y + (kBadge - d) / 2, d, d);
        PaintEffects::paintShadow(p, badge, d / 2, BoxShadow{QColor(0x43, 0xA0, 0x47, 90), QPointF(0, 4), 16, 2});
        QLinearGradient green(badge.topLeft(), badge.bottomRight());
        green.setColorAt(0, kGreen400);
        green.setColorAt(1, kGreen600);
        p.setBrush(green);
        p.drawEllipse(badge);
        const double icon = 60 * grow;
        Icons::paint(p, QRectF(badge.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                     QStringLiteral("round/celebration"), Qt::white);
    }
    // Moves on by the full badge size, not by d, so the texts stay put while the badge grows.
    y += kBadge + 24;

    p.setFont(l.headline);
    p.setPen(QColor(0xFF212121));
    p.drawText(QRectF(card.left() + kPadding, y, inner, l.headlineH), kFlags, headline());
    y += l.headlineH + 12;

    // The gradient spans the text column, and as the pen's brush it colours each letter by its
    // place across the card.
    QLinearGradient ink(cx - inner / 2, 0, cx + inner / 2, 0);
    ink.setColorAt(0, kGreen600);
    ink.setColorAt(1, kBlue600);
    p.setFont(l.ready);
    p.setPen(QPen(QBrush(ink), 1));
    p.drawText(QRectF(card.left() + kPadding, y, inner, l.readyH), kFlags, readyLine());
    y += l.readyH + 8;

    p.setFont(l.ace);
    p.setPen(QColor(0xFF757575));
    p.drawText(QRectF(card.left() + kPadding, y, inner, l.aceH), kFlags, aceLine());
}
