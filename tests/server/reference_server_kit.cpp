/*
 * Runs the server program as a child process, sends it blocking requests and plays the browser
 * during sign-in. ServerProcess learns the port from the first line the program prints and keeps
 * its data folder and port through a kill, so a later start can resume on both. A request that
 * gets no reply comes back from call as an unanswered Reply, not as an error. ClickingBrowser
 * takes over UrlOpener for as long as it lives and works through Qt signals, so unlike call it
 * needs a running event loop.
 */
#include "server/reference_server_kit.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrlQuery>

#include <httplib.h>

#include <signal.h>

namespace ReferenceKit {

// A method other than GET, PUT or DELETE is sent as POST. GET carries no body, and a Content-Type
// given for it is dropped.
Reply call(int port, const QString &method, const QString &target, const QString &token, const QByteArray &body,
           const QList<QPair<QString, QString>> &headers)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    httplib::Headers h;
    if (!token.isEmpty())
        h.emplace("Authorization", ("Bearer " + token).toStdString());
    std::string type = "application/json";
    for (const auto &[name, value] : headers) {
        // The type is held back from the header list because httplib takes it as its own argument;
        // passing it in both places would send the header twice.
        if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            type = value.toStdString();
        else
            h.emplace(name.toStdString(), value.toStdString());
    }
    const std::string path = target.toStdString();
    const std::string content = body.toStdString();
    httplib::Result result = method == QLatin1String("GET") ? client.Get(path, h)
        : method == QLatin1String("PUT")                    ? client.Put(path, h, content, type.c_str())
        : method == QLatin1String("DELETE")                 ? client.Delete(path, h, content, type.c_str())
                                                            : client.Post(path, h, content, type.c_str());
    Reply reply;
    // The untouched Reply has answered false and status 0, which callers can tell from any HTTP
    // status.
    if (!result)
        return reply;
    reply.answered = true;
    reply.status = result->status;
    reply.body = QByteArray::fromStdString(result->body);
    reply.location = QString::fromStdString(result->get_header_value("Location"));
    return reply;
}

ServerProcess::ServerProcess()
{
    // Keeps error output away from standard output, where start expects the address as the first
    // line.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

ServerProcess::~ServerProcess()
{
    // The body runs before the members are destroyed, so the process is gone before its data
    // folder is removed.
    kill();
}

bool ServerProcess::start(int port, const QStringList &extra)
{
    m_output.clear();
    m_process.start(QStringLiteral(TAVORA_SERVER_PROGRAM),
                    QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), m_data.path()} + extra);
    if (!m_process.waitForStarted(5000))
        return false;
    const QRegularExpression listening(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)$"));
    // Waits up to about ten seconds, 100 rounds of 100 ms, for a full line. If the process has
    // exited the waits return at once and the loop ends quickly.
    for (int waited = 0; waited < 100 && !m_process.canReadLine(); ++waited)
        m_process.waitForReadyRead(100);
    // Kept before it is matched, so after a failed start output() shows what the program printed
    // instead.
    m_output = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch m = listening.match(m_output);
    if (!m.hasMatch())
        return false;
    m_port = m.captured(1).toInt();
    return true;
}

void ServerProcess::kill()
{
    // A QProcess that is not running reports process id 0, and signalling 0 would kill the test's
    // own process group.
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    // Waits for the process to end, so the port and the data folder are free for the next start.
    m_process.waitForFinished(5000);
}

// Runs the program a second time on the same folder, which works while the server is up. If
// nothing is printed the result is empty.
QString ServerProcess::printToken() const
{
    QProcess p;
    p.start(QStringLiteral(TAVORA_SERVER_PROGRAM), {QStringLiteral("--data"), m_data.path(), QStringLiteral("--print-token")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

ClickingBrowser::ClickingBrowser()
{
    UrlOpener::setHandler([this](const QUrl &url) {
        open(url);
        return true;
    });
}

ClickingBrowser::~ClickingBrowser()
{
    // The handler captured this object, so it must be taken out before the object goes.
    UrlOpener::setHandler({});
    m_network.clearConnectionCache();
}

void ClickingBrowser::open(const QUrl &url)
{
    QNetworkReply *page = m_network.get(QNetworkRequest(url));
    QObject::connect(page, &QNetworkReply::finished, page, [this, page, url] {
        page->deleteLater();
        firstPage = page->readAll();
        const QString html = QString::fromUtf8(firstPage);
        const QRegularExpressionMatch form = QRegularExpression(QStringLiteral("<form[^>]*action=\"([^\"]+)\"")).match(html);
        // A page without a form counts as the end: firstPage and lastPage are then equal and
        // clicks stays at 0.
        if (!form.hasMatch()) {
            lastPage = firstPage;
            done = true;
            return;
        }
        // The form's fields, as a browser sends them on submit.
        QStringList fields;
        const QRegularExpression input(QStringLiteral("<input type=\"hidden\" name=\"([^\"]+)\" value=\"([^\"]*)\">"));
        for (auto it = input.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Attribute values are HTML-escaped in the page. For example a&amp;b is first turned
            // into a&b and then sent as a%26b.
            const QString value = QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText();
            fields << QString::fromLatin1(QUrl::toPercentEncoding(m.captured(1)) + '=' + QUrl::toPercentEncoding(value));
        }
        QUrl target = url.resolved(QUrl(form.captured(1)));
        // Replaces any query the form's action had, as a browser does on a GET form. The fields
        // are already percent-encoded here.
        target.setQuery(fields.join(u'&'), QUrl::StrictMode);
        ++clicks;
        QNetworkRequest request(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *next = m_network.get(request);
        QObject::connect(next, &QNetworkReply::finished, next, [this, next] {
            next->deleteLater();
            lastPage = next->readAll();
            done = true;
        });
    });
}

} // namespace ReferenceKit
