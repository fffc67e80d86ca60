#pragma once

#include <QString>
#include <QUrl>

// How a legal page of the maker's web site is shown inside the app: its kept copy wrapped in
// a plain document of the app's own, and a clean-up that takes the site's header, menus and
// cookie banners away. The page's own scripts never run; the clean-up runs in a script world
// of the app's that the page cannot reach.
namespace LegalDocument {

// The page's HTML inside a document with the app's viewport and style: white text on deep
// purple, cookie and consent boxes and fixed or sticky bars hidden.
QString wrappedDocument(const QString &pageHtml);
// Run after every page that finishes loading.
QString cleanupScript();

enum class Navigation { show, openInBrowser, refuse };
// Inside the page view: the site's own pages when they come over https (plain http only from
// this machine), the wrapped copy; a link the learner follows to anywhere else opens in the
// browser; anything else is refused.
Navigation judge(const QUrl &site, const QUrl &url, bool isMainFrame, bool userClicked);

} // namespace LegalDocument
