#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>

// The plain failure of a sign-in step; its text is what the sign-in screen sorts into a message.
class SignInException : public std::exception
{
public:
    explicit SignInException(QString message);
    const char *what() const noexcept override { return m_what.constData(); }
    QString message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_what;
};

struct SignInReply {
    int status = 0;
    QByteArray body;
};

// Requests made before a session exists (the sign-in exchanges, Apple's link request, Google's
// token endpoint). They go around the REST client: no bearer token, no toasts, a total deadline.
// A lost connection raises a text with "SocketException", a missed deadline one with
// "TimeoutException", so the screen can tell them from a refusal. Neither text carries the
// request's address or body: both may hold secrets.
namespace SignInRequest {

constexpr qint64 kTimeoutMs = 30'000;

using Headers = QList<QPair<QByteArray, QByteArray>>;

QCoro::Task<SignInReply> post(QUrl url, Headers headers, QByteArray body, qint64 timeoutMs = kTimeoutMs);

// The REST server's address for `path`.
QUrl serverUrl(const QString &path);

// The agent text of a sign-in request: `prefix`, the machine's model and ")".
QByteArray userAgent(const QString &prefix);

} // namespace SignInRequest
