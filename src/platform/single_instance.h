#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class StreamServer;
class StreamSocket;

// One app per user: the first process holds a lock file and a local socket in a private
// folder (`defaultDirectory`, mode 0700, a path on disk, never the abstract namespace); a later
// one hands its files over and exits. Both sides trust only this user: the launcher sends
// nothing into a folder that is not this user's alone or to a listener of another user, and
// the first process takes only what this user's processes send: absolute paths of existing,
// readable regular files, in bounded messages, each answered once it is taken whole;
// everything else is dropped with a log line.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Kind { raise, open, share, panel, textAction };
    struct Request {
        Kind kind = Kind::raise;
        QStringList paths;
        // A text action: its name ("settings" opens its settings), and its text or where the
        // running app reads it ("text", "clipboard"; the launcher turns "stdin" and "selection"
        // into "text"). Data only: the running app checks all of it before anything runs.
        QString action;
        QString text;
        QString textSource;
        // The launcher's activation token, so the running app may take the focus it needs to
        // read the clipboard.
        QString activationToken;
    };

    // What `becomePrimary` found.
    enum class Claim {
        primary, // this process holds the lock (and listens, unless listening failed)
        taken,   // another process holds it: hand over
        refused, // the folder or its lock is not this user's alone: no hand-over (`refusal` says why)
    };
    // How a hand-over ended.
    enum class HandOver {
        delivered,      // the first process answered that it took the whole message
        nobodyListens,  // no socket, or nobody accepts on it: nothing was sent
        refused,        // the folder or the listener is not this user's: nothing was sent (`refusal` says why)
        unacknowledged, // sent, or partly, but never answered: the files may not have arrived
    };
    // What a launch does next.
    enum class Launch {
        primary,    // runs as the first process
        handedOver, // ends: the first process has the request
        alone,      // runs on its own, without taking later launches' files
        failed,     // ends with a failure: the request was not taken
    };

    static constexpr qsizetype kMaxMessageBytes = 256 * 1024;
    static constexpr qsizetype kMaxPaths = 256;
    // The most text a text action takes from another application, in UTF-16 code units.
    static constexpr qsizetype kMaxActionText = 30000;
    // What the first process answers to a whole message it has taken.
    static constexpr char kAcknowledgement[] = "ok\n";

    // `dir` empty: `defaultDirectory()`; a relative one is taken from the working folder.
    explicit SingleInstance(QString dir = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Where this user's launches meet: $XDG_RUNTIME_DIR/tavora when that variable names an
    // absolute folder of this user's that nobody else may enter, else a folder of the app's
    // own in the temporary folder, tavora-<uid>. Always absolute.
    static QString defaultDirectory();

    // What a command line asks: "FILE…" opens, "--share FILE…" shares, "--panel" opens the
    // tray panel (and nothing else), nothing raises; "--text-action=NAME" with one of
    // "--clipboard", "--selection", "--stdin", "--text=…", or "--text-action-settings", asks
    // for a text action (the sources are left for the launcher).
    // Relative paths are made absolute against the caller's working folder.
    static Request parseArguments(const QStringList &arguments);

    // Makes the folder (0700) when missing and, when it is this user's, takes the lock and
    // listens. A folder of another user, or one that cannot be made private, is refused.
    Claim becomePrimary();
    // Sends the request to the primary process, blocking for at most `timeoutMs`: only after
    // the folder proved this user's alone and the listener this user's process.
    HandOver handOver(const Request &request, int timeoutMs = 3000);
    // A launch's whole decision: claims, else hands over. Says once, in the log, why it runs
    // alone or failed.
    Launch launch(const Request &request, int timeoutMs = 3000);
    // Why the last claim or hand-over was refused; empty when nothing was.
    QString refusal() const { return m_refusal; }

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
    bool ensurePrivateDir();
    bool refuse(const QString &why);

    QString m_dir;
    QString m_refusal;
    std::unique_ptr<QLockFile> m_lock;
    StreamServer *m_server = nullptr;
};
