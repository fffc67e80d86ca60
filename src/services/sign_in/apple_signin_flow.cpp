#include "services/sign_in/apple_signin_flow.h"

#include "services/sign_in/apple_signin.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[AppleWebView] ");
const QString kDataElement = QStringLiteral("apple-auth-data");
const QString kSuccessElement = QStringLiteral("apple-auth-success");

struct ElementRead {
    QUrl document;
    std::optional<QString> text;
};

ElementRead readResult(const QString &result)
{
    const QJsonObject object = QJsonDocument::fromJson(result.toUtf8()).object();
    ElementRead read{QUrl(object.value(QStringLiteral("href")).toString()), std::nullopt};
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (text.isString() && text.toString() != QLatin1String("null"))
        read.text = text.toString();
    return read;
}

} // namespace

AppleSignInFlow::AppleSignInFlow(ScriptRunner runScript, QObject *parent)
    : QObject(parent)
    , m_runScript(std::move(runScript))
{
}

void AppleSignInFlow::start()
{
    Detached::start(load(), kTag);
}

QCoro::Task<> AppleSignInFlow::load()
{
    QPointer<AppleSignInFlow> self(this);
    try {
        const QUrl page = co_await AppleSignInService::generateLink();
        if (self && !m_finished)
            Q_EMIT loadRequested(page);
    } catch (...) {
        if (self)
            fail(Detached::describe(std::current_exception()));
    }
}

void AppleSignInFlow::pageFinished(const QUrl &url)
{
    if (m_finished || m_busy)
        return;
    if (!AppleSignInService::isTrustedCallbackPage(url)) {
        if (url.path().contains(AppleSignInService::kCallbackPath))
            Diag::line(kTag + QStringLiteral("ignored a callback page that is not the server's: ") + url.host());
        return;
    }
    m_busy = true;
    Detached::start(check(), kTag);
}

QCoro::Task<> AppleSignInFlow::check()
{
    QPointer<AppleSignInFlow> self(this);
    try {
        co_await ClockUtil::sleep(kSettleMs);
        if (!self || m_finished)
            co_return;
        for (const QString &element : {kDataElement, kSuccessElement}) {
            const ElementRead read = readResult(co_await m_runScript(AppleSignInService::elementScript(element)));
            if (!self || m_finished)
                co_return;
            // The page may have moved on during the wait: only the callback page itself counts.
            if (!AppleSignInService::isTrustedCallbackPage(read.document)) {
                Diag::line(kTag + QStringLiteral("the page left the callback before it was read"));
                break;
            }
            if (read.text) {
                co_await exchange(element, *read.text);
                co_return;
            }
        }
    } catch (...) {
        if (self)
            fail(Detached::describe(std::current_exception()));
        co_return;
    }
    if (self)
        m_busy = false;
}

QCoro::Task<> AppleSignInFlow::exchange(QString elementId, QString text)
{
    QPointer<AppleSignInFlow> self(this);
    QJsonObject value;
    if (elementId == kDataElement) {
        const AppleAuthData data = AppleSignInService::parseCallbackData(text);
        value = co_await AppleSignInService::authenticateWithBackend(data.code, data.idToken, data.state);
    } else {
        value = co_await AppleSignInService::handleSuccessData(text);
    }
    if (self)
        succeed(value);
}

void AppleSignInFlow::fail(const QString &error)
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), error}});
}

void AppleSignInFlow::succeed(const QJsonObject &value)
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(value);
}
