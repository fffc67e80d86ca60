#pragma once

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class WebPane;

// A legal page with its title in the bar: the copy kept for offline reading at once, replaced
// by a fresh one when the site answers; the live page when no copy exists. The page runs no
// scripts; links away from the site open in the browser. The bar also copies the address and
// opens it in the browser.
class LegalWebView : public QWidget
{
    Q_OBJECT
public:
    LegalWebView(QString title, QString address, QWidget *parent = nullptr);
    ~LegalWebView() override;

    QString title() const { return m_titleText; }
    WebPane *view() const { return m_view.get(); }

private:
    // A fresh page replaces the copy on screen only when a copy is what is shown.
    QCoro::Task<> refresh(bool showsCopy);

    QString m_titleText;
    QString m_address;
    std::unique_ptr<WebPane> m_view;
};
