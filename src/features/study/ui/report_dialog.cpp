/*
 * Paints the end-of-test report by hand and lets its parts appear on staggered animations. The
 * animations hold no drawing of their own: each tick asks for a repaint, and paintEvent() reads
 * the current values through stage() and ringShare(). Only the button is a child widget, moved by
 * its own stage. showReport() is the way in: it reads the values, opens the dialog on a route and
 * places the confetti layer in the overlay host. The heights added up in sizeHint() must match the
 * steps paintEvent() takes downward.
 */
#include "features/study/ui/report_dialog.h"

#include "widgets/common/confetti.h"
#include "features/study/ui/study_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The colour comes in by value, so the caller's copy keeps its own alpha.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// The right colour marks the known share of the ring and the perfect message, wrong the rest of
// the ring and the review row, fresh the new cards. reportPalette() fills the fields by position,
// so their order here matters.
struct Palette {
    QColor right, wrong, fresh, freshText, card, ink, muted;
};

Palette reportPalette(bool paper)
{
    if (paper)
        return {QColor(0xFF8B6914), QColor(0xFFD2691E), QColor(0xFFCD853F), QColor(0xFF8B6914), QColor(0xFFFAF8F3), QColor(0xFF4E342E),
                QColor(0xFF6D4C41)};
    return {QColor(0xFF51CF66), QColor(0xFFFF6B6B), QColor(0xFFFFC107), QColor(0xFFFFC107), QColor(0xFF1E293B), QColor(Qt::white),
            alpha(Qt::white, 0.75)};
}

QFont reportFont(bool paper, double size, int weight)
{
    if (paper) {
        QFont f(QStringLiteral("Flower"));
        // Pixel sizes are whole numbers, so a fractional size is cut down, not rounded.
        f.setPixelSize(int(size));
        f.setWeight(QFont::Weight(weight));
        return f;
    }
    return StudyLook::font(size, weight);
}

// The full-width gradient button that ends the session.
class ReportCloseButton : public QAbstractButton
{
public:
    ReportCloseButton(const QString &label, bool paper, std::function<double()> opacity, QWidget *parent)
        : QAbstractButton(parent)
        , m_paper(paper)
        , m_opacity(std::move(opacity))
    {
        setObjectName(QStringLiteral("reportClose"));
        setText(label);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Opacity is asked for at each paint, so the button fades with the dialog's stage without
        // keeping a copy of it.
        p.setOpacity(m_opacity());
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, m_paper ? QColor(0xFFCD853F) : QColor(0xFF9F7DFF));
        g.setColorAt(1, m_paper ? QColor(0xFF8B6914) : QColor(0xFF7B61FF));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setPen(Qt::white);
        p.setFont(reportFont(m_paper, 16, 700));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_paper;
    std::function<double()> m_opacity;
};

// Shared by sizeHint(), paintEvent() and the button's geometry, which have to agree on the outer
// margin.
constexpr int kPad = 24;

} // namespace

ReportDialog::ReportDialog(const ReportValues &values, ConfettiController *confetti, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_values(values)
    , m_onClose(std::move(onClose))
    , m_papercraft(StudyLook::papercraft())
    , m_ring(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("reportDialog"));
    setLayoutDirection(StudyLook::direction());
    // Each row is a duration, a delay and a curve, and its position is the index stage() takes.
    // The title runs from 0 to 700 ms, the ring's scale from 200 to 1200, the button from 1000 to
    // 1800. Index 4, the new cards, runs even when there are none, so the button stays at 5.
    const struct {
        int ms;
        int start;
        QEasingCurve curve;
    } stages[] = {{700, 0, Curves::easeOut()},  {1000, 200, Curves::easeOutBack()}, {800, 400, Curves::easeOut()},
                  {800, 600, Curves::easeOut()}, {800, 800, Curves::easeOut()},      {800, 1000, Curves::easeOut()}};
    for (const auto &s : stages) {
        auto *a = new QVariantAnimation(this);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setDuration(s.ms);
        a->setEasingCurve(s.curve);
        connect(a, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        m_stages << a;
        // Timers belong to the dialog, so a start due after it closed never comes.
        if (s.start == 0)
            a->start();
        else
            ClockUtil::singleShot(s.start, this, [a] { a->start(); });
    }
    // The sweep of the ring and the percentage run on this separate animation, which starts at
    // once and is independent of the ring's scaling in stage 1.
    m_ring->setStartValue(0.0);
    m_ring->setEndValue(1.0);
    m_ring->setDuration(kRingMs);
    m_ring->setEasingCurve(Curves::easeOutCubic());
    connect(m_ring, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_ring->start();
    m_close = new ReportCloseButton(CurrentTexts::of(this).commonContinue(), m_papercraft, [this] { return stage(5); }, this);
    connect(m_stages[5], &QVariantAnimation::valueChanged, m_close, [this] {
        // Starts 20 px low and rises: in a dialog 488 px high the button goes from 432 to 412.
        // resizeEvent() uses the same formula, so a resize in the middle of the animation does not
        // make it jump.
        m_close->move(kPad, int(height() - kPad - 52 + 20 * (1 - stage(5))));
        m_close->update();
    });
    connect(m_close, &QAbstractButton::clicked, this, &ReportDialog::close);
    if (m_values.perfect && confetti) {
        ConfettiLayer::Settings settings;
        settings.colors = m_papercraft ? QList<QColor>{QColor(0xFFCD853F), QColor(0xFF8B6914), QColor(0xFFD2691E), QColor(0xFFDEB887),
                                                       QColor(0xFFF4A460), QColor(0xFFBC8F8F)}
                                       : QList<QColor>{QColor(0xFF4CAF50), QColor(0xFF2196F3), QColor(0xFFE91E63), QColor(0xFFFF9800),
                                                       QColor(0xFF9C27B0), QColor(0xFFFFEB3B)};
        // The layer gets no parent here. showReport() hands it to the overlay host, and the
        // destructor deletes it in either case.
        m_confetti = new ConfettiLayer(confetti, settings);
    }
    // Comes last because a resize reaches resizeEvent(), which needs m_close and the stages.
    setFixedSize(sizeHint());
}

ReportDialog::~ReportDialog()
{
    // The layer lives in the overlay host, not under the dialog, so it has to be removed by hand.
    // The QPointer is null if the host deleted it first, and deleting null does nothing.
    delete m_confetti.data();
}

ReportDialog *ReportDialog::showReport(QWidget *context, const QJsonValue &report, ConfettiController *confetti, std::function<void()> onClose)
{
    // Read before anything is opened, so an unreadable report throws with no dialog on the screen
    // and no confetti started.
    const ReportValues values = ReportValues::read(report);
    if (values.perfect && confetti)
        confetti->play();
    auto *dialog = new ReportDialog(values, confetti, std::move(onClose));
    DialogOptions options;
    options.barrierDismissible = false;
    options.name = QStringLiteral("report");
    Detached::start(showAppDialog(context, dialog, options), QStringLiteral("[MainModule] "));
    if (dialog->m_confetti) {
        QPointer<ReportDialog> self(dialog);
        // The layer covers the dialog's width, from 100 px above it down to the bottom of the
        // host. With the dialog's top at 200 in a host 800 px high, it starts at 100 and is 700
        // high. Once the dialog is gone the rectangle is empty.
        OverlayHost::of(context)->insert(dialog->m_confetti, [self](const QSize &host) {
            if (!self)
                return QRect();
            const QRect at(self->mapTo(self->window(), QPoint(0, 0)), self->size());
            return QRect(at.left(), at.top() - 100, at.width(), host.height() - (at.top() - 100));
        });
        // Placed once more when control is back in the event loop, because the rectangle depends
        // on where the dialog ends up in its window.
        QTimer::singleShot(0, dialog, [self] {
            if (self && self->m_confetti)
                OverlayHost::of(self)->relayout(self->m_confetti);
        });
    }
    return dialog;
}

double ReportDialog::stage(int index) const
{
    const QVariantAnimation *a = m_stages.value(index);
    if (!a)
        return 0;
    // Stopped at time 0 means the delay has not passed yet, so the part counts as not begun. A
    // finished animation is stopped too, but its time is at the end and it keeps its end value. An
    // index outside the list gives 0, and the ring's overshooting curve can give more than 1.
    return a->state() == QAbstractAnimation::Stopped && a->currentTime() == 0 ? 0 : a->currentValue().toDouble();
}

double ReportDialog::ringShare() const
{
    return m_values.share * m_ring->currentValue().toDouble();
}

int ReportDialog::shownPercent() const
{
    // The tiny addition makes up for binary rounding: 0.29 * 100 comes out just under 29 and would
    // otherwise be shown as 28. Rounding down keeps 100 for a share that is really full.
    return int(std::floor(m_values.share * 100 * m_ring->currentValue().toDouble() + 1e-9));
}

QString ReportDialog::percentText() const
{
    return localDigits(QString::number(shownPercent()) + QLatin1Char('%'));
}

QStringList ReportDialog::shownTexts() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    QStringList out{t.testComplete(), percentText(), localDigits(t.reportTotalCards(m_values.total)),
                    localDigits(t.reportCardsToReview(m_values.toReview))};
    // updateCount is read only behind showsNewCards(), here and in paintEvent().
    if (m_values.showsNewCards())
        out << localDigits(t.reportNewCardsAdded(*m_values.updateCount));
    out << localDigits(m_values.perfect ? t.reportPerfectScore() : t.reportNeedReview(m_values.toReview));
    if (m_values.showsNewCards())
        out << localDigits(t.reportNewCardsMessage(*m_values.updateCount));
    out << m_close->text();
    return out;
}

QSize ReportDialog::sizeHint() const
{
    const int w = 340;
    // Title, ring, rows, message and button with their gaps: 488 px without new cards. New cards
    // add a row of 26 and a second box of 72 plus 12, which makes 598. A changed height in
    // paintEvent() has to be changed here as well.
    int h = kPad + 36 + 20 + 160 + 20 + 26 * (m_values.showsNewCards() ? 3 : 2) + 16 + 72 + 12 + 52 + kPad;
    if (m_values.showsNewCards())
        h += 72 + 12;
    return {w, h};
}

void ReportDialog::resizeEvent(QResizeEvent *)
{
    m_close->setGeometry(kPad, int(height() - kPad - 52 + 20 * (1 - stage(5))), width() - 2 * kPad, 52);
}

void ReportDialog::close()
{
    // A second click while the route is closing must not run m_onClose again.
    if (m_closed)
        return;
    m_closed = true;
    QPointer<ReportDialog> self(this);
    if (Route *route = Route::of(this))
        route->close();
    if (m_onClose)
        m_onClose();
}

void ReportDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette c = reportPalette(m_papercraft);
    const AppLocalizations &t = CurrentTexts::of(this);
    p.setPen(m_papercraft ? QPen(QColor(0xFFA1887F), 1) : QPen(alpha(Qt::white, 0.12), 1));
    p.setBrush(c.card);
    // The half-pixel inset keeps the 1 px outline, which is centred on its path, inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    const double w = width() - 2 * kPad;
    double y = kPad;

    // Title: fades in while sliding down from 20 px above.
    double v = stage(0);
    p.setOpacity(v);
    p.setFont(reportFont(m_papercraft, 26, 700));
    p.setPen(c.ink);
    p.drawText(QRectF(kPad, y - 20 * (1 - v), w, 36), Qt::AlignCenter, t.testComplete());
    y += 36 + 20;

    // Score ring, scaled in with an overshoot.
    v = stage(1);
    // The title's opacity would otherwise carry over; the ring grows in but does not fade.
    p.setOpacity(1);
    p.save();
    const QPointF centre(width() / 2.0, y + 80);
    p.translate(centre);
    p.scale(v, v);
    p.setPen(Qt::NoPen);
    p.setBrush(m_papercraft ? QColor(0xFFEFEBE9) : QColor(0xFF0F172A));
    p.drawEllipse(QPointF(), 80, 80);
    // A radius of 74 with a 12 px pen covers 68 to 80, so the ring's outer edge meets the edge of
    // the disc behind it.
    const QRectF ring(-74, -74, 148, 148);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.wrong, 12, Qt::SolidLine, Qt::FlatCap));
    // The full circle is drawn in the wrong colour first, and the known share covers part of it.
    p.drawArc(ring, 0, 360 * 16);
    p.setPen(QPen(c.right, 12, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive. The minus makes it
    // clockwise from the top (90 * 16), so a full sweep at a share of 0.75 is -4320.
    const int span = int(std::lround(-ringShare() * 360 * 16));
    if (span != 0)
        p.drawArc(ring, 90 * 16, span);
    p.setPen(Qt::NoPen);
    p.setBrush(c.card);
    p.drawEllipse(QPointF(), 60, 60);
    p.setPen(c.ink);
    p.setFont(reportFont(m_papercraft, 32, 700));
    p.drawText(QRectF(-60, -30, 120, 60), Qt::AlignCenter, percentText());
    p.restore();
    y += 160 + 20;

    // Count rows, sliding up from 20 px below.
    v = stage(2);
    p.setOpacity(v);
    struct Row {
        QString icon;
        QColor iconColor;
        QString text;
        QColor textColor;
    };
    QList<Row> rows{{QStringLiteral("round/check_circle"), c.right, localDigits(t.reportTotalCards(m_values.total)), c.ink},
                    {QStringLiteral("round/refresh"), c.wrong, localDigits(t.reportCardsToReview(m_values.toReview)), c.ink}};
    if (m_values.showsNewCards())
        rows << Row{QStringLiteral("round/download"), c.fresh, localDigits(t.reportNewCardsAdded(*m_values.updateCount)), c.freshText};
    const QFont rowFont = reportFont(m_papercraft, 16, 500);
    p.setFont(rowFont);
    for (const Row &r : rows) {
        const double textWidth = QFontMetricsF(rowFont).horizontalAdvance(r.text);
        // Icon, gap and text are centred as one block: in 340 px a text 172 wide starts its row at
        // 70, with the text itself at 98 when reading left to right.
        const double left = (width() - (20 + 8 + textWidth)) / 2;
        const double top = y + 20 * (1 - v);
        // The icon leads its row in the reading direction.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        Icons::paint(p, QRectF(rtl ? left + textWidth + 8 : left, top + 3, 20, 20), r.icon, r.iconColor);
        p.setPen(r.textColor);
        p.drawText(QRectF(rtl ? left : left + 28, top, textWidth + 2, 26), Qt::AlignVCenter | Qt::AlignLeft, r.text);
        y += 26;
    }
    y += 16;

    // Message box.
    auto box = [&](double value, const QString &text, QColor tint, bool outlined) {
        // Takes y by reference and moves it on, so the order of the calls is the order on the
        // screen.
        p.setOpacity(value);
        const QRectF r(kPad, y + 20 * (1 - value), w, 72);
        p.setPen(outlined ? QPen(tint, 1.5) : QPen(alpha(c.ink, 0.15), 1));
        p.setBrush(outlined ? alpha(tint, 0.15) : alpha(c.ink, 0.06));
        p.drawRoundedRect(r, 14, 14);
        p.setPen(c.ink);
        p.setFont(reportFont(m_papercraft, 14, 500));
        p.drawText(r.adjusted(12, 8, -12, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
        y += 72 + 12;
    };
    if (m_values.perfect)
        box(stage(3), localDigits(t.reportPerfectScore()), c.right, true);
    else
        box(stage(3), localDigits(t.reportNeedReview(m_values.toReview)), c.ink, false);
    if (m_values.showsNewCards())
        box(stage(4), localDigits(t.reportNewCardsMessage(*m_values.updateCount)), c.fresh, true);
    p.setOpacity(1);
}
