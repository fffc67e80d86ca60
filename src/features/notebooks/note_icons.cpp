/*
 * Serves note icons from memory by address: a lookup that misses starts one background download
 * and answers none, and ready() tells listeners to look again. An address goes from pending to
 * either held or failed, and these containers together keep repeated lookups from sending a second
 * request. Decoding and scaling run on a pool thread, while the containers are changed only after
 * control returns from the download.
 */
#include "features/notebooks/note_icons.h"

#include "features/notebooks/note_item_rules.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/reply_wait.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

namespace {

const QString kTag = QStringLiteral("[NoteIcons] ");

QCoro::Task<std::optional<QImage>> download(QUrl url)
{
    NetworkBackend::Request request;
    request.url = url;
    // No session headers: the icon's host is not our server. A redirect never goes to plain HTTP.
    request.redirects = NetworkBackend::Redirects::noLessSafe;
    OwnedReply reply(ApiService::network().send(request));
    const ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), NoteIcons::kTimeoutMs, NoteItemRules::kIconMaxBytes);
    if (got.deadlineHit || got.tooLarge || reply->error() != NetworkBackend::Error::none || reply->status() != 200)
        co_return std::nullopt;
    // The lambda copies this array, so the worker holds the bytes by itself and does not depend on
    // the reply.
    const QByteArray bytes = got.body;
    // Kept at the tile's size at most: the list holds one per note.
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run([bytes]() -> std::optional<QImage> {
        std::optional<QImage> image = NoteItemRules::decodeIcon(bytes);
        if (image && (image->width() > 128 || image->height() > 128))
            *image = image->scaled(128, 128, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return image;
    });
    co_return co_await decoding;
}

} // namespace

NoteIcons &NoteIcons::instance()
{
    static NoteIcons icons;
    return icons;
}

std::optional<QImage> NoteIcons::icon(const QString &address)
{
    const auto held = m_icons.constFind(address);
    if (held != m_icons.constEnd())
        return *held;
    // An address refused by the rules or failed once stays in m_failed until clear(), so later
    // lookups cost no request.
    if (!m_failed.contains(address) && !m_pending.contains(address))
        fetch(address);
    return std::nullopt;
}

// Pending addresses stay, so a download under way is not started twice; its result is still
// recorded after the clear.
void NoteIcons::clear()
{
    m_icons.clear();
    m_failed.clear();
}

void NoteIcons::fetch(const QString &address)
{
    const QUrl url(address);
    if (!NoteItemRules::iconAddressAllowed(url)) {
        m_failed.insert(address);
        return;
    }
    m_pending.insert(address);
    // The lambda captures nothing: a coroutine copies its parameters into its frame, whereas
    // captures would die with the lambda when fetch() returns.
    auto run = [](QPointer<NoteIcons> self, QString address, QUrl url) -> QCoro::Task<> {
        std::optional<QImage> image;
        try {
            image = co_await download(url);
        } catch (...) {
            image.reset();
        }
        // The object may have been destroyed during the download; the QPointer is null then, and
        // no member may be touched.
        if (!self)
            co_return;
        self->m_pending.remove(address);
        if (!image) {
            self->m_failed.insert(address);
            co_return;
        }
        self->m_icons.insert(address, *image);
        Q_EMIT self->ready(address);
    };
    Detached::start(run(QPointer<NoteIcons>(this), address, url), kTag);
}
