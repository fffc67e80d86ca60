#pragma once

#include "server/model/http_message.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A stateful stand-in for the REST server: it applies what it receives, so a test compares it
// with what the learner did, and it fails requests on command, before or after applying them.
// The core holds what every room shares (sessions, faults, the log of applied requests); each
// room's part (decks, test answers, drive, ...) holds its records and serves its routes. A room
// adds its part in files of its own: a Part whose constructor takes the model, adds its routes
// and reaches the parts it builds on through use<P>(); tests then call model.use<P>().
class ServerModel
{
public:
    using Request = HttpRequest;
    using Response = HttpResponse;
    using Handler = std::function<Response(const Request &)>;

    enum class Fault {
        none,
        replyLostAfterApply, // applied, then the connection closes without a reply
        timeoutBeforeApply,  // not applied; the reply comes later than any client waits
        serverError,         // 503
        requestTimeout,      // 408 with Retry-After
        tooManyRequests,     // 429 with Retry-After
        noToken,             // 400 "No token provided!"
        wrongToken,          // 400 "Provided token is not correct!"
        inactiveDevice,      // 400 "Device is not active!"
        unauthorized,        // 401
        dropped,             // the connection closes before anything is applied
        notFound,            // 404 without applying
        badRequest,          // 400 with another message
        slowReply,           // applied, and the reply comes after a short wait
        storageFull,         // 413 "Storage quota exceeded", not applied
    };

    // A request as a part's route sees it: its session's account ("" while no session was
    // added) and what follows the prefix of a route ending in "*".
    struct Call {
        const Request &request;
        QString account;
        QString rest;
        QJsonObject json() const { return request.json(); }
        // The i-th "/"-separated piece of `rest`, percent-decoded; empty when there is none.
        QString segment(int i) const;
    };
    using Route = std::function<Response(const Call &)>;

    // A room's share of the server. The model makes each part once (use<P>()) and keeps it as
    // long as itself; routes run one at a time under the model's lock, and a part's readers
    // take the same lock (lock()).
    class Part
    {
    public:
        virtual ~Part() = default;
    };

    ServerModel();
    // Serves every /v1 and /google request `server` (the tests' loopback server) receives, the
    // theme packs' files and its connection probe.
    template<typename Server>
    explicit ServerModel(Server &server)
        : ServerModel()
    {
        for (const char *method : {"GET", "POST", "PUT", "DELETE"}) {
            server.on(QString::fromLatin1(method), QStringLiteral("/v1/*"), handler());
            server.on(QString::fromLatin1(method), QStringLiteral("/google/*"), handler());
        }
        server.on(QStringLiteral("GET"), QStringLiteral("/themes/*"), handler());
        server.on(QStringLiteral("GET"), QStringLiteral("/"), Response::text("ok", 200));
    }
    ~ServerModel();
    ServerModel(const ServerModel &) = delete;
    ServerModel &operator=(const ServerModel &) = delete;

    // The part of type P, made (with this model) on first use.
    template<typename P>
    P &use()
    {
        std::lock_guard guard(m_mutex);
        if (auto found = m_parts.find(std::type_index(typeid(P))); found != m_parts.end())
            return static_cast<P &>(*found->second);
        auto part = std::make_unique<P>(*this);
        P &made = *part;
        m_parts.emplace(std::type_index(typeid(P)), part.get());
        m_owned.push_back(std::move(part));
        return made;
    }

    // Parts add their routes as they are made. A path ending in "*" takes every path with that
    // prefix, a "*" inside it one path segment there; the longest matching route wins. A route needs a session; what it applies
    // (every method but GET) goes to the journal.
    void route(const QString &method, const QString &path, Route route);
    // A route that needs no session (the ways in). Kept: what it applies goes to the journal.
    void openRoute(const QString &method, const QString &path, Route route, bool kept = false);

    // Answers one request as the server would; for whoever serves the model.
    Response handle(const Request &request);
    // handle() for a server's route; a request that arrives while the model goes away gets
    // a plain error instead of a freed model.
    Handler handler() const;

    // Told of every journaled request once it is applied and before its reply leaves, so a
    // store can keep it; a throw turns the reply into a 503 (the request counts as not
    // answered).
    using Journal = std::function<void(const Request &request, const QString &account)>;
    void setJournal(Journal journal);
    // Applies a journaled request again, without sessions, faults or the journal: how a
    // restarted server gets back to where it was.
    void replay(const Request &request, const QString &account);

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(m_mutex); }

    // Sessions. While none was added, every request with a bearer token is taken; once one
    // was, a token not added is refused as the server refuses a wrong one.
    void addSession(const QString &token, const QString &account);
    // Tokens the sessions added do not name are judged by this, when set.
    struct Verdict {
        enum Kind { accepted, wrongToken, inactiveDevice } kind = wrongToken;
        QString account;
    };
    using TokenCheck = std::function<Verdict(const QString &token)>;
    void setTokenCheck(TokenCheck check);

    // Faults. The next `count` requests whose method matches and whose path starts with
    // `pathPrefix` fail as told; a negative count, every one of them.
    void failNext(const QString &method, const QString &pathPrefix, Fault fault, int count = 1);
    // Every request fails with probability `rate`, with a fault drawn from `kinds`.
    void setRandomFaults(quint32 seed, double rate, QList<Fault> kinds);
    void clearFaults();
    void setRetryAfterSeconds(int seconds);
    // How long a time-out fault holds its reply back (real milliseconds).
    void setTimeoutDelayMs(int ms);
    // How long a slow reply takes (real milliseconds).
    void setSlowDelayMs(int ms);

    // Requests that reached the model and were applied, by "METHOD path".
    QStringList applied() const;
    int faultsInjected() const;

    // Replies in the server's shape.
    static Response ok(const QJsonObject &data = {}, const QString &message = QStringLiteral("Success"));
    static Response okList(const QJsonArray &data);
    static Response refused(int status, const QString &message);

private:
    struct Scripted {
        QString method;
        QString prefix;
        Fault fault;
        int remaining;
    };
    struct Routed {
        QString method;
        QString path;
        Route route;
        bool open = false;
        bool kept = true;
    };
    struct Link {
        std::mutex mutex;
        ServerModel *model = nullptr;
    };

    std::optional<Verdict> verdictOf(const QString &token) const;
    const Routed *find(const Request &request) const;
    Fault faultFor(const Request &request);
    Response failure(Fault fault) const;
    Response apply(const Request &request, const QString &account, bool journaled);

    std::shared_ptr<Link> m_link;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::type_index, Part *> m_parts;
    std::vector<std::unique_ptr<Part>> m_owned; // in the order made; unmade in reverse
    QList<Routed> m_routes;
    QHash<QString, QString> m_sessions; // token -> account
    TokenCheck m_tokenCheck;
    Journal m_journal;
    QList<Scripted> m_scripted;
    std::optional<std::mt19937> m_random;
    double m_rate = 0;
    QList<Fault> m_kinds;
    int m_retryAfter = 3;
    int m_timeoutDelayMs = 1500;
    int m_slowDelayMs = 300;
    int m_faults = 0;
    QStringList m_applied;
};
