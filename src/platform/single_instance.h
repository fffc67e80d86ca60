#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class StreamServer;
class StreamSocket;

// One app per user: the first process holds a lock file and a local socket in a private
// folder ($XDG_RUNTIME_DIR/tavora, mode 0700, a path on disk, never the abstract namespace);
// a later one hands its files over and exits. The first process takes only what this user's
// processes send: absolute paths of existing, readable regular files, in bounded messages;
// everything else is dropped with a log line.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Kind { raise, open, share };
    struct Request {
        Kind kind = Kind::raise;
        QStringList paths;
    };

    static constexpr qsizetype kMaxMessageBytes = 256 * 1024;
    static constexpr qsizetype kMaxPaths = 256;

    // `dir` empty: $XDG_RUNTIME_DIR/tavora (the user's runtime folder when unset).
    explicit SingleInstance(QString dir = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // What a command line asks: "FILE…" opens, "--share FILE…" shares, nothing raises.
    // Relative paths are made absolute against the caller's working folder.
    static Request parseArguments(const QStringList &arguments);

    // Takes the lock and listens; false when another process holds it (or the folder is not
    // private), and then `handOver` is what remains to do.
    bool becomePrimary();
    // Sends the request to the primary process; false when none answered.
    bool handOver(const Request &request, int timeoutMs = 3000) const;

    QString directory() const { return m_dir; }
    QString socketPath() const;

    // A message as the primary reads it; paths that fail the checks are left out (and logged).
    static QByteArray encode(const Request &request);
    static std::optional<Request> decode(const QByteArray &message);
    static bool acceptablePath(const QString &path);
    // The paths that pass, the others logged.
    static QStringList acceptableFiles(const QStringList &paths);

Q_SIGNALS:
    void received(const SingleInstance::Request &request);

private:
    void onConnection(StreamSocket *socket);
    void readFrom(StreamSocket *socket);
    void stopListening();
    static bool samePeerUser(const StreamSocket *socket);
    bool ensurePrivateDir() const;

    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    StreamServer *m_server = nullptr;
};
