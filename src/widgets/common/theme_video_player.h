#pragma once

#include "platform/media_backend.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class ThemeAssetImage;
class VisibilityWatcher;

// A subject's looping, silent clip from the fantasy or anime pack, playing only while more than
// half of it can be seen and the user is at the app; the subject's still picture shows until
// the clip's first frame, and for good when there is no clip. Frames are drawn scaled to cover
// the widget, cropped at its edges.
class ThemeVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    ThemeVideoPlayer(QString themeName, QString fileName, QWidget *parent = nullptr);
    ~ThemeVideoPlayer() override;

    // New inputs release the clip in use, show the still picture and load the new clip.
    void setInputs(const QString &themeName, const QString &fileName);

    QString themeName() const { return m_themeName; }
    QString fileName() const { return m_fileName; }
    // The clip's player while one is held (loading, paused or playing).
    MediaBackend::Player *player() const { return m_player; }
    bool isPlaying() const;
    // A frame of the clip shows rather than the still picture.
    bool showsClip() const { return m_initialized && !m_frame.isNull(); }
    // Frames taken from clips since the widget was made.
    int framesShown() const { return m_framesShown; }
    bool isVisibleEnough() const { return m_isVisible; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startLoading();
    static QCoro::Task<> load(QPointer<ThemeVideoPlayer> self, int generation, QString theme, QString name);
    void adopt(MediaBackend::Player *player);
    void release();
    void onLoaded();
    void onFrame(const MediaBackend::FramePtr &frame);
    void onVisibility(double fraction);
    void onGate(bool active);
    void updateStill();

    QString m_themeName;
    QString m_fileName;
    // A child of this widget, or null.
    MediaBackend::Player *m_player = nullptr;
    bool m_initialized = false;
    bool m_isVisible = true;
    QImage m_frame;
    int m_framesShown = 0;
    int m_generation = 0;
    ThemeAssetImage *m_still = nullptr;
    VisibilityWatcher *m_watcher = nullptr;
};
