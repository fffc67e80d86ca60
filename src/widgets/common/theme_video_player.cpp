/*
 * Plays one clip at a time over a still picture. load() waits for the pack folder, creates a
 * player and hands it to adopt(), whose callbacks lead on to onLoaded(), onFrame() or release().
 * m_generation tells an old load that it was superseded, and m_player does the same for an old
 * player's callbacks. Once a clip is loaded, it plays only while the widget is visible enough and
 * the idle gate is active. release() is the way back to the still, on new inputs, on a failed clip
 * and on destruction.
 */
#include "widgets/common/theme_video_player.h"

#include "services/theme_download.h"
#include "toolkit/visibility_watcher.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"
#include "widgets/common/theme_asset_image.h"

#include <QPainter>
#include <QUrl>

namespace {

const QString kTag = QStringLiteral("[ThemeClip] ");

bool hasClips(const QString &theme)
{
    return theme == QLatin1String("fantasy") || theme == QLatin1String("anime");
}

// Papercraft has no clips; its still is the default theme's picture, not its own pack's.
QString stillTheme(const QString &theme)
{
    return theme == QLatin1String("papercraft") ? QStringLiteral("default") : theme;
}

QString stillName(QString fileName)
{
    // The argument is a copy because replace() edits in place: "cat.mp4" gives "cat.box.png", and
    // a name without ".mp4" comes back unchanged.
    return fileName.replace(QLatin1String(".mp4"), QLatin1String(".box.png"));
}

} // namespace

ThemeVideoPlayer::ThemeVideoPlayer(QString themeName, QString fileName, QWidget *parent)
    : QWidget(parent)
    , m_themeName(std::move(themeName))
    , m_fileName(std::move(fileName))
{
    m_still = new ThemeAssetImage(stillTheme(m_themeName), stillName(m_fileName), ThemeAssetImage::Fit::cover, this);
    m_watcher = new VisibilityWatcher(this);
    connect(m_watcher, &VisibilityWatcher::visibilityChanged, this, &ThemeVideoPlayer::onVisibility);
    connect(&IdleGate::instance(), &IdleGate::activeChanged, this, &ThemeVideoPlayer::onGate);
    startLoading();
}

ThemeVideoPlayer::~ThemeVideoPlayer()
{
    // Detaches the callbacks, which capture `this`, while the members they use still exist. The
    // still is a child and is deleted later, by the base destructor, so release() may touch it
    // here.
    release();
}

void ThemeVideoPlayer::setInputs(const QString &themeName, const QString &fileName)
{
    // Equal inputs leave a running clip alone instead of restarting it.
    if (themeName == m_themeName && fileName == m_fileName)
        return;
    m_themeName = themeName;
    m_fileName = fileName;
    release();
    updateStill();
    startLoading();
}

bool ThemeVideoPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void ThemeVideoPlayer::updateStill()
{
    m_still->setInputs(stillTheme(m_themeName), stillName(m_fileName));
    m_still->show();
    update();
}

void ThemeVideoPlayer::startLoading()
{
    // Counted up even for a theme without clips, so that a load still waiting for the previous
    // theme finds itself out of date and creates no player.
    const int generation = ++m_generation;
    if (!hasClips(m_themeName))
        return;
    Detached::start(load(QPointer<ThemeVideoPlayer>(this), generation, m_themeName, m_fileName), kTag);
}

// Static, with its arguments held by value: the widget may be destroyed during the wait, so after
// it only the guarded pointer may be used to reach it.
QCoro::Task<> ThemeVideoPlayer::load(QPointer<ThemeVideoPlayer> self, int generation, QString theme, QString name)
{
    const QString dir = co_await ThemeDownloadService::getThemeDirectory(theme);
    // A newer load, or a closed widget, supersedes this one before any player exists.
    if (!self || self->m_generation != generation)
        co_return;
    const std::optional<QString> path = ThemeDownloadService::packFilePath(dir, name);
    if (!path)
        co_return;
    MediaBackend::Player::Options options;
    options.audio = false; // the clip is silent
    options.video = true;
    options.loop = true;
    MediaBackend::Player *player = MediaBackend::backend().createPlayer(self, options);
    // The callbacks are in place before the source is set, so a status or error raised while it
    // opens is not missed.
    self->adopt(player);
    player->setSource(QUrl::fromLocalFile(*path));
}

void ThemeVideoPlayer::adopt(MediaBackend::Player *player)
{
    m_player = player;
    MediaBackend::Player::Events events;
    events.status = [this, player](MediaBackend::Status status) {
        // Ignores a player that release() has already let go or that a newer one has replaced.
        if (player != m_player)
            return;
        // m_initialized makes a repeated "loaded" harmless: it does not start a clip again that
        // was paused meanwhile.
        if (status == MediaBackend::Status::loaded && !m_initialized)
            onLoaded();
        else if (status == MediaBackend::Status::invalid)
            release();
    };
    events.error = [this, player](const QString &message) {
        if (player != m_player)
            return;
        Diag::line(kTag + QStringLiteral("Cannot play ") + m_fileName + QStringLiteral(": ") + message);
        release();
    };
    events.frame = [this, player](const MediaBackend::FramePtr &frame) {
        if (player == m_player)
            onFrame(frame);
    };
    player->setEvents(std::move(events));
}

void ThemeVideoPlayer::onLoaded()
{
    m_initialized = true;
    // Visibility may have changed while the clip was loading; onVisibility() only recorded it
    // then, and it takes effect here.
    if (m_isVisible && IdleGate::isActive())
        m_player->play();
    else
        m_player->pause(); // shows the first frame without running the clip
}

void ThemeVideoPlayer::onFrame(const MediaBackend::FramePtr &frame)
{
    // Frames that arrive before the clip counts as loaded are dropped, since showsClip() would not
    // let them be painted.
    if (!m_initialized)
        return;
    const QImage image = frame ? frame->toImage() : QImage();
    // An empty frame keeps the last good picture on screen.
    if (image.isNull())
        return;
    ++m_framesShown;
    // Must be read before m_frame is replaced. It is true once per clip, because release() empties
    // m_frame, and it is the moment the still gives way.
    const bool first = m_frame.isNull();
    m_frame = image;
    if (first)
        m_still->hide();
    update();
}

// One player at most: the old one stops at once and goes with the next turn of the event loop
// (it may be the one whose signal is running now).
void ThemeVideoPlayer::release()
{
    if (MediaBackend::Player *player = m_player) {
        // Cleared before stop(), so that a callback that still arrives no longer matches m_player.
        m_player = nullptr;
        player->setEvents({});
        player->stop();
        player->object()->deleteLater();
    }
    m_initialized = false;
    m_frame = QImage();
    if (m_still && m_still->isHidden()) {
        m_still->show();
        update();
    }
}

void ThemeVideoPlayer::onVisibility(double fraction)
{
    // Exactly half does not count as visible. Going from 0.4 to 0.6 starts the clip, while 0.6 to
    // 0.9 changes nothing and returns below.
    const bool visible = fraction > 0.5;
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    if (!m_player || !m_initialized)
        return;
    if (visible && IdleGate::isActive())
        m_player->play();
    else
        m_player->pause();
}

void ThemeVideoPlayer::onGate(bool active)
{
    // A clip out of sight is already paused, so the gate has nothing to do; onVisibility() asks
    // the gate itself when the clip comes back.
    if (!m_player || !m_initialized || !m_isVisible)
        return;
    if (active)
        m_player->play();
    else
        m_player->pause();
}

void ThemeVideoPlayer::resizeEvent(QResizeEvent *)
{
    // No layout manages the still, so it is resized by hand.
    m_still->setGeometry(rect());
}

void ThemeVideoPlayer::paintEvent(QPaintEvent *)
{
    if (!showsClip())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 1600x900 frame in a 300x300 widget scales to about 533x300 and starts at x = -117, so both
    // sides are cropped equally.
    const QSizeF cover = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF box(QPointF((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover);
    p.drawImage(box, m_frame);
}
