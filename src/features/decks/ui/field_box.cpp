/*
 * Builds and runs one deck's screen from a single JSON record, m_deck. A refresh replaces that
 * record whole, and rebuild() then hands it to the header, body, actions, main button and
 * countdown; the last three ask for a newer one through handleRefresh(). rereadLook() deals
 * separately with theme, direction and the phone or tablet layout, and makes or drops the
 * decorative layers. Network and dialog work runs in static coroutines that hold the box by
 * QPointer and test it after each wait, because the box may be destroyed meanwhile.
 */
#include "features/decks/ui/field_box.h"

#include "features/decks/deck_removal.h"
#include "features/decks/field_box_theme_utils.h"
#include "features/decks/refresh_box_service.h"
#include "features/decks/ui/action_buttons_layout.h"
#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/add_edit_box.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/deck_tablet_header.h"
#include "features/decks/ui/fancy_option_button.h"
#include "features/decks/ui/floating_fantasy_elements.h"
#include "features/decks/ui/main_button.h"
#include "features/decks/ui/main_content_widget.h"
#include "features/decks/ui/papercraft_background_painter.h"
#include "features/decks/ui/time_till_test.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "providers/theme.h"
#include "services/api.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[FieldBox] ");

// With no ConnectionProvider declared the app counts as online, so the countdown and the action
// area do not depend on one being there.
bool appOnline()
{
    return !AppState::isDeclared<ConnectionProvider>() || AppState::get<ConnectionProvider>().isOnline();
}

// The counterpart of appOnline(): without a provider the new state is dropped and the app goes on
// counting as online.
void setOnline(bool online)
{
    if (AppState::isDeclared<ConnectionProvider>())
        AppState::get<ConnectionProvider>().setOnline(online);
}

QString themeName()
{
    return AppState::isDeclared<ThemeProvider>() ? AppState::get<ThemeProvider>().currentTheme() : QStringLiteral("default");
}

} // namespace

// The header's thin progress bar.
class ProgressBar : public QWidget
{
public:
    using QWidget::QWidget;
    // The fraction runs from 0 to 1 and is clamped, so a progress of 104 percent, passed as 1.04,
    // fills the bar exactly and does not paint past its end. The thickness becomes the fixed
    // height, from which paintEvent() takes the corner radius.
    void set(double fraction, QColor fill, QColor track, int thickness)
    {
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        m_fill = fill;
        m_track = track;
        setFixedHeight(thickness);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = height() / 2.0;
        p.setBrush(m_track);
        p.drawRoundedRect(rect(), r, r);
        p.setBrush(m_fill);
        // The fill grows from the reading side. At a width of 120 and a fraction of 0.25 it is 30
        // wide and starts at x = 0, or at x = 90 when the layout runs right to left.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal w = width() * m_fraction;
        p.drawRoundedRect(QRectF(rtl ? width() - w : 0, 0, w, height()), r, r);
    }

private:
    double m_fraction = 0;
    QColor m_fill;
    QColor m_track;
};

// The header's panel, drawn by the header itself so the papercraft sheet stays behind it.
class HeaderPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF h = rect();
        QLinearGradient hg(h.topLeft(), h.bottomRight());
        if (DeckLook::papercraft()) {
            hg.setColorAt(0, Colors::withOpacity(QColor(0xFFFFFBF0), 0.95));
            hg.setColorAt(1, Colors::withOpacity(QColor(0xFFF5F5DC), 0.9));
            // The lowest 3 pixels are left out here because the shadow strip below takes them;
            // both colours are translucent and would mix if they overlapped.
            p.fillRect(h.adjusted(0, 0, 0, -3), hg);
            // A soft brown shadow under the square panel.
            QLinearGradient shade(0, h.bottom() - 3, 0, h.bottom());
            shade.setColorAt(0, Colors::withOpacity(QColor(0xFF8B7355), 0.25));
            shade.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(0, h.bottom() - 3, h.width(), 3), shade);
            return;
        }
        hg.setColorAt(0, Colors::withOpacity(QColor(0xFF1E3C78), 0.25));
        hg.setColorAt(1, Colors::withOpacity(QColor(0xFF14285A), 0.25));
        p.setPen(Qt::NoPen);
        p.setBrush(hg);
        QPainterPath path;
        // The shape starts 30 above the widget, more than the corner radius of 24, so the upper
        // round corners are clipped away and only the lower two show.
        path.addRoundedRect(h.adjusted(0, -30, 0, 0), 24, 24);
        p.drawPath(path);
    }
};

// The deck is stored before the body runs, so boxInfo() and boxStatus(), which read m_deck,
// already return its values when the parts below are made with them. The widgets belong to their
// Qt parents; the parts get lambdas on `this` and are children of the box.
FieldBox::FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent)
    : QWidget(parent)
    , m_deck(std::move(deck))
    , m_onChanged(std::move(onChanged))
    , m_onGone(std::move(onGone))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new HeaderPanel(this);
    m_header->setObjectName(QStringLiteral("header"));
    auto *headerColumn = new QVBoxLayout(m_header);
    headerColumn->setContentsMargins(16, 16, 16, 12);
    headerColumn->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    m_back = new QToolButton(m_header);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setFixedSize(56, 56);
    m_back->setIconSize(QSize(32, 32));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Hidden until showEvent() can tell whether the box fills a route of its own; beside a deck
    // list there is nothing to go back to.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        // The opener hears of a possible change before the route closes, on each way back through
        // this button, whether or not the deck was altered.
        if (m_onChanged)
            m_onChanged();
        closeOwnRoute(this);
    });
    row->addWidget(m_back);
    m_title = new DeckText({}, m_header);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSingleLine(true);
    row->addWidget(m_title, 1);
    m_options = new QToolButton(m_header);
    m_options->setObjectName(QStringLiteral("options"));
    m_options->setFixedSize(48, 48);
    m_options->setIconSize(QSize(24, 24));
    m_options->setCursor(Qt::PointingHandCursor);
    connect(m_options, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        showBoxOptions();
    });
    row->addWidget(m_options);
    headerColumn->addLayout(row);
    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(48, 8, 0, 0);
    auto *progressColumn = new QVBoxLayout;
    progressColumn->setSpacing(4);
    m_bar = new ProgressBar(m_header);
    m_bar->setFixedWidth(120);
    progressColumn->addWidget(m_bar);
    m_percent = new DeckText({}, m_header);
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setSingleLine(true);
    progressColumn->addWidget(m_percent);
    progressRow->addLayout(progressColumn);
    progressRow->addStretch(1);
    headerColumn->addLayout(progressRow);
    column->addWidget(m_header);
    m_tabletHeader = new DeckTabletHeader(this);
    m_tabletHeader->hide();
    connect(m_tabletHeader, &DeckTabletHeader::optionsTapped, this, [this] {
        Haptics::lightImpact();
        showBoxOptions();
    });
    column->addWidget(m_tabletHeader);

    column->addStretch(1);
    m_body = new MainContentWidget(m_deck, boxInfo(), boxStatus(), this);
    m_body->setObjectName(QStringLiteral("body"));
    column->addWidget(m_body, 4);
    column->addSpacing(20);
    m_countdownArea = new QWidget(this);
    m_countdownArea->setObjectName(QStringLiteral("countdown_area"));
    auto *countdownColumn = new QVBoxLayout(m_countdownArea);
    countdownColumn->setContentsMargins(0, 0, 0, 24);
    column->addWidget(m_countdownArea);
    m_actions = new ActionButtonsLayout(m_deck, boxInfo(), boxStatus(), [this] { openAddCards(); }, [this] { handleRefresh(); }, this);
    m_actions->setObjectName(QStringLiteral("action_area"));
    column->addWidget(m_actions);
    column->addSpacing(24);
    m_main = new MainButton(boxStatus(), m_deck, boxInfo(), [this] { handleRefresh(); }, this);
    column->addWidget(m_main);
    column->addSpacing(16);

    // The countdown depends on the connection, so a change shows or removes it without waiting for
    // a refresh. With the box as context object, Qt drops the connection when the box is
    // destroyed.
    if (AppState::isDeclared<ConnectionProvider>())
        connect(&AppState::get<ConnectionProvider>(), &ConnectionProvider::changed, this, [this] { updateCountdown(); });
    // The look comes first: rereadLook() may make the fantasy layer, and rebuild() then passes it
    // the theme mode. The constructor runs the same pair below for the first display.
    Appearance::follow(this, [this] {
        rereadLook();
        rebuild();
    });
    rereadLook();
    rebuild();
    // Started last on purpose. A QCoro task runs at once up to its first real wait, and a good
    // reply ends in rebuild(), which uses the parts made above.
    Detached::start(loadOnEntry(this), kTag);
}

FieldBox::~FieldBox() = default;

// Renames the server's keys to the ones the parts read, and is built anew from m_deck on each
// call, so it cannot lag behind a refresh. A key absent from the deck stays absent here too, since
// QJsonObject does not store an undefined value.
QJsonObject FieldBox::boxInfo() const
{
    return QJsonObject{
        {QStringLiteral("boxUgid"), m_deck.value(QStringLiteral("box_ugid"))},
        {QStringLiteral("boxTitle"), m_deck.value(QStringLiteral("box_title"))},
        {QStringLiteral("boxImage"), m_deck.value(QStringLiteral("box_image"))},
        {QStringLiteral("timeLastFinish"), m_deck.value(QStringLiteral("time_last_finish"))},
        {QStringLiteral("boxTestPositions"), m_deck.value(QStringLiteral("test_positions"))},
        {QStringLiteral("boxTheme"), m_deck.value(QStringLiteral("box_theme"))},
    };
}

// A missing or non-object status gives an empty object, so callers can look up keys without a
// check; isLocked() is then false.
QJsonObject FieldBox::boxStatus() const
{
    return m_deck.value(QStringLiteral("boxStatus")).toObject();
}

int FieldBox::testTimeInterval() const
{
    return int(FieldBoxThemeUtils::safeParseInt(m_deck.value(QStringLiteral("test_time_interval"))));
}

QString FieldBox::title() const
{
    return m_deck.value(QStringLiteral("box_title")).toString();
}

// A percentage, not a fraction: rebuild() divides it by 100 for the bar and rounds it for the
// label.
double FieldBox::progress() const
{
    return FieldBoxThemeUtils::calculateProgress(m_deck.value(QStringLiteral("sections")).toObject(),
                                                 FieldBoxThemeUtils::safeParseInt(m_deck.value(QStringLiteral("total_cards_count"))));
}

QString FieldBox::themeMode() const
{
    return FieldBoxThemeUtils::getCurrentThemeMode(boxStatus());
}

// The exact, case-sensitive texts "Start" and "Continue" on the main button mean locked; a missing
// level or another text means not locked.
bool FieldBox::isLocked() const
{
    const QJsonValue level = boxStatus().value(QStringLiteral("mainButtonLevel"));
    return level == QLatin1String("Start") || level == QLatin1String("Continue");
}

// True while some cards are in none of the six sections. With 40 cards spread over the sections
// and a total of 50 there are 10 in reserve; at 50 of 50 the answer is false, and an empty deck
// has none either.
bool FieldBox::hasReserveCards() const
{
    const QJsonObject sections = m_deck.value(QStringLiteral("sections")).toObject();
    qint64 sum = 0;
    for (const char *key : {"section_one", "section_2", "section_3", "section_4", "section_5", "section_6"})
        sum += FieldBoxThemeUtils::safeParseInt(sections.value(QLatin1String(key)));
    return sum < FieldBoxThemeUtils::safeParseInt(m_deck.value(QStringLiteral("total_cards_count")));
}

// Worked out from the present deck and connection on each call, nothing is cached.
DeckActionArea FieldBox::area() const
{
    return DeckActionAreas::of(m_deck, appOnline());
}

QWidget *FieldBox::actionArea() const
{
    return m_actions->content();
}

// True when the box itself is the content of its route, as when it was opened as a page. Embedded
// in another screen, the route's content is that screen's widget and the answer is false; so it is
// with no route at all.
bool FieldBox::ownsPage() const
{
    const Route *route = Route::of(this);
    return route && route->content() == this;
}

// Applies what depends on theme, language direction and device width, but not the deck's own data,
// which rebuild() handles. It may run any number of times: the layers are made only when missing
// and deleted only when present.
void FieldBox::rereadLook()
{
    const bool paper = DeckLook::papercraft();
    const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
    setLayoutDirection(DeckLook::direction());
    m_title->setTextFont(DeckLook::font(20, QFont::Medium));
    m_title->setColor(ink);
    m_percent->setTextFont(DeckLook::font(12));
    m_percent->setColor(paper ? ink : Colors::withOpacity(Qt::white, 0.7));
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(32, 32), ink, 2.0);
    // The arrow is mirrored for right-to-left languages so that it still points the way back.
    m_back->setIcon(QIcon(DeckLook::rtl() ? arrow.transformed(QTransform().scale(-1, 1)) : arrow));
    const bool tablet = DeviceHelper::isTablet(this);
    // Beside the tablet's deck list the header is a card without a way back.
    m_wasTablet = tablet;
    m_header->setVisible(!tablet);
    m_tabletHeader->setVisible(tablet);
    m_options->setIcon(QIcon(Icons::pixmap(tablet ? QStringLiteral("round/more_vert") : QStringLiteral("round/grid_view"),
                                           QSizeF(24, 24), ink, 2.0)));
    m_options->setStyleSheet(paper ? QStringLiteral("QToolButton { background: #FFF8E1; border: 2px solid rgba(205,133,63,0.7); border-radius: 12px; }")
                                   : QStringLiteral("QToolButton { background: transparent; border: 1px solid rgba(159,125,255,0.25); border-radius: 12px; }"));
    // The paper layer exists only for papercraft on a phone layout. It is lowered beneath its
    // siblings, so the header and the parts paint over it, and lets mouse events through.
    if (m_paper == nullptr && paper && !tablet) {
        m_paper = new PapercraftBackgroundPainter(this);
        m_paper->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_paper->lower();
    } else if (m_paper && (!paper || tablet)) {
        // The pointer is cleared with the delete, since resizeEvent() and the next call use it to
        // tell whether the layer exists.
        delete m_paper;
        m_paper = nullptr;
    }
    const bool fantasy = ThemeLooks::current() == ThemeLook::fantasy;
    if (fantasy && !m_fantasy) {
        m_fantasy = new FloatingFantasyElements(themeMode(), this);
        m_fantasy->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (!fantasy && m_fantasy) {
        delete m_fantasy;
        m_fantasy = nullptr;
    }
    // No layout manages the two layers, so their size is set by hand here and again in
    // resizeEvent().
    if (m_paper)
        m_paper->setGeometry(rect());
    if (m_fantasy) {
        m_fantasy->setGeometry(rect());
        // Kept above the parts, so its shapes float over them; the mouse attribute set on creation
        // lets taps reach the buttons below.
        m_fantasy->raise();
    }
    update();
}

// Pushes the present m_deck into the existing widgets instead of making new ones. It must follow
// each replacement of m_deck, because the parts were given the deck as it was and would go on
// showing it.
void FieldBox::rebuild()
{
    // Titles come from the user: DeckText shows them as plain text.
    m_title->setText(title());
    // With a progress of 42.6 the label reads 43%, in the digits of the language, while the bar
    // gets the unrounded 0.426.
    const double pct = progress();
    m_percent->setText(localDigits(QString::number(qRound(pct)) + QLatin1Char('%')));
    m_tabletHeader->setDeck(title(), pct);
    const bool paper = DeckLook::papercraft();
    m_bar->set(pct / 100, paper ? DeckLook::paperBrown : QColor(0xFF40E0D0),
               paper ? Colors::withOpacity(QColor(0xFFE8DCC0), 0.3) : Colors::withOpacity(Qt::white, 0.24), paper ? 6 : 4);
    m_body->setInputs(m_deck, boxInfo(), boxStatus());
    m_actions->setInputs(m_deck, boxInfo(), boxStatus());
    m_main->setInputs(boxStatus(), m_deck, boxInfo());
    if (m_fantasy)
        m_fantasy->setThemeMode(themeMode());
    updateCountdown();
}

// Keeps at most one countdown: made when first needed, given new inputs while it stays, deleted
// once the app is offline or the deck has no cards. Both rebuild() and the connection signal call
// it, so it has to work from any of these states.
void FieldBox::updateCountdown()
{
    const bool shown = appOnline() && FieldBoxThemeUtils::safeParseInt(m_deck.value(QStringLiteral("total_cards_count"))) > 0;
    if (!shown) {
        delete m_countdown;
        // countdown() returns this pointer, and null is how callers learn that none is shown.
        m_countdown = nullptr;
        return;
    }
    TimeTillTest::Inputs in;
    in.timeLastFinish = boxInfo().value(QStringLiteral("timeLastFinish")).toString();
    in.testTimeInterval = testTimeInterval();
    in.boxUgid = boxInfo().value(QStringLiteral("boxUgid")).toString();
    in.themeName = themeName();
    in.isLocked = isLocked();
    in.hasReserveCards = hasReserveCards();
    // An existing countdown is updated in place, so a refresh does not add a second one to the
    // layout.
    if (m_countdown) {
        m_countdown->setInputs(in);
        return;
    }
    m_countdown = new TimeTillTest(in, [this] { handleRefresh(); }, m_countdownArea);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_countdownArea->layout()->addWidget(m_countdown);
}

void FieldBox::initializeData()
{
    rebuild();
}

// The refresh on opening. Unlike refreshFromParts() it also sets the app's connection state and
// tells the user of unexpected failures. The QPointer is a parameter by value, so it lives in the
// coroutine and turns null when the box is destroyed during the request.
QCoro::Task<> FieldBox::loadOnEntry(QPointer<FieldBox> self)
{
    if (!self)
        co_return;
    // A copy, so the request does not refer to a member of a box that may be gone before the reply
    // comes.
    const QJsonObject record = self->m_deck;
    try {
        const std::optional<QJsonObject> fresh = co_await RefreshBoxService::refreshBox(record);
        // Two separate cases are left out: no new record, where the shown deck stays, and a box
        // that no longer exists.
        if (fresh && self) {
            self->m_deck = *fresh;
            self->initializeData();
        }
        // Reached whenever the request did not throw, even without a new record or without the
        // box: the connection state belongs to the app, not to this screen.
        setOnline(true);
    } catch (const ApiException &e) {
        // A lost connection or a time-out says the app is offline; a server's answer does not.
        if (e.isOffline() || e.isTimeout())
            setOnline(false);
        Diag::line(kTag + QStringLiteral("entry refresh failed: ") + e.message);
    } catch (...) {
        // A malformed reply or a local failure: keep the deck as shown and say so.
        Diag::line(kTag + QStringLiteral("entry refresh failed: ") + Detached::describe(std::current_exception()));
        if (self)
            ToastService::showError(self, CurrentTexts::of(self).errorUnexpected());
    }
    if (self)
        self->update();
}

// The one entry the parts use to ask for a new deck. It returns without waiting; the screen
// changes later, when refreshFromParts() has its answer.
void FieldBox::handleRefresh()
{
    Detached::start(refreshFromParts(this), kTag);
}

// Lets no failure out: an error is logged and the old deck stays on screen. runEdit() relies on
// this, as its remaining steps must run even when the refresh fails.
QCoro::Task<> FieldBox::refreshFromParts(QPointer<FieldBox> self)
{
    if (!self)
        co_return;
    const QJsonObject record = self->m_deck;
    try {
        const std::optional<QJsonObject> fresh = co_await RefreshBoxService::refreshBox(record);
        if (fresh && self) {
            self->m_deck = *fresh;
            self->initializeData();
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("refresh failed: ") + Detached::describe(std::current_exception()));
    }
}

void FieldBox::openAddCards()
{
    AddCardsOptionsModal::show(m_deck, boxInfo(), this, [this] { handleRefresh(); });
}

// Puts together the options sheet and opens it without waiting. The actions are not run from here
// but by the row buttons, after the sheet has been closed.
void FieldBox::showBoxOptions()
{
    const bool paper = DeckLook::papercraft();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *sheet = new QWidget;
    sheet->setLayoutDirection(DeckLook::direction());
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = paper ? new DeckSheetCard(DeckLook::paperCream, Colors::withOpacity(DeckLook::paperPeru, 0.6), 2, sheet)
                       : new DeckSheetCard(DeckLook::navyCard, Colors::withOpacity(DeckLook::navyBorder, 0.3), 1, sheet);
    outer->addWidget(card);
    QVBoxLayout *body = card->body();
    // The card draws its edge where its body starts: texts and rows keep clear of it.
    body->setContentsMargins(20, 0, 20, 0);
    body->addSpacing(20);
    auto *name = new DeckText(title());
    name->setObjectName(QStringLiteral("title"));
    name->setTextFont(DeckLook::font(17, QFont::DemiBold));
    name->setColor(paper ? DeckLook::paperBrown : QColor(Qt::white));
    body->addWidget(name);
    body->addSpacing(4);
    auto *hint = new DeckText(t.boxManageYourBox());
    hint->setTextFont(DeckLook::font(12));
    hint->setColor(paper ? Colors::withOpacity(DeckLook::paperBrown, 0.7) : Colors::withOpacity(Qt::white, 0.6));
    body->addWidget(hint);
    body->addSpacing(12);
    // The row's action may run after the box is gone, so it holds a QPointer and not `this`.
    QPointer<FieldBox> self(this);
    // One helper makes all three rows: `run` is a pointer to a FieldBox method, called on the box
    // that opened the sheet. The colours need their leading FF, because fromRgba() keeps the alpha
    // byte and a value without it would be fully transparent.
    const auto option = [&](const char *objectName, const QString &icon, const QString &label, QRgb a, QRgb b, void (FieldBox::*run)()) {
        auto *button = new FancyOptionButton(icon, label, {QColor::fromRgba(a), QColor::fromRgba(b)}, [self, sheet, run] {
            // The sheet closes first, so the editor, archive or delete dialog does not open on top
            // of it.
            if (Route *route = Route::of(sheet))
                route->close();
            if (self)
                (self.data()->*run)();
        });
        button->setObjectName(QLatin1String(objectName));
        body->addWidget(button);
        body->addSpacing(8);
    };
    option("edit", QStringLiteral("round/edit"), t.boxEditBox(), 0xFF9F7DFF, 0xFF7B61FF, &FieldBox::editDeck);
    option("archive", QStringLiteral("round/archive"), t.boxArchiveBox(), 0xFF33C659, 0xFF73F58D, &FieldBox::archiveDeck);
    option("delete", QStringLiteral("round/delete"), t.boxDeleteBox(), 0xFFFF3B30, 0xFFFF6B6B, &FieldBox::deleteDeck);
    body->addSpacing(12);
    SheetOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    options.name = QStringLiteral("deck_options");
    Detached::start(showModalBottomSheet(this, sheet, options), kTag);
}

void FieldBox::editDeck()
{
    Detached::start(runEdit(this), kTag);
}

// Nothing happens after a cancelled edit. After a saved one the order is: drop cached pictures,
// fetch the deck, then tell the opener, so that the opener is called when the new record, if one
// came, is already in m_deck.
QCoro::Task<> FieldBox::runEdit(QPointer<FieldBox> self)
{
    if (!self)
        co_return;
    const bool saved = co_await DeckEditor::showEdit(self, self->m_deck);
    if (!saved || !self)
        co_return;
    // A changed subject is drawn afresh: the decoded pictures, theme pictures included, go.
    QPixmapCache::clear();
    co_await refreshFromParts(self);
    if (!self)
        co_return;
    if (self->m_onChanged)
        self->m_onChanged();
    self->rebuild();
}

// Shared end of archiving and deleting. The opener is told of the change in either case; then a
// box beside the tablet's list reports through m_onGone and leaves the route alone, as that route
// holds the list too, while a box elsewhere closes its route.
void FieldBox::reportGone()
{
    // Asked before the callback, so that nothing the opener does to its routes can change which
    // way is taken below.
    const bool page = ownsPage();
    if (m_onChanged)
        m_onChanged();
    if (DeviceHelper::isTablet(this) && !page) {
        if (m_onGone)
            m_onGone();
        return;
    }
    closeOwnRoute(this);
}

void FieldBox::archiveDeck()
{
    QPointer<FieldBox> self(this);
    // The modal calls this later, when the box may no longer exist, hence the QPointer.
    // reportGone() runs only on that call, not when the modal merely opens.
    auto archived = [self] {
        if (self)
            self->reportGone();
    };
    Detached::start(ArchiveBoxModal::show(m_deck, boxInfo(), this, std::move(archived)), kTag);
}

void FieldBox::deleteDeck()
{
    Detached::start(runDelete(this), kTag);
}

// Asks first, then deletes, testing the box after both waits. A refused confirmation ends quietly;
// a failed deletion shows a toast and leaves the screen open with its deck.
QCoro::Task<> FieldBox::runDelete(QPointer<FieldBox> self)
{
    if (!self)
        co_return;
    const bool yes = co_await ConfirmationSheet::ask(self, ConfirmationSheet::deleteDeck(self, self->title()));
    if (!yes || !self)
        co_return;
    const QString ugid = self->m_deck.value(QLatin1String("box_ugid")).toString();
    const bool deleted = co_await DeckRemoval::deleteDeck(ugid);
    // If the box went away during the request there is no screen to close and no widget to show a
    // toast on, though the deletion itself has been carried out or refused by then.
    if (!self)
        co_return;
    if (!deleted) {
        ToastService::showError(self, CurrentTexts::of(self).boxFailedToDelete());
        co_return;
    }
    self->reportGone();
}

void FieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = DeckLook::papercraft();
    const bool tablet = DeviceHelper::isTablet(this) && !ownsPage();
    // The gradient is painted only when the box is a page of its own; embedded, it paints nothing
    // and the surrounding screen shows through.
    if (!tablet && ownsPage()) {
        QLinearGradient g(0, 0, 0, height());
        if (paper) {
            g.setColorAt(0, QColor(0xFFFFFBF0));
            g.setColorAt(0.5, QColor(0xFFF5F5DC));
            g.setColorAt(1, QColor(0xFFEDE7DA));
        } else {
            g.setColorAt(0, QColor(0xFF00123E));
            g.setColorAt(1, QColor(0xFF011A53));
        }
        p.fillRect(rect(), g);
    }
}

void FieldBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A desktop window resized across the tablet width switches headers live.
    if (DeviceHelper::isTablet(this) != m_wasTablet)
        rereadLook();
    if (m_paper)
        m_paper->setGeometry(rect());
    if (m_fantasy)
        m_fantasy->setGeometry(rect());
}

// Whether the box owns a page depends on the route it was placed in, which is settled only after
// construction, so the back button is decided here. The look is read again too, since the window
// and its width may differ from those at creation.
void FieldBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_back->setVisible(ownsPage() && !DeviceHelper::isTablet(this));
    rereadLook();
}
