#pragma once

#include "features/study/lru_bytes.h"
#include "utils/completer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class QToolButton;
class QVariantAnimation;
class SpeechEngine;
class StoryProgressStrip;

// The timed review: a full-screen, self-running slideshow of the picked cards. Each question
// shows for the chosen seconds while the strip at the top fills; then the answer rises into
// the card's lower half and 2 s later the next card follows, without end in either direction.
// The learner can pause, reveal or hide the answer, page by swipe or arrow keys, hear the
// question in the deck's language and open images. It records nothing.
class ReviewModule : public QWidget
{
    Q_OBJECT
public:
    using ImageLoader = std::function<QCoro::Task<std::optional<QByteArray>>(QString image, QString boxUgid)>;
    static constexpr qint64 kAutoAdvanceMs = 2000;
    static constexpr int kPagesEachWay = 1000;
    // The fetched images kept while the screen is open, most recent first out last.
    static constexpr int kKeptImages = 60;

    ReviewModule(QString boxUgid, QString boxTheme, QList<QJsonObject> cards, int secondsPerCard, ImageLoader loadImage,
                 QWidget *parent = nullptr);
    ~ReviewModule() override;

    static ImageLoader defaultLoader();

    // The state a learner sees.
    qint64 currentPage() const { return m_currentPage; }
    int currentIndex() const { return m_currentIndex; }
    bool isAnswerShown() const { return m_showAnswer; }
    bool isPaused() const { return m_isPaused; }
    bool isSpeaking() const { return m_isSpeaking; }
    bool isCountdownRunning() const;
    bool autoAdvancePending() const;
    double countdown() const;
    bool isLanguageSupported() const;
    int count() const { return int(m_cards.size()); }
    QToolButton *closeButton() const { return m_close; }
    QToolButton *pauseButton() const { return m_pause; }
    QToolButton *speakerButton() const { return m_speaker; }
    StoryProgressStrip *progressStrip() const { return m_strip; }
    QWidget *cardView() const { return m_card; }
    // The texts shown on the card now (question, then answer when shown).
    QStringList shownTexts() const;
    int imageRequests() const { return m_imageRequests; }
    bool holdsImage(const QString &image) const { return m_imageBytes.contains(image); }

    // The learner's actions, as taps, drags and keys give them.
    void _toggleAnswer();
    void _togglePause();
    void _goToPage(qint64 page);
    void dragStarted();
    void dragEnded(qint64 page);
    void speakCurrentQuestion();
    QCoro::Task<std::optional<QByteArray>> _fetchImage(QString image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void rebuildCard();
    void layoutChildren();
    void refreshControls();
    bool handleKey(int key);
    void close();

    void _onTimerComplete();
    void _startTimer();
    void _pauseTimer();
    void _resetTimer();
    void _scheduleAutoAdvance();
    void _cancelAutoAdvance();
    void _resumeCard();
    void _onCardChanged(qint64 page);
    void _preloadCurrentCardImages();
    QCoro::Task<> speakText(QString side);
    QCoro::Task<bool> pauseFor(qint64 ms);
    QCoro::Task<> fetchInto(QString image, Completer<std::optional<QByteArray>> done);

    QString m_boxUgid;
    QString m_boxTheme;
    QList<QJsonObject> m_cards;
    int m_secondsPerCard;
    ImageLoader m_loadImage;
    bool m_paper;

    qint64 m_currentPage = 0;
    int m_currentIndex = 0;
    bool m_showAnswer = false;
    bool m_isPaused = false;
    bool m_isSpeaking = false;
    bool m_started = false;

    // The countdown on the clock seam: its value so far and, while it runs, since when.
    double m_progressBefore = 0;
    std::optional<qint64> m_runningSince;
    ClockTimer *m_completion = nullptr;
    ClockTimer *m_autoAdvance = nullptr;
    QTimer *m_repaint = nullptr;

    LruBytes m_imageBytes{kKeptImages};
    QHash<QString, Completer<std::optional<QByteArray>>> m_imageFutures;
    int m_imageRequests = 0;

    std::unique_ptr<SpeechEngine> m_tts;

    QToolButton *m_close = nullptr;
    QToolButton *m_pause = nullptr;
    QToolButton *m_speaker = nullptr;
    StoryProgressStrip *m_strip = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_hint = nullptr;
    QVariantAnimation *m_slide = nullptr;
    int m_slideOffset = 0;

    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};

// The strip at the top: one segment per card up to 30, else one bar and a counter.
class StoryProgressStrip : public QWidget
{
    Q_OBJECT
public:
    StoryProgressStrip(std::function<double()> countdown, int count, bool paper, QWidget *parent = nullptr);
    void setIndex(int index);
    // Segment fills (up to 30 cards) or the one bar's fill.
    QList<double> fills() const;
    QString counterText() const;
    bool isSegmented() const { return m_count <= 30; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<double()> m_countdown;
    int m_count;
    int m_index = 0;
    bool m_paper;
};
