/*
 * Builds a card with two link rows and three page buttons, and wires them to their destinations.
 * The constructor makes the widgets and connects them but leaves texts and colours to reread(),
 * which runs once at the end of construction and is also registered with Appearance::follow. A
 * tapped row hands an address to UrlOpener, while a clicked button goes through openLegalView(),
 * which pushes a LegalWebView on the Navigator. The buttons are known by their position in
 * m_buttons, so the creation order, the click handlers and the texts in reread() must agree.
 */
#include "features/settings/ui/legal_links_widget.h"

#include "features/settings/ui/legal_web_view.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/url_opener.h"
#include "services/legal_pages.h"
#include "toolkit/appearance.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name set here is how reread() finds the icons again to turn and recolour them, so the
// two strings must stay equal.
SettingsIcon *chevron(QWidget *parent)
{
    auto *icon = new SettingsIcon(QStringLiteral("round/chevron_right"), 20, parent);
    icon->setObjectName(QStringLiteral("chevron"));
    return icon;
}

} // namespace

LegalLinksWidget::LegalLinksWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_website(new SettingsRow(QStringLiteral("round/language"), box()))
    , m_feedback(new SettingsRow(QStringLiteral("round/chat_bubble_outline"), box()))
{
    setObjectName(QStringLiteral("legalLinks"));
    m_website->setObjectName(QStringLiteral("websiteRow"));
    m_feedback->setObjectName(QStringLiteral("feedbackRow"));
    m_website->setTrailing(chevron(m_website));
    m_feedback->setTrailing(chevron(m_feedback));
    for (SettingsRow *row : {m_website, m_feedback})
        row->setTappable(true);
    addRow(m_website);
    addDivider();
    addRow(m_feedback);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    // This order fixes the indexes: 0 is terms, 1 is privacy, 2 is EULA. A button put in the
    // middle would shift the handlers and texts below.
    for (const char *name : {"termsButton", "privacyButton", "eulaButton"}) {
        QPushButton *button = settingsButton(this, QLatin1String(name));
        button->setMinimumHeight(44);
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    // The cast is unchecked, so it relies on the card's own layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_website, &SettingsRow::tapped, this, [] { UrlOpener::open(QUrl(LegalPages::site())); });
    connect(m_feedback, &SettingsRow::tapped, this, [] { UrlOpener::open(QUrl(LegalPages::site() + QStringLiteral("/contact"))); });
    connect(m_buttons.at(0), &QPushButton::clicked, this, [this] {
        openLegalView(CurrentTexts::of(this).legalTerms(), LegalPages::address(LegalPages::Page::terms));
    });
    connect(m_buttons.at(1), &QPushButton::clicked, this, [this] {
        openLegalView(CurrentTexts::of(this).legalPrivacy(), LegalPages::address(LegalPages::Page::privacy));
    });
    connect(m_buttons.at(2), &QPushButton::clicked, this,
            [this] { openLegalView(QStringLiteral("EULA"), LegalPages::address(LegalPages::Page::eula)); });
    Appearance::follow(this, [this] { reread(); });
    reread();
}

// QList::value() gives a null pointer for an index outside the list, so legalButton(3) returns
// nullptr where at() would assert.
QPushButton *LegalLinksWidget::legalButton(int index) const
{
    return m_buttons.value(index);
}

void LegalLinksWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    title()->setText(t.legalLinksTitle());
    m_website->label()->setText(t.legalVisitWebsite());
    m_feedback->label()->setText(t.legalFeedback());
    m_buttons.at(0)->setText(t.loginTermsConditions());
    m_buttons.at(1)->setText(t.loginPrivacyPolicy());
    // The same word in every language.
    m_buttons.at(2)->setText(QStringLiteral("EULA"));
    for (QPushButton *button : std::as_const(m_buttons)) {
        styleButton(button, look.font(15, QFont::DemiBold), QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px; padding: 0 12px; min-height: 44px; }"
                                             "QPushButton:hover { background: %4; }")
                                  .arg(SettingsLook::css(look.text), SettingsLook::css(look.cardFill), SettingsLook::css(look.cardBorder),
                                       SettingsLook::css(Colors::withOpacity(look.accent, 0.15))));
    }
    for (SettingsRow *row : {m_website, m_feedback})
        row->applyLook(look);
    // The search goes through all descendants, which is needed because the chevrons are children
    // of the rows and not of the card. In a right-to-left language they point left, the way
    // reading runs on.
    for (SettingsIcon *icon : findChildren<SettingsIcon *>(QStringLiteral("chevron"))) {
        icon->setIcon(look.rtl ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"));
        icon->setColor(look.muted);
    }
    applyCardLook(look);
}

// Without a Navigator above this widget the call does nothing. The page is created after that
// check, so no LegalWebView is left without an owner.
void LegalLinksWidget::openLegalView(const QString &title, const QString &address)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The push is a task that nobody here waits for; Detached::start takes it over under the log
    // tag.
    Detached::start(navigator->push(new PageRoute(new LegalWebView(title, address), QStringLiteral("legal"))), QStringLiteral("[Legal] "));
}
