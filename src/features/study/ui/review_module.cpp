/*
 * Plays a deck as a run of cards that moves on by itself: a countdown reveals the answer when it
 * runs out, and a second, fixed delay then turns to the next card. Taps, vertical drags, keys and
 * buttons steer the same few methods, and a page change ends in _onCardChanged(), which resets the
 * countdown, rebuilds the card and speaks the question. The page number runs on without wrapping,
 * and the card index is its remainder by the deck size. Speech and image loading are coroutines
 * that can outlast the widgets, so they check a QPointer before touching them again.
 */
#include "features/study/ui/review_module.h"

#include "config/text_style.h"
#include "features/study/image_loader_service.h"
#include "features/study/speech_engine.h"
#include "features/study/speech_languages.h"
#include "features/study/tts_utils.h"
#include "features/study/ui/dialog_image_utils.h"
#include "features/study/ui/stable_image_widget.h"
#include "features/study/ui/study_look.h"
#include "config/app_fonts.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/ai_markdown_text.h"

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kSpeechTag = QStringLiteral("🔊 TTS: ");
const QString kTag = QStringLiteral("[Review] ");

// One parsed face of a card. Either part may be empty; rebuildCard() shows the no-content label
// when both are.
struct Side {
    QString text;
    QString image;
    bool hasText() const { return !text.isEmpty(); }
    bool hasImage() const { return !image.isEmpty(); }
};

// An empty text or one that is not a JSON object is an empty side.
Side parseSide(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    // A missing key or a value that is not a string reads as empty, so {"text": 5} gives a side
    // without text, not an error.
    return Side{o.value(QStringLiteral("text")).toString(), o.value(QStringLiteral("image")).toString()};
}

qint64 positiveModulo(qint64 page, qint64 count)
{
    // The remainder in C++ keeps the sign of the page, so it is shifted back into range: page -1
    // of 5 cards gives -1, then 4, the last card. An empty deck gives 0 instead of dividing by
    // zero.
    return count <= 0 ? 0 : ((page % count) + count) % count;
}

// The card's rounded panel.
class CardPanel : public QWidget
{
public:
    CardPanel(bool paper, QWidget *parent)
        : QWidget(parent)
        , m_paper(paper)
    {
        setObjectName(QStringLiteral("review_card"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the shadow around the panel. rebuildCard() gives the card's
        // layout the same margins of 6, 4, 6 and 8, so the content stays inside the painted shape;
        // change both together.
        const QRectF box = QRectF(rect()).adjusted(6, 4, -6, -8);
        // Six faint shapes, each a pixel smaller than the last, stack into a soft shadow: just
        // outside the panel all six overlap, at its outer rim only the largest one is left.
        for (int i = 6; i > 0; --i) {
            QPainterPath shade;
            shade.addRoundedRect(box.translated(0, 4).adjusted(-i, -i, i, i), 24 + i, 24 + i);
            p.fillPath(shade, QColor(0, 0, 0, 8));
        }
        QPainterPath shape;
        shape.addRoundedRect(box, 24, 24);
        p.fillPath(shape, m_paper ? QColor(0xFFFAF8F3) : QColor(0xFF0F2346));
        p.setPen(QPen(m_paper ? QColor(0x33A1887F) : QColor(255, 255, 255, 30), 1));
        p.drawPath(shape);
    }

private:
    bool m_paper;
};

// The answer's own panel in the card's lower half.
class AnswerPanel : public QWidget
{
public:
    AnswerPanel(bool paper, QWidget *parent)
        : QWidget(parent)
        , m_paper(paper)
    {
        setObjectName(QStringLiteral("answer_panel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The shape begins 24 px above the widget, which is its corner radius, so the top curves
        // fall wholly outside the visible area.
        const QRectF box = rect();
        // Square at the top, rounded with the card at the bottom.
        shape.addRoundedRect(box.adjusted(0, -24, 0, 0), 24, 24);
        p.setClipRect(box);
        p.fillPath(shape, m_paper ? QColor(0xFFEFEBE9) : QColor(0xFF142D55));
        p.fillRect(QRectF(0, 0, width(), 2), m_paper ? StudyLook::brownLight : Colors::withOpacity(StudyLook::violet, 0.5));
    }

private:
    bool m_paper;
};

// One card image: at once from the screen's bytes, else a spinner box until the fetch ends,
// then the picture or the broken-image box.
class ReviewImage : public QWidget
{
public:
    ReviewImage(ReviewModule *module, QString image, bool small, std::optional<QByteArray> bytes, QWidget *parent)
        : QWidget(parent)
        , m_image(std::move(image))
        , m_small(small)
        , m_bytes(std::move(bytes))
    {
        setObjectName(QStringLiteral("review_image"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (!m_bytes) {
            m_spinner = new StudySpinner(StudyLook::violet, 28, 2, this);
            // A constructor cannot await, so the wait runs detached and changes the box itself
            // once the bytes or a failure arrive.
            Detached::start(wait(module), kTag);
        } else {
            readSize();
        }
        setFixedHeight(boxHeight());
        setCursor(m_bytes ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    bool failed() const { return m_failed; }
    bool shown() const { return m_bytes.has_value(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_spinner)
            m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_bytes) {
            // While the fetch runs there is nothing to paint, since the spinner is a child that
            // draws itself.
            if (!m_failed)
                return;
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            p.fillPath(box, QColor(255, 255, 255, 16));
            p.drawPixmap(QPointF(width() / 2.0 - 16, height() / 2.0 - 16),
                         Icons::pixmap(QStringLiteral("filled/image_not_supported"), QSizeF(32, 32), QColor(255, 255, 255, 150), devicePixelRatioF()));
            return;
        }
        const QWidget *screen = window();
        // Asks for the picture at the window's width and pixel ratio, the same arguments
        // _preloadCurrentCardImages() uses, so that the work done ahead fits this request.
        const QPixmap pixmap = StableImageWidget::provider(m_image, *m_bytes, screen->width(), devicePixelRatioF());
        if (pixmap.isNull() || m_pixels.isEmpty())
            return;
        const QSizeF drawn = StableImageWidget::fitted(m_pixels, QSizeF(width(), height()));
        const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
        QPainterPath clip;
        clip.addRoundedRect(target, 12, 12);
        p.setClipPath(clip);
        // The whole pixmap is mapped onto the target, because its own pixel size need not be the
        // picture's size in m_pixels.
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taking the press keeps it from the screen below, so a tap on a picture opens the larger
        // view and does not flip the card. Without a picture the press goes on and counts as a tap
        // on the card.
        if (m_bytes)
            event->accept();
        else
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the picture cancels the tap. The screen ignores the passed-on
        // release, as it never saw the press.
        if (!m_bytes || !rect().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        Detached::start(DialogImageUtils::showImage(this, *m_bytes, 0.87, 4.0, 20, false), kTag);
    }

private:
    int boxHeight() const
    {
        // A waiting or failed box has a fixed height. A picture gets its own height up to the
        // limit: in the question, 90 px high stays 90 and 400 becomes 200. If its size could not
        // be read, the box takes the full limit.
        if (!m_bytes)
            return m_small ? 80 : 150;
        const int most = m_small ? 120 : 200;
        if (m_pixels.isEmpty())
            return most;
        return std::min(most, m_pixels.height());
    }
    void readSize()
    {
        m_pixels = StableImageWidget::readSize(m_image, *m_bytes).value_or(QSize());
    }
    QCoro::Task<> wait(ReviewModule *module)
    {
        // The card may be rebuilt during the fetch, which deletes this widget. The module is used
        // only to start the fetch, and no member is touched after the wait until self has been
        // checked.
        QPointer<ReviewImage> self(this);
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await module->_fetchImage(m_image);
        } catch (...) {
            bytes = std::nullopt;
        }
        if (!self)
            co_return;
        delete m_spinner;
        // Cleared because resizeEvent() looks at this pointer, and the new fixed height below can
        // cause a resize.
        m_spinner = nullptr;
        m_bytes = bytes;
        m_failed = !bytes;
        if (bytes)
            readSize();
        setFixedHeight(boxHeight());
        setCursor(m_bytes ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }

    QString m_image;
    bool m_small;
    std::optional<QByteArray> m_bytes;
    QSize m_pixels;
    bool m_failed = false;
    StudySpinner *m_spinner = nullptr;
};

TextStyle cardTextStyle(bool paper, bool large)
{
    TextStyle style;
    style.fontFamily = paper ? QString(AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande"))
                             : AppFonts::_pick(QStringLiteral("Exo2")).value_or(QString());
    // With no font picked the family is blank. It is removed, so the style carries no family at
    // all instead of an empty name.
    if (style.fontFamily && style.fontFamily->isEmpty())
        style.fontFamily.reset();
    style.fontSize = large ? 20 : 16;
    style.fontWeight = large ? 500 : 400;
    style.height = 1.5;
    style.color = paper ? StudyLook::brownDark : QColor(Qt::white);
    return style;
}

} // namespace

ReviewModule::ImageLoader ReviewModule::defaultLoader()
{
    return [](QString image, QString boxUgid) { return ImageLoaderService::loadImage(std::move(image), std::move(boxUgid)); };
}

ReviewModule::ReviewModule(QString boxUgid, QString boxTheme, QList<QJsonObject> cards, int secondsPerCard, ImageLoader loadImage,
                           QWidget *parent)
    : QWidget(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_boxTheme(std::move(boxTheme))
    , m_cards(std::move(cards))
    , m_secondsPerCard(secondsPerCard)
    , m_loadImage(std::move(loadImage))
    , m_paper(StudyLook::papercraft())
{
    setObjectName(QStringLiteral("review_module"));
    setLayoutDirection(StudyLook::direction());
    // A multiple of the deck size, so the first page falls on card 0 and there are many pages to
    // go back through before the number reaches zero.
    m_currentPage = qint64(count()) * kPagesEachWay;

    m_completion = Clock::instance().createTimer(this);
    m_completion->setSingleShot(true);
    connect(m_completion, &ClockTimer::timeout, this, [this] {
        // Set to exactly 1 instead of being computed from the clock. A full countdown is how
        // _startTimer() knows not to run again and how _resumeCard() knows the answer came by
        // timeout.
        m_progressBefore = 1;
        m_runningSince.reset();
        m_repaint->stop();
        if (m_strip)
            m_strip->update();
        _onTimerComplete();
    });
    m_autoAdvance = Clock::instance().createTimer(this);
    m_autoAdvance->setSingleShot(true);
    connect(m_autoAdvance, &ClockTimer::timeout, this, [this] {
        // Checked again when the delay ends, because _toggleAnswer() can hide the answer without
        // stopping this timer.
        if (m_showAnswer && !m_isPaused)
            _goToPage(m_currentPage + 1);
    });
    m_repaint = new QTimer(this);
    m_repaint->setInterval(16);
    connect(m_repaint, &QTimer::timeout, this, [this] {
        if (m_strip)
            m_strip->update();
    });

    // The player's own speech client, apart from the session's.
    m_tts = SpeechEngine::make();
    connect(m_tts.get(), &SpeechEngine::finished, this, [this] {
        m_isSpeaking = false;
        refreshControls();
    });
    m_tts->setVolume(1.0);
    m_tts->setRate(0.0);
    m_tts->setPitch(0.0);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(300);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_slideOffset = v.toInt();
        layoutChildren();
    });

    // An empty deck gets only a label: no controls, no card and no key filter. The other methods
    // therefore test count() or a control's pointer before they do anything.
    if (count() > 0) {
        buildControls();
        rebuildCard();
        qApp->installEventFilter(this);
    } else {
        auto *empty = new QLabel(CurrentTexts::of(this).reviewNoCardsAvailable(), this);
        empty->setObjectName(QStringLiteral("empty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setFont(StudyLook::font(16));
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(m_paper ? StudyLook::brownDark.name() : QStringLiteral("white")));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(empty);
    }
}

ReviewModule::~ReviewModule()
{
    // Also reached when the filter was not installed, in which case Qt ignores the call.
    qApp->removeEventFilter(this);
    if (m_tts) {
        // Disconnected before stopping, so no signal from the engine runs a handler on a screen
        // that is being destroyed.
        m_tts->disconnect(this);
        m_tts->stop();
    }
}

void ReviewModule::showEvent(QShowEvent *)
{
    // Only the first showing starts the session; being hidden and shown again does not restart the
    // countdown or the speech.
    if (m_started || count() == 0)
        return;
    m_started = true;
    QPointer<ReviewModule> self(this);
    // Waits for the first paint, so the countdown does not run before the card can be seen.
    PostFrame::afterNextPaint(this, [self] {
        if (!self)
            return;
        self->_preloadCurrentCardImages();
        self->_startTimer();
        if (self->isLanguageSupported())
            self->speakCurrentQuestion();
    });
}

bool ReviewModule::isLanguageSupported() const
{
    return SpeechLanguages::isSupported(m_boxTheme);
}

// The countdown.

double ReviewModule::countdown() const
{
    // The share used up before the last pause plus the time since the current start. With 10
    // seconds per card, a stored 0.25 and 5 seconds running, it is 0.75. The duration is at least
    // 1 ms so that a setting of 0 does not divide by zero, and the clamp covers a timer that fires
    // late.
    double value = m_progressBefore;
    if (m_runningSince) {
        const double duration = std::max<qint64>(1, qint64(m_secondsPerCard) * 1000);
        value += double(Clock::instance().nowMs() - *m_runningSince) / duration;
    }
    return std::clamp(value, 0.0, 1.0);
}

bool ReviewModule::isCountdownRunning() const
{
    return m_runningSince.has_value();
}

bool ReviewModule::autoAdvancePending() const
{
    return m_autoAdvance->isActive();
}

void ReviewModule::_startTimer()
{
    // Callers need not check the state first: the call does nothing while paused, already running
    // or used up. To run again after a timeout the countdown has to go through _resetTimer().
    if (m_isPaused || m_runningSince || m_progressBefore >= 1)
        return;
    const qint64 duration = std::max<qint64>(1, qint64(m_secondsPerCard) * 1000);
    m_runningSince = Clock::instance().nowMs();
    // Only the remainder is scheduled: at 0.25 of a 10 second card that is 7500 ms. Rounding up
    // keeps the timer from firing just before the share reaches 1.
    m_completion->start(std::max<qint64>(0, qint64(std::ceil((1 - m_progressBefore) * duration))));
    m_repaint->start();
}

void ReviewModule::_pauseTimer()
{
    if (!m_runningSince)
        return;
    // Has to be read before m_runningSince is cleared, since countdown() would otherwise lose the
    // time of the current run.
    m_progressBefore = countdown();
    m_runningSince.reset();
    m_completion->stop();
    m_repaint->stop();
    if (m_strip)
        m_strip->update();
}

void ReviewModule::_resetTimer()
{
    // Pausing first matters, because it stores the share reached so far, which the next line then
    // overwrites with 0.
    _pauseTimer();
    m_progressBefore = 0;
    if (m_strip)
        m_strip->update();
}

void ReviewModule::_onTimerComplete()
{
    if (m_showAnswer) {
        _goToPage(m_currentPage + 1);
        return;
    }
    Haptics::lightImpact();
    // The countdown stays full after this. The answer is on the screen from here until the
    // auto-advance delay ends or the learner acts.
    m_showAnswer = true;
    rebuildCard();
    _scheduleAutoAdvance();
}

void ReviewModule::_scheduleAutoAdvance()
{
    // Each call begins the full delay again; time already waited is not carried over.
    m_autoAdvance->stop();
    m_autoAdvance->start(kAutoAdvanceMs);
}

void ReviewModule::_cancelAutoAdvance()
{
    m_autoAdvance->stop();
}

void ReviewModule::_toggleAnswer()
{
    Haptics::lightImpact();
    m_showAnswer = !m_showAnswer;
    // An answer opened by hand stops the countdown partway and schedules no advance, so the card
    // stays until the learner moves on. Hiding it again continues the countdown from where it
    // stood, unless the session is paused.
    if (m_showAnswer)
        _pauseTimer();
    else
        _startTimer();
    rebuildCard();
}

void ReviewModule::_togglePause()
{
    Haptics::mediumImpact();
    m_isPaused = !m_isPaused;
    if (m_isPaused) {
        _pauseTimer();
        _cancelAutoAdvance();
    } else {
        _resumeCard();
    }
    refreshControls();
}

void ReviewModule::_resumeCard()
{
    if (m_isPaused)
        return;
    // With the answer hidden the countdown goes on. With it shown, a full countdown means it was
    // revealed by timeout, so the advance is scheduled anew; a partial one means it was opened by
    // hand, and nothing is scheduled.
    if (!m_showAnswer)
        _startTimer();
    else if (countdown() >= 1)
        _scheduleAutoAdvance();
}

// Paging.

void ReviewModule::_goToPage(qint64 page)
{
    if (count() == 0)
        return;
    // Both timers stop first, so that a timeout from the old card does not ask for another page
    // while this change is under way.
    _pauseTimer();
    _cancelAutoAdvance();
    // With animations off or the screen hidden the card changes at once. Otherwise m_currentPage
    // keeps its old value until the slide has finished, so a second key press during it asks for
    // the same target page.
    if (!Route::animationsEnabled() || !isVisible()) {
        _onCardChanged(page);
        return;
    }
    m_slide->stop();
    const int distance = page > m_currentPage ? -height() : height();
    m_slide->setStartValue(m_slideOffset);
    m_slide->setEndValue(distance);
    m_slide->disconnect(this, nullptr);
    connect(m_slide, &QVariantAnimation::finished, this, [this, page] {
        m_slideOffset = 0;
        _onCardChanged(page);
    }, Qt::SingleShotConnection);
    m_slide->start();
}

void ReviewModule::dragStarted()
{
    // Holding the card freezes its time; dragEnded() starts it again or replaces the card.
    _pauseTimer();
    _cancelAutoAdvance();
}

void ReviewModule::dragEnded(qint64 page)
{
    // The card goes back to its resting place before the page is compared, so a drag that was too
    // short also leaves it there.
    m_slideOffset = 0;
    layoutChildren();
    if (page == m_currentPage)
        _resumeCard();
    else
        _onCardChanged(page);
}

void ReviewModule::_onCardChanged(qint64 page)
{
    Haptics::lightImpact();
    _cancelAutoAdvance();
    // The old card's timers are stopped before the index moves, so nothing left from it acts on
    // the new one.
    _pauseTimer();
    m_currentPage = page;
    // Both numbers are kept: the page gives the direction of travel, the index picks the card.
    // With 5 cards, page 12 shows card 2.
    m_currentIndex = int(positiveModulo(page, count()));
    m_showAnswer = false;
    // Started before the card is rebuilt, so an image box that still has to wait joins the fetch
    // already running.
    _preloadCurrentCardImages();
    // _startTimer() below refuses a full countdown, so without this reset a card reached after a
    // timeout would never begin to count.
    _resetTimer();
    rebuildCard();
    if (isLanguageSupported())
        speakCurrentQuestion();
    // Does nothing while paused: a learner can leaf through a paused session without the countdown
    // coming back.
    _startTimer();
}

bool ReviewModule::handleKey(int key)
{
    // The arrow toward the end of the reading direction goes on.
    const int forward = StudyLook::rtl() ? Qt::Key_Left : Qt::Key_Right;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left:
        _goToPage(m_currentPage + (key == forward ? 1 : -1));
        return true;
    case Qt::Key_Space:
        // Space works in two steps: the first press opens the answer, the next one moves to the
        // following card.
        if (!m_showAnswer)
            _toggleAnswer();
        else
            _goToPage(m_currentPage + 1);
        return true;
    case Qt::Key_Escape:
        _pauseTimer();
        close();
        return true;
    default:
        return false;
    }
}

bool ReviewModule::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the whole application, so it sees every event in the program and has to
    // sort out the few that concern this screen.
    if (event->type() != QEvent::KeyPress || count() == 0 || !isVisible())
        return QWidget::eventFilter(watched, event);
    // Once per key press, whichever widget has the focus; nothing while another route is on top.
    const Route *route = Route::of(this);
    if (route && !route->isCurrent())
        return false;
    // Keeps out keys meant for other windows and receivers that are not widgets, such as the
    // native window object through which a key press first passes.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key held down would otherwise race through the deck.
    if (key->isAutoRepeat())
        return false;
    // Returning true ends the event here, so it does not climb to the parent widgets and pass the
    // filter a second time. Other keys go on to the focused widget.
    return handleKey(key->key());
}

void ReviewModule::close()
{
    closeOwnRoute(this);
}

// Speech.

void ReviewModule::speakCurrentQuestion()
{
    if (count() == 0)
        return;
    Detached::start(speakText(m_cards.at(m_currentIndex).value(QStringLiteral("card_top")).toString()), kTag);
}

// The text is taken by value because the coroutine uses it after its first wait, when the caller's
// string may be gone.
QCoro::Task<> ReviewModule::speakText(QString side)
{
    QPointer<ReviewModule> self(this);
    try {
        m_tts->stop();
        // False means the screen went away during the pause. No member may be touched then, so the
        // coroutine ends without cleaning up.
        const bool waited = co_await pauseFor(100);
        if (!waited || !self)
            co_return;
        bool decoded = true;
        const QString text = SpeechLanguages::spokenText(side, &decoded);
        // A side that cannot be read is logged as a failure through the handler below, while a
        // readable side without words just ends quietly.
        if (!decoded)
            throw std::runtime_error("the side is not a JSON object");
        if (text.trimmed().isEmpty())
            co_return;
        const QString locale = SpeechLanguages::localeFor(m_boxTheme);
        TtsUtils::setVoice(*m_tts, locale, kSpeechTag);
        m_isSpeaking = true;
        refreshControls();
        Diag::line(kSpeechTag + QStringLiteral("speaking in ") + locale);
        SpeechEngine *engine = m_tts.get();
        const int result = co_await TtsUtils::sayAndWait(*engine, text);
        // Speaking can take long enough for the screen to be closed, so self is checked before the
        // flag and the buttons are touched.
        if (!self)
            co_return;
        if (result == 2)
            Diag::line(kSpeechTag + QStringLiteral("the engine could not speak"));
        m_isSpeaking = false;
        refreshControls();
    } catch (const std::exception &e) {
        Diag::line(kSpeechTag + QStringLiteral("failed: ") + QString::fromUtf8(e.what()));
        // The error may come after the screen is gone; the line is logged either way, but the
        // members are reset only if it still exists.
        if (self) {
            m_isSpeaking = false;
            refreshControls();
        }
    }
}

QCoro::Task<bool> ReviewModule::pauseFor(qint64 ms)
{
    // A timer of the screen's own, so the wait ends with the screen instead of outliving it.
    Completer<bool> done;
    ClockTimer *timer = Clock::instance().createTimer(this);
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, timer, [done, timer]() mutable {
        done.complete(true);
        timer->deleteLater();
    });
    // The second way out of the wait: when the timer is destroyed with the screen before it fires,
    // the waiting coroutine is resumed with false instead of hanging.
    connect(timer, &QObject::destroyed, [done]() mutable { done.complete(false); });
    timer->start(ms);
    // Nothing after this point uses the object, because it may have been deleted by the time the
    // wait ends.
    const bool fired = co_await done.wait();
    co_return fired;
}

// Images.

QCoro::Task<std::optional<QByteArray>> ReviewModule::_fetchImage(QString image)
{
    if (image.isEmpty())
        co_return std::nullopt;
    // Kept bytes are returned without asking the loader.
    if (std::optional<QByteArray> kept = m_imageBytes.take(image))
        co_return kept;
    Completer<std::optional<QByteArray>> pending;
    const auto it = m_imageFutures.constFind(image);
    if (it != m_imageFutures.constEnd()) {
        // Someone is already fetching this image, so this caller waits for the same result. This
        // happens when a preload is still running as its card is built.
        pending = *it;
    } else {
        // Entered before the fetch starts, because a loader that answers immediately would run to
        // its end first, find nothing to remove and leave a finished entry behind.
        m_imageFutures.insert(image, pending);
        Detached::start(fetchInto(image, pending), kTag);
    }
    std::optional<QByteArray> bytes = co_await pending.wait();
    co_return bytes;
}

QCoro::Task<> ReviewModule::fetchInto(QString image, Completer<std::optional<QByteArray>> done)
{
    QPointer<ReviewModule> self(this);
    // Counts real calls of the loader, not requests met from kept bytes or joined to a running
    // fetch.
    ++m_imageRequests;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await m_loadImage(image, m_boxUgid);
    } catch (...) {
        // A throwing loader is treated like one that found nothing, so the waiting boxes show the
        // broken image.
        bytes = std::nullopt;
    }
    if (self) {
        if (bytes)
            m_imageBytes.put(image, *bytes);
        // A finished fetch leaves the map: its bytes are kept (a bounded number of them) in
        // m_imageBytes, and a failed one is asked again when the card is built next.
        const auto it = m_imageFutures.constFind(image);
        // Removes the entry only if it is still this very fetch, not a later one under the same
        // name.
        if (it != m_imageFutures.constEnd() && it->sameAs(done))
            m_imageFutures.remove(image);
    }
    // Outside the check of self, so that those waiting are released even if the screen has gone.
    // It comes after the bytes are stored, so a card rebuilt in response finds them.
    done.complete(bytes);
}

void ReviewModule::_preloadCurrentCardImages()
{
    if (count() == 0 || m_currentIndex < 0 || m_currentIndex >= count())
        return;
    const QJsonObject &current = m_cards.at(m_currentIndex);
    // The last card is followed by the first. In a deck of one card, next is the current card
    // again, and its images are then met by the kept bytes or the running fetch.
    const QJsonObject &next = m_cards.at((m_currentIndex + 1) % count());
    const QString sides[] = {current.value(QStringLiteral("card_top")).toString(), current.value(QStringLiteral("card_bottom")).toString(),
                             next.value(QStringLiteral("card_top")).toString(), next.value(QStringLiteral("card_bottom")).toString()};
    QPointer<ReviewModule> self(this);
    for (const QString &text : sides) {
        const Side side = parseSide(text);
        if (!side.hasImage())
            continue;
        // The lambda captures nothing and takes its data as parameters: those are copied into the
        // coroutine and live as long as it does, while captures would vanish with the temporary
        // lambda at the first wait.
        Detached::start(
            [](QPointer<ReviewModule> self, QString image) -> QCoro::Task<> {
                std::optional<QByteArray> bytes = co_await self->_fetchImage(image);
                if (!self || !bytes)
                    co_return;
                // Decoded ahead at the width it is shown at, so it is ready when the card comes.
                StableImageWidget::provider(image, *bytes, self->window()->width(), self->devicePixelRatioF());
            }(self, side.image),
            kTag);
    }
}

// Building.

QToolButton *makeFloatingButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(20, 20));
    // A click on a button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void ReviewModule::buildControls()
{
    m_close = makeFloatingButton(this, QStringLiteral("close"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        _pauseTimer();
        close();
    });
    m_pause = makeFloatingButton(this, QStringLiteral("pause"));
    connect(m_pause, &QToolButton::clicked, this, [this] { _togglePause(); });
    // Without a supported language m_speaker is not created here, which is why refreshControls()
    // and layoutChildren() test it before use.
    if (isLanguageSupported()) {
        m_speaker = makeFloatingButton(this, QStringLiteral("speaker"));
        connect(m_speaker, &QToolButton::clicked, this, [this] { speakCurrentQuestion(); });
    }
    // The strip asks for the countdown whenever it paints, so the repaint timer has only to call
    // update() and no value is stored twice.
    m_strip = new StoryProgressStrip([this] { return countdown(); }, count(), m_paper, this);
    m_hint = new QWidget(this);
    m_hint->setObjectName(QStringLiteral("swipe_hint"));
    // The hint lies over the card, so presses have to pass through it to reach the tap and drag
    // handling.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *hintLayout = new QVBoxLayout(m_hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(2);
    const QColor ink = m_paper ? StudyLook::brownMid : QColor(Qt::white);
    auto *arrow = new QLabel(m_hint);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("round/keyboard_arrow_up"), QSizeF(24, 24), ink, devicePixelRatioF()));
    hintLayout->addWidget(arrow, 0, Qt::AlignHCenter);
    auto *hintText = new QLabel(CurrentTexts::of(this).reviewSwipeForNext(), m_hint);
    hintText->setTextFormat(Qt::PlainText);
    hintText->setFont(StudyLook::font(12));
    hintText->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    hintLayout->addWidget(hintText, 0, Qt::AlignHCenter);
    refreshControls();
}

void ReviewModule::refreshControls()
{
    // With an empty deck the buttons were never built. m_close needs no test of its own, since
    // buildControls() creates it before m_pause.
    if (!m_pause)
        return;
    const QColor accent = m_paper ? StudyLook::brownMid : StudyLook::violet;
    auto style = [&](QToolButton *button, const QString &icon, bool on) {
        const QColor glyph = on ? QColor(Qt::white) : (m_paper ? StudyLook::brownDark : QColor(Qt::white));
        button->setIcon(QIcon(Icons::pixmap(icon, QSizeF(20, 20), glyph, devicePixelRatioF())));
        const QString fill = on ? accent.name() : (m_paper ? QStringLiteral("rgba(93,64,55,30)") : QStringLiteral("rgba(255,255,255,36)"));
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; }").arg(fill));
        button->setProperty("highlighted", on);
    };
    style(m_close, QStringLiteral("round/close"), false);
    style(m_pause, m_isPaused ? QStringLiteral("round/play_arrow") : QStringLiteral("round/pause"), m_isPaused);
    if (m_speaker)
        style(m_speaker, m_isSpeaking ? QStringLiteral("round/stop") : QStringLiteral("round/volume_up"), m_isSpeaking);
    if (m_hint) {
        // The invitation to swipe shows only while a question is running, not over an open answer
        // or during a pause.
        m_hint->setVisible(!m_showAnswer && !m_isPaused);
    }
    if (m_strip)
        m_strip->setIndex(m_currentIndex);
}

QWidget *textOf(const QString &text, bool paper, bool large, QWidget *parent)
{
    auto *shown = new AiMarkdownText(text, cardTextStyle(paper, large), QColor(0xFF8B5CF6), std::nullopt, true, AiMarkup::conservative, parent);
    shown->setObjectName(large ? QStringLiteral("question_text") : QStringLiteral("answer_text"));
    // Lets a press on the text fall through to what lies beneath, so tapping or dragging the words
    // works like tapping or dragging the card.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

QLabel *noContent(const QString &text, bool paper, int size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("no_content"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = StudyLook::font(size);
    font.setItalic(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(paper ? StudyLook::brownDark.name() : QStringLiteral("rgba(255,255,255,180)")));
    return label;
}

// Returns the scroll area and hands back, through column, the layout to fill. The content widget
// resizes with the area, so text wraps to its width and only vertical scrolling is needed.
QScrollArea *scrollingColumn(QWidget *parent, QVBoxLayout **column, int margin)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
                                         "QScrollBar::handle:vertical { background: rgba(128,128,128,90); border-radius: 3px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
                                         " { background: none; height: 0; }"));
    auto *inner = new QWidget;
    *column = new QVBoxLayout(inner);
    (*column)->setContentsMargins(margin, margin, margin, margin);
    // The layout has to be in place before this call, as Qt requires, and from here on the scroll
    // area owns the inner widget.
    scroll->setWidget(inner);
    return scroll;
}

void ReviewModule::rebuildCard()
{
    if (count() == 0)
        return;
    // The card is built anew for each change instead of being updated. Image boxes still waiting
    // for bytes are deleted with it, which ReviewImage::wait() allows for.
    delete m_card;
    const AppLocalizations &t = CurrentTexts::of(this);
    m_card = new CardPanel(m_paper, this);
    const QJsonObject &card = m_cards.at(m_currentIndex);
    const Side front = parseSide(card.value(QStringLiteral("card_top")).toString());
    const Side back = parseSide(card.value(QStringLiteral("card_bottom")).toString());

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(6, 4, 6, 8);
    layout->setSpacing(0);
    QVBoxLayout *question = nullptr;
    QScrollArea *questionArea = scrollingColumn(m_card, &question, 20);
    // Together with the stretch after the content, this centres a short question vertically; a
    // long one takes up the stretch and scrolls.
    question->addStretch(1);
    if (front.hasImage()) {
        // Bytes already kept are passed in, so opening the answer does not make the question's
        // image go back to its spinner.
        question->addWidget(new ReviewImage(this, front.image, false, m_imageBytes.peek(front.image), m_card));
        question->addSpacing(20);
    }
    if (front.hasText())
        question->addWidget(textOf(front.text, m_paper, true, m_card));
    if (!front.hasImage() && !front.hasText())
        question->addWidget(noContent(t.reviewNoContent(), m_paper, 16, m_card));
    question->addStretch(1);
    layout->addWidget(questionArea, 1);

    if (m_showAnswer) {
        auto *answer = new AnswerPanel(m_paper, m_card);
        auto *answerLayout = new QVBoxLayout(answer);
        answerLayout->setContentsMargins(0, 14, 0, 0);
        auto *header = new QHBoxLayout;
        header->setContentsMargins(20, 0, 20, 0);
        const QColor label = m_paper ? StudyLook::brownMid : StudyLook::violet;
        auto *bulb = new QLabel(answer);
        bulb->setPixmap(Icons::pixmap(QStringLiteral("round/lightbulb"), QSizeF(16, 16), label, devicePixelRatioF()));
        header->addWidget(bulb);
        auto *title = new QLabel(t.reviewAnswerLabel(), answer);
        title->setTextFormat(Qt::PlainText);
        QFont font = StudyLook::font(12, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        title->setFont(TextStyle::spacedFor(font, title->text()));
        title->setStyleSheet(QStringLiteral("color: %1;").arg(label.name()));
        header->addWidget(title, 1);
        answerLayout->addLayout(header);
        QVBoxLayout *column = nullptr;
        QScrollArea *answerArea = scrollingColumn(answer, &column, 20);
        if (back.hasImage()) {
            column->addWidget(new ReviewImage(this, back.image, true, m_imageBytes.peek(back.image), answer));
            column->addSpacing(16);
        }
        if (back.hasText())
            column->addWidget(textOf(back.text, m_paper, false, answer));
        if (!back.hasImage() && !back.hasText())
            column->addWidget(noContent(t.reviewNoContent(), m_paper, 14, answer));
        // One stretch at the end only, so an answer starts at the top of its panel, unlike the
        // centred question.
        column->addStretch(1);
        answerLayout->addWidget(answerArea, 1);
        // Same stretch factor as the question area, so an open answer takes half of the card.
        layout->addWidget(answer, 1);
    }
    // A child made after its parent was shown stays hidden until it is shown explicitly.
    m_card->show();
    // The new card would otherwise lie over the buttons, the strip and the hint, being the
    // youngest child.
    m_card->lower();
    refreshControls();
    layoutChildren();
}

QStringList ReviewModule::shownTexts() const
{
    QStringList out;
    if (!m_card)
        return out;
    // The texts come first and the no-content labels after them, so the list does not follow the
    // screen: an empty question above a written answer is listed second.
    for (const AiMarkdownText *text : m_card->findChildren<AiMarkdownText *>())
        out << text->text();
    for (const QLabel *label : m_card->findChildren<QLabel *>(QStringLiteral("no_content")))
        out << label->text();
    return out;
}

void ReviewModule::layoutChildren()
{
    // Resize events also arrive when the deck is empty and there is nothing to place.
    if (!m_close)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Mirrors a position for right to left: in a width of 400 the 40 px close button at 16 moves
    // to 344.
    auto place = [&](int x, int w) { return rtl ? width() - x - w : x; };
    m_strip->setGeometry(16, 8, width() - 32, 14);
    m_close->move(place(16, 40), 24);
    // Buttons are placed inward from the far edge. At a width of 400 the speaker sits at 344 and
    // pause at 292; without a speaker, pause takes 344 itself.
    int x = width() - 16 - 40;
    if (m_speaker) {
        m_speaker->move(place(x, 40), 24);
        x -= 12 + 40;
    }
    m_pause->move(place(x, 40), 24);
    // The top 80 px belong to the strip and the buttons, and 16 stay free below. The offset moves
    // the card without changing its size, so its content is not laid out again during a drag.
    if (m_card)
        m_card->setGeometry(16, 80 + m_slideOffset, width() - 32, height() - 80 - 16);
    m_hint->adjustSize();
    m_hint->move((width() - m_hint->width()) / 2, height() - 40 - m_hint->height());
    m_hint->raise();
    m_strip->raise();
    m_close->raise();
    m_pause->raise();
    if (m_speaker)
        m_speaker->raise();
}

void ReviewModule::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void ReviewModule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_paper ? StudyLook::beige : StudyLook::navy);
}

void ReviewModule::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave m_pressed unset, so their moves and releases are ignored too.
    if (event->button() != Qt::LeftButton || count() == 0)
        return;
    m_pressAt = event->position();
    m_pressed = true;
    m_dragging = false;
}

void ReviewModule::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const double dy = event->position().y() - m_pressAt.y();
    // Up to 12 px of travel still counts as a tap. Once passed, it stays a drag even if the
    // pointer comes back, so the release then returns the card to its place and does not flip it.
    if (!m_dragging && std::abs(dy) > 12) {
        m_dragging = true;
        dragStarted();
    }
    if (m_dragging) {
        m_slideOffset = int(dy);
        layoutChildren();
    }
}

void ReviewModule::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        _toggleAnswer();
        return;
    }
    m_dragging = false;
    const double dy = event->position().y() - m_pressAt.y();
    // A page turns after 15 percent of the height but not under 60 px: 120 at a height of 800, 60
    // at 300. Anything shorter goes back to the same page, and dragEnded() resumes the card.
    const double far = std::max(60.0, height() * 0.15);
    // Swipe up for the next card, down for the previous one.
    dragEnded(dy < -far ? m_currentPage + 1 : dy > far ? m_currentPage - 1 : m_currentPage);
}

// The progress strip.

StoryProgressStrip::StoryProgressStrip(std::function<double()> countdown, int count, bool paper, QWidget *parent)
    : QWidget(parent)
    , m_countdown(std::move(countdown))
    , m_count(count)
    , m_paper(paper)
{
    setObjectName(QStringLiteral("story_progress"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Repainting the strip on every tick leaves the rest of the screen alone.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void StoryProgressStrip::setIndex(int index)
{
    // refreshControls() calls this often with an unchanged index, which needs no repaint.
    if (m_index == index)
        return;
    m_index = index;
    update();
}

QList<double> StoryProgressStrip::fills() const
{
    // Unsegmented, one value covers the whole deck: card index 12 of 50, half run down, gives 12.5
    // / 50 = 0.25. Segmented, there is one value per card: with index 1 of 3 and 0.4 run down, the
    // list is 1, 0.4 and 0.
    const double value = m_countdown ? m_countdown() : 0;
    if (!isSegmented())
        return {std::clamp((m_index + value) / m_count, 0.0, 1.0)};
    QList<double> out;
    for (int i = 0; i < m_count; ++i)
        out << (i < m_index ? 1.0 : i == m_index ? value : 0.0);
    return out;
}

QString StoryProgressStrip::counterText() const
{
    return isSegmented() ? QString() : localDigits(QStringLiteral("%1/%2").arg(m_index + 1).arg(m_count));
}

void StoryProgressStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_paper ? StudyLook::brownMid : QColor(Qt::white);
    const QColor track = m_paper ? Colors::withOpacity(StudyLook::brownLight, 0.3) : Colors::withOpacity(Qt::white, 0.3);
    const double barH = 3;
    const double y = (height() - barH) / 2;
    const QList<double> f = fills();
    p.setPen(Qt::NoPen);
    // The first card and the fill start at the reading start: the right in right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Callers give x from the reading start, and only this helper turns it into a real position.
    auto bar = [&](double x, double w, const QColor &c) {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rtl ? width() - x - w : x, y, w, barH), barH / 2, barH / 2);
    };
    if (isSegmented()) {
        // Every segment gives up 4 px for the gap: 10 cards in 400 px are 36 wide each and start
        // at 2, 42, 82 and so on. If the cards leave no width at all, nothing is drawn.
        const double w = double(width()) / m_count - 4;
        if (w <= 0)
            return;
        for (int i = 0; i < m_count; ++i) {
            const double x = i * (w + 4) + 2;
            bar(x, w, track);
            if (f[i] > 0)
                bar(x, w * f[i], fill);
        }
        return;
    }
    QFont font = StudyLook::font(11, QFont::DemiBold);
    p.setFont(font);
    const QString counter = counterText();
    const double textW = QFontMetricsF(font).horizontalAdvance(counter);
    // The counter keeps its measured width plus a gap of 8, and the bar gets the rest: in 400 px
    // with a counter of 32 it is 360 long, and a fill of 0.25 covers 90. It cannot go below 0 in a
    // very narrow strip.
    const double barW = std::max(0.0, width() - 8 - textW);
    bar(0, barW, track);
    if (f[0] > 0)
        bar(0, barW * f[0], fill);
    p.setPen(fill);
    p.drawText(QRectF(rtl ? 0 : barW + 8, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignHCenter, counter);
}
