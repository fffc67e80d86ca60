/*
 * Implements a navigator's stack entry: it hands a close result to the coroutine awaiting the
 * push, and runs entrance and exit animations. Closing goes through the navigator, while
 * complete() records the result once and wakes the waiter from the event loop. The base class
 * enters and leaves at once; PageRoute overrides both hooks and drives runTransition() with a
 * progress value that it turns into a horizontal position.
 */
#include "toolkit/route.h"

#include "toolkit/navigator.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace {
bool g_animations = true;
}

Route::Route(QWidget *content, const QString &name)
    : m_content(content)
    , m_name(name)
    , m_completion(std::make_shared<RouteCompletion>())
{
}

Route::~Route()
{
    // Does nothing if a result was already recorded; otherwise the waiter gets an invalid QVariant
    // instead of staying suspended for good.
    complete(QVariant());
    // A route that never joined a navigator still owns its content.
    if (m_content && m_content->parent() != this)
        delete m_content.data();
}

void Route::attachContent()
{
    // Each reparenting takes the whole tree through the window's style sheet again, so the
    // content joins its route only once the route stands in its navigator.
    if (m_content && m_content->parent() != this)
        m_content->setParent(this);
}

bool Route::isActive() const
{
    return m_navigator && m_navigator->routes().contains(const_cast<Route *>(this));
}

bool Route::isCurrent() const
{
    return m_navigator && m_navigator->isCurrent(this);
}

void Route::close(const QVariant &result)
{
    if (m_navigator)
        m_navigator->removeWithResult(this, result);
}

Route *Route::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<const Route *>(w))
            return const_cast<Route *>(route);
    }
    return nullptr;
}

void Route::setAnimationsEnabled(bool enabled)
{
    // The static initialiser runs on the first call only, so the reset is registered once however
    // often the switch is flipped.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("Route animations"), [] {
            g_animations = true;
        });

    g_animations = enabled;
}

bool Route::animationsEnabled()
{
    return g_animations;
}

void Route::complete(const QVariant &result)
{
    // The first result wins; the call from the destructor cannot overwrite the one given on
    // closing.
    if (m_completion->done)
        return;
    m_completion->done = true;
    m_completion->result = result;
    // The waiting caller resumes on the next loop turn, never inside the navigator's own change
    // or a window's teardown.
    if (!QCoreApplication::instance())
        return;
    // The queued call holds its own reference, because the route may be deleted before the event
    // loop gets to it.
    std::shared_ptr<RouteCompletion> completion = m_completion;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion] {
            // The handle is cleared before resuming, so it is resumed at most once. With no waiter
            // yet nothing happens here: a later await sees done and does not suspend.
            if (auto waiter = std::exchange(completion->waiter, {}))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

void Route::animateIn()
{
    Q_EMIT entered();
}

void Route::animateOut(std::function<void()> done)
{
    done();
}

void Route::layoutContent()
{
    if (m_content)
        m_content->setGeometry(rect());
}

void Route::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void Route::runTransition(int durationMs, bool forward, std::function<void(double)> step,
                          std::function<void()> finished)
{
    // Stopping midway does not emit finished, so the interrupted transition's callback does not
    // run.
    if (m_transition)
        m_transition->stop();
    // Here finished runs inside this call, so callers must be ready for it before runTransition()
    // returns.
    if (!g_animations || durationMs <= 0) {
        step(forward ? 1.0 : 0.0);
        finished();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(durationMs);
    animation->setStartValue(forward ? 0.0 : 1.0);
    animation->setEndValue(forward ? 1.0 : 0.0);
    animation->setEasingCurve(forward ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [step](const QVariant &value) { step(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [finished] { finished(); });
    m_transition = animation;
    // Puts the content at its starting position before the first animation tick.
    step(forward ? 0.0 : 1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageRoute::animateIn()
{
    runTransition(
        300, true,
        [this](double t) {
            // On an 800 pixel wide route, t = 0.25 places the content at x = 600 and t = 1 at x =
            // 0.
            if (QWidget *c = content())
                c->move(qRound((1.0 - t) * width()), 0);
        },
        [this] { Q_EMIT entered(); });
}

void PageRoute::animateOut(std::function<void()> done)
{
    runTransition(
        250, false,
        [this](double t) {
            if (QWidget *c = content())
                c->move(qRound((1.0 - t) * width()), 0);
        },
        std::move(done));
}
