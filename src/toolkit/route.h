#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <coroutine>
#include <functional>
#include <memory>

class Navigator;
class QVariantAnimation;

// What a push waits for: the result the route was closed with. An invalid QVariant means the
// route went without a result (dismissed, removed or replaced).
struct RouteCompletion {
    bool done = false;
    QVariant result;
    std::coroutine_handle<> waiter;
};

class RouteAwaiter
{
public:
    explicit RouteAwaiter(std::shared_ptr<RouteCompletion> completion)
        : m_completion(std::move(completion))
    {
    }
    bool await_ready() const noexcept { return m_completion->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_completion->waiter = waiter; }
    QVariant await_resume() const { return m_completion->result; }

private:
    std::shared_ptr<RouteCompletion> m_completion;
};

// One entry of a navigator's stack: a surface as large as the navigator that holds a screen, a
// sheet or a dialog. The navigator owns it from the push on and deletes it, with its content,
// once it has left. A route destroyed without being closed (its window went first) completes
// without a result, like a removed one.
class Route : public QWidget
{
    Q_OBJECT
public:
    explicit Route(QWidget *content, const QString &name = QString());
    ~Route() override;

    QWidget *content() const { return m_content; }
    QString name() const { return m_name; }
    Navigator *navigator() const { return m_navigator; }
    // On a stack: pushed and not yet popped, removed or replaced.
    bool isActive() const;
    bool isCurrent() const;

    // Closes this route wherever it stands in its stack; the push waiting for it gets `result`.
    void close(const QVariant &result = QVariant());

    // An opaque route hides the routes below it once it has come in.
    virtual bool isOpaque() const { return true; }

    // The route that holds `widget`, or null.
    static Route *of(const QWidget *widget);

    // Transitions run in real time; off, routes come and go at once.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

Q_SIGNALS:
    // The route came in completely (its entrance ended).
    void entered();

protected:
    // Entrance and exit; `done` runs when the exit has ended (at once without animations).
    virtual void animateIn();
    virtual void animateOut(std::function<void()> done);
    // Called whenever the route's size changes, to place the content.
    virtual void layoutContent();

    void resizeEvent(QResizeEvent *event) override;

    // Runs a 0..1 progress animation; `step` gets each value, `finished` runs at the end.
    void runTransition(int durationMs, bool forward, std::function<void(double)> step,
                       std::function<void()> finished);

private:
    friend class Navigator;
    void complete(const QVariant &result);
    void attachContent();

    QPointer<QWidget> m_content;
    QString m_name;
    Navigator *m_navigator = nullptr;
    std::shared_ptr<RouteCompletion> m_completion;
    QPointer<QVariantAnimation> m_transition;
    bool m_entered = false;
    QPointer<QWidget> m_lastFocus; // restored when the route is current again
};

// A full screen that slides in from the side.
class PageRoute : public Route
{
    Q_OBJECT
public:
    using Route::Route;

protected:
    void animateIn() override;
    void animateOut(std::function<void()> done) override;
};
