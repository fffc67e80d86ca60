#pragma once

#include "support/fake_server.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <random>

// A stateful stand-in for the REST server behind a FakeServer: an in-memory model of decks
// with their running tests and answers, and of the cloud drive's folders and files. It applies
// what it receives, so a test compares it with what the learner did, and it fails requests on
// command, before or after applying them.
class ServerModel
{
public:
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
    };

    struct Answer {
        QString card;
        QString op;
        bool isNight = false;
    };
    struct Deck {
        QStringList cards;
        QSet<QString> open;     // cards the running test still waits for
        QList<Answer> answers;  // every answer received, duplicates included
        QStringList events;     // "answer:<card>" and "finish" in arrival order
        int finishes = 0;
        bool finished = false;
        QString timeLastFinish; // empty: never finished
    };
    struct Folder {
        QString ugid;
        QString name;
        QString color;
        std::optional<QString> parent;
    };
    struct File {
        QString ugid;
        QString name;
        std::optional<QString> folder;
        QString source = QStringLiteral("cloud");
        QByteArray content;
        QJsonArray annotations;
        QString timeUploaded;
    };

    explicit ServerModel(FakeServer &server);
    ~ServerModel();
    ServerModel(const ServerModel &) = delete;
    ServerModel &operator=(const ServerModel &) = delete;

    // Content.
    void addDeck(const QString &ugid, const QStringList &cards);
    // An answer the server holds already, as if an earlier request had reached it.
    void seedAnswer(const QString &deck, const QString &card);
    QString addFolder(const QString &name, std::optional<QString> parent = std::nullopt);
    QString addFile(const QString &name, const QByteArray &content, std::optional<QString> folder = std::nullopt);

    // Faults. The next `count` requests whose method matches and whose path starts with
    // `pathPrefix` fail as told.
    void failNext(const QString &method, const QString &pathPrefix, Fault fault, int count = 1);
    // Every request fails with probability `rate`, with a fault drawn from `kinds`.
    void setRandomFaults(quint32 seed, double rate, QList<Fault> kinds);
    void clearFaults();
    void setRetryAfterSeconds(int seconds);
    // How long a time-out fault holds its reply back (real milliseconds).
    void setTimeoutDelayMs(int ms);
    // How long a slow reply takes (real milliseconds).
    void setSlowDelayMs(int ms);

    // What the server holds now.
    QMap<QString, Deck> decks() const;
    Deck deck(const QString &ugid) const;
    QList<Folder> folders() const;
    QList<File> files() const;
    std::optional<Folder> folderNamed(const QString &name) const;
    std::optional<File> fileNamed(const QString &name) const;
    // Requests that reached the model and were applied, by "METHOD path".
    QStringList applied() const;
    int faultsInjected() const;

private:
    struct Scripted {
        QString method;
        QString prefix;
        Fault fault;
        int remaining;
    };
    using Response = FakeServer::Response;
    using Request = FakeServer::Request;

    Response handle(const Request &request);
    Fault faultFor(const Request &request);
    Response failure(Fault fault) const;
    Response apply(const Request &request);
    Response study(const Request &request);
    Response drive(const Request &request);
    QJsonObject folderJson(const Folder &f) const;
    QJsonObject fileJson(const File &f) const;
    void deleteFolderTree(const QString &ugid);
    bool folderExists(const std::optional<QString> &ugid) const;

    // The server's threads reach the model through this, so a request that arrives while the
    // model goes away gets a plain error instead of a freed model.
    struct Link {
        std::mutex mutex;
        ServerModel *model = nullptr;
    };
    std::shared_ptr<Link> m_link;

    mutable std::mutex m_mutex;
    QMap<QString, Deck> m_decks;
    QList<Folder> m_folders;
    QList<File> m_files;
    QList<Scripted> m_scripted;
    std::optional<std::mt19937> m_random;
    double m_rate = 0;
    QList<Fault> m_kinds;
    int m_retryAfter = 3;
    int m_timeoutDelayMs = 1500;
    int m_slowDelayMs = 300;
    int m_nextId = 1;
    int m_clockTicks = 0;
    int m_faults = 0;
    QStringList m_applied;
};
