/*
 * Paints the star counter and the dialog that a click on it opens, which tells how to earn more
 * stars. The counter draws a spinner in place of the number while loading, and sizeHint and
 * paintEvent add up the same widths, so the two must change together. In the dialog four animation
 * controllers hold the motion; the emblem keeps no state of its own but reads their values back
 * through the dialog at each paint. The counter asks for the theme whenever it paints, whereas the
 * dialog keeps the look it was opened with.
 */
#include "features/progress/ui/stars_display.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

namespace {

bool papercraft() { return AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft"); }

// The emblem: glow, two stars and six sparkles, turning, pulsing and bursting.
class Emblem : public QWidget
{
public:
    // Holds the dialog by reference, which works because the dialog is also its parent and deletes
    // it.
    Emblem(const EpicStarsDialog &dialog, bool paper, QWidget *parent)
        : QWidget(parent)
        , m_dialog(dialog)
        , m_paper(paper)
    {
        setFixedSize(200, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Puts the origin at the centre, so the angles, the turning and the scaling below all work
        // around the middle of the emblem.
        p.translate(width() / 2.0, height() / 2.0);
        const double s = m_dialog.sparkle();
        for (int i = 0; i < 6; ++i) {
            // 1.047 radians is about 60 degrees, so six sparkles go once round the circle.
            const double angle = i * 1.047;
            // One value moves, fades and sizes the sparkles together: at 0.5 they stand 85 from
            // the centre, half opaque and 8 wide; at 0 they vanish.
            const double r = 60 + 50 * s;
            const QPointF at(std::cos(angle) * r, std::sin(angle) * r);
            p.setOpacity(s);
            const double size = 16 * s;
            Icons::paint(p, QRectF(at - QPointF(size / 2, size / 2), QSizeF(size, size)), QStringLiteral("round/auto_awesome"), QColor(0xFFFFD700));
        }
        // Opacity stays set on the painter, so it must be restored or the stars would fade with
        // the sparkles.
        p.setOpacity(1);
        // Applied after the sparkles, which therefore keep their angles while the glow and the
        // stars turn. A full turn ends where it began, so the loop's jump from 1 back to 0 does
        // not show.
        p.rotate(360.0 * m_dialog.rotation());
        // The pulse swings the size between 0.95 and 1.05, and pop multiplies it for the entrance:
        // a pulse of 0.5 with pop at 1 gives exactly 1.
        const double pulse = (0.95 + 0.1 * m_dialog.pulse()) * m_dialog.pop();
        p.scale(pulse, pulse);
        QRadialGradient glow(QPointF(0, 0), 70);
        glow.setColorAt(0, QColor(255, 215, 0, 140));
        glow.setColorAt(1, QColor(255, 215, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(0, 0), 70, 70);
        Icons::paint(p, QRectF(-45, -45, 90, 90), QStringLiteral("round/star"), QColor(0xFFFFD700));
        Icons::paint(p, QRectF(-22, -22, 44, 44), QStringLiteral("round/star"), m_paper ? QColor(0xFFFF8C00) : QColor(0xFFFFA500));
    }

private:
    const EpicStarsDialog &m_dialog;
    bool m_paper;
};

} // namespace

StarsDisplay::StarsDisplay(QWidget *parent)
    : QAbstractButton(parent)
    , m_spin(new AnimationController(this, 900))
{
    setObjectName(QStringLiteral("starsDisplay"));
    setCursor(Qt::PointingHandCursor);
    // Each step of the spinner asks for a repaint; qOverload picks the update() that takes no
    // arguments.
    connect(m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The theme is read at the click, so the dialog matches the look of that moment. A click works
    // while the count is loading, too.
    connect(this, &QAbstractButton::clicked, this, [this] { showEarnStarsDialog(this, papercraft()); });
}

// The fields are set first because sizeHint, which the geometry calls at the end rely on, is
// worked out from them.
void StarsDisplay::setInputs(int stars, bool isLoading, bool isTablet)
{
    m_stars = stars;
    m_loading = isLoading;
    m_tablet = isTablet;
    // The spinner turns only while it is shown.
    if (m_loading && Route::animationsEnabled())
        m_spin->repeat();
    else
        m_spin->stop();
    // The number's width changes with its digits: updateGeometry tells a surrounding layout, and
    // adjustSize resizes the widget itself.
    updateGeometry();
    adjustSize();
    update();
}

// Empty while loading, so that an old count is not shown as the current one.
QString StarsDisplay::starsText() const
{
    return m_loading ? QString() : QString::number(m_stars);
}

QSize StarsDisplay::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(m_tablet ? 22 : 18);
    f.setBold(true);
    const int icon = m_tablet ? 30 : 24;
    // The spinner takes an icon's width in place of the number.
    const int number = m_loading ? icon : QFontMetrics(f).horizontalAdvance(starsText());
    // Margin, star, gap, number, gap, plus icon, margin. On a phone a number 30 wide gives 20 + 24
    // + 10 + 30 + 10 + 24 + 20 = 138.
    return {20 + icon + 10 + number + 10 + icon + 20, m_tablet ? 56 : 48};
}

void StarsDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = papercraft();
    // Inset by one pixel so that the outline is not cut at the widget's edge.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(pill.topLeft(), pill.bottomRight());
    if (paper) {
        g.setColorAt(0, QColor(0xFFFFE0B2));
        g.setColorAt(1, QColor(0xFFFFCC80));
        p.setPen(QPen(QColor(0x66D2691E), 1));
    } else {
        g.setColorAt(0, QColor(20, 20, 50, 200));
        g.setColorAt(1, QColor(40, 20, 80, 200));
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    }
    p.setBrush(g);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // Laid out left to right, then mirrored for a right-to-left page.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a widget 138 wide the star's span of 20 to 44 becomes 94 to 118. This flips positions and
    // not the drawings inside them.
    const auto place = [&](const QRectF &r) { return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r; };
    const int icon = m_tablet ? 30 : 24;
    const double cy = height() / 2.0;
    const QRectF star = place(QRectF(20, cy - icon / 2.0, icon, icon));
    Icons::paint(p, star, QStringLiteral("round/star"), paper ? QColor(0xFFD2691E) : QColor(0xFFFFD700));
    // The smaller star on top takes 30 % off every side, which leaves 9.6 of 24. It is left out
    // while loading.
    if (!m_loading)
        Icons::paint(p, star.adjusted(icon * 0.3, icon * 0.3, -icon * 0.3, -icon * 0.3), QStringLiteral("round/star"),
                     paper ? QColor(0xFFFF8C00) : QColor(0xFFFFA500));
    QFont f = font();
    f.setPixelSize(m_tablet ? 22 : 18);
    f.setBold(true);
    // Must be measured with the font and the rule used in sizeHint, or the plus icon drifts from
    // its margin.
    const int number = m_loading ? icon : QFontMetrics(f).horizontalAdvance(starsText());
    const QRectF numberRect = place(QRectF(20 + icon + 10, 0, number, height()));
    if (m_loading) {
        p.setPen(QPen(paper ? QColor(0xFF8B4513) : QColor(Qt::white), 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(numberRect.center() - QPointF(9, 9), QSizeF(18, 18));
        // Qt counts arcs in sixteenths of a degree, anticlockwise. The negative start makes the
        // three-quarter arc turn clockwise: a value of 0.25 starts it at -90 degrees.
        p.drawArc(arc, int(-360 * 16 * m_spin->value()), 270 * 16);
    } else {
        p.setFont(f);
        p.setPen(paper ? QColor(0xFF5D4037) : QColor(Qt::white));
        p.drawText(numberRect, Qt::AlignCenter, starsText());
    }
    Icons::paint(p, place(QRectF(20 + icon + 10 + number + 10, cy - icon / 2.0, icon, icon)), QStringLiteral("round/add_circle"),
                 paper ? QColor(0xFF8B4513) : QColor(255, 255, 255, 200));
}

// Builds the widgets first, then connects the controllers to the emblem, and starts the motion
// last, when there is an emblem to repaint.
EpicStarsDialog::EpicStarsDialog(bool isPapercraft, QWidget *parent)
    : QWidget(parent)
    , m_paper(isPapercraft)
    , m_scale(new AnimationController(this, 800))
    , m_rotation(new AnimationController(this, 4000))
    , m_pulse(new AnimationController(this, 1200))
    , m_sparkle(new AnimationController(this, 2000))
    , m_loops(new IdlePausableLoops(this))
    , m_emblem(nullptr)
{
    setObjectName(QStringLiteral("epicStarsDialog"));
    // Taken from the language rather than from a parent, as showEarnStarsDialog creates the dialog
    // without one. The child widgets inherit it.
    setLayoutDirection(AppState::get<LocaleProvider>().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    const AppLocalizations &t = CurrentTexts::of(this);
    const QString ink = m_paper ? QStringLiteral("#3E2723") : QStringLiteral("white");
    // 360 wide where there is room; a phone's dialog room is narrower, and the texts wrap.
    setMaximumWidth(kDialogWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    m_emblem = new Emblem(*this, m_paper, this);
    column->addWidget(m_emblem, 0, Qt::AlignHCenter);
    auto *title = new QLabel(t.starsEarnMoreTitle(), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(m_paper ? QStringLiteral("#5D4037") : QStringLiteral("#FFD700")));
    column->addWidget(title);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ways"));
    box->setAttribute(Qt::WA_StyledBackground);
    // Limited to the box by its object name; without that the border and background would reach
    // the labels inside, which are QWidgets as well.
    box->setStyleSheet(QStringLiteral("QWidget#ways { border: 1px solid %1; border-radius: 16px; background: %2; }")
                           .arg(m_paper ? QStringLiteral("rgba(255,215,0,0.6)") : QStringLiteral("rgba(159,125,255,0.4)"), m_paper ? QStringLiteral("rgba(255,248,225,0.25)") : QStringLiteral("rgba(255,255,255,0.05)")));
    auto *ways = new QVBoxLayout(box);
    ways->setContentsMargins(14, 14, 14, 14);
    ways->setSpacing(12);
    // A further way to earn stars needs just another entry here; the loop builds its row.
    const struct {
        const char *emoji;
        QString title;
        QString desc;
    } rows[] = {{"📦", t.starsAddBoxes(), t.starsAddBoxesDesc()},
                {"📝", t.starsCompleteExams(), t.starsCompleteExamsDesc()},
                {"🔥", t.starsKeepStreak(), t.starsKeepStreakDesc()}};
    for (const auto &r : rows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *emoji = new QLabel(QString::fromUtf8(r.emoji), box);
        emoji->setObjectName(QStringLiteral("emoji"));
        QFont ef(QStringLiteral("Noto Color Emoji"));
        ef.setPixelSize(26);
        emoji->setFont(ef);
        emoji->setFixedWidth(40);
        emoji->setAlignment(Qt::AlignCenter);
        row->addWidget(emoji);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *head = new QLabel(r.title, box);
        head->setTextFormat(Qt::PlainText);
        head->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(ink));
        auto *desc = new QLabel(r.desc, box);
        desc->setTextFormat(Qt::PlainText);
        // Wrapping makes the height depend on the width, which sizeHint takes into account.
        desc->setWordWrap(true);
        desc->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(m_paper ? QStringLiteral("#5D4037") : QStringLiteral("rgba(255,255,255,0.75)")));
        texts->addWidget(head);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        ways->addLayout(row);
    }
    column->addWidget(box);
    auto *go = new QPushButton(t.starsLetsGo(), this);
    go->setObjectName(QStringLiteral("letsGo"));
    go->setCursor(Qt::PointingHandCursor);
    go->setMinimumHeight(48);
    go->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 24px; font-size: 16px; font-weight: 800; }")
                          .arg(m_paper ? QStringLiteral("#FFD700") : QStringLiteral("#9F7DFF"), m_paper ? QStringLiteral("#5D4037") : QStringLiteral("white")));
    connect(go, &QPushButton::clicked, this, [this] {
        // Closing goes through the route that shows the dialog; outside a route the button does
        // nothing.
        if (Route *route = Route::of(this))
            route->close();
    });
    column->addWidget(go);

    // These repaint the emblem alone, not the card and its texts.
    for (AnimationController *c : {m_rotation, m_pulse, m_sparkle})
        connect(c, &AnimationController::valueChanged, m_emblem, qOverload<>(&QWidget::update));
    connect(m_scale, &AnimationController::valueChanged, m_emblem, qOverload<>(&QWidget::update));
    // The entrance has to run even with animations off, then with a duration of 0, because pop()
    // scales the glow and the stars, and at 0 they could not be seen.
    m_scale->animateTo(1.0, Route::animationsEnabled() ? 800 : 0, QEasingCurve::OutElastic);
    // The lambdas capture a copy of the controller's pointer instead of the dialog.
    m_loops->idleLoop(m_rotation, [c = m_rotation] { c->repeat(); });
    m_loops->idleLoop(m_pulse, [c = m_pulse] { c->repeat(true); }, 0.5);
    m_loops->idleLoop(m_sparkle, [c = m_sparkle] { c->repeat(true); }, 0.0);
}

QSize EpicStarsDialog::sizeHint() const
{
    // Asks the layout how tall the wrapped texts get at the full width, so longer translations
    // make a taller dialog.
    return {kDialogWidth, heightForWidth(kDialogWidth)};
}

// Returned as it is, since the elastic curve was already given to animateTo.
double EpicStarsDialog::pop() const { return m_scale->value(); }
double EpicStarsDialog::rotation() const { return m_rotation->value(); }
double EpicStarsDialog::pulse() const { return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_pulse->value()); }
double EpicStarsDialog::sparkle() const { return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_sparkle->value()); }

void EpicStarsDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is 2 wide and centred on this edge, so the inset keeps it whole.
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(card.topLeft(), card.bottomRight());
    if (m_paper) {
        g.setColorAt(0, QColor(0xFF8B4513));
        g.setColorAt(0.5, QColor(0xFFD2691E));
        g.setColorAt(1, QColor(0xFFCD853F));
    } else {
        g.setColorAt(0, QColor(0xFF0F0F23));
        g.setColorAt(0.5, QColor(0xFF1A0033));
        g.setColorAt(1, QColor(0xFF2D1B69));
    }
    p.setBrush(g);
    p.setPen(QPen(m_paper ? QColor(0xFFFFD700) : QColor(0xFF9F7DFF), 2));
    p.drawRoundedRect(card, 28, 28);
}

// Opens the dialog over a barrier of 80 % black (204 of 255) that a tap does not dismiss, which
// leaves closing to the dialog's own button. The caller gets nothing back.
void showEarnStarsDialog(QWidget *context, bool isPapercraft)
{
    DialogOptions options;
    options.barrierDismissible = false;
    options.barrierColor = QColor(0, 0, 0, 204);
    options.name = QStringLiteral("earnStars");
    // The lambda awaits the dialog's result and drops it, turning a task with a value into one
    // without. It takes the task as a parameter, which lives in the coroutine's frame; a capture
    // would die with the temporary lambda while the dialog is still open.
    Detached::start(
        [](QCoro::Task<QVariant> shown) -> QCoro::Task<> { co_await std::move(shown); }(showAppDialog(context, new EpicStarsDialog(isPapercraft), options)),
        QStringLiteral("[Gamification] "));
}
