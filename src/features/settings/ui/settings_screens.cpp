/*
 * Builds the settings pages on a shared frame with a back button, a title and a scrolling column
 * of cards. The base constructor sets up the frame, and each subclass then adds its cards through
 * addBody(), in the order they appear. Whatever depends on the look or the language is kept out of
 * construction: the base sets it in reread() and the language page in rebuild(). Both are
 * registered with Appearance::follow and also called once directly for the first fill. The
 * background is not stored but chosen from the current look on every paint.
 */
#include "features/settings/ui/settings_screens.h"

#include "features/settings/language_change.h"
#include "features/settings/ui/account_manager_widget.h"
#include "features/settings/ui/ai_settings_widget.h"
#include "features/settings/ui/app_settings_widget.h"
#include "features/settings/ui/legal_links_widget.h"
#include "features/settings/ui/personal_info_widget.h"
#include "features/settings/ui/settings_ui_kit.h"
#include "features/settings/ui/test_settings_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/named_modules.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page ground on the papercraft look; paintEvent draws a gradient for the others.
const QColor kPaperPage(0xFFF5F0E8);

} // namespace

// The title arrives as a function and not as a string, so that reread() can ask for it again in
// whichever language is current. The label therefore starts empty and gets its text from the
// reread() call at the end.
SettingsScreen::SettingsScreen(Title title, QWidget *parent)
    : QWidget(parent)
    , m_titleOf(std::move(title))
    , m_back(new QToolButton(this))
    , m_title(settingsLabel(QString(), this, QStringLiteral("screenTitle")))
    , m_scroll(transparentScroll(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 16, 6);
    bar->setSpacing(4);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(44, 44);
    m_back->setIconSize(QSize(24, 24));
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    column->addLayout(bar);

    auto *page = new QWidget;
    page->setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(0, 8, 0, 24);
    m_column->setSpacing(12);
    // This stretch must stay the last item: it keeps the cards at the top of a tall page, and
    // addBody() counts on it when it works out where to insert.
    m_column->addStretch();
    m_scroll->setWidget(page);
    m_scroll->setWidgetResizable(true);
    // A press on the page never takes the focus on the way: the user name's check button
    // confirms the edit the field still holds.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_scroll, 1);

    connect(m_back, &QToolButton::clicked, this, [this] {
        // Closes without a value; a page that is not inside a route ignores the click.
        if (Route *route = Route::of(this))
            route->close();
    });
    BackRequest::leaveOnBack(this);
    Appearance::follow(this, [this] { reread(); });
    reread();
}

// Inserts just before the closing stretch, so cards appear in call order. The first call finds a
// count of 1 and inserts at 0, the second finds 2 and inserts at 1. The layout gives the widget to
// the page, which then owns it.
void SettingsScreen::addBody(QWidget *body)
{
    m_column->insertWidget(m_column->count() - 1, body);
}

// Sets everything in the bar that depends on the look or the language, so it can run any number of
// times on the same widgets. It must not add widgets, or they would pile up with each run.
void SettingsScreen::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor ink = look.papercraft ? QColor(0xFF5D4037) : QColor(Qt::white);
    m_title->setText(m_titleOf(t));
    styleLabel(m_title, ink, look.font(20, QFont::DemiBold));
    // The arrow is chosen by direction because the picture is not mirrored by the layout: in
    // right-to-left, "back" points forward. The pixmap is drawn for the screen's pixel ratio so
    // that it stays sharp.
    m_back->setIcon(QIcon(Icons::pixmap(look.rtl ? QStringLiteral("round/arrow_forward") : QStringLiteral("round/arrow_back"),
                                        QSizeF(24, 24), ink, devicePixelRatioF())));
    m_back->setToolTip(t.commonBack());
    m_back->setAccessibleName(t.commonBack());
    // The background is read from the look in paintEvent, so a change of look needs a repaint even
    // if the title and icon stay the same.
    update();
}

void SettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (SettingsLook::current().papercraft)
        p.fillRect(rect(), kPaperPage);
    else
        paintSettingsGradient(p, rect());
}

AccountSettingsScreen::AccountSettingsScreen(QWidget *parent)
    : SettingsScreen([](const AppLocalizations &t) { return t.settingsAccountSettings(); }, parent)
{
    setObjectName(QStringLiteral("accountSettingsScreen"));
    addBody(new PersonalInfoWidget);
    addBody(new AccountManagerWidget);
    addBody(new LegalLinksWidget);
}

AISettingsScreen::AISettingsScreen(QWidget *parent)
    : SettingsScreen([](const AppLocalizations &t) { return t.aiSettingsTitle(); }, parent)
{
    setObjectName(QStringLiteral("aiSettingsScreen"));
    addBody(new AISettingsWidget);
}

AppSettingsScreen::AppSettingsScreen(bool revealTextActions, QWidget *parent)
    : SettingsScreen([](const AppLocalizations &t) { return t.appSettingsTitle(); }, parent)
    , m_revealTextActions(revealTextActions)
{
    setObjectName(QStringLiteral("appSettingsScreen"));
    // The order of the calls is the order on the page: the app settings first, the optional card
    // in the middle, the test settings last.
    addBody(new AppSettingsWidget);
    // The text actions' own card, when their room offers one; nothing stands in for it.
    NamedModules::Request request;
    request.host = this;
    request.args.insert(QStringLiteral("revealTextActions"), revealTextActions);
    // make() may give null, in which case the page simply has one card fewer.
    if (QWidget *textActions = NamedModules::make(QLatin1String(kTextActionsModule), request))
        addBody(textActions);
    addBody(new TestSettingsWidget);
}

// Creates the rows once, with their names and click handlers but without colours or fonts.
// rebuild() adds those and finds the parts again by object name: "language_" plus the code for a
// row, then "name" and "check" inside it. Renaming one here means renaming it there too.
LanguageSettingsScreen::LanguageSettingsScreen(QWidget *parent)
    : SettingsScreen([](const AppLocalizations &t) { return t.settingsBottomSheetLanguage(); }, parent)
    , m_list(new QWidget)
{
    setObjectName(QStringLiteral("languageSettingsScreen"));
    m_list->setObjectName(QStringLiteral("languageList"));
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    auto *rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(4);
    for (const auto &[code, name] : LocaleProvider::supportedLanguages()) {
        QPushButton *row = settingsButton(m_list, QStringLiteral("language_") + code);
        row->setFixedHeight(52);
        auto *line = new QHBoxLayout(row);
        line->setSizeConstraint(QLayout::SetNoConstraint);
        line->setContentsMargins(16, 8, 16, 8);
        QLabel *label = settingsLabel(name, row, QStringLiteral("name"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *check = new SettingsIcon(QStringLiteral("round/check_circle"), 22, row);
        check->setObjectName(QStringLiteral("check"));
        line->addWidget(label, 1);
        line->addWidget(check);
        // `code` refers to an element of the loop's list, so the handler keeps its own copy for
        // clicks that come much later.
        const QString chosen = code;
        // The lambda captures only the code and uses nothing of the page. The mark is not moved
        // here either; that is left to rebuild().
        connect(row, &QPushButton::clicked, this, [chosen] {
            Detached::start(LanguageChange::apply(AppState::get<LocaleProvider>(), chosen), QStringLiteral("[Settings] "));
        });
        rows->addWidget(row);
    }
    addBody(m_list);
    // A second follower beside the one the base constructor registered: that one refreshes the
    // bar, this one the rows.
    Appearance::follow(this, [this] { rebuild(); });
    rebuild();
}

// Restyles the existing rows in place, so the list keeps its widgets and scroll position. A
// language without a row is skipped.
void LanguageSettingsScreen::rebuild()
{
    const SettingsLook look = SettingsLook::current();
    const QString current = LocaleProvider::canonicalLanguageCode(LocaleProvider::currentLanguageCode());
    const QColor accent = look.papercraft ? QColor(0xFFD2691E) : QColor(0xFF61E4DC);
    for (const auto &[code, name] : LocaleProvider::supportedLanguages()) {
        auto *row = m_list->findChild<QPushButton *>(QStringLiteral("language_") + code);
        if (!row)
            continue;
        // Both sides are brought to their canonical form first, so two spellings of the same
        // language still match and its row gets the mark.
        const bool marked = LocaleProvider::canonicalLanguageCode(code) == current;
        row->setProperty("marked", marked);
        auto *label = row->findChild<QLabel *>(QStringLiteral("name"));
        // Each name in its own language's family: Arabic and Persian keep theirs everywhere.
        styleLabel(label, marked ? accent : look.text, look.fontFor(code, 17, marked ? QFont::DemiBold : QFont::Normal));
        alignToRow(label, look.rtl);
        auto *check = row->findChild<SettingsIcon *>(QStringLiteral("check"));
        check->setColor(accent);
        // A hidden check takes no room in the row's layout, so the name can use the full width of
        // an unmarked row.
        check->setVisible(marked);
        row->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 14px; padding: 0; min-height: 52px; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(SettingsLook::css(marked ? Colors::withOpacity(accent, 0.12) : QColor(Qt::transparent)),
                                    SettingsLook::css(Colors::withOpacity(look.text, 0.06))));
    }
}
