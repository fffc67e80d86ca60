#include "features/productivity/focus/ui/focus_timer_face.h"

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "widgets/common/confetti.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

QString phaseText(const AppLocalizations &t, const FocusTimer &timer)
{
    if (timer.state == FocusState::paused)
        return t.focusPausedLabel();
    if (timer.kind == FocusKind::stopwatch)
        return t.focusKindStopwatch();
    if (timer.kind == FocusKind::countdown)
        return t.focusKindCountdown();
    switch (timer.phase) {
    case FocusPhase::shortBreak:
        return t.focusPhaseShortBreak();
    case FocusPhase::longBreak:
        return t.focusPhaseLongBreak();
    case FocusPhase::focus:
        break;
    }
    return t.focusPhaseFocus();
}

} // namespace

FocusTimerFace::FocusTimerFace(QString timerId, std::function<void()> onGone, QWidget *parent)
    : QWidget(parent)
    , m_timerId(std::move(timerId))
    , m_onGone(std::move(onGone))
    , m_content(new QWidget(this))
    , m_name(new QLabel(m_content))
    , m_phase(new QLabel(m_content))
    , m_clock(new QLabel)
    , m_ring(new FocusCalmRing(150, m_clock, m_content))
    , m_rounds(new QLabel(m_content))
    , m_label(new QPushButton(m_content))
    , m_toggle(new QPushButton(m_content))
    , m_stop(new QPushButton(m_content))
    , m_skip(new QPushButton(m_content))
    , m_confetti(new ConfettiController(this, 3000))
{
    setObjectName(QStringLiteral("focusTimerFace"));
    setFocusPolicy(Qt::StrongFocus);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_name->setObjectName(QStringLiteral("name"));
    m_phase->setObjectName(QStringLiteral("phase"));
    m_clock->setObjectName(QStringLiteral("clock"));
    m_rounds->setObjectName(QStringLiteral("rounds"));
    m_label->setObjectName(QStringLiteral("focus-label-current"));
    m_label->setCursor(Qt::PointingHandCursor);
    m_toggle->setObjectName(QStringLiteral("toggle"));
    m_stop->setObjectName(QStringLiteral("stop"));
    m_skip->setObjectName(QStringLiteral("skip"));
    for (QLabel *l : {m_name, m_phase, m_clock, m_rounds}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
    }
    m_name->setWordWrap(true);
    m_clock->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *controls = new QHBoxLayout;
    controls->addStretch();
    for (QPushButton *b : {m_toggle, m_stop, m_skip}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        controls->addWidget(b);
    }
    controls->addStretch();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addWidget(m_phase);
    column->addSpacing(20);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(m_rounds);
    column->addSpacing(22);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addLayout(controls);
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
    auto *layer = new ConfettiLayer(m_confetti, confetti, this);
    layer->setObjectName(QStringLiteral("confetti"));

    connect(m_toggle, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(focusState().toggle(m_timerId), kTag);
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { onStop(); });
    connect(m_label, &QPushButton::clicked, this, [this] {
        Detached::start(
            [](QPointer<FocusTimerFace> self, QString id) -> QCoro::Task<> {
                const std::optional<FocusLabel> current = focusState().labelOf(id);
                // The calls are made outside the awaits: g++ 12 destroys an argument built
                // inside a co_await operand twice.
                const std::optional<QString> currentId = current ? std::optional<QString>(current->labelUgid) : std::nullopt;
                QCoro::Task<std::optional<FocusLabelChoice>> picking = showFocusLabelPicker(self, currentId);
                const std::optional<FocusLabelChoice> choice = co_await std::move(picking);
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
    FocusProvider &focus = focusState();
    connect(&focus, &FocusProvider::changed, this, [this] { reread(); });
    connect(&focus, &FocusProvider::nowChanged, this, [this] { retick(); });
    connect(&focus, &FocusProvider::sessionRecorded, this, [this](const FocusSession &s) {
        if (s.timerUgid == m_timerId && s.phase == FocusPhase::longBreak && s.completed)
            m_confetti->play();
    });
    followFocusLook(this, [this] { reread(); });
    new FocusTickerAttachment(this, true);
    reread();
}

double FocusTimerFace::ringSize() const
{
    return FocusFaceLayout::ringSize(width(), height(), m_timer ? m_timer->kind : FocusKind::pomodoro);
}

void FocusTimerFace::reread()
{
    std::optional<FocusTimer> now = focusState().timerById(m_timerId);
    if (!now) {
        m_timer.reset();
        m_content->hide();
        if (!m_goneReported) {
            m_goneReported = true;
            QPointer<FocusTimerFace> self(this);
            PostFrame::nextTurn(this, [self] {
                if (self && self->m_onGone)
                    self->m_onGone();
            });
        }
        return;
    }
    m_timer = std::move(now);
    m_content->show();
    const FocusPalette palette = focusPaletteOf();
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(this);
    const FocusTimer &timer = *m_timer;
    const QColor accent = focusAccentOf(palette.paper, timer);
    m_name->setText(focusTimerTitle(timer));
    m_name->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(palette.text().name()));
    m_phase->setText(phaseText(t, timer));
    m_phase->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(accent.name()));
    m_ring->setLook(timer.state, accent, palette.track());
    const bool pomodoro = timer.kind == FocusKind::pomodoro;
    m_rounds->setVisible(pomodoro);
    m_rounds->setText(t.focusRoundOf(timer.round, timer.roundsBeforeLongBreak));
    m_rounds->setStyleSheet(QStringLiteral("color: %1;").arg(palette.dim().name(QColor::HexArgb)));
    const std::optional<FocusLabel> label = focusState().labelOf(timer.timerUgid);
    // The label chip: the run's label, or a way to add one; either opens the picker.
    m_label->setText(label ? QStringLiteral("● ") + label->name + QStringLiteral("  ▾") : QStringLiteral("🏷 ") + t.focusLabelAdd());
    m_label->setToolTip(t.focusLabelWhatFor());
    const QColor chipColor = label ? parseFocusColor(label->color).value_or(palette.dim()) : palette.dim();
    QColor chipFill = chipColor;
    chipFill.setAlphaF(palette.paper ? 0.16f : 0.22f);
    m_label->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 17px; padding: 6px 12px; font-size: 13px; }")
                               .arg(palette.text().name(QColor::HexArgb), label ? chipFill.name(QColor::HexArgb) : palette.field().name(QColor::HexArgb),
                                    label ? chipColor.name(QColor::HexArgb) : palette.tileBorder().name(QColor::HexArgb)));
    const bool running = timer.state == FocusState::running;
    m_toggle->setText(running ? t.menuBarPause() : timer.state == FocusState::paused ? t.menuBarResume() : t.focusStart());
    m_stop->setText(t.menuBarStop());
    m_stop->setEnabled(timer.state != FocusState::idle);
    m_skip->setText(t.commonSkip());
    m_skip->setVisible(pomodoro && timer.state != FocusState::idle);
    const QString button = QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 18px; padding: 9px 18px; "
                                          "font-weight: 700; } QPushButton:disabled { color: %3; }");
    m_toggle->setStyleSheet(button.arg(QStringLiteral("white"), accent.name(), palette.faint().name(QColor::HexArgb)));
    for (QPushButton *b : {m_stop, m_skip})
        b->setStyleSheet(button.arg(palette.text().name(), palette.tile().name(QColor::HexArgb), palette.faint().name(QColor::HexArgb)));
    relayout();
    retick();
}

void FocusTimerFace::retick()
{
    if (!m_timer)
        return;
    if (const std::optional<FocusTimer> now = focusState().timerById(m_timerId))
        m_timer = now;
    const FocusPalette palette = focusPaletteOf();
    m_clock->setText(focusClockOf(*m_timer, focusState().nowMs()));
    const int px = std::max(18, int(ringSize() * 0.2));
    // Restyled only when the look changes: a tick sets the text alone.
    const QString style = QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                              .arg((m_timer->state == FocusState::paused ? palette.dim() : palette.text()).name(QColor::HexArgb))
                              .arg(px);
    if (style != m_clockStyle) {
        m_clockStyle = style;
        m_clock->setStyleSheet(style);
    }
}

void FocusTimerFace::relayout()
{
    m_content->setGeometry(rect());
    m_ring->setRingSize(ringSize());
    if (auto *layer = findChild<ConfettiLayer *>(QStringLiteral("confetti"))) {
        layer->setGeometry(rect());
        layer->raise();
    }
}

void FocusTimerFace::resizeEvent(QResizeEvent *)
{
    relayout();
    retick();
}

void FocusTimerFace::showEvent(QShowEvent *)
{
    setFocus();
}

void FocusTimerFace::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && m_timer) {
        m_toggle->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusTimerFace::onStop()
{
    Haptics::mediumImpact();
    Detached::start(
        [](QPointer<FocusTimerFace> self, QString id, QString name) -> QCoro::Task<> {
            const std::optional<FocusUnfiled> unfiled = co_await focusState().stopAndAsk(id);
            if (!unfiled)
                co_return;
            if (self && self->isVisible())
                co_await askFocusLabel(self, *unfiled, name);
            else
                focusState().fileUnfiled(*unfiled);
        }(this, m_timerId, m_timer ? m_timer->name : QString()),
        kTag);
}
