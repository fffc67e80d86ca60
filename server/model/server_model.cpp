/*
 * Answers requests from a table of routes: a session token is turned into an account, a fault may
 * be injected, then the matching route runs and a change goes to the journal. Replayed requests
 * join at the last stage, so they meet neither the token check nor the faults. m_mutex guards the
 * routes, sessions, fault settings and the applied list; handle lets go of it between stages, but
 * a route and the journal run with it held. The functions given out by handler share a small link
 * with the model, which lets them outlive it.
 */
#include "server/model/server_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace {

// The one path segment a route like "/files/*/reading-position" takes, when `path` matches it.
std::optional<QString> middleSegment(const QString &route, const QString &path)
{
    const qsizetype star = route.indexOf(u'*');
    const QStringView before = QStringView(route).left(star);
    const QStringView after = QStringView(route).mid(star + 1);
    if (path.size() <= before.size() + after.size() || !path.startsWith(before) || !path.endsWith(after))
        return std::nullopt;
    const QString middle = path.mid(before.size(), path.size() - before.size() - after.size());
    if (middle.contains(u'/'))
        return std::nullopt;
    return middle;
}

} // namespace

QString ServerModel::Call::segment(int i) const
{
    // Splits before decoding, so an encoded slash stays inside its segment: with rest "a%2Fb/c",
    // segment 0 is "a/b" and segment 1 is "c". An index past the end gives an empty string.
    return QUrl::fromPercentEncoding(rest.section(u'/', i, i).toUtf8());
}

ServerModel::ServerModel()
    : m_link(std::make_shared<Link>())
{
    m_link->model = this;
}

ServerModel::~ServerModel()
{
    {
        // Waits for a request running through a handler to finish, then cuts the link, so no later
        // one can reach the parts while they are destroyed.
        std::lock_guard lock(m_link->mutex);
        m_link->model = nullptr;
    }
    // A later part may lean on an earlier one.
    while (!m_owned.empty())
        m_owned.pop_back();
}

ServerModel::Handler ServerModel::handler() const
{
    // Captures the link rather than this. Its mutex is held for the whole request, so requests
    // coming through handlers run one at a time.
    return [link = m_link](const Request &r) {
        std::lock_guard lock(link->mutex);
        if (!link->model)
            return refused(503, QStringLiteral("Server model gone"));
        return link->model->handle(r);
    };
}

void ServerModel::route(const QString &method, const QString &path, Route route)
{
    std::lock_guard lock(m_mutex);
    m_routes.append(Routed{method, path, std::move(route), false, true});
}

void ServerModel::openRoute(const QString &method, const QString &path, Route route, bool kept)
{
    // An open route skips the token check, so its call gets an empty account. `kept` says whether
    // its requests go to the journal, reads included.
    std::lock_guard lock(m_mutex);
    m_routes.append(Routed{method, path, std::move(route), true, kept});
}

void ServerModel::setJournal(Journal journal)
{
    std::lock_guard lock(m_mutex);
    m_journal = std::move(journal);
}

void ServerModel::replay(const Request &request, const QString &account)
{
    std::lock_guard lock(m_mutex);
    // Not journaled again: the request came from the journal, and writing it back would double it
    // at each restart.
    apply(request, account, false);
}

void ServerModel::setTokenCheck(TokenCheck check)
{
    std::lock_guard lock(m_mutex);
    m_tokenCheck = std::move(check);
}

void ServerModel::addSession(const QString &token, const QString &account)
{
    std::lock_guard lock(m_mutex);
    m_sessions.insert(token, account);
}

void ServerModel::failNext(const QString &method, const QString &pathPrefix, Fault fault, int count)
{
    std::lock_guard lock(m_mutex);
    // Entries are tried in the order they were added. A count of 2 fails two matching requests and
    // is then removed; zero or less stays until clearFaults.
    m_scripted.append(Scripted{method, pathPrefix, fault, count});
}

void ServerModel::setRandomFaults(quint32 seed, double rate, QList<Fault> kinds)
{
    std::lock_guard lock(m_mutex);
    m_random.emplace(seed);
    m_rate = rate;
    m_kinds = std::move(kinds);
}

void ServerModel::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_scripted.clear();
    // Dropping the generator is enough to stop random faults, since faultFor tests it before it
    // looks at the rate and kinds. The count of injected faults stays.
    m_random.reset();
}

void ServerModel::setRetryAfterSeconds(int seconds)
{
    std::lock_guard lock(m_mutex);
    m_retryAfter = seconds;
}

void ServerModel::setTimeoutDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_timeoutDelayMs = ms;
}

void ServerModel::setSlowDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_slowDelayMs = ms;
}

QStringList ServerModel::applied() const
{
    std::lock_guard lock(m_mutex);
    return m_applied;
}

int ServerModel::faultsInjected() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

ServerModel::Response ServerModel::ok(const QJsonObject &data, const QString &message)
{
    QJsonObject body{{QStringLiteral("message"), message}};
    // An empty object leaves "data" out altogether, whereas okList sends it even for an empty
    // list.
    if (!data.isEmpty())
        body.insert(QStringLiteral("data"), data);
    return Response::json(body);
}

ServerModel::Response ServerModel::okList(const QJsonArray &data)
{
    return Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), data}});
}

ServerModel::Response ServerModel::refused(int status, const QString &message)
{
    return Response::json(QJsonObject{{QStringLiteral("message"), message}}, status);
}

std::optional<ServerModel::Verdict> ServerModel::verdictOf(const QString &token) const
{
    std::lock_guard lock(m_mutex);
    // Added sessions win over the token check. With neither a check nor any session, every token
    // is accepted under the empty account; once a session exists, an unknown token gives no
    // verdict, which handle answers as a wrong token.
    if (const auto found = m_sessions.constFind(token); found != m_sessions.cend())
        return Verdict{Verdict::accepted, *found};
    if (m_tokenCheck)
        return m_tokenCheck(token);
    if (m_sessions.isEmpty())
        return Verdict{Verdict::accepted, QString()};
    return std::nullopt;
}

const ServerModel::Routed *ServerModel::find(const Request &request) const
{
    const Routed *best = nullptr;
    qsizetype bestLength = -1;
    for (const Routed &r : m_routes) {
        if (r.method.compare(request.method, Qt::CaseInsensitive) != 0)
            continue;
        const bool prefix = r.path.endsWith(u'*');
        qsizetype length = 0;
        if (!prefix && r.path.contains(u'*')) {
            if (!middleSegment(r.path, request.path))
                continue;
            // One segment between a prefix and a suffix: more precise than the prefix alone.
            length = (r.path.size() - 1) * 2 + 1;
        } else {
            const QString stem = prefix ? r.path.chopped(1) : r.path;
            if (!(prefix ? request.path.startsWith(stem) : request.path == stem))
                continue;
            // An exact route beats a prefix of the same length.
            length = stem.size() * 2 + (prefix ? 0 : 1);
        }
        if (length > bestLength) {
            best = &r;
            bestLength = length;
        }
    }
    return best;
}

ServerModel::Response ServerModel::handle(const Request &request)
{
    bool open;
    {
        std::lock_guard lock(m_mutex);
        const Routed *route = find(request);
        // An unknown path counts as not open, so without a token it is refused with 400 before
        // apply could answer 404.
        open = route && route->open;
    }
    QString account;
    if (!open) {
        // Like the real server, nothing is done for a request that carries no session token.
        const QString authorization = request.header(QStringLiteral("Authorization"));
        const QString token = authorization.mid(7).trimmed();
        if (!authorization.startsWith(QLatin1String("Bearer ")) || token.isEmpty())
            return refused(400, QStringLiteral("No token provided!"));
        const std::optional<Verdict> verdict = verdictOf(token);
        if (!verdict || verdict->kind == Verdict::wrongToken)
            return refused(400, QStringLiteral("Provided token is not correct!"));
        if (verdict->kind == Verdict::inactiveDevice)
            return refused(400, QStringLiteral("Device is not active!"));
        account = verdict->account;
    }
    Fault fault;
    int delay;
    int slow;
    {
        std::lock_guard lock(m_mutex);
        // Uses up a scripted fault or a random draw, so it must run once per request. Requests
        // refused for their token return earlier and use up none.
        fault = faultFor(request);
        delay = m_timeoutDelayMs;
        slow = m_slowDelayMs;
        if (fault != Fault::none)
            ++m_faults;
    }
    if (fault == Fault::timeoutBeforeApply) {
        Response late = refused(504, QStringLiteral("Too late"));
        late.delayMs = delay;
        return late;
    }
    // These two faults need the request carried out first: a lost reply leaves the change made and
    // journaled though the client hears nothing, and a slow one just arrives late.
    if (fault != Fault::none && fault != Fault::replyLostAfterApply && fault != Fault::slowReply)
        return failure(fault);
    Response answer = apply(request, account, true);
    if (fault == Fault::replyLostAfterApply)
        return Response::dropped();
    if (fault == Fault::slowReply)
        answer.delayMs = slow;
    return answer;
}

ServerModel::Fault ServerModel::faultFor(const Request &request)
{
    for (qsizetype i = 0; i < m_scripted.size(); ++i) {
        Scripted &s = m_scripted[i];
        if (s.method.compare(request.method, Qt::CaseInsensitive) != 0 || !request.path.startsWith(s.prefix))
            continue;
        // Copied before removeAt, which would leave `s` dangling.
        const Fault fault = s.fault;
        if (s.remaining > 0 && --s.remaining == 0)
            m_scripted.removeAt(i);
        return fault;
    }
    if (m_random && !m_kinds.isEmpty()) {
        std::uniform_real_distribution<double> chance(0, 1);
        // Scripted faults come first, and a request they catch draws no number. The same seed and
        // the same order of requests therefore give the same faults.
        if (chance(*m_random) < m_rate) {
            std::uniform_int_distribution<qsizetype> pick(0, m_kinds.size() - 1);
            return m_kinds.at(pick(*m_random));
        }
    }
    return Fault::none;
}

ServerModel::Response ServerModel::failure(Fault fault) const
{
    Response r;
    switch (fault) {
    case Fault::serverError: return refused(503, QStringLiteral("Service unavailable"));
    case Fault::requestTimeout:
    case Fault::tooManyRequests: {
        r = refused(fault == Fault::requestTimeout ? 408 : 429, QStringLiteral("Slow down"));
        std::lock_guard lock(m_mutex);
        r.headers.append({QStringLiteral("Retry-After"), QString::number(m_retryAfter)});
        return r;
    }
    case Fault::noToken: return refused(400, QStringLiteral("No token provided!"));
    case Fault::wrongToken: return refused(400, QStringLiteral("Provided token is not correct!"));
    case Fault::inactiveDevice: return refused(400, QStringLiteral("Device is not active!"));
    case Fault::unauthorized: return refused(401, QStringLiteral("Unauthorized"));
    case Fault::dropped: return Response::dropped();
    case Fault::notFound: return refused(404, QStringLiteral("Not found"));
    case Fault::badRequest: return refused(400, QStringLiteral("Bad request"));
    case Fault::storageFull: return refused(413, QStringLiteral("Storage quota exceeded"));
    // Kinds that handle deals with itself don't get here; anything else without a case ends as a
    // 500.
    default: break;
    }
    return refused(500, QStringLiteral("Unexpected fault"));
}

ServerModel::Response ServerModel::apply(const Request &request, const QString &account, bool journaled)
{
    std::lock_guard lock(m_mutex);
    const Routed *found = find(request);
    if (!found)
        return refused(404, QStringLiteral("No such route"));
    // A copy: a handler may bring in a part on first use, whose routes grow the list.
    const Routed best = *found;
    const QString rest = best.path.endsWith(u'*') ? request.path.mid(best.path.size() - 1)
                         : best.path.contains(u'*') ? middleSegment(best.path, request.path).value_or(QString())
                                                    : QString();
    Response r = best.route(Call{request, account, rest});
    // A refused request is neither listed as applied nor journaled.
    if (r.status >= 400)
        return r;
    m_applied << request.method + QLatin1Char(' ') + request.path;
    // A GET on a route behind the token check is taken as a plain read and left out of the
    // journal, while an open route's GET is written if the route is kept.
    const bool changes = best.kept && (best.open || request.method.compare(QLatin1String("GET"), Qt::CaseInsensitive) != 0);
    if (journaled && changes && m_journal) {
        try {
            m_journal(request, account);
        } catch (const std::exception &) {
            // Not kept, so not answered: the client sends it again.
            return refused(503, QStringLiteral("Service unavailable"));
        }
    }
    return r;
}
