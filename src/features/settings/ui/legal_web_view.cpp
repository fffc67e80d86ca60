#include "features/settings/ui/legal_web_view.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/url_opener.h"
#include "providers/locale.h"
#include "services/legal_pages.h"
#include "toolkit/route.h"
#include "toolkit/web_pane.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/login/entry_art.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *barButton(const QString &glyph, QWidget *parent)
{
    auto *button = new QPushButton(glyph, parent);
    button->setProperty("tavoraRole", QStringLiteral("plain"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 20px; }"
                                         "QPushButton:hover { background: rgba(255,255,255,0.12); border-radius: 20px; }"));
    return button;
}

} // namespace

LegalWebView::LegalWebView(QString title, QString address, QWidget *parent)
    : QWidget(parent)
    , m_titleText(std::move(title))
    , m_address(std::move(address))
{
    using Decision = WebPane::Decision;
    const QString host = QUrl(m_address).host();
    WebPane::Setup setup;
    setup.userAgent = QStringLiteral("Tavora");
    setup.rule = [host](const QUrl &url, bool isMainFrame, bool userClicked) {
        if (url.host() == host && url.scheme() == QLatin1String("https"))
            return Decision::allow;
        if (url.host() == host && url.scheme() == QLatin1String("http") && isMainFrame)
            return Decision::allow;
        if (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about"))
            return isMainFrame ? Decision::allow : Decision::refuse;
        return userClicked && isMainFrame ? Decision::openInBrowser : Decision::refuse;
    };
    setup.openInBrowser = [](const QUrl &url) { UrlOpener::open(url); };
    setup.log = &Diag::line;
    m_view = WebPane::create(std::move(setup), this);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("legalBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#legalBar { background: #00123E; }"));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto *back = barButton(QStringLiteral("‹"), bar);
    back->setStyleSheet(back->styleSheet().replace(QStringLiteral("20px;"), QStringLiteral("30px;")));
    auto *heading = new QLabel(m_titleText, bar);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    heading->setFont(EntryArt::font(LocaleProvider::currentLanguageCode(), 18, QFont::DemiBold));
    auto *copy = barButton(QStringLiteral("⧉"), bar);
    auto *browser = barButton(QStringLiteral("↗"), bar);
    back->setAccessibleName(CurrentTexts::of(this).commonBack());
    copy->setAccessibleName(CurrentTexts::of(this).commonCopy());
    row->addWidget(back);
    row->addWidget(heading, 1);
    row->addWidget(copy);
    row->addWidget(browser);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view->widget(), 1);

    connect(back, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_address); });
    connect(browser, &QPushButton::clicked, this, [this] { UrlOpener::open(QUrl(m_address)); });

    const std::optional<QString> cached = LegalPages::cachedCopy(m_address);
    if (cached)
        m_view->setHtml(*cached, QUrl(m_address));
    else
        m_view->load(QUrl(m_address));
    Detached::start(refresh(cached.has_value()), QStringLiteral("[Legal] "));
}

// The pane goes with the members, before QWidget deletes the children it holds.
LegalWebView::~LegalWebView() = default;

QCoro::Task<> LegalWebView::refresh(bool showsCopy)
{
    QPointer<LegalWebView> self(this);
    const std::optional<QString> fresh = co_await LegalPages::refresh(m_address);
    if (self && fresh && showsCopy)
        m_view->setHtml(*fresh, QUrl(m_address));
}
