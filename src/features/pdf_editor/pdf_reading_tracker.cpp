/*
 * Keeps one PDF's reading position in the preferences and, for a cloud file, on the server, and
 * lets timestamps decide between the copies. start() reads the stored copy and launches the server
 * read; openingPage() picks from what has arrived and sets the baseline that newerServerPage()
 * compares against. Page changes are stored at once and wait in a single pending slot, which
 * flush() hands to push() on the timer, on app state changes and on dispose(). The coroutines
 * share one State by shared pointer, so a request under way can finish after the tracker is gone.
 */
#include "features/pdf_editor/pdf_reading_tracker.h"

#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/deadline.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <algorithm>

using Position = std::optional<ReadingPosition>;

struct PdfReadingTracker::State {
    std::optional<QString> fileUgid;
    QString prefsKey;
    // Session token at construction, empty when there was none; sameAccount() compares it with the
    // current one before a store or a send.
    QString token;
    Completer<Position> local;
    Completer<Position> remoteRead;
    Position serverPosition;
    Position appliedPosition;
    Position latestPosition;
    bool userMoved = false;
    bool disposed = false;
    bool started = false;
    Position pending;

    bool sameAccount() const { return Session::token().value_or(QString()) == token; }
    // Dereferences fileUgid, so it is valid for cloud files only; push() checks that and start()
    // launches fetchRemote() only when it is set.
    QString path() const
    {
        return QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(*fileUgid)
               + QStringLiteral("/reading-position");
    }
};

namespace {

const QString kTag = QStringLiteral("[ReadingPosition] ");

// Strict: with equal times neither copy is older, so a tie causes no store and no send.
bool older(const ReadingPosition &a, const ReadingPosition &b)
{
    return a.clientUpdatedAtMs < b.clientUpdatedAtMs;
}

Position readLocal(const QString &key)
{
    try {
        const std::optional<QString> text = Preferences::instance().getString(key);
        if (!text)
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw std::runtime_error(error.errorString().toStdString());
        return ReadingPosition::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue());
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("local read failed: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void writeLocal(const PdfReadingTracker::State &s, const ReadingPosition &p)
{
    if (!s.sameAccount())
        return;
    if (!Preferences::instance().setString(s.prefsKey, QString::fromUtf8(p.toJsonText())))
        Diag::line(kTag + QStringLiteral("local write failed: the preferences file could not be written"));
}

QCoro::Task<> push(std::shared_ptr<PdfReadingTracker::State> s, ReadingPosition sent)
{
    if (!s->fileUgid || !s->sameAccount())
        co_return;
    try {
        const QString path = s->path();
        const QJsonObject reply = co_await ApiService::get(path, QJsonValue(sent.toJson()), QStringLiteral("PUT"), true);
        const Position held = ReadingPosition::fromJson(reply.value(QStringLiteral("data")));
        // The server may hold the same page under an earlier time. With page 7 sent at 5000 and
        // held at 4000, the stored copy takes 4000, so it no longer looks newer than the server's.
        // Skipped once another position has been recorded, which this would overwrite.
        if (held && held->page == sent.page && older(*held, sent) && (!s->latestPosition || *s->latestPosition == sent))
            writeLocal(*s, *held);
        co_return;
    } catch (const ApiException &e) {
        Diag::line(kTag + QStringLiteral("server save failed: ") + e.message);
        // A status below 500 is final and the position is not sent again; an error without a
        // status counts as 500 and is kept for retry.
        if (e.statusCode.value_or(500) < 500)
            co_return;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("server save failed: ") + QString::fromUtf8(e.what()));
    }
    // Kept for the next flush, unless something newer is already waiting or was recorded.
    if (!s->disposed && !s->pending && !(s->latestPosition && older(sent, *s->latestPosition)))
        s->pending = sent;
}

QCoro::Task<> fetchRemote(std::shared_ptr<PdfReadingTracker::State> s, Completer<Position> done)
{
    Position result;
    try {
        const QString path = s->path();
        const QJsonObject reply = co_await ApiService::get(path, std::nullopt, QStringLiteral("GET"), true);
        result = ReadingPosition::fromJson(reply.value(QStringLiteral("data")));
        // Published before the wait below, so openingPage() can use it as soon as the reply is in.
        s->serverPosition = result;
        const Position local = co_await s->local.wait();
        // After a page change the learner's own record stands. Otherwise the newer side is copied
        // to the other: local 900 against server 700 is sent, local 700 against server 900 is
        // overwritten.
        if (!s->userMoved) {
            if (result && (!local || older(*local, *result)))
                writeLocal(*s, *result);
            else if (local && (!result || older(*result, *local)))
                Detached::start(push(s, *local), kTag);
        }
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("server read failed: ") + QString::fromUtf8(e.what()));
        result = std::nullopt;
    }
    // Also reached after a caught failure, with no position, so newerServerPage() need not sit out
    // its deadline.
    done.complete(result);
}

} // namespace

PdfReadingTracker::PdfReadingTracker(std::optional<QString> fileUgid, QString prefsKey)
    : m_state(std::make_shared<State>())
{
    m_state->fileUgid = std::move(fileUgid);
    m_state->prefsKey = std::move(prefsKey);
    m_state->token = Session::token().value_or(QString());
    // Already answered with nothing, so a local file never waits for a server; start() puts in a
    // fresh completer for a cloud file.
    m_state->remoteRead.complete(std::nullopt);
}

PdfReadingTracker::~PdfReadingTracker() = default;

std::unique_ptr<PdfReadingTracker> PdfReadingTracker::cloud(const QString &fileUgid)
{
    return std::unique_ptr<PdfReadingTracker>(new PdfReadingTracker(fileUgid, kKeyPrefix + fileUgid));
}

std::unique_ptr<PdfReadingTracker> PdfReadingTracker::local(const QString &fileName, qint64 sizeBytes)
{
    return std::unique_ptr<PdfReadingTracker>(new PdfReadingTracker(std::nullopt, localKey(fileName, sizeBytes)));
}

QString PdfReadingTracker::localKey(const QString &fileName, qint64 sizeBytes)
{
    // Name and size identify the file, not its content: "a.pdf" of 120 bytes hashes "a.pdf", a
    // newline and "120".
    const QByteArray text = fileName.toUtf8() + '\n' + QByteArray::number(sizeBytes);
    return kKeyPrefix + QStringLiteral("local_")
           + QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

int PdfReadingTracker::clampPage(int page, int pageCount)
{
    // The inner max keeps the bounds valid for std::clamp when the count is 0. Page 12 of 8 gives
    // 8; any page of 0 gives 1.
    return std::clamp(page, 1, std::max(pageCount, 1));
}

const QString &PdfReadingTracker::prefsKey() const
{
    return m_state->prefsKey;
}

std::optional<QString> PdfReadingTracker::fileUgid() const
{
    return m_state->fileUgid;
}

void PdfReadingTracker::start()
{
    if (m_state->started)
        return;
    m_state->started = true;
    // openingPage() and fetchRemote() both wait on this, so start() has to run for either to get
    // on.
    m_state->local.complete(readLocal(m_state->prefsKey));
    if (m_state->fileUgid) {
        m_state->remoteRead = Completer<Position>();
        Detached::start(fetchRemote(m_state, m_state->remoteRead), kTag);
    }
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::paused || state == AppLifecycleState::hidden
            || state == AppLifecycleState::resumed)
            Detached::start(flush(), kTag);
    });
}

QCoro::Task<std::optional<int>> PdfReadingTracker::openingPage(int pageCount)
{
    std::shared_ptr<State> s = m_state;
    const Position local = co_await s->local.wait();
    Position choice = s->serverPosition;
    // A tie goes to the local copy; the server's wins only when strictly newer.
    if (local && (!s->serverPosition || !older(*local, *s->serverPosition)))
        choice = local;
    s->appliedPosition = choice;
    if (!choice)
        co_return std::nullopt;
    co_return clampPage(choice->page, pageCount);
}

QCoro::Task<std::optional<int>> PdfReadingTracker::newerServerPage(std::function<int()> pageCount)
{
    std::shared_ptr<State> s = m_state;
    const std::optional<Position> answered = co_await Deadline::within(kServerWaitMs, s->remoteRead.wait());
    // The outer optional is empty on timeout, the inner one when the server had no position; both
    // end as none.
    const Position server = answered ? *answered : std::nullopt;
    if (!server || s->userMoved || s->disposed || (s->appliedPosition && !older(*s->appliedPosition, *server)))
        co_return std::nullopt;
    s->appliedPosition = server;
    co_return clampPage(server->page, pageCount ? pageCount() : 1);
}

void PdfReadingTracker::pageChanged(int page, int pageCount)
{
    State &s = *m_state;
    if (s.disposed)
        return;
    // Set before the early return below, so even an unrecorded first page stops a late server
    // answer from moving the view.
    s.userMoved = true;
    // A document opened fresh on its first page records nothing.
    if (page == 1 && !s.appliedPosition && !s.latestPosition)
        return;
    ReadingPosition p;
    p.page = page;
    if (pageCount >= 1)
        p.pageCount = pageCount;
    p.clientUpdatedAtMs = Clock::instance().nowMs();
    s.latestPosition = p;
    writeLocal(s, p);
    if (s.fileUgid) {
        s.pending = p;
        startPushTimer();
    }
}

void PdfReadingTracker::startPushTimer()
{
    if (!m_pushTimer) {
        m_pushTimer = Clock::instance().createTimer(this);
        m_pushTimer->setSingleShot(true);
        connect(m_pushTimer, &ClockTimer::timeout, this, [this] { Detached::start(flush(), kTag); });
    }
    // Each change restarts the wait: changes at 0 and 1.5 s lead to one send at 3.5 s.
    m_pushTimer->stop();
    m_pushTimer->start(kPushDelayMs);
}

QCoro::Task<> PdfReadingTracker::flush()
{
    if (m_pushTimer)
        m_pushTimer->stop();
    std::shared_ptr<State> s = m_state;
    // Taken out before the await, so a page recorded during the send fills the slot anew and a
    // second flush does not send this one again.
    const Position waiting = s->pending;
    s->pending.reset();
    if (waiting && s->fileUgid)
        co_await push(s, *waiting);
}

void PdfReadingTracker::dispose()
{
    if (m_state->disposed)
        return;
    // Set before the last flush, so a failed send is not put back in the slot; the stored copy
    // remains for the next opening to compare.
    m_state->disposed = true;
    disconnect(&AppLifecycle::instance(), nullptr, this, nullptr);
    Detached::start(flush(), kTag);
}
