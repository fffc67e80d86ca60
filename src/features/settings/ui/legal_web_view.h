#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class ArcSpinner;
class QToolButton;
class WebPane;

// One legal page of the maker's site with its title in the bar. The copy kept for reading
// offline shows at once and a fresh one replaces it when the site answers in time; without a
// copy the fresh page shows, else the live one. The page's own scripts never run and links
// away from the site open in the browser. The bar copies the page's address and opens it in
// the browser.
class LegalWebView : public QWidget
{
    Q_OBJECT
public:
    LegalWebView(QString title, QString address, QWidget *parent = nullptr);
    ~LegalWebView() override;

    QString title() const { return m_titleText; }
    QString address() const { return m_address; }
    WebPane *view() const { return m_view.get(); }
    bool isLoading() const { return m_loading; }
    // What the page shows: a kept or fetched copy (wrapped), or the live address.
    bool showsCopy() const { return m_showsCopy; }
    QString shownHtml() const { return m_shownHtml; }
    QToolButton *shareButton() const { return m_share; }
    QToolButton *browserButton() const { return m_browser; }

Q_SIGNALS:
    // A page finished loading and its clean-up ran.
    void pageCleaned();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> loadContent(QPointer<LegalWebView> self);
    void showCopy(const QString &html);
    void setLoading(bool loading);
    void finished(bool ok);

    QString m_titleText;
    QString m_address;
    std::unique_ptr<WebPane> m_view;
    ArcSpinner *m_spinner = nullptr;
    QToolButton *m_share = nullptr;
    QToolButton *m_browser = nullptr;
    bool m_loading = true;
    bool m_showsCopy = false;
    QString m_shownHtml;
};
