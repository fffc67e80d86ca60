/*
 * Answers three fixed GET routes with short HTML pages made from one template, in which only the
 * title differs.
 */
#include "server/model/legal_pages_part.h"

namespace {

// The title replaces both %1 marks and is not escaped, so it has to be Latin-1 text without HTML
// characters.
ServerModel::Response page(const char *title)
{
    const QString html = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
        "<h1>%1</h1><p>This is the reference server's stand-in for this page. It serves sample data "
        "for trying Tavora on this machine and keeps what you send it in its own data folder only.</p>"
        "</body></html>")
                             .arg(QString::fromLatin1(title));
    return ServerModel::Response::text(html.toUtf8(), 200, QStringLiteral("text/html; charset=utf-8"));
}

} // namespace

LegalPagesPart::LegalPagesPart(ServerModel &model)
{
    // The handlers capture nothing, so they do not depend on this object staying alive.
    model.openRoute(QStringLiteral("GET"), QStringLiteral("/privacy"), [](const ServerModel::Call &) { return page("Privacy Policy"); });
    model.openRoute(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions"),
                    [](const ServerModel::Call &) { return page("Terms and Conditions"); });
    model.openRoute(QStringLiteral("GET"), QStringLiteral("/eula"), [](const ServerModel::Call &) { return page("EULA"); });
}
