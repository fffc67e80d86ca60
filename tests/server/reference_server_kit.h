#pragma once

#include "platform/url_opener.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// What the reference server's tests share: the program started and killed on a data folder,
// plain blocking HTTP to it, and a browser that presses the sign-in page's one button.
namespace ReferenceKit {

struct Reply {
    bool answered = false; // false: the connection failed or closed without a reply
    int status = 0;
    QByteArray body;
    QString location; // the Location header, if any
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One request on a fresh connection, outside Qt's network (no event loop needed). A
// Content-Type among `headers` replaces the JSON one.
Reply call(int port, const QString &method, const QString &target, const QString &token = QString(),
           const QByteArray &body = QByteArray(), const QList<QPair<QString, QString>> &headers = {});

class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();

    // Starts the program on `port` (0: a free one) and waits for its first line; false when
    // it did not come.
    bool start(int port = 0, const QStringList &extra = {});
    // Kills it at once (SIGKILL), as a crash would.
    void kill();
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString dataDir() const { return m_data.path(); }
    // What --print-token prints for this data folder.
    QString printToken() const;
    QString output() const { return m_output; }

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

// Opens what the app asks the browser to open: loads the page, presses its one button (the
// form's submit) and follows the redirect, back to the app's listener.
class ClickingBrowser
{
public:
    ClickingBrowser();
    ~ClickingBrowser();

    int clicks = 0;
    QByteArray firstPage; // the page the app sent the browser to
    QByteArray lastPage;  // what the browser shows at the end
    bool done = false;

private:
    void open(const QUrl &url);
    QNetworkAccessManager m_network;
};

} // namespace ReferenceKit
