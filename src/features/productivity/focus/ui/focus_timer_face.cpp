/*
 * Shows one focus timer full size and turns clicks and the Space key into calls on the shared
 * FocusProvider. The face keeps a copy of the timer as it was last announced. The provider's
 * changed signal leads to a comparison with that copy, which starts the animations and refills
 * texts, colours, label bar and sizes. The nowChanged signal redraws the clock alone. The handlers
 * leave the widgets as they are and let these signals bring the new state back. Picking a label
 * and stopping are coroutines that can outlive the face, so they hold it through a QPointer and
 * carry the timer's id by value.
 */
#include "features/productivity/focus/ui/focus_timer_face.h"

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_labels.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "widgets/common/confetti.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/curves.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

// How far the mascot rises, in pixels. Its holder is made taller by the same amount, so the jump
// happens inside space that is already reserved.
constexpr double kBounceLift = 14;

// Without an emoji of its own a timer shows the stopwatch.
QString mascotOf(const FocusTimer &timer)
{
    // The trim makes an emoji of nothing but spaces count as none, so it gets the stopwatch too.
    const QString emoji = timer.emoji.value_or(QString()).trimmed();
    return emoji.isEmpty() ? QStringLiteral("\u23F1\uFE0F") : emoji;
}

} // namespace

// Builds the widget tree and the connections once; whatever depends on the timer is left to
// reread(). m_timer is still empty until the forced reread at the end, which therefore fills the
// face without playing an animation.
FocusTimerFace::FocusTimerFace(QString timerId, std::function<void()> onGone, QWidget *parent)
    : QWidget(parent)
    , m_timerId(std::move(timerId))
    , m_onGone(std::move(onGone))
    , m_content(new QWidget(this))
    , m_mascotHolder(new QWidget(m_content))
    , m_mascot(new QLabel(m_mascotHolder))
    , m_name(new QLabel(m_content))
    , m_phase(new QLabel(m_content))
    , m_clock(new FocusClockText)
    , m_ring(new FocusCalmRing(150, m_clock, m_content))
    , m_rounds(new FocusRoundDots(m_content))
    , m_label(new QPushButton(m_content))
    , m_quick(new QScrollArea(m_content))
    , m_quickRow(new QWidget)
    , m_toggle(new QPushButton(m_content))
    , m_stop(new QPushButton(m_content))
    , m_skip(new QPushButton(m_content))
    , m_confetti(new ConfettiController(this, 3000))
    , m_pop(new AnimationController(this, 400))
    , m_bounce(new AnimationController(this, 300))
{
    setObjectName(QStringLiteral("focusTimerFace"));
    // The face itself takes the keyboard focus, which keyPressEvent() needs to receive Space.
    setFocusPolicy(Qt::StrongFocus);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_name->setObjectName(QStringLiteral("name"));
    m_phase->setObjectName(QStringLiteral("phase"));
    m_clock->setObjectName(QStringLiteral("clock"));
    m_rounds->setObjectName(QStringLiteral("rounds"));
    m_label->setObjectName(QStringLiteral("focus-label-current"));
    m_label->setCursor(Qt::PointingHandCursor);
    // An idle timer's quick chips: recent labels in one row that scrolls sideways.
    m_quick->setObjectName(QStringLiteral("focus-label-bar"));
    m_quick->setFrameShape(QFrame::NoFrame);
    // The row keeps its own size instead of being squeezed into the viewport, which is what lets
    // it scroll. In return updateLabelBar() has to size it by hand after each rebuild.
    m_quick->setWidgetResizable(false);
    m_quick->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_quick->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_quick->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_quick->viewport()->setAutoFillBackground(false);
    m_quickRow->setAutoFillBackground(false);
    m_quickRow->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *quickRow = new QHBoxLayout(m_quickRow);
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(8);
    m_quick->setWidget(m_quickRow);
    m_quick->hide();
    m_toggle->setObjectName(QStringLiteral("toggle"));
    m_stop->setObjectName(QStringLiteral("stop"));
    m_skip->setObjectName(QStringLiteral("skip"));
    m_mascot->setObjectName(QStringLiteral("mascot"));
    // Plain text, here and for the name below, keeps characters such as < in a timer's own text
    // from being read as markup.
    m_mascot->setTextFormat(Qt::PlainText);
    m_mascot->setAlignment(Qt::AlignCenter);
    m_mascot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mascotHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel *l : {m_name, m_phase}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
    }
    m_name->setWordWrap(true);
    // Stop, start and skip run left to right in every language, like a player's controls.
    auto *controlRow = new QWidget(m_content);
    controlRow->setObjectName(QStringLiteral("controls"));
    controlRow->setLayoutDirection(Qt::LeftToRight);
    auto *controls = new QHBoxLayout(controlRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(22);
    controls->addStretch();
    for (QPushButton *b : {m_stop, m_skip}) {
        b->setMinimumWidth(96);
        // Skip is hidden for timers that are not pomodoros. Keeping its space, together with the
        // shared minimum width, stops the row from closing up and shifting the main button.
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
    }
    for (QPushButton *b : {m_stop, m_toggle, m_skip}) {
        b->setCursor(Qt::PointingHandCursor);
        // A click must not move the keyboard focus to a button, or Space would no longer arrive at
        // the face.
        b->setFocusPolicy(Qt::NoFocus);
        controls->addWidget(b);
    }
    controls->addStretch();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(m_mascotHolder, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addWidget(m_phase);
    column->addSpacing(20);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(m_rounds, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addWidget(m_quick, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(controlRow);
    column->addStretch();

    ConfettiLayer::Settings confetti;
    confetti.numberOfParticles = 18;
    confetti.emissionFrequency = 0.06;
    confetti.minBlastForce = 8;
    confetti.maxBlastForce = 22;
    confetti.gravity = 0.25;
    confetti.drag = 0.05;
    confetti.minimumSize = QSizeF(20, 10);
    confetti.maximumSize = QSizeF(30, 15);
    confetti.colors = focusPaletteOf().paper
        ? QList<QColor>{QColor(0xE4572E), QColor(0xF08A24), QColor(0x0E9F6E), QColor(0x2563EB), QColor(0xCD853F)}
        : QList<QColor>{QColor(0xFF6B57), QColor(0xFFA24C), QColor(0x34D399), QColor(0x60A5FA), QColor(0xFBBF24), QColor(0xF472B6)};
    // The layer is a child of the face and in no layout, so relayout() gives it its geometry. It
    // is found there by the object name set next, and the two names must stay the same.
    auto *layer = new ConfettiLayer(m_confetti, confetti, this);
    layer->setObjectName(QStringLiteral("confetti"));
    // Over the whole face, it is there only while it has something to throw.
    layer->setHiddenWhileIdle(true);

    connect(m_toggle, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(focusState().toggle(m_timerId), kTag);
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { onStop(); });
    // The coroutine is a lambda without captures that takes what it needs as parameters.
    // Parameters are copied into the coroutine's frame, while captures would live in the lambda
    // object, which is gone once this statement ends although the picker is still open.
    connect(m_label, &QPushButton::clicked, this, [this] {
        Detached::start(
            [](QPointer<FocusTimerFace> self, QString id) -> QCoro::Task<> {
                // The label is read at the click, so the picker opens with the one the timer has
                // now and not the one last drawn.
                const std::optional<FocusLabel> current = focusState().labelOf(id);
                // The calls are made outside the awaits: g++ 12 destroys an argument built
                // inside a co_await operand twice.
                const std::optional<QString> currentId = current ? std::optional<QString>(current->labelUgid) : std::nullopt;
                QCoro::Task<std::optional<FocusLabelChoice>> picking = showFocusLabelPicker(self, currentId);
                const std::optional<FocusLabelChoice> choice = co_await std::move(picking);
                // The face may have been destroyed while the picker was open, hence the check
                // after the wait. An empty choice leaves the label as it was.
                if (self && choice) {
                    QCoro::Task<> setting = focusState().setTimerLabel(id, choice->labelUgid);
                    co_await std::move(setting);
                }
            }(this, m_timerId),
            kTag);
    });
    connect(m_skip, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(focusState().skip(m_timerId), kTag);
    });
    // The ring is redrawn at its new scale; the mascot moves inside its holder, so neither
    // animation lays the face out again.
    connect(m_pop, &AnimationController::valueChanged, this, [this] { m_ring->setScale(popScale()); });
    connect(m_bounce, &AnimationController::valueChanged, this, [this] { placeMascot(); });
    FocusProvider &focus = focusState();
    // reread() returns early when the timer itself is unchanged, so a change in the labels alone
    // would be missed without the second call. When reread() has already refreshed the bar, the
    // bar's key makes that call return at once.
    connect(&focus, &FocusProvider::changed, this, [this] {
        reread();
        updateLabelBar();
    });
    connect(&focus, &FocusProvider::nowChanged, this, [this] { retick(); });
    // The signal carries sessions of other timers as well, so the id is compared first. Confetti
    // is for a long break that ran to its end; one recorded as not completed throws nothing.
    connect(&focus, &FocusProvider::sessionRecorded, this, [this](const FocusSession &s) {
        if (s.timerUgid == m_timerId && s.phase == FocusPhase::longBreak && s.completed)
            m_confetti->play();
    });
    // A new look leaves the timer equal to the stored copy, so the reread has to be forced or the
    // old colours would stay.
    followFocusLook(this, [this] { reread(true); });
    new FocusTickerAttachment(this, true);
    reread(true);
}

// Scale of the ring during the pop: it grows from 1.0 to 1.07 over the first 40% of the run and
// shrinks back over the other 60%. At t = 0.4 the second branch starts with progress 0 and gives
// 1.07, so the two parts meet without a jump. At rest, at either end, it is exactly 1.0.
double FocusTimerFace::popScale() const
{
    const double t = m_pop->value();
    if (t <= 0 || t >= 1)
        return 1.0;
    if (t < 0.4)
        return 1.0 + 0.07 * Curves::easeOut().valueForProgress(t / 0.4);
    return 1.0 + 0.07 * (1.0 - Curves::easeIn().valueForProgress((t - 0.4) / 0.6));
}

// Vertical offset of the mascot, negative being upwards. It rises to -14 over the first 45% of the
// run, then drops back to 0 with a few rebounds from the OutBounce curve.
double FocusTimerFace::bounceY() const
{
    const double t = m_bounce->value();
    if (t <= 0 || t >= 1)
        return 0.0;
    if (t < 0.45)
        return -kBounceLift * Curves::easeOut().valueForProgress(t / 0.45);
    return -kBounceLift * (1.0 - QEasingCurve(QEasingCurve::OutBounce).valueForProgress((t - 0.45) / 0.55));
}

void FocusTimerFace::placeMascot()
{
    // The lift is added so that the position stays within the holder: y is 14 at rest and 0 at the
    // top of the jump, where 14 - 14 = 0.
    m_mascot->move(0, int(std::lround(kBounceLift + bounceY())));
}

double FocusTimerFace::ringSize() const
{
    // Without a timer, before the first read or after it is gone, the size is worked out as for a
    // pomodoro, so a resize at that moment still has a valid kind.
    return FocusFaceLayout::ringSize(width(), height(), m_timer ? m_timer->kind : FocusKind::pomodoro);
}

// Brings the face in line with the provider's timer. The order matters: the old copy is compared
// before it is replaced, and the palette and the copy are stored before updateLabelBar(),
// relayout() and retick(), which read them.
void FocusTimerFace::reread(bool force)
{
    std::optional<FocusTimer> now = focusState().timerById(m_timerId);
    // Ticks and other timers' changes leave this face as it is.
    if (!force && now == m_timer)
        return;
    // Animations need an old and a new state to compare, so a first fill plays none. A new phase
    // or round plays both the pop and the bounce; a start or resume within the same phase plays
    // the bounce alone.
    if (m_timer && now) {
        if (m_timer->phase != now->phase || m_timer->round != now->round) {
            // Going back to 0 first makes the animation play from its beginning even when the
            // previous run has finished or is still under way.
            m_pop->setValue(0);
            m_pop->forward();
            m_bounce->setValue(0);
            m_bounce->forward();
        } else if (m_timer->state != FocusState::running && now->state == FocusState::running) {
            m_bounce->setValue(0);
            m_bounce->forward();
        }
    }
    // The timer no longer exists. Clearing the copy makes retick(), updateLabelBar() and the Space
    // key do nothing from here on, and the flag keeps later rereads from reporting it again.
    if (!now) {
        m_timer.reset();
        m_content->hide();
        if (!m_goneReported) {
            m_goneReported = true;
            QPointer<FocusTimerFace> self(this);
            // The callback waits for the next turn because this can run inside the constructor or
            // in the middle of the provider's signal, where the owner should not yet be asked to
            // drop the face. The pointer is checked again in case the face is gone by then.
            PostFrame::nextTurn(this, [self] {
                if (self && self->m_onGone)
                    self->m_onGone();
            });
        }
        return;
    }
    m_timer = std::move(now);
    m_content->show();
    // The palette is kept as a member because the label bar and the clock are also redrawn between
    // rereads and must use the same colours as the rest.
    m_palette = focusPaletteOf();
    const FocusPalette &palette = m_palette;
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(this);
    const FocusTimer &timer = *m_timer;
    const QColor accent = focusAccentOf(palette.paper, timer);
    m_mascot->setText(mascotOf(timer));
    m_name->setText(focusTimerTitle(timer));
    m_name->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(palette.text().name()));
    m_phase->setText(focusStateText(t, timer));
    m_phase->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(accent.name()));
    m_ring->setLook(timer.state, accent, palette.track());
    // Under the clock: a countdown's whole length, a pomodoro's round in its cycle.
    QString line;
    if (timer.kind == FocusKind::countdown)
        line = formatFocusDuration(t, timer.focusSeconds);
    else if (timer.kind == FocusKind::pomodoro)
        line = t.focusRoundOf(focusRoundInCycle(timer), timer.roundsBeforeLongBreak);
    // For a kind other than countdown and pomodoro the line is still empty here, which clears a
    // caption set earlier.
    m_clock->setCaption(line, palette.dim());
    const bool pomodoro = timer.kind == FocusKind::pomodoro;
    m_rounds->setVisible(pomodoro);
    const int done = focusRoundsDone(timer);
    // The count of finished rounds is passed a second time as the current dot, but just in a focus
    // phase; during a break no dot is current. Other kinds of timer get 0 rounds.
    m_rounds->setRounds(pomodoro ? timer.roundsBeforeLongBreak : 0, done,
                        timer.phase == FocusPhase::focus ? std::optional<int>(done) : std::nullopt, accent, palette.track());
    m_rounds->setAccessibleName(pomodoro ? t.focusRoundOf(focusRoundInCycle(timer), timer.roundsBeforeLongBreak) : QString());
    updateLabelBar(force);
    const bool running = timer.state == FocusState::running;
    // One button covers three states: Pause while running, Resume while paused, and Start
    // otherwise.
    m_toggle->setText(running ? t.menuBarPause() : timer.state == FocusState::paused ? t.menuBarResume() : t.focusStart());
    m_stop->setText(t.menuBarStop());
    m_stop->setEnabled(timer.state != FocusState::idle);
    m_skip->setText(t.commonSkip());
    // Only a pomodoro skips; the others keep its place so the main button stays in the middle.
    m_skip->setVisible(pomodoro);
    const QString button = QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 18px; padding: 9px 18px; "
                                          "font-weight: 700; } QPushButton:disabled { color: %3; }");
    m_toggle->setStyleSheet(button.arg(QStringLiteral("white"), accent.name(), palette.faint().name(QColor::HexArgb)));
    for (QPushButton *b : {m_stop, m_skip})
        b->setStyleSheet(button.arg(palette.text().name(), palette.tile().name(QColor::HexArgb), palette.faint().name(QColor::HexArgb)));
    // Sizes come before the clock, since retick() derives the clock's font from the ring size.
    relayout();
    retick();
}

// Shows one of two forms: a row of quick chips when the timer is idle and labels exist, or else
// the single label chip. It runs on each change the provider announces, so it compares a key first
// and rebuilds just when something in it differs.
void FocusTimerFace::updateLabelBar(bool force)
{
    if (!m_timer)
        return;
    FocusProvider &focus = focusState();
    const std::optional<FocusLabel> label = focus.labelOf(m_timerId);
    const bool active = m_timer->state != FocusState::idle;
    // Rebuilt only when the labels, the timer's label or whether it runs change.
    BarKey key{focus.labelRevision(), label ? label->labelUgid : QString(), active};
    // The key knows nothing of colours, so a change of look has to come in with force set.
    if (!force && m_barKey == key)
        return;
    m_barKey = std::move(key);
    const QList<FocusLabel> labels = focus.labels();
    const FocusPalette &palette = m_palette;
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool quick = !active && !labels.isEmpty();
    m_label->setVisible(!quick);
    m_quick->setVisible(quick);
    // A chip may be the one whose click got us here: it goes once that click is over.
    for (QWidget *old : m_quickRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Removing the parent takes the old chip out of the row and its layout right away. Waiting
        // for deleteLater() alone would leave it among the children that are shown and measured
        // further down.
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (quick) {
        // The cast holds because the constructor gave the row a QHBoxLayout; a different layout
        // there means changing this too.
        auto *row = static_cast<QHBoxLayout *>(m_quickRow->layout());
        for (const FocusLabel &l : focusBarLabels(labels, label ? std::optional<QString>(label->labelUgid) : std::nullopt)) {
            const bool current = label && label->labelUgid == l.labelUgid;
            QPushButton *chip = focusLabelChip(m_quickRow, palette, QStringLiteral("focus-label-") + l.labelUgid,
                                               current ? l.name + QStringLiteral("  ✕") : l.name,
                                               parseFocusColor(l.color).value_or(palette.dim()), current);
            // A tap on the current label's chip takes the label off.
            const std::optional<QString> target = current ? std::nullopt : std::optional<QString>(l.labelUgid);
            // The target is fixed when the chip is made. That stays right because the timer's
            // label is part of the bar's key, so a change of label builds new chips with new
            // targets.
            connect(chip, &QPushButton::clicked, this, [this, target] {
                Haptics::selectionClick();
                Detached::start(focusState().setTimerLabel(m_timerId, target), kTag);
            });
            row->addWidget(chip);
        }
        auto *add = new QPushButton(QStringLiteral("+"), m_quickRow);
        add->setObjectName(QStringLiteral("focus-label-add"));
        add->setCursor(Qt::PointingHandCursor);
        add->setToolTip(t.focusLabelSearchHint());
        add->setAccessibleName(t.focusLabelSearchHint());
        add->setFixedSize(34, 34);
        add->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 17px; font-size: 18px; }")
                               .arg(palette.dim().name(QColor::HexArgb), palette.field().name(QColor::HexArgb),
                                    palette.tileBorder().name(QColor::HexArgb)));
        // The plus button passes its click on to the label chip, so the picker is opened from a
        // single handler. click() works although that chip is hidden in this form.
        connect(add, &QPushButton::clicked, m_label, &QPushButton::click);
        row->addWidget(add);
        // Made after the row was shown, the chips show only when told.
        for (QWidget *w : m_quickRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        // Measured after the chips are shown, because a layout leaves hidden widgets out of its
        // size hint. The scroll area does not resize the row, so without this the row would keep
        // the size of its previous chips.
        m_quickRow->adjustSize();
        m_quick->setFixedHeight(m_quickRow->sizeHint().height() + 4);
        m_quick->setMaximumWidth(520);
        // The single chip is hidden in this form, so its text and colours can wait; the next
        // switch back changes the key and fills them in.
        return;
    }
    // The label chip: the run's label, or a way to add one; either opens the picker.
    m_label->setText(label ? label->name + QStringLiteral("  ▾") : t.focusLabelAdd());
    m_label->setToolTip(t.focusLabelWhatFor());
    // A colour that cannot be parsed falls back to the dim text colour, the same one used when
    // there is no label.
    const QColor chipColor = label ? parseFocusColor(label->color).value_or(palette.dim()) : palette.dim();
    QColor chipFill = chipColor;
    chipFill.setAlphaF(palette.paper ? 0.16f : 0.22f);
    // The dot, or the tag, at the start of the row: on the right in a right-to-left language.
    if (label) {
        const qreal dpr = devicePixelRatioF();
        // The pixmap is made in device pixels but painted in logical ones: at a ratio of 2 it is
        // 20 × 20 pixels, and the circle is still drawn as 10 × 10. This keeps the dot sharp on
        // dense screens.
        QPixmap dot((QSizeF(10, 10) * dpr).toSize());
        dot.setDevicePixelRatio(dpr);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(chipColor);
        p.drawEllipse(QRectF(0, 0, 10, 10));
        // Painting has to be finished before the pixmap is handed to the icon, as a pixmap should
        // not be copied while a painter is active on it.
        p.end();
        m_label->setIcon(QIcon(dot));
        m_label->setIconSize(QSize(10, 10));
    } else {
        m_label->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/label"), QSizeF(16, 16), chipColor, devicePixelRatioF())));
        m_label->setIconSize(QSize(16, 16));
    }
    m_label->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 17px; padding: 6px 12px; font-size: 13px; }")
                               .arg(palette.text().name(QColor::HexArgb), label ? chipFill.name(QColor::HexArgb) : palette.field().name(QColor::HexArgb),
                                    label ? chipColor.name(QColor::HexArgb) : palette.tileBorder().name(QColor::HexArgb)));
}

// Updates just the clock's text, colour and font size, so a tick costs no new layout of the face
// or its label bar.
void FocusTimerFace::retick()
{
    if (!m_timer)
        return;
    // The last timer stays as the provider last announced it, so a change is still seen as one.
    const std::optional<FocusTimer> now = focusState().timerById(m_timerId);
    // The fresh timer is used for drawing but not stored. If the provider no longer has it, the
    // last copy is drawn until reread() deals with its absence.
    const FocusTimer &timer = now ? *now : *m_timer;
    const QString text = focusClockOf(timer, focusState().nowMs());
    m_clock->setText(text);
    // Up to five characters, such as 25:00, get 19% of the ring's size; longer texts get 14% so
    // that they still fit. For a ring of 200 that is 38 against 28.
    m_clock->setLook(timer.state == FocusState::paused ? m_palette.dim() : m_palette.text(), ringSize() * (text.size() <= 5 ? 0.19 : 0.14));
}

// Places what no layout manages: the content, the mascot in its holder and the confetti layer. It
// uses the stored timer's kind for the ring size, so reread() calls it after storing a new timer.
void FocusTimerFace::relayout()
{
    m_content->setGeometry(rect());
    const double size = ringSize();
    m_ring->setRingSize(size);
    QFont f = m_mascot->font();
    // The colour emoji first: the stopwatch also has a plain text glyph in common fonts.
    f.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + font().families());
    // A ring of 200 gives an emoji of 38 pixels. Rings below about 179 stay at 34, and those above
    // about 316 stay at 60.
    f.setPixelSize(int(std::clamp(size * 0.19, 34.0, 60.0)));
    m_mascot->setFont(f);
    // The label is made larger than the font size to leave room for the glyph. At 38 pixels it is
    // 61 × 44, and the holder below becomes 61 × 58 with the 14 of lift added.
    const QSize mascot(int(std::ceil(f.pixelSize() * 1.6)), int(std::ceil(f.pixelSize() * 1.15)));
    m_mascot->resize(mascot);
    m_mascotHolder->setFixedSize(mascot.width(), mascot.height() + int(kBounceLift));
    placeMascot();
    if (auto *layer = findChild<ConfettiLayer *>(QStringLiteral("confetti"))) {
        layer->setGeometry(rect());
        // Raised above the content so that the pieces fall in front of it.
        layer->raise();
    }
}

void FocusTimerFace::resizeEvent(QResizeEvent *)
{
    // The same order as in reread(): the clock's font follows from the new ring size.
    relayout();
    retick();
}

void FocusTimerFace::showEvent(QShowEvent *)
{
    // Takes the focus on showing, so Space works without a click on the face first.
    setFocus();
}

void FocusTimerFace::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && m_timer) {
        // Goes through the button's click, so the key gives the same haptic and the same provider
        // call as the mouse. Without a timer, Space is passed on like other keys.
        m_toggle->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Stops the timer and sees that its time ends up filed. The name is copied before the stop, for
// the title of the question, and is empty if the timer is already gone.
void FocusTimerFace::onStop()
{
    Haptics::mediumImpact();
    Detached::start(
        [](QPointer<FocusTimerFace> self, QString id, QString name) -> QCoro::Task<> {
            const std::optional<FocusUnfiled> unfiled = co_await focusState().stopAndAsk(id);
            // Nothing was handed back to be filed, so there is no question to ask.
            if (!unfiled)
                co_return;
            // The question needs a visible face to open over. If the face was closed or hidden
            // during the wait, the time is filed at once without asking, so that it is not lost.
            if (self && self->isVisible())
                co_await askFocusLabel(self, *unfiled, name);
            else
                focusState().fileUnfiled(*unfiled);
        }(this, m_timerId, m_timer ? m_timer->name : QString()),
        kTag);
}
