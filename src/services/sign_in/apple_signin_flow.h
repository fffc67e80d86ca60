#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// What happens behind the Apple sign-in web view, free of the view itself: the page to load,
// the callback check on every finished page, the exchange, and the one value the view closes
// with. The view feeds it finished pages and runs its scripts.
class AppleSignInFlow : public QObject
{
    Q_OBJECT
public:
    // Runs a script in the page, away from the page's own scripts, and answers its text result.
    using ScriptRunner = std::function<QCoro::Task<QString>(QString script)>;

    // The callback page's own scripts fill the element after the page has loaded.
    static constexpr qint64 kSettleMs = 500;

    explicit AppleSignInFlow(ScriptRunner runScript, QObject *parent = nullptr);

    // Asks the server for Apple's page; loadRequested or a failed finish follows.
    void start();
    // A page finished loading at `url`.
    void pageFinished(const QUrl &url);

    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void loadRequested(const QUrl &url);
    // Exactly once: {success: true, token, user} or {success: false, error}.
    void finished(const QJsonObject &value);

private:
    QCoro::Task<> load();
    QCoro::Task<> check();
    QCoro::Task<> exchange(QString elementId, QString text);
    void fail(const QString &error);
    void succeed(const QJsonObject &value);

    ScriptRunner m_runScript;
    bool m_busy = false; // a check or an exchange runs; later pages wait their turn
    bool m_finished = false;
};
