/*
 * Builds the player sheet, keeps it in step with AudioPlayerProvider, and turns taps, slider moves
 * and drags into calls on it. The provider holds the playback state: its changed signal leads to
 * checkAudio(), which closes the sheet when no file is left, and follow(), which refreshes the
 * widgets. show() allows one sheet at a time, using the isOpen flag and a count of live sheets. A
 * second flag, settled, is true from the end of the route's entry until it leaves the navigator's
 * stack. Both flags outlive the sheet, so each way of closing has to clear them.
 */
#include "features/cloud_files/ui/audio_player_sheet.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/player_display.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route_context.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"
#include "widgets/common/theme_look.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AudioPlayerSheet] ");
// Sheets constructed and not yet destroyed. This can outlast the isOpen flag, which show() clears
// on its own.
int g_live = 0;

void registerReset()
{
    // The static runs its initializer once, so both flag accessors can call this each time without
    // adding a second entry.
    [[maybe_unused]] static const bool added = ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("AudioPlayerSheet"), [] {
        AudioPlayerSheet::isOpen().set(false);
        AudioPlayerSheet::settled().set(false);
    });
}

bool papercraftNow()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

// The speed chip: the caption in a rounded outline.
class SpeedChip : public QAbstractButton
{
public:
    explicit SpeedChip(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("speed"));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(58, 34); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MediaLook look = MediaLook::of(papercraftNow());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // layoutControls() shrinks the chip on a narrow sheet, and the caption follows: at 27 px
        // high the font is 13 * 27 / 34, about 10.3.
        const qreal k = height() / 34.0;
        // Drawn 1 px inside the widget, or the 1.2 wide outline would be cut off at the edges.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(Colors::withOpacity(QColor(MediaLook::kAccent), 0.7), 1.2));
        p.setBrush(Colors::withOpacity(QColor(MediaLook::kAccent), 0.14));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        QFont f = look.font(13 * k, QFont::DemiBold);
        // "1x" must not read as a Roman numeral in a small-capitals look.
        f.setCapitalization(QFont::MixedCase);
        p.setFont(f);
        p.setPen(look.ink);
        p.drawText(r, Qt::AlignCenter, text());
    }
};

} // namespace

void FlagNotifier::set(bool value)
{
    if (value == m_value)
        return;
    // Stored before the signal, so a slot that reads the flag sees the new value; setting the same
    // value again emits nothing.
    m_value = value;
    Q_EMIT changed(value);
}

FlagNotifier &AudioPlayerSheet::isOpen()
{
    // Allocated once and not deleted, so a sheet destroyed during shutdown still finds its flag.
    static FlagNotifier *flag = new FlagNotifier;
    registerReset();
    return *flag;
}

FlagNotifier &AudioPlayerSheet::settled()
{
    static FlagNotifier *flag = new FlagNotifier;
    registerReset();
    return *flag;
}

int AudioPlayerSheet::liveStates()
{
    return g_live;
}

QCoro::Task<> AudioPlayerSheet::show(QWidget *context)
{
    // The count matters as well as the flag: a closed sheet may still exist for a while, and a
    // second one must not share the flags with it.
    if (isOpen().value() || g_live > 0)
        co_return;
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return;
    // Set before the push is awaited, so a second tap meanwhile returns at the check above.
    isOpen().set(true);
    try {
        auto *sheet = new AudioPlayerSheet;
        SheetOptions options;
        options.name = QLatin1String(kRouteName);
        options.backgroundColor = QColor(Qt::transparent);
        options.isScrollControlled = true;
        auto *route = new BottomSheetRoute(sheet, options);
        // Called before the push, when the route has no navigator yet; followRoute() allows for
        // that.
        sheet->followRoute(route);
        co_await navigator->push(route);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("show failed: ") + Detached::describe(std::current_exception()));
    }
    // Reached after a normal close and after a caught exception alike, or no sheet could be opened
    // again. `context` is not used after the await, so it may be gone by now.
    isOpen().set(false);
}

AudioPlayerSheet::AudioPlayerSheet(QWidget *parent)
    : QWidget(parent)
    , m_audio(&AppState::get<AudioPlayerProvider>())
{
    ++g_live;
    setObjectName(QLatin1String(kRouteName));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(mediaDirection());
    const MediaLook look = MediaLook::of(papercraftNow());
    const AppLocalizations &t = CurrentTexts::of(parent);

    auto *column = new QVBoxLayout(this);
    // The top margin of 30 keeps child widgets out of the 28 px handle strip that the mouse
    // handlers watch.
    column->setContentsMargins(22, 30, 22, 26);
    column->setSpacing(14);

    // The header: a tile, the caption over the name, a chevron that closes.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *tile = new QLabel(this);
    tile->setFixedSize(48, 48);
    {
        // Twice the tile's 48 px with a pixel ratio of 2: drawing below stays in 48 px units and
        // is sharp on a dense screen.
        QPixmap pix(48 * 2, 48 * 2);
        pix.setDevicePixelRatio(2);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 48, 48);
        g.setColorAt(0, QColor(MediaLook::kAccent));
        g.setColorAt(1, QColor(MediaLook::kAccentDeep));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, 48, 48), 12, 12);
        Icons::paint(p, QRectF(12, 12, 24, 24), QStringLiteral("round/graphic_eq"), Qt::white);
        // The painter must let go of the pixmap before the label takes it.
        p.end();
        tile->setPixmap(pix);
    }
    header->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_caption = new QLabel(t.audioPlayerNowPlaying(), this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(look.font(12, QFont::Medium));
    m_caption->setStyleSheet(look.inkCss(QColor(MediaLook::kAccent)));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(look.font(17, QFont::DemiBold));
    m_title->setStyleSheet(look.inkCss(look.ink));
    m_title->setMinimumWidth(10);
    // Ignoring the label's own width keeps a long file name from widening the sheet; follow()
    // shortens the text to fit.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setAlignment(startEdge(layoutDirection() == Qt::RightToLeft));
    m_title->setAlignment(startEdge(layoutDirection() == Qt::RightToLeft));
    texts->addWidget(m_caption);
    texts->addWidget(m_title);
    header->addLayout(texts, 1);
    auto *close = new MediaIconButton(QStringLiteral("close"), QStringLiteral("round/keyboard_arrow_down"), look.ink, 28, false, this);
    close->setAccessibleName(t.commonClose());
    close->setFixedSize(44, 44);
    connect(close, &QAbstractButton::clicked, this, [this] { closeOwnRoute(this); });
    header->addWidget(close);
    column->addLayout(header);

    // The seek bar and its two times.
    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setObjectName(QStringLiteral("seek"));
    m_seek->setLayoutDirection(Qt::LeftToRight);
    const QString accent = QStringLiteral("rgb(129, 140, 248)");
    const QString track = look.papercraft ? QStringLiteral("rgba(93, 78, 55, 0.18)") : QStringLiteral("rgba(255, 255, 255, 0.18)");
    m_seek->setStyleSheet(QStringLiteral("QSlider { background: transparent; min-height: 22px; }"
                                         "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                                         "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                                         "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; background: %1; }"
                                         "QSlider::sub-page:horizontal:disabled { background: %2; }"
                                         "QSlider::handle:horizontal:disabled { background: %2; }")
                              .arg(accent, track));
    // Fires for user input and for changes made in code. m_settingSeek tells them apart: without
    // it each position update from follow() would come back as a seek.
    connect(m_seek, &QSlider::valueChanged, this, [this](int value) {
        if (!m_settingSeek)
            m_audio->seekTo(value);
    });
    column->addWidget(m_seek);
    // Times run with the bar, left to right, in every language.
    auto *timesRow = new QWidget(this);
    timesRow->setLayoutDirection(Qt::LeftToRight);
    auto *times = new QHBoxLayout(timesRow);
    times->setContentsMargins(0, 0, 0, 0);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("position"));
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("duration"));
    for (QLabel *l : {m_position, m_duration}) {
        l->setTextFormat(Qt::PlainText);
        l->setFont(look.font(12, QFont::Medium));
        l->setStyleSheet(look.inkCss(look.muted()));
    }
    times->addWidget(m_position);
    times->addStretch(1);
    times->addWidget(m_duration);
    column->addWidget(timesRow);

    // The seven controls, spread evenly and scaled down together on a narrow sheet.
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("controls"));
    m_controls->setFixedHeight(72);
    // Transport controls keep their order in every language.
    m_controls->setLayoutDirection(Qt::LeftToRight);
    m_speed = new SpeedChip(m_controls);
    connect(m_speed, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->cycleSpeed(), kTag); });
    m_previous = new MediaIconButton(QStringLiteral("previous"), QStringLiteral("round/skip_previous"), look.ink, 30, false, m_controls);
    m_previous->setOpacities(0.8, 0.25);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->previous(), kTag); });
    m_back = new MediaIconButton(QStringLiteral("back15"), QStringLiteral("round/replay"), look.ink, 32, false, m_controls);
    m_back->setCaption(QStringLiteral("15"), 2);
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_audio->seekBy(-kSeekStepMs); });
    m_play = new MediaIconButton(QStringLiteral("play"), QStringLiteral("round/play_arrow"), Qt::white, 34, true, m_controls);
    connect(m_play, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->toggle(), kTag); });
    // Uses the same glyph as the back button, mirrored to point the other way.
    m_forward = new MediaIconButton(QStringLiteral("forward15"), QStringLiteral("round/replay"), look.ink, 32, false, m_controls);
    m_forward->setMirrored(true);
    m_forward->setCaption(QStringLiteral("15"), 2);
    connect(m_forward, &QAbstractButton::clicked, this, [this] { m_audio->seekBy(kSeekStepMs); });
    m_next = new MediaIconButton(QStringLiteral("next"), QStringLiteral("round/skip_next"), look.ink, 30, false, m_controls);
    m_next->setOpacities(0.8, 0.25);
    connect(m_next, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->next(), kTag); });
    m_stop = new MediaIconButton(QStringLiteral("stop"), QStringLiteral("round/stop"), look.ink, 28, false, m_controls);
    m_stop->setOpacities(0.8, 0.25);
    connect(m_stop, &QAbstractButton::clicked, this, &AudioPlayerSheet::stopPlayback);
    column->addWidget(m_controls);

    // checkAudio() goes first; with no file left, follow() returns early and the last title stays
    // visible while the sheet closes.
    connect(m_audio, &AudioPlayerProvider::changed, this, [this] {
        checkAudio();
        follow();
    });
    // The provider may have been playing long before the sheet was built, so the first state is
    // read here and not awaited from a signal.
    checkAudio();
    follow();
}

AudioPlayerSheet::~AudioPlayerSheet()
{
    // Lowered before the timer is set, so that a count above 0 inside it means another sheet is
    // alive and owns the flags.
    --g_live;
    if (isOpen().value() || settled().value()) {
        // A sheet that went without its show() finishing (its window closed) leaves the flags
        // to be cleared once nothing of it remains.
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            if (g_live > 0)
                return;
            isOpen().set(false);
            settled().set(false);
        });
    }
}

void AudioPlayerSheet::followRoute(Route *route)
{
    m_route = route;
    settled().set(false);
    connect(route, &Route::entered, this, [] { settled().set(true); });
    // The exit begins as the route leaves its navigator's stack.
    QTimer::singleShot(0, this, [this] {
        if (!m_route || !m_route->navigator())
            return;
        connect(m_route->navigator(), &Navigator::stackChanged, this, [this] {
            // The stack also changes for other routes, so settled is cleared only when this one is
            // no longer active.
            if (!m_route || !m_route->isActive())
                settled().set(false);
        });
    });
}

void AudioPlayerSheet::checkAudio()
{
    if (m_audio->hasCurrentFile() || m_closing)
        return;
    // The provider can signal again before the sheet is gone; this keeps the close from being
    // asked for twice.
    m_closing = true;
    // Not closed at once, as this also runs from the constructor, before the sheet has a route,
    // and from inside the provider's signal.
    PostFrame::nextTurn(this, [this] { closeOwnRoute(this); });
}

void AudioPlayerSheet::follow()
{
    if (!m_audio->hasCurrentFile())
        return;
    const QString name = m_audio->currentFileName();
    // Before the first layout the label may have next to no width, so at least 40 px is assumed;
    // resizeEvent() calls this again with the real one.
    m_title->setText(QFontMetrics(m_title->font()).elidedText(name, Qt::ElideRight, qMax(40, m_title->width())));
    m_title->setToolTip(name);
    const PlayerDisplay::SeekBar bar = PlayerDisplay::seekBar(m_audio->position(), m_audio->duration());
    // Covers setMaximum() too: a shorter file can push the value down, and that emits valueChanged
    // as well.
    m_settingSeek = true;
    // While the user holds the handle, position updates leave it alone, or it would jump away from
    // the pointer.
    if (!m_seek->isSliderDown()) {
        m_seek->setMaximum(bar.maximum);
        m_seek->setValue(bar.value);
    }
    m_settingSeek = false;
    m_seek->setEnabled(bar.enabled);
    m_position->setText(PlayerDisplay::timeText(bar.enabled ? m_audio->position() : 0));
    m_duration->setText(PlayerDisplay::timeText(m_audio->duration()));
    m_speed->setText(PlayerDisplay::speedCaption(m_audio->speed()));
    m_speed->update();
    m_previous->setEnabled(m_audio->hasPrevious());
    m_next->setEnabled(m_audio->hasNext());
    // Buffering comes before playing or paused, and is shown by an empty icon name.
    if (m_audio->isBuffering())
        m_play->setIconName(QString());
    else
        m_play->setIconName(m_audio->isPlaying() ? QStringLiteral("round/pause") : QStringLiteral("round/play_arrow"));
}

// The sheet starts to close without waiting for the stop. m_closing is set first because stopping
// can leave no current file, and checkAudio() would then close the route a second time.
void AudioPlayerSheet::stopPlayback()
{
    m_closing = true;
    closeOwnRoute(this);
    Detached::start(m_audio->stop(), kTag);
}

QSize AudioPlayerSheet::sizeHint() const
{
    return QSize(520, layout()->sizeHint().height());
}

void AudioPlayerSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt resizes the column's items before this handler runs, so m_controls already has its new
    // width.
    layoutControls();
    follow();
}

// Places the seven controls by hand, as m_controls has no layout. Widths add up to 354 and the six
// least gaps to 48, so below 402 px all of them shrink by one factor; above it they keep their
// size and the gaps grow.
void AudioPlayerSheet::layoutControls()
{
    // The two lists are matched by index, so a control added or moved in one needs the same change
    // in the other.
    const QList<QWidget *> row{m_speed, m_previous, m_back, m_play, m_forward, m_next, m_stop};
    const QList<QSize> sizes{{58, 34}, {44, 44}, {48, 48}, {68, 68}, {48, 48}, {44, 44}, {44, 44}};
    int natural = 0;
    for (const QSize &s : sizes)
        natural += s.width();
    natural += 8 * int(sizes.size() - 1); // the least gap between two controls
    const int width = m_controls->width();
    const double scale = width < natural ? double(width) / natural : 1.0;
    int used = 0;
    for (const QSize &s : sizes)
        used += int(s.width() * scale);
    // At the hinted width of 520 the margins leave 476, so the gap is (476 - 354) / 6, about 20.3.
    const double gap = sizes.size() > 1 ? double(width - used) / (sizes.size() - 1) : 0;
    double x = 0;
    for (int i = 0; i < row.size(); ++i) {
        const QSize s(int(sizes[i].width() * scale), int(sizes[i].height() * scale));
        // Only the drawn place is rounded; x keeps its fraction, so rounding errors do not add up
        // along the row.
        const int left = int(x);
        row[i]->setGeometry(left, (m_controls->height() - s.height()) / 2, s.width(), s.height());
        x += s.width() + gap;
    }
}

void AudioPlayerSheet::paintEvent(QPaintEvent *)
{
    // The look is read at each paint, while the fonts and text colours of the labels were fixed in
    // the constructor.
    const MediaLook look = MediaLook::of(papercraftNow());
    QPainter p(this);
    look.paintSheet(p, rect());
    look.paintHandle(p, width());
}

// The handle strip: a tap closes the sheet, a drag down of a fifth of its height too.
void AudioPlayerSheet::mousePressEvent(QMouseEvent *event)
{
    // Only a press that begins in the strip arms the drag; the move and release handlers do
    // nothing without it.
    if (event->button() == Qt::LeftButton && event->position().y() < 28)
        m_dragFrom = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void AudioPlayerSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && event->position().y() - m_dragFrom->y() > height() / 5) {
        // Cleared before closing, or the release that follows could close the route again. On a
        // sheet 400 px high the drag must pass 80 px.
        m_dragFrom.reset();
        closeOwnRoute(this);
    }
    QWidget::mouseMoveEvent(event);
}

void AudioPlayerSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap is a press and a release both in the strip. A drag let go below it, short of a fifth
    // of the height, leaves the sheet open.
    if (m_dragFrom && event->position().y() < 28)
        closeOwnRoute(this);
    m_dragFrom.reset();
    QWidget::mouseReleaseEvent(event);
}
