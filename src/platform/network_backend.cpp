#include "platform/network_backend.h"

#include "platform/app_lifecycle.h"
#include "platform/modules.h"

#include <QObject>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace NetworkBackend {

namespace {

constexpr int kFirstFrameWaitMs = 2000;

} // namespace

void Request::setHeader(const QByteArray &name, const QByteArray &value)
{
    // As Qt's raw headers: a name set again moves to the end, and a null value removes it.
    headers.removeIf([&name](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isNull())
        headers.append({name, value});
}

// Names match without regard to case; the result is null when no header has the name.
QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[have, v] : headers)
        if (have.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

namespace {

const QString kUnavailable = QStringLiteral("The network module did not load");

// Finishes a turn after it was made with an unknown network error, as a request on a machine
// without a network does.
class UnavailableReply : public Reply
{
public:
    explicit UnavailableReply(QUrl url) : m_url(std::move(url))
    {
        // The delay lets the caller set its events after send returns. With m_context as the
        // receiver, a reply deleted before then is never called back.
        QTimer::singleShot(0, &m_context, [this] {
            m_finished = true;
            // A copy, because the callback may replace the events or delete this reply while it
            // runs.
            const auto finished = m_events.finished;
            if (finished)
                finished();
        });
    }

    void setEvents(Events events) override { m_events = std::move(events); }
    std::optional<int> status() const override { return std::nullopt; }
    QByteArray rawHeader(const QByteArray &) const override { return {}; }
    std::optional<qint64> contentLength() const override { return std::nullopt; }
    Error error() const override { return m_finished ? Error::unknownNetwork : Error::none; }
    int errorCode() const override { return m_finished ? 99 : 0; }
    QString errorString() const override { return kUnavailable; }
    QUrl url() const override { return m_url; }
    qint64 bytesAvailable() const override { return 0; }
    QByteArray read(qint64) override { return {}; }
    QByteArray readAll() override { return {}; }
    qint64 skip(qint64) override { return 0; }
    void setReadBufferSize(qint64) override {}
    void abort() override {}
    bool isFinished() const override { return m_finished; }
    bool isRunning() const override { return !m_finished; }

private:
    QObject m_context;
    Events m_events;
    QUrl m_url;
    bool m_finished = false;
};

class UnavailableManager : public Manager
{
public:
    std::unique_ptr<Reply> send(const Request &request) override
    {
        return std::make_unique<UnavailableReply>(request.url);
    }
    void setRedirectPolicy(Redirects) override {}
    void clearConnectionCache() override {}
};

class UnavailableBackend : public Backend
{
public:
    std::unique_ptr<Manager> createManager() override { return std::make_unique<UnavailableManager>(); }
    void prepareTls() override {}
    bool isLoopbackAddress(const QString &) override { return false; }
};

} // namespace

Backend &unavailable()
{
    static UnavailableBackend standIn;
    return standIn;
}

Backend &backend()
{
    static Backend *const loaded = Modules::face<Backend>(QStringLiteral("tavora_net"), "tavora_net_backend");
    return loaded ? *loaded : unavailable();
}

QFuture<void> warmUp()
{
    // A request asked for before the first frame waits for it, at most kFirstFrameWaitMs:
    // loading the library and the trust store would take the processor from the frame.
    static const QFuture<void> job = [] {
        // Shared, since load is copied to several holders and a QPromise can only be moved.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> future = promise->future();
        auto started = std::make_shared<std::atomic_bool>(false);
        auto load = [promise, started] {
            // The first frame and the timer may both call load; only the first call starts the
            // work.
            if (started->exchange(true))
                return;
            (void)QtConcurrent::run([promise] {
                backend().prepareTls();
                promise->finish();
            });
        };
        AppLifecycle &lifecycle = AppLifecycle::instance();
        lifecycle.afterFirstFrame(nullptr, load);
        // Still unset means that load did not run at once, so the time limit is needed. The queued
        // call starts the timer on the lifecycle object's thread, whichever thread asked.
        if (!started->load())
            QMetaObject::invokeMethod(&lifecycle, [&lifecycle, load] { QTimer::singleShot(kFirstFrameWaitMs, &lifecycle, load); },
                                      Qt::QueuedConnection);
        return future;
    }();
    return job;
}

} // namespace NetworkBackend
