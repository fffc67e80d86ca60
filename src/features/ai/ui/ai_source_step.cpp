/*
 * Shows the wizard's source step and turns its buttons into changes of the shared wizard state. An
 * action writes a file or a text to the state, the state's changed signal runs sync, and sync
 * either refreshes the widgets in place or lets rebuild make a new body when the mode key differs.
 * Pickers, downloads and recordings can outlast the step, because a layout switch replaces it, so
 * code that resumes after a wait checks a guarded pointer before touching the step or the state
 * again. The step holds the state by reference, so the state has to outlive it.
 */
#include "features/ai/ui/ai_source_step.h"

#include "features/ai/ai_wizard_state.h"
#include "features/ai/audio_recording_handler.h"
#include "features/ai/step_validation_utils.h"
#include "features/ai/ui/ai_file_pickers.h"
#include "features/ai/ui/ai_wizard_look.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "features/cloud_files/cloud_file_pick.h"
#include "features/cloud_files/file_folder_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/share_sheet.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/route_context.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/reading_direction.h"
#include "widgets/common/toast_clearance.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AiSource] ");

// Takes the part after the last slash, so "/tmp/a/notes.pdf" gives "notes.pdf"; a path without a
// slash comes back whole.
QString fileName(const QString &path)
{
    return path.section(u'/', -1);
}

// The round microphone button; red with a stop sign while recording.
class MicButton : public QAbstractButton
{
public:
    // The recording flag is fixed for the button's life. Starting or stopping a recording changes
    // the step's mode key, and the rebuild that follows makes a new button with the other look.
    explicit MicButton(bool recording, QWidget *parent)
        : QAbstractButton(parent)
        , m_recording(recording)
    {
        setObjectName(QStringLiteral("mic"));
        setFixedSize(124, 124);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The look is read again on every paint, so a repaint after a theme change picks up the
        // new colours without a new button.
        const AiWizardLook look = AiWizardLook::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline is centred on the ellipse's edge, so the 3 pixel pen reaches 1.5 pixels
        // outside it; the 2 pixel inset keeps that within the widget.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QColor red(0xFFEF4444);
        const QColor base = m_recording ? red : look.typeAccent(QStringLiteral("audio"));
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, Colors::withOpacity(base, m_recording ? 0.35 : 0.3));
        g.setColorAt(1, Colors::withOpacity(base, 0.12));
        p.setBrush(g);
        // While a recording is starting, sync disables the button, and the fainter outline, 0.4 in
        // place of 0.9, is what shows it; the fill and the icon stay as they are.
        p.setPen(QPen(Colors::withOpacity(base, isEnabled() ? 0.9 : 0.4), m_recording ? 3 : 2));
        p.drawEllipse(r);
        const qreal s = 52;
        const QColor ink = m_recording ? red : look.ink;
        // The pixmap is asked for at the widget's pixel ratio so that the icon stays sharp on
        // dense screens.
        p.drawPixmap(QPointF(r.center().x() - s / 2, r.center().y() - s / 2),
                     Icons::pixmap(m_recording ? QStringLiteral("round/stop") : QStringLiteral("round/mic"), QSizeF(s, s), ink,
                                   devicePixelRatioF()));
    }

private:
    bool m_recording;
};

// The square to click for the system's file picker.
class TapArea : public QAbstractButton
{
public:
    TapArea(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("tapToSelect"));
        setText(text);
        setFixedSize(200, 200);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AiWizardLook look = AiWizardLook::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(look.tint(underMouse() ? 0.12 : 0.07));
        QPen pen(look.tint(0.45), 2, Qt::DashLine);
        p.setPen(pen);
        p.drawRoundedRect(r, 24, 24);
        const qreal s = 64;
        // Icon and text share the square by fixed offsets: the icon spans 48 to 112 below the
        // frame's top and the text box 124 to 172, which leaves a 12 pixel gap. Changing the
        // icon's size means moving the text as well.
        p.drawPixmap(QPointF(r.center().x() - s / 2, r.top() + 48),
                     Icons::pixmap(QStringLiteral("round/cloud_upload"), QSizeF(s, s), look.ink, devicePixelRatioF()));
        p.setFont(look.font(15, QFont::DemiBold));
        p.setPen(look.ink);
        p.drawText(QRectF(r.left() + 8, r.top() + 124, r.width() - 16, 48), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

// Centres and wraps a label and hands the same pointer back, so the call can sit inside addWidget;
// it takes no ownership.
QLabel *centred(QLabel *l)
{
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

AiCountdownChip::AiCountdownChip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("countdown"));
    setFixedSize(150, 48);
    // A clock reads left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
}

// Stores only the number. Text and colour are both worked out from it at paint time, so they can't
// disagree.
void AiCountdownChip::setSeconds(int seconds)
{
    m_seconds = seconds;
    update();
}

QString AiCountdownChip::text() const
{
    // The time is formatted first and its digits are converted afterwards, so the layout of the
    // clock is the same in every language and only the numerals differ.
    return localDigits(TimerUtils::formatCountdownTime(m_seconds));
}

QColor AiCountdownChip::colorFor(int seconds)
{
    // The limits are exclusive: 301 is green, 300 is already orange, 61 is still orange and 60 is
    // red. Zero, the value before the first setSeconds, is red too.
    if (seconds > 300)
        return QColor(0xFF22C55E);
    if (seconds > 60)
        return QColor(0xFFF59E0B);
    return QColor(0xFFEF4444);
}

void AiCountdownChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(Colors::withOpacity(c, 0.18));
    p.setPen(QPen(c, 1.5));
    // A radius of half the height makes the ends full half circles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const qreal s = 22;
    p.drawPixmap(QPointF(r.left() + 16, r.center().y() - s / 2), Icons::pixmap(QStringLiteral("round/access_time"), QSizeF(s, s), c, devicePixelRatioF()));
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    // The text area starts 40 pixels in because the icon takes 16 to 38; the time is centred in
    // what remains, not in the whole chip.
    p.drawText(r.adjusted(40, 0, -10, 0), Qt::AlignCenter, text());
}

AiSourceStep::AiSourceStep(AiWizardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("sourceStep"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With this step as the context object the connection ends when the step is destroyed, so a
    // state that lives on never calls into a replaced step.
    connect(&m_state, &AiWizardState::changed, this, &AiSourceStep::sync);
    rebuild();
}

// Names everything that decides which widgets the body has: type, chosen file and whether a
// recording runs. Starting a recording turns "audio||0" into "audio||1" and so forces a rebuild.
// The remaining seconds and the typed text are left out on purpose of keeping the body: in the
// key, each tick or keystroke would replace the widgets, and the text field would lose its cursor.
QString AiSourceStep::modeKey() const
{
    return m_state.contentType() + u'|' + (m_state.selectedFile() ? *m_state.selectedFile() : QString()) + u'|' +
           QString::number(m_state.isRecording());
}

// Runs on every change of the state and once at the end of rebuild. The widget pointers may be
// null, as each mode creates only some of them, so each is tested before use.
void AiSourceStep::sync()
{
    // This has to come first: when the mode has changed, the widgets below belong to the old body.
    // The rebuild calls sync itself once the new ones exist, hence the return.
    if (modeKey() != m_mode) {
        rebuild();
        return;
    }
    if (m_chip)
        m_chip->setSeconds(m_state.remainingSeconds());
    // A text set elsewhere (the other layout) shows here too; typing here is already in.
    if (m_text && m_text->toPlainText() != m_state.textContent())
        m_text->setPlainText(m_state.textContent());
    // Uploading and the cloud are blocked for as long as the recording is busy, while the
    // microphone is blocked only during the start, since the same button has to stay clickable to
    // stop the recording.
    const bool busy = m_state.recordingBusy();
    for (QWidget *w : m_otherSources)
        w->setEnabled(!busy);
    if (m_mic)
        m_mic->setEnabled(!m_state.recording().isStarting());
}

// Replaces the whole body instead of altering it, so no widget of one mode can linger in another.
// Nothing typed or chosen is lost, because it lives in the state and is read back while building.
void AiSourceStep::rebuild()
{
    // Stored before anything is built, so that the sync at the end finds an equal key and doesn't
    // rebuild again without end.
    m_mode = modeKey();
    if (m_body) {
        // A rebuild can be set off by a click on a button inside the old body, such as the remove
        // button, so that body must not be deleted until control is back in the event loop. Hiding
        // it takes it out of the layout meanwhile, so old and new never share the space.
        m_body->hide();
        m_body->deleteLater();
    }
    // These point into the old body and would dangle once it is deleted. Cleared here, they stay
    // null unless the builder for the new mode sets them.
    m_text = nullptr;
    m_chip = nullptr;
    m_hint = nullptr;
    m_mic = nullptr;
    m_otherSources.clear();
    const AppLocalizations &t = CurrentTexts::of(this);
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString type = m_state.contentType();
    QString title, subtitle;
    if (type == QLatin1String("text")) {
        title = t.stepEnterYourText();
        subtitle = t.aiTypeOrPaste();
    } else if (type == QLatin1String("audio")) {
        title = t.stepRecordAudio();
        subtitle = t.aiRecordOrUpload();
    } else if (type == QLatin1String("pdf")) {
        title = t.stepUploadPdf();
        subtitle = t.aiSelectPdfDocument();
    } else {
        title = t.stepUploadImage();
        subtitle = t.aiSelectImageToExtract();
    }
    auto *titleLabel = AiPieces::label(title, 24, QFont::Bold, m_body);
    titleLabel->setObjectName(QStringLiteral("stepTitle"));
    ToastClearance::markTitle(titleLabel);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    auto *sub = AiPieces::label(subtitle, 14, QFont::Normal, m_body, 0.7);
    sub->setObjectName(QStringLiteral("stepQuestion"));
    ToastClearance::markTitle(sub);
    sub->setWordWrap(true);
    column->addWidget(sub);
    column->addSpacing(16);
    // Whatever is neither text nor audio goes to the file builder, in line with the titles above,
    // where the last branch covers images.
    if (type == QLatin1String("text"))
        buildText(column);
    else if (type == QLatin1String("audio"))
        buildAudio(column);
    else
        buildFile(column);
    qobject_cast<QVBoxLayout *>(layout())->addWidget(m_body);
    m_body->show();
    // Brings the fresh widgets up to date at once, for example disabling the microphone if the
    // recording is still starting, without waiting for the next change of the state.
    sync();
}

void AiSourceStep::buildText(QVBoxLayout *body)
{
    const AiWizardLook look = AiWizardLook::current();
    m_text = new QPlainTextEdit(m_body);
    m_text->setObjectName(QStringLiteral("textContent"));
    m_text->setPlaceholderText(CurrentTexts::of(this).aiEnterTextHere());
    // Filled before textChanged is connected, so putting the stored text in isn't taken for typing
    // and written back to the state.
    m_text->setPlainText(m_state.textContent());
    m_text->setFont(look.font(15));
    m_text->setFrameShape(QFrame::NoFrame);
    const QString ink = look.ink.name(QColor::HexArgb);
    // Colours are written as #AARRGGBB because the tints are translucent, and the style sheet
    // reads that form with its alpha.
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 16px; padding: 12px; }")
                              .arg(look.tint(0.07).name(QColor::HexArgb), ink, look.tint(0.25).name(QColor::HexArgb)));
    // The style sheet's colour applies to typed text; the placeholder takes its own from the
    // palette, where it is set fainter.
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::PlaceholderText, look.tint(0.5));
    m_text->setPalette(pal);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_state.setTextContent(m_text->toPlainText()); });
    followReadingDirection(m_text);
    // The stretch gives the field all the height that is left, so unlike the other two builders
    // this one needs no stretches around its content.
    body->addWidget(m_text, 1);
}

// Serves both PDFs and images. With a file in the state it shows the name and a way to remove it,
// otherwise the two ways to pick one; either action changes the mode key, which brings up the
// other view.
void AiSourceStep::buildFile(QVBoxLayout *body)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const AiWizardLook look = AiWizardLook::current();
    const bool pdf = m_state.contentType() == QLatin1String("pdf");
    body->addStretch(1);
    if (const std::optional<QString> &file = m_state.selectedFile()) {
        auto *icon = new AiIcon(pdf ? QStringLiteral("round/description") : QStringLiteral("round/image"), 96,
                                look.typeAccent(m_state.contentType()), m_body);
        body->addWidget(icon, 0, Qt::AlignHCenter);
        auto *name = centred(AiPieces::label(fileName(*file), 16, QFont::DemiBold, m_body));
        name->setObjectName(QStringLiteral("fileName"));
        body->addWidget(name);
        auto *remove = new AiPlainButton(QStringLiteral("round/close"), t.stepRemove(), false, m_body);
        remove->setObjectName(QStringLiteral("remove"));
        connect(remove, &QPushButton::clicked, this, &AiSourceStep::remove);
        body->addWidget(remove, 0, Qt::AlignHCenter);
    } else {
        auto *tap = new TapArea(t.stepTapToSelectFile(), m_body);
        connect(tap, &QAbstractButton::clicked, this, &AiSourceStep::pickFile);
        body->addWidget(tap, 0, Qt::AlignHCenter);
        body->addSpacing(8);
        body->addWidget(centred(AiPieces::label(t.aiOr(), 14, QFont::Bold, m_body, 0.6)));
        body->addSpacing(8);
        auto *cloud = new AiPlainButton(QStringLiteral("round/cloud"), t.noteFromCloud(), true, m_body);
        cloud->setObjectName(QStringLiteral("fromCloud"));
        cloud->setMinimumWidth(200);
        // A click can't await a coroutine, so the task is started detached, with the tag to
        // identify it.
        connect(cloud, &QPushButton::clicked, this, [this] { Detached::start(fromCloud(), kTag); });
        body->addWidget(cloud, 0, Qt::AlignHCenter);
    }
    body->addStretch(1);
}

void AiSourceStep::buildAudio(QVBoxLayout *body)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const AiWizardLook look = AiWizardLook::current();
    body->addStretch(1);
    // A chosen file takes precedence over the recorder. Stopping a recording stores its file in
    // the state, so a recorded and an uploaded file end up in this same view.
    if (const std::optional<QString> &file = m_state.selectedFile()) {
        body->addWidget(new AiIcon(QStringLiteral("round/audiotrack"), 88, look.typeAccent(QStringLiteral("audio")), m_body), 0,
                        Qt::AlignHCenter);
        auto *ready = centred(AiPieces::label(t.aiAudioFileReady(), 18, QFont::Bold, m_body));
        ready->setObjectName(QStringLiteral("audioReady"));
        body->addWidget(ready);
        auto *name = centred(AiPieces::label(fileName(*file), 14, QFont::Normal, m_body, 0.75));
        name->setObjectName(QStringLiteral("fileName"));
        body->addWidget(name);
        body->addSpacing(12);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *shareButton = new AiPlainButton(QStringLiteral("round/share"), t.stepShare(), true, m_body);
        shareButton->setObjectName(QStringLiteral("share"));
        connect(shareButton, &QPushButton::clicked, this, [this] { Detached::start(share(), kTag); });
        auto *remove = new AiPlainButton(QStringLiteral("round/delete"), t.stepRemove(), true, m_body);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setInk(QColor(0xFFEF4444));
        connect(remove, &QPushButton::clicked, this, &AiSourceStep::remove);
        row->addStretch(1);
        row->addWidget(shareButton);
        row->addWidget(remove);
        row->addStretch(1);
        body->addLayout(row);
    } else {
        const bool recording = m_state.isRecording();
        auto *mic = new MicButton(recording, m_body);
        connect(mic, &QAbstractButton::clicked, this, [this] { Detached::start(toggleRecording(), kTag); });
        // Kept so that sync can disable the button while a recording starts, which stops a second
        // click from starting another.
        m_mic = mic;
        body->addWidget(mic, 0, Qt::AlignHCenter);
        if (recording) {
            m_chip = new AiCountdownChip(m_body);
            // Set here so the chip never shows its initial zero in red; later ticks arrive through
            // sync.
            m_chip->setSeconds(m_state.remainingSeconds());
            body->addSpacing(6);
            body->addWidget(m_chip, 0, Qt::AlignHCenter);
        }
        m_hint = centred(AiPieces::label(recording ? t.aiTapToStopRecording() : t.aiTapToStartRecording(), 14, QFont::Normal, m_body, 0.75));
        m_hint->setObjectName(QStringLiteral("recordHint"));
        body->addWidget(m_hint);
        body->addSpacing(6);
        body->addWidget(centred(AiPieces::label(t.aiOr(), 14, QFont::Bold, m_body, 0.6)));
        body->addSpacing(6);
        auto *upload = new AiPlainButton(QStringLiteral("round/upload_file"), t.stepUploadAudioFile(), true, m_body);
        upload->setObjectName(QStringLiteral("uploadAudio"));
        upload->setMinimumWidth(220);
        connect(upload, &QPushButton::clicked, this, &AiSourceStep::pickAudioFile);
        body->addWidget(upload, 0, Qt::AlignHCenter);
        auto *cloud = new AiPlainButton(QStringLiteral("round/cloud"), t.noteFromCloud(), true, m_body);
        cloud->setObjectName(QStringLiteral("fromCloud"));
        cloud->setMinimumWidth(220);
        connect(cloud, &QPushButton::clicked, this, [this] { Detached::start(fromCloud(), kTag); });
        body->addWidget(cloud, 0, Qt::AlignHCenter);
        // A pick during a recording would replace or race it.
        m_otherSources = {upload, cloud};
    }
    body->addStretch(1);
}

// Picks a file for the current type and puts it into the state. A cancelled pick gives no file and
// leaves the state as it was.
void AiSourceStep::pickFile()
{
    if (m_state.recordingBusy())
        return;
    // The step may be destroyed while the picker is open, and m_state is a member of the step, so
    // the pointer is tested before that member is read again. The callback captures the state
    // itself and doesn't depend on the step.
    QPointer<AiSourceStep> self(this);
    AiWizardState *state = &m_state;
    const std::optional<QString> file =
        FileSelectionUtils::selectFile(m_state.contentType(), this, [state](const QString &f) { state->setSelectedFile(f); });
    if (self && file)
        m_state.setSelectedFile(*file);
}

void AiSourceStep::pickAudioFile()
{
    if (m_state.recordingBusy())
        return;
    QPointer<AiSourceStep> self(this);
    const std::optional<QString> file = FileHandlingUtils::selectAudioFile(this);
    if (self && file)
        m_state.setSelectedFile(*file);
}

QCoro::Task<> AiSourceStep::fromCloud()
{
    if (m_state.recordingBusy())
        co_return;
    const QString type = m_state.contentType();
    // PDF and audio filter by their own name, and any other type falls back to "image".
    const QString filter = type == QLatin1String("pdf") || type == QLatin1String("audio") ? type : QStringLiteral("image");
    QPointer<AiSourceStep> self(this);
    // The drive's picker, by name; the first chosen file is the source.
    const QVariantMap args{{CloudFilePick::kPapercraft, AiWizardLook::current().papercraft}, {CloudFilePick::kFileTypeFilter, filter}};
    const QVariant result = co_await NamedRoutes::push(this, CloudFilePick::kRoute, args);
    const QList<CloudFile> chosen = CloudFilePick::files(result);
    // The step is tested before the next call because that is a member function; an empty list
    // means that nothing was chosen.
    if (!self || chosen.isEmpty())
        co_return;
    co_await takeFromCloud(chosen.first().fileUgid, chosen.first().originalFilename);
}

// The strings are taken by value so that the coroutine owns them across its wait, whatever becomes
// of the caller's copies.
QCoro::Task<> AiSourceStep::takeFromCloud(QString fileUgid, QString name)
{
    QPointer<AiSourceStep> self(this);
    // Both pointers are copied into locals before the wait: afterwards the step may be gone, and
    // reaching the state through m_state would then read a destroyed object.
    AiWizardState *state = &m_state;
    QPointer<AiWizardState> stateAlive(state);
    std::optional<QString> file;
    try {
        file = co_await FileFolderService::downloadToTemp(fileUgid, name);
    } catch (const std::exception &e) {
        // A failed download is only logged. The file stays empty, so the state keeps what it had
        // and the user can pick again.
        Diag::line(kTag + QStringLiteral("cloud download failed: ") + QString::fromUtf8(e.what()));
    }
    // The state outlives a layout switch, so the file still lands when this step was rebuilt.
    if (stateAlive && file)
        state->setSelectedFile(*file);
}

// One button does both jobs, and the state decides which. Stopping yields the recorded file, which
// becomes the source; if it yields none, the state's file is left alone.
QCoro::Task<> AiSourceStep::toggleRecording()
{
    QPointer<AiSourceStep> self(this);
    QPointer<AiWizardState> state(&m_state);
    if (m_state.isRecording()) {
        const std::optional<QString> file = co_await m_state.recording().stopRecording();
        if (state && file)
            state->setSelectedFile(*file);
        // Without this return a stop would run on into startRecording and begin a new recording.
        co_return;
    }
    co_await m_state.recording().startRecording();
}

QCoro::Task<> AiSourceStep::share()
{
    // A copy is taken, so removing the file from the state while the share sheet is open doesn't
    // change what is being shared.
    const std::optional<QString> file = m_state.selectedFile();
    if (!file)
        co_return;
    QPointer<AiSourceStep> self(this);
    const QRect origin = shareOrigin(this);
    const QStringList files{*file};
    const QString text = QStringLiteral("Recorded audio for flashcard generation");
    try {
        co_await ShareSheet::shareFiles(files, text, origin);
    } catch (const std::exception &) {
        // The error is shown only if the step still exists, since both the toast and its text need
        // a live widget.
        if (self)
            ToastService::showError(this, CurrentTexts::of(this).aiFailedShareAudio());
    }
}

void AiSourceStep::remove()
{
    // Clears only the choice in the state and doesn't touch the widgets; the picker comes back
    // through the changed signal and sync.
    m_state.setSelectedFile(std::nullopt);
}
