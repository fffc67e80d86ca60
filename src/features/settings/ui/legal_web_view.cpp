/*
 * Shows one legal page in a WebPane under a bar with back, share and browser buttons. The
 * constructor sets up the pane and its callbacks, builds the bar and spinner, and then starts
 * loadContent(), which picks between a kept copy, a fetched one and the live address. Copies go
 * through showCopy() and the live page through load(); in both cases the pane's loadFinished
 * callback leads to finished(), which hides the spinner, runs the clean-up script and then emits
 * pageCleaned. Callbacks and the coroutine hold the widget by QPointer, since they can run after
 * it is gone.
 */
#include "features/settings/ui/legal_web_view.h"

#include "features/settings/legal_document.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/url_opener.h"
#include "providers/locale.h"
#include "services/legal_pages.h"
#include "services/toast.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "toolkit/web_pane.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/login/entry_art.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Legal] ");

QToolButton *barButton(const QString &icon, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setIcon(QIcon(Icons::pixmap(icon, QSizeF(22, 22), Qt::white, parent->devicePixelRatioF())));
    button->setIconSize(QSize(22, 22));
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"
                                         "QToolButton:hover { background: rgba(255,255,255,0.12); border-radius: 20px; }"));
    return button;
}

// A value not matched by the first two cases ends in refuse, so a navigation kind added later is
// blocked until it gets a case of its own.
WebPane::Decision decisionOf(LegalDocument::Navigation navigation)
{
    switch (navigation) {
    case LegalDocument::Navigation::show: return WebPane::Decision::allow;
    case LegalDocument::Navigation::openInBrowser: return WebPane::Decision::openInBrowser;
    case LegalDocument::Navigation::refuse: break;
    }
    return WebPane::Decision::refuse;
}

} // namespace

LegalWebView::LegalWebView(QString title, QString address, QWidget *parent)
    : QWidget(parent)
    , m_titleText(std::move(title))
    , m_address(std::move(address))
{
    setObjectName(QStringLiteral("legalWebView"));
    const QUrl site(m_address);
    WebPane::Setup setup;
    setup.userAgent = QStringLiteral("Tavora");
    setup.javaScript = false;
    // The rule captures its own copy of the page's address and no pointer to the widget. Each
    // navigation is judged against that first address, not against the page the pane has reached
    // since.
    setup.rule = [site](const QUrl &url, bool isMainFrame, bool userClicked) {
        return decisionOf(LegalDocument::judge(site, url, isMainFrame, userClicked));
    };
    setup.openInBrowser = [](const QUrl &url) { UrlOpener::open(url); };
    setup.log = &Diag::line;
    const QPointer<LegalWebView> self(this);
    // 100 percent is left to loadFinished. Were it handled here, a late progress report could
    // bring the spinner back after finished() had hidden it, with nothing to hide it again.
    setup.loadProgress = [self](int percent) {
        if (self && percent < 100)
            self->setLoading(true);
    };
    setup.loadFinished = [self](bool ok) {
        if (self)
            self->finished(ok);
    };
    m_view = WebPane::create(std::move(setup), this);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("legalBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#legalBar { background: #00123E; }"));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    const bool rtl = LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode());
    QToolButton *back = barButton(rtl ? QStringLiteral("round/arrow_forward") : QStringLiteral("round/arrow_back"), bar,
                                  QStringLiteral("back"));
    auto *heading = new QLabel(m_titleText, bar);
    // Plain text keeps QLabel from reading markup into a title passed by the caller.
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    heading->setFont(EntryArt::font(LocaleProvider::currentLanguageCode(), 18, QFont::DemiBold));
    m_share = barButton(QStringLiteral("round/share"), bar, QStringLiteral("share"));
    m_browser = barButton(QStringLiteral("round/open_in_new"), bar, QStringLiteral("openInBrowser"));
    const AppLocalizations &t = CurrentTexts::of(this);
    back->setToolTip(t.commonBack());
    back->setAccessibleName(t.commonBack());
    m_share->setToolTip(t.stepShare());
    m_share->setAccessibleName(t.stepShare());
    row->addWidget(back);
    row->addWidget(heading, 1);
    row->addWidget(m_share);
    row->addWidget(m_browser);
    bar->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view->widget(), 1);
    // The spinner is in no layout, so that it can float over the pane; setLoading() places it by
    // hand.
    m_spinner = new ArcSpinner(Qt::white, 36, 3, 2, this);
    m_spinner->setObjectName(QStringLiteral("loading"));
    m_spinner->raise();

    connect(back, &QToolButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    // Sharing here is the address on the clipboard, which any app can take.
    connect(m_share, &QToolButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_address);
        ToastService::showSuccess(this, CurrentTexts::of(this).settingsLinkCopied());
    });
    connect(m_browser, &QToolButton::clicked, this, [this] { UrlOpener::open(QUrl(m_address)); });
    BackRequest::leaveOnBack(this);
    setLoading(true);
    // A QCoro task runs at once up to its first suspension, so a kept copy reaches the pane while
    // the constructor is still running. This start therefore has to come after m_view and
    // m_spinner exist.
    Detached::start(loadContent(self), kTag);
}

// The pane goes with the members, before QWidget deletes the children it holds.
LegalWebView::~LegalWebView() = default;

// Centres the spinner in the area below the 56 pixel bar. For a 400 by 656 widget and a 36 pixel
// square spinner, x is (400 - 36) / 2 = 182 and y is 56 + (656 - 56 - 36) / 2 = 338. The 56 must
// match the bar's fixed height.
void LegalWebView::setLoading(bool loading)
{
    m_loading = loading;
    m_spinner->setVisible(loading);
    if (loading) {
        m_spinner->move((width() - m_spinner->width()) / 2, 56 + (height() - 56 - m_spinner->height()) / 2);
        m_spinner->raise();
    }
}

void LegalWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Passing the current flag back changes no state; it recentres a visible spinner for the new
    // size.
    setLoading(m_loading);
}

// The result flag is ignored: a failed load also hides the spinner and runs the clean-up, so
// pageCleaned does not tell that the load succeeded.
void LegalWebView::finished(bool)
{
    setLoading(false);
    // The clean-up runs in the app's own script world; the page's scripts are off.
    const QPointer<LegalWebView> self(this);
    m_view->runJavaScript(LegalDocument::cleanupScript(), [self](const QVariant &) {
        if (self)
            Q_EMIT self->pageCleaned();
    });
}

void LegalWebView::showCopy(const QString &html)
{
    m_showsCopy = true;
    // The copy is remembered unwrapped, because loadContent() compares it with the fetched text,
    // which is unwrapped too.
    m_shownHtml = html;
    setLoading(true);
    // The page's address serves as base URL, so relative links in the copy resolve against the
    // site.
    m_view->setHtml(LegalDocument::wrappedDocument(html), QUrl(m_address));
}

QCoro::Task<> LegalWebView::loadContent(QPointer<LegalWebView> self)
{
    // The address is copied into the coroutine because the widget may be destroyed during the wait
    // below; self must be tested again after it.
    const QString address = self->m_address;
    const std::optional<QString> cached = LegalPages::cachedCopy(address);
    // What was kept shows at once; a stalled site never holds it back.
    if (cached)
        self->showCopy(*cached);
    const std::optional<QString> fresh = co_await LegalPages::refresh(address);
    if (!self)
        co_return;
    if (fresh) {
        // A fetched text equal to the shown copy is not loaded again, which spares the reader a
        // reload and a lost scroll position. The second test makes the first copy show whatever
        // m_shownHtml holds.
        if (*fresh != self->m_shownHtml || !self->m_showsCopy)
            self->showCopy(*fresh);
        co_return;
    }
    // With no fresh text, a kept copy simply stays on screen. The live address is loaded when
    // there is neither.
    if (!cached) {
        self->m_showsCopy = false;
        self->setLoading(true);
        self->m_view->load(QUrl(address));
    }
}
