/*
 * Shows a voice recording as a bottom sheet and turns taps and back requests into calls on it. The
 * sheet keeps no recording state of its own: the buttons start tasks on the VoiceRecording, its
 * changed signal leads to follow(), which redraws everything from it, and its settled signal
 * decides whether the sheet stays. Recording is started from the event loop after construction,
 * and a failed start closes the sheet again. Every way out ends in closeSheet(), which acts once.
 * Tasks that wait check that the sheet still exists before touching its members.
 */
#include "features/cloud_files/ui/voice_recorder_sheet.h"

#include "features/cloud_files/media_labels.h"
#include "features/cloud_files/ui/circle_button.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/server_error_localizer.h"
#include "services/toast.h"
#include "toolkit/animation_controller.h"
#include "toolkit/back_request.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Recorder] ");
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kRedDeep(0xB9, 0x1C, 0x1C);
const QColor kIndigo(0x81, 0x8C, 0xF8);
const QColor kIndigoDeep(0x63, 0x66, 0xF1);

QColor sheetColor(bool papercraft)
{
    return papercraft ? QColor(0xFA, 0xF6, 0xF0) : QColor(0x14, 0x1E, 0x2C);
}

QColor textColor(bool papercraft)
{
    return papercraft ? QColor(0x5D, 0x4E, 0x37) : QColor(Qt::white);
}

} // namespace

// The breathing circle: a red ring that grows and fades once every 1.1 s while recording,
// behind a red microphone, or an indigo pause sign while not recording.
class RecorderPulse : public QWidget
{
public:
    // The fixed 124 px is the ring's largest diameter, 96 + 28, so the ring is never clipped while
    // it grows.
    explicit RecorderPulse(QWidget *parent)
        : QWidget(parent)
        , m_pulse(new AnimationController(this, 1100))
        , m_loops(new IdlePausableLoops(this))
    {
        setObjectName(QStringLiteral("recorderPulse"));
        setFixedSize(124, 124);
        connect(m_pulse, &AnimationController::valueChanged, this, [this] { update(); });
    }
    void setRecording(bool recording)
    {
        // follow() calls this on every change of the recording, also when only the time moved on.
        // Without this return the pulse would jump back to its start each time.
        if (recording == m_recording)
            return;
        m_recording = recording;
        if (recording) {
            m_pulse->setValue(0);
            m_loops->idleLoop(m_pulse, [this] { m_pulse->repeat(); }, 0.0);
        } else {
            m_loops->cancelIdleLoop(m_pulse);
            // Back to the start, so the next recording does not open in the middle of a breath.
            m_pulse->setValue(0);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        const double v = m_recording ? m_pulse->value() : 0.0;
        const QColor hue = m_recording ? kRed : kIndigo;
        if (m_recording) {
            // The ring grows from 96 to 124 px while its opacity falls from 0.18 to 0. Halfway, at
            // 0.5, it is 110 px wide with opacity 0.09. The 88 px circle painted afterwards covers
            // its middle, so only the rim shows.
            const double d = 96 + 28 * v;
            QColor ring = kRed;
            ring.setAlphaF(float((1 - v) * 0.18));
            p.setPen(Qt::NoPen);
            p.setBrush(ring);
            p.drawEllipse(c, d / 2, d / 2);
        }
        const QRectF circle(c.x() - 44, c.y() - 44, 88, 88);
        QColor glow = hue;
        glow.setAlphaF(0.45f);
        PaintEffects::paintShadow(p, circle, 44, BoxShadow{glow, QPointF(0, 6), 18, 0});
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, m_recording ? kRed : kIndigo);
        g.setColorAt(1, m_recording ? kRedDeep : kIndigoDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(circle);
        // Insetting the 88 px circle by 24 on each side leaves a 40 px icon.
        Icons::paint(p, circle.adjusted(24, 24, -24, -24), m_recording ? QStringLiteral("round/mic") : QStringLiteral("round/pause"), Qt::white);
    }

private:
    AnimationController *m_pulse;
    IdlePausableLoops *m_loops;
    bool m_recording = false;
};

VoiceRecorderSheet::VoiceRecorderSheet(bool isPapercraft, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
    , m_recording(new VoiceRecording(this))
{
    setObjectName(QStringLiteral("voiceRecorderSheet"));
    // Set from the app's language, this also mirrors the button row: discard stands on the left in
    // a left-to-right language and on the right otherwise.
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations &t = CurrentTexts::of(this);
    const QColor ink = textColor(isPapercraft);
    const DrivePalette palette = DrivePalette::of(isPapercraft);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 32);
    column->setSpacing(14);
    m_title = new QLabel(t.filesRecordAudio(), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(palette.font(18, QFont::DemiBold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(ink)));
    column->addWidget(m_title);

    m_pulse = new RecorderPulse(this);
    column->addWidget(m_pulse, 0, Qt::AlignHCenter);

    m_time = new QLabel(MediaLabels::clock(0), this);
    m_time->setObjectName(QStringLiteral("recorderTime"));
    m_time->setAlignment(Qt::AlignCenter);
    QFont big = palette.font(40, QFont::Bold);
    m_time->setFont(big);
    m_time->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(ink)));
    column->addWidget(m_time);

    m_busy = new ArcSpinner(kIndigo, 22, 2.5, 0, this);
    m_busy->hide();
    column->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("recorderError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFont(palette.font(14, QFont::Medium));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(kRed)));
    m_error->hide();
    column->addWidget(m_error);

    QColor soft = ink;
    soft.setAlphaF(0.10f);
    m_discard = new CircleButton(QStringLiteral("round/delete"), 52, 24, this);
    m_discard->setObjectName(QStringLiteral("recorderDiscard"));
    m_discard->setFill(soft);
    m_discard->setIconColor(ink);
    m_discard->setHaptic(true);
    m_pause = new CircleButton(QStringLiteral("round/pause"), 60, 28, this);
    m_pause->setObjectName(QStringLiteral("recorderPause"));
    // Icon and icon colour are left out here because follow() sets them from the recording's
    // state.
    m_pause->setFill(soft);
    m_pause->setHaptic(true);
    m_upload = new CircleButton(QStringLiteral("round/cloud_upload"), 52, 24, this);
    m_upload->setObjectName(QStringLiteral("recorderUpload"));
    m_upload->setGradient(kIndigo, kIndigoDeep);
    m_upload->setHaptic(true);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_discard);
    row->addStretch(1);
    row->addWidget(m_pause);
    row->addStretch(1);
    row->addWidget(m_upload);
    row->addStretch(1);
    column->addSpacing(6);
    column->addLayout(row);

    connect(m_discard, &QAbstractButton::clicked, this, [this] { Detached::start(discard(), kTag); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { Detached::start(m_recording->togglePause(), kTag); });
    // The same tap serves the first upload and another try after a failed one.
    connect(m_upload, &QAbstractButton::clicked, this, [this] { Detached::start(m_recording->stopAndUpload(), kTag); });
    connect(m_recording, &VoiceRecording::changed, this, &VoiceRecorderSheet::follow);
    connect(m_recording, &VoiceRecording::settled, this, &VoiceRecorderSheet::onSettled);
    connect(m_recording, &VoiceRecording::limitReached, this, [this] {
        ToastService::show(this, CurrentTexts::of(this).recorderLimitReached(), ToastIcon::success, 5000);
    });
    // Closing with a back key is a discard, asked like the button asks.
    BackRequest::addScope(this, [this](BackRequest::Trigger) {
        Detached::start(discard(), kTag);
        return true;
    });
    // Gives the buttons, icon and time their first state, before any signal has arrived.
    follow();
    // Recording starts once the sheet is up.
    QTimer::singleShot(0, this, [this] { Detached::start(begin(), kTag); });
}

QCoro::Task<> VoiceRecorderSheet::show(QWidget *context, bool isPapercraft)
{
    SheetOptions options;
    options.isDismissible = false;
    // Its content is taller than the usual sheet share of a short window.
    options.isScrollControlled = true;
    // paintEvent() draws the sheet's own background; a filled one behind it would show at the
    // rounded corners.
    options.backgroundColor = QColor(Qt::transparent);
    options.name = QLatin1String(kRouteName);
    co_await showModalBottomSheet(context, new VoiceRecorderSheet(isPapercraft), options);
}

QString VoiceRecorderSheet::timeText() const
{
    return m_time->text();
}

QString VoiceRecorderSheet::errorText() const
{
    // isHidden() reports whether the label itself was hidden, not whether it is on screen, so the
    // text is also right while the sheet is not yet shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Starts the recording and closes the sheet if that fails. A failure that carries an error is
// shown as a toast first; one without an error closes silently.
QCoro::Task<> VoiceRecorderSheet::begin()
{
    QPointer<VoiceRecorderSheet> self(this);
    const bool started = co_await m_recording->start();
    // The sheet may be destroyed during the wait, so self is tested before any member is used.
    if (!self || started)
        co_return;
    if (const std::exception_ptr error = m_recording->error())
        ToastService::show(this, localizeServerError(CurrentTexts::of(this), error), ToastIcon::error);
    closeSheet();
}

// Drops the recording and closes, after a question where there is something to lose. It is reached
// from the button and from back requests, so a second call can arrive while the question is open;
// m_asking turns it away instead of stacking another dialog.
QCoro::Task<> VoiceRecorderSheet::discard()
{
    if (m_asking || m_closing || m_recording->isBusy())
        co_return;
    QPointer<VoiceRecorderSheet> self(this);
    // Something recorded (or kept after a failed upload) goes only when the user says so.
    const bool ask = (m_recording->isStarted() && m_recording->seconds() >= 1) || m_recording->uploadFailed();
    if (ask) {
        m_asking = true;
        const bool yes = co_await DeleteConfirmDialog::show(this, m_papercraft, CurrentTexts::of(this).recorderDiscardConfirm());
        // m_asking is a member, so it can only be reset once the sheet is known to be alive.
        if (!self)
            co_return;
        m_asking = false;
        // Busy is tested again because the state from before the question may be out of date by
        // the time it is answered. Answering no leaves the recording untouched.
        if (!yes || m_recording->isBusy())
            co_return;
    }
    m_recording->discard();
    closeSheet();
}

// An uploaded or lost recording ends the sheet, the lost one with its error as a toast. After a
// failed upload or an ignored one the sheet stays and is refreshed.
void VoiceRecorderSheet::onSettled(VoiceRecording::Outcome outcome)
{
    switch (outcome) {
    case VoiceRecording::Outcome::uploaded:
        closeSheet();
        break;
    case VoiceRecording::Outcome::lost:
        ToastService::show(this, localizeServerError(CurrentTexts::of(this), m_recording->error()), ToastIcon::error);
        closeSheet();
        break;
    case VoiceRecording::Outcome::uploadFailed:
    case VoiceRecording::Outcome::ignored:
        follow();
        break;
    }
}

// Copies the recording's whole state into the widgets. It can run at any time and as often as
// needed, since it only reads the recording.
void VoiceRecorderSheet::follow()
{
    const VoiceRecording &r = *m_recording;
    m_time->setText(MediaLabels::clock(r.seconds()));
    m_pulse->setRecording(r.isRecording());
    m_pause->setEnabled(r.isStarted() && !r.isStopped());
    // The icon shows what a tap will do: pause while recording, a red record dot while paused.
    m_pause->setIcon(r.isRecording() ? QStringLiteral("round/pause") : QStringLiteral("round/fiber_manual_record"));
    m_pause->setIconColor(r.isRecording() ? textColor(m_papercraft) : kRed);
    m_upload->setEnabled(r.isStarted());
    m_discard->setEnabled(!r.isBusy());
    m_busy->setVisible(r.isBusy());
    // Read before the label changes, so the test further down can tell whether the error appeared
    // or went away.
    const bool hadError = !m_error->isHidden();
    if (r.uploadFailed()) {
        const AppLocalizations &t = CurrentTexts::of(this);
        m_error->setText(localizeServerError(t, r.error()) + QLatin1Char('\n') + t.recorderUploadKept());
        m_error->show();
    } else {
        m_error->hide();
    }
    // The sheet takes the height of its content when placed: place it again for the error.
    if (hadError != !m_error->isHidden())
        if (Route *route = Route::of(this)) {
            // Old and new size are equal: the event only makes the route run its resize handling
            // again. sendEvent() delivers it at once, so an event on the stack is enough.
            QResizeEvent again(route->size(), route->size());
            QCoreApplication::sendEvent(route, &again);
        }
}

// Several paths can lead here, such as a discard and a settled recording; m_closing lets only the
// first close the route.
void VoiceRecorderSheet::closeSheet()
{
    if (m_closing)
        return;
    m_closing = true;
    closeOwnRoute(this);
}

void VoiceRecorderSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes the keyboard focus as soon as the sheet appears, so key presses reach it without a
    // click first.
    setFocus(Qt::OtherFocusReason);
}

void VoiceRecorderSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = QRectF(rect());
    // The shape reaches 24 px below the widget, which puts its lower rounded corners out of sight.
    // On a 400 px high sheet they begin at 400, so only the top corners look round.
    path.addRoundedRect(r.adjusted(0, 0, 0, 24), 24, 24);
    p.fillPath(path, sheetColor(m_papercraft));
}
