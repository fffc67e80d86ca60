/*
 * Shows a deck's action buttons in one of five arrangements: empty deck, offline, tablet panel,
 * row or wrapped lines. decide() picks the mode, rebuild() replaces the content widget for it, and
 * place() positions the buttons within the current size. Changes of connection, window size,
 * inputs or the loaded setting lead back to rebuild(), which returns early when nothing that
 * shapes the content has changed. Clicks on the tiles are wired in one place and end in addCards()
 * or openModule(). ActionButton, the tile of the row and wrap modes, draws itself according to the
 * current theme look.
 */
#include "features/decks/ui/action_buttons_layout.h"

#include "features/decks/field_box_theme_utils.h"
#include "features/decks/test_settings.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/empty_box_action_buttons.h"
#include "features/decks/ui/offline_layout.h"
#include "features/decks/ui/papercraft_icon_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QEvent>
#include <QPainter>

namespace {

// Where no connection provider is declared, the app counts as online.
bool appOnline()
{
    return !AppState::isDeclared<ConnectionProvider>() || AppState::get<ConnectionProvider>().isOnline();
}

// One round button of the tablet panel with its caption below.
class TabletActionButton : public QAbstractButton
{
public:
    TabletActionButton(QString icon, const QString &label, bool locked, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_locked(locked)
    {
        // The text must be set before the size is fixed, because sizeHint() measures it.
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(DeckLook::font(12, QFont::Medium));
        // The height is the 52-pixel circle area, a gap of 8, the caption and 2 spare pixels. The
        // width follows the caption but is at least 64, so the circle always fits.
        return {qMax(64, m.horizontalAdvance(text()) + 8), 52 + 8 + m.height() + 2};
    }
    bool locked() const { return m_locked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = DeckLook::papercraft();
        // The circle is 50 wide inside an area of 52, which leaves a pixel on each side for the
        // border.
        const QRectF circle((width() - 52) / 2.0, 1, 50, 50);
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, paper ? QColor(0xFFFFFBF5) : Colors::withOpacity(Qt::white, 0.18));
        g.setColorAt(1, paper ? QColor(0xFFF5E6C8) : Colors::withOpacity(Qt::white, 0.08));
        p.setPen(QPen(paper ? Colors::withOpacity(QColor(0xFFCD853F), 0.4) : Colors::withOpacity(Qt::white, 0.2), 1.5));
        p.setBrush(g);
        p.drawEllipse(circle);
        const QColor ink = paper ? (m_locked ? Colors::withOpacity(QColor(0xFF795548), 0.35) : QColor(0xFF5D4037))
                                 : (m_locked ? Colors::withOpacity(Qt::white, 0.35) : QColor(Qt::white));
        Icons::paint(p, QRectF(circle.center().x() - 12, circle.center().y() - 12, 24, 24), m_icon, ink);
        // The badge overlaps the lower right of the circle and is painted after the icon, so it
        // lies on top.
        if (m_locked) {
            const QRectF badge(circle.right() - 16, circle.bottom() - 16, 18, 18);
            QLinearGradient b(badge.topLeft(), badge.topRight());
            b.setColorAt(0, QColor(0xFFFF9800));
            b.setColorAt(1, QColor(0xFFFF5722));
            p.setPen(QPen(paper ? QColor(0xFFFFF8E1) : Colors::withOpacity(Qt::white, 0.2), 2));
            p.setBrush(b);
            p.drawEllipse(badge);
            Icons::paint(p, QRectF(badge.center().x() - 5, badge.center().y() - 5, 10, 10), QStringLiteral("round/lock"), Qt::white);
        }
        p.setFont(DeckLook::font(12, QFont::Medium));
        p.setPen(paper ? ink : (m_locked ? ink : Colors::withOpacity(Qt::white, 0.9)));
        // The caption starts at 60, just below the circle's 52 and the gap of 8 that sizeHint()
        // counts.
        p.drawText(QRectF(0, 60, width(), height() - 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
    }

private:
    QString m_icon;
    bool m_locked;
};

// The tablet's card behind its round buttons.
class TabletPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = DeckLook::papercraft();
        // 16 pixels of side margin, plus 0.75 for half the border, so that the border's outer half
        // is not cut off.
        const QRectF r = QRectF(rect()).adjusted(16.75, 0.75, -16.75, -0.75);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, paper ? Colors::withOpacity(QColor(0xFFFFF8E1), 0.95) : Colors::withOpacity(Qt::white, 0.12));
        g.setColorAt(1, paper ? Colors::withOpacity(QColor(0xFFF5E6C8), 0.9) : Colors::withOpacity(Qt::white, 0.06));
        p.setPen(QPen(paper ? Colors::withOpacity(QColor(0xFFCD853F), 0.4) : Colors::withOpacity(Qt::white, 0.15), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(r, 20, 20);
    }
};

} // namespace

ActionButtonsLayout::ActionButtonsLayout(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus,
                                         std::function<void()> onAddCards, std::function<void()> onRefresh, QWidget *parent)
    : QWidget(parent)
    , m_boxData(std::move(boxData))
    , m_boxInfo(std::move(boxInfo))
    , m_boxStatus(std::move(boxStatus))
    , m_onAddCards(std::move(onAddCards))
    , m_onRefresh(std::move(onRefresh))
{
    // Going offline or online can change the mode. With `this` as the context, the connection ends
    // with the widget.
    if (AppState::isDeclared<ConnectionProvider>())
        connect(&AppState::get<ConnectionProvider>(), &ConnectionProvider::changed, this, [this] { rebuild(); });
    rebuild();
    // The first build above uses the initial value of the setting; the stored one arrives here and
    // triggers a second build.
    Detached::start(loadSetting(this), QStringLiteral("[ActionButtonsLayout] "));
}

QCoro::Task<> ActionButtonsLayout::loadSetting(QPointer<ActionButtonsLayout> self)
{
    const bool allow = co_await TestSettings::getAllowAddCardsDuringTest();
    // The widget may be gone by the time the setting is read, so the guarded pointer is checked
    // before any use.
    if (!self)
        co_return;
    self->m_allowAddCardsDuringTest = allow;
    // Forced, because the lock can change while the mode and the width stay the same, and
    // rebuild() would otherwise return early.
    self->rebuild(true);
}

void ActionButtonsLayout::setInputs(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus)
{
    m_boxData = std::move(boxData);
    m_boxInfo = std::move(boxInfo);
    m_boxStatus = std::move(boxStatus);
    // Forced for the same reason: new data can matter to the content without changing the mode.
    rebuild(true);
}

bool ActionButtonsLayout::isLocked() const
{
    // "Start" or "Continue" means that a test is waiting or under way. Another value, or none,
    // leaves adding cards unlocked, as does the setting that allows it during a test.
    const QJsonValue level = m_boxStatus.value(QStringLiteral("mainButtonLevel"));
    const bool test = level == QLatin1String("Start") || level == QLatin1String("Continue");
    return test && !m_allowAddCardsDuringTest;
}

qreal ActionButtonsLayout::screenWidth() const
{
    // The window's width counts, not this widget's, because tile sizes are a share of the window.
    return window() ? window()->width() : width();
}

// The order of the checks is the priority: an empty deck shows its own buttons even offline, and
// being offline outranks the tablet panel.
ActionButtonsLayout::Mode ActionButtonsLayout::decide() const
{
    if (FieldBoxThemeUtils::safeParseInt(m_boxData.value(QStringLiteral("total_cards_count"))) == 0)
        return Mode::emptyDeck;
    if (!appOnline())
        return Mode::offline;
    if (DeviceHelper::isTablet(this))
        return Mode::tablet;
    return screenWidth() >= kRowMinWidth ? Mode::row : Mode::wrap;
}

// Searches the tiles of the current build by object name, "add_cards", "review_all" or "manage".
// It answers null in the empty and offline modes, which have no tiles. The pointer must not be
// kept, since a rebuild replaces the tiles.
QAbstractButton *ActionButtonsLayout::action(const QString &name) const
{
    for (QAbstractButton *b : m_tiles)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void ActionButtonsLayout::rebuild(bool force)
{
    // The widget can end up in another window after it was built, so the resize filter moves along
    // with it.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        // When this widget is the window itself, its own resizeEvent() already covers the change.
        if (m_watchedWindow && m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    const Mode mode = decide();
    const qreal w = screenWidth();
    // True for every mode but the tablet's, whose buttons have a size that does not depend on the
    // window.
    const bool sizeMatters = mode == Mode::row || mode == Mode::wrap || mode == Mode::emptyDeck || mode == Mode::offline;
    // qFuzzyCompare() does not work when one value is 0, hence the 1 added on both sides.
    if (m_built && !force && mode == m_mode && (!sizeMatters || qFuzzyCompare(w + 1, m_builtWidth + 1)))
        return;
    m_mode = mode;
    m_built = true;
    m_builtWidth = w;
    if (m_content) {
        m_content->hide();
        // Deletion waits for the event loop, so a rebuild started from a button's own click does
        // not destroy that button while it is still running. Hiding it first keeps the old content
        // from showing meanwhile.
        m_content->deleteLater();
    }
    // The old tiles go with the old content, so their pointers must not outlive this point.
    m_tiles.clear();
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool locked = isLocked();
    switch (mode) {
    case Mode::emptyDeck:
        m_content = new EmptyBoxActionButtons(w, [this] { addCards(); }, this);
        break;
    case Mode::offline:
        m_content = new OfflineLayout(0.28 * w, m_boxData, m_boxInfo, m_onRefresh, this);
        // The offline content keeps at least this height, whatever the layout around it offers.
        m_content->setMinimumHeight(220);
        break;
    case Mode::tablet: {
        m_content = new TabletPanel(this);
        const struct {
            const char *name;
            QString icon;
            QString label;
            bool locked;
        } actions[] = {
            {"add_cards", QStringLiteral("round/add"), t.boxAddCards(), locked},
            {"review_all", QStringLiteral("round/style"), t.boxReviewAll(), false},
            {"manage", QStringLiteral("round/tune"), t.boxManage(), false},
        };
        // The object name set here is what action() looks for and what the click handler goes by.
        for (const auto &a : actions) {
            auto *b = new TabletActionButton(a.icon, a.label, a.locked, m_content);
            b->setObjectName(QLatin1String(a.name));
            m_tiles << b;
        }
        break;
    }
    case Mode::row:
    case Mode::wrap: {
        m_content = new QWidget(this);
        const qreal tile = 0.28 * w;
        const struct {
            const char *name;
            QString icon;
            QString label;
            bool locked;
        } actions[] = {
            {"add_cards", QStringLiteral("add"), t.boxAddCards(), locked},
            {"review_all", QStringLiteral("style"), t.boxReviewAll(), false},
            {"manage", QStringLiteral("settings"), t.boxManage(), false},
        };
        for (const auto &a : actions) {
            // The tap callback is left empty because the loop below connects the tiles of both
            // kinds. Passing one here as well would run the action twice.
            auto *b = new ActionButton(a.icon, a.label, {}, tile, a.locked, m_content);
            b->setObjectName(QLatin1String(a.name));
            m_tiles << b;
        }
        break;
    }
    }
    for (QAbstractButton *b : m_tiles) {
        const QString name = b->objectName();
        // The name is captured by value. A locked tile stays enabled, so that a tap on it reaches
        // addCards(), which then explains the lock.
        connect(b, &QAbstractButton::clicked, this, [this, name] {
            Haptics::lightImpact();
            if (name == QLatin1String("add_cards"))
                addCards();
            else
                openModule(name == QLatin1String("review_all") ? QStringLiteral("review") : QStringLiteral("manage"));
        });
    }
    m_content->setObjectName(QStringLiteral("action_content"));
    m_content->show();
    // The new content has no geometry yet, and a resize event may not follow.
    place();
    // The size hint depends on the mode, so the surrounding layout has to ask for it again.
    updateGeometry();
}

QSize ActionButtonsLayout::sizeHint() const
{
    switch (m_mode) {
    case Mode::emptyDeck:
    case Mode::offline:
        return m_content ? m_content->sizeHint() : QSize(0, 0);
    case Mode::tablet:
        // The height of a button with 16 above and below, matching the 16 at which place() sets
        // the buttons.
        return {320, 16 + (m_tiles.isEmpty() ? 80 : m_tiles.first()->height()) + 16};
    case Mode::row:
        return {320, 70};
    case Mode::wrap: {
        const qreal tile = 0.28 * screenWidth();
        const qreal room = qMax<qreal>(tile, screenWidth() - 48);
        // The inverse of fitting tiles with gaps: n tiles need n * tile + (n - 1) * 16, so one gap
        // is added to the room before dividing. In a window 320 wide, the tile is 89.6 and the
        // room 272, which gives 2 per line.
        const int perLine = qMax(1, int((room + 16) / (tile + 16)));
        // Rounds up for the three tiles, so the 3 must follow the number of actions in rebuild().
        // With 2 per line there are 2 lines, and the height is 2 * 70 + 16 = 156.
        const int lines = (3 + perLine - 1) / perLine;
        return {320, lines * 70 + (lines - 1) * 16};
    }
    }
    return {};
}

void ActionButtonsLayout::place()
{
    if (!m_content)
        return;
    m_content->setGeometry(rect());
    if (m_mode == Mode::tablet) {
        // Starts one gap below zero because there is one gap fewer than there are buttons. Three
        // buttons 64 wide make 256, so in a width of 400 the first one stands at 72.
        qreal total = -32;
        for (QAbstractButton *b : m_tiles)
            total += b->width() + 32;
        qreal x = (width() - total) / 2;
        for (QAbstractButton *b : m_tiles) {
            b->move(int(x), 16);
            x += b->width() + 32;
        }
        return;
    }
    // The empty and offline contents arrange themselves within the geometry set above.
    if (m_mode != Mode::row && m_mode != Mode::wrap)
        return;
    const qreal pad = 24;
    const qreal room = width() - 2 * pad;
    const qreal tile = m_tiles.isEmpty() ? 0 : m_tiles.first()->width();
    if (m_mode == Mode::row) {
        // Equal space between the three tiles.
        const qreal gap = m_tiles.size() > 1 ? (room - tile * m_tiles.size()) / (m_tiles.size() - 1) : 0;
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->move(int(pad + i * (tile + gap)), 0);
        return;
    }
    const int perLine = qMax(1, int((room + 16) / (tile + 16)));
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int line = i / perLine;
        // The last line may hold fewer tiles, and it is centred by its own width. With 3 tiles and
        // 2 per line, the second line has 1 tile in the middle.
        const int inLine = qMin<int>(perLine, m_tiles.size() - line * perLine);
        const qreal lineWidth = inLine * tile + (inLine - 1) * 16;
        m_tiles[i]->move(int(pad + (room - lineWidth) / 2 + (i % perLine) * (tile + 16)), line * (70 + 16));
    }
}

void ActionButtonsLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
    // Needed even though rebuild() places new content, because it returns early when the mode and
    // the window's width are unchanged.
    place();
}

bool ActionButtonsLayout::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the window handles its resize, so the rebuild is queued until that is
    // done. With `this` as the context, the call is dropped if the widget goes first.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    // The event is passed on, so watching the window does not take its resize away.
    return QWidget::eventFilter(watched, event);
}

void ActionButtonsLayout::addCards()
{
    // The lock does not apply to an empty deck, whose content offers adding cards as its action.
    if (m_mode != Mode::emptyDeck && isLocked()) {
        ToastService::show(this, CurrentTexts::of(this).examFinishFirst(), ToastIcon::lock);
        return;
    }
    if (m_onAddCards)
        m_onAddCards();
}

void ActionButtonsLayout::openModule(const QString &type)
{
    // The identifier comes from the deck's record, the theme from its info object. Closing the
    // dialog runs the refresh callback, since the deck may have been changed there.
    DialogHandlerBox::Args args;
    args.type = type;
    args.boxUgid = m_boxData.value(QStringLiteral("box_ugid")).toString();
    args.boxTheme = m_boxInfo.value(QStringLiteral("boxTheme")).toString();
    args.onClose = m_onRefresh;
    DialogHandlerBox::open(this, std::move(args));
}

ActionButton::ActionButton(QString icon, QString label, std::function<void()> onTap, qreal width, bool isLocked,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_width(width)
    , m_locked(isLocked)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // sizeHint() reads m_width, which the initialiser list has already set.
    setFixedSize(sizeHint());
    // An empty function is not connected, as calling it on a click would throw.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    // In the papercraft look the icon is a child widget, made once here, and paintEvent() leaves
    // it out.
    if (ThemeLooks::current() == ThemeLook::papercraft) {
        auto *picture = new PapercraftIconWidget(m_icon, this);
        // Lets presses on the picture go through to the button.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // `this->` is needed because the parameter `width` hides the method of that name.
        picture->setGeometry((this->width() - 24) / 2, 14, 24, 24);
    }
}

QSize ActionButton::sizeHint() const
{
    return {qMax(1, int(m_width)), 70};
}

// Translates the action's icon name for the look: "add" becomes "filled/add_circle" in anime and
// "round/add" in the looks without a case of their own.
QString ActionButton::shownIcon() const
{
    const ThemeLook look = ThemeLooks::current();
    if (look == ThemeLook::anime) {
        if (m_icon == QLatin1String("add"))
            return QStringLiteral("filled/add_circle");
        if (m_icon == QLatin1String("style"))
            return QStringLiteral("filled/play_circle");
        return QStringLiteral("round/tune");
    }
    if (look == ThemeLook::papercraft)
        return PapercraftIconWidget::pictureFor(m_icon);
    if (m_icon == QLatin1String("style"))
        return QStringLiteral("filled/style");
    return QStringLiteral("round/") + m_icon;
}

bool ActionButton::showsCaption() const
{
    // Matches paintEvent(), which draws a larger icon without text in the anime look.
    return ThemeLooks::current() != ThemeLook::anime;
}

void ActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeLook look = ThemeLooks::current();
    const bool paper = look == ThemeLook::papercraft;
    // Fades the tile's own painting; the opacity is set back before the badge, which has to stay
    // clear.
    if (m_locked)
        p.setOpacity(0.4);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (paper) {
        p.setPen(QPen(Colors::withOpacity(QColor(0xFFCD853F), 0.4), 1.5));
        p.setBrush(isDown() ? Colors::withOpacity(QColor(0xFFDEB887), 0.3) : Colors::withOpacity(QColor(0xFFFFF8E1), 0.95));
        p.drawRoundedRect(box, 8, 8);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(QColor(0xFF14285A), isDown() ? 0.75 : 0.5));
        p.drawRoundedRect(box, 12, 12);
    }
    const QFont caption = paper ? DeckLook::font(10, QFont::DemiBold) : DeckLook::font(10, QFont::Normal);
    const qreal captionHeight = QFontMetricsF(caption).height();
    if (look == ThemeLook::anime) {
        Icons::paint(p, QRectF((width() - 32) / 2.0, (height() - 32) / 2.0, 32, 32), shownIcon(), QColor(0xFF03A9F4));
    } else {
        // Icon, gap and caption are centred as one block of 22 + 2 + the caption's height.
        const qreal top = (height() - 22 - 2 - captionHeight) / 2;
        if (!paper)
            Icons::paint(p, QRectF((width() - 22) / 2.0, top, 22, 22), shownIcon(), Colors::withOpacity(Qt::white, 0.7));
        p.setFont(caption);
        p.setPen(paper ? QColor(0xFF8B4513) : Colors::withOpacity(Qt::white, 0.7));
        // The tile's width is fixed by the window, so a long translation is shortened with an
        // ellipsis.
        const QString shown = QFontMetricsF(caption).elidedText(text(), Qt::ElideRight, width() - 6);
        p.drawText(QRectF(3, top + 24 + (paper ? 2 : 0), width() - 6, captionHeight), Qt::AlignCenter, shown);
    }
    if (m_locked) {
        p.setOpacity(1);
        const QRectF badge(width() - 2 - 16, 2, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? QColor(0xFFCD853F) : QColor(0xFF4169E1));
        p.drawRoundedRect(badge, 6, 6);
        Icons::paint(p, badge.adjusted(3, 3, -3, -3), QStringLiteral("round/lock"), Qt::white);
    }
}
