#pragma once

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

// A value made on the shared pool ahead of the moment it is needed. Whoever starts it first
// makes it: taken before a worker has begun, it is made right there, so taking never waits
// on work still queued behind other work, only on a worker already making it.
template<typename T>
class MadeAhead
{
public:
    explicit MadeAhead(std::function<T()> make)
        : m_state(std::make_shared<State>())
    {
        m_state->make = std::move(make);
        m_future = m_state->made.get_future().share();
        QThreadPool::globalInstance()->start([state = m_state] { state->run(); });
    }

    T take()
    {
        m_state->run();
        return m_future.get();
    }

    // Made already, so taking it would not wait.
    bool ready() const
    {
        return m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    struct State {
        std::function<T()> make;
        std::promise<T> made;
        std::atomic<bool> begun = false;

        void run()
        {
            if (begun.exchange(true))
                return;
            try {
                made.set_value(make());
            } catch (...) {
                made.set_exception(std::current_exception());
            }
            make = nullptr;
        }
    };

    std::shared_ptr<State> m_state;
    std::shared_future<T> m_future;
};
