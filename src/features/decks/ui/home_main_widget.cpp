/*
 * Shows the deck home tab: an action bar, collapsible category and folder bars, and a pager with
 * one page per category. The decks, categories and folder filter live in DeckHomeState; taps,
 * drops and sheets act on that state or on BoxOperations, and its changed signal brings the result
 * back through stateChanged, which calls rebuild to read everything again. Two deck lists, one for
 * live decks and one for archived ones, serve all the pages by moving to whichever is current.
 * Slow work runs as detached coroutines, and those that use the tab after an await hold a QPointer
 * to it, since the tab may close meanwhile.
 */
#include "features/decks/ui/home_main_widget.h"

#include "features/decks/deck_home_state.h"
#include "features/decks/deck_list_sync.h"
#include "features/decks/deck_record.h"
#include "features/decks/deck_reorder.h"
#include "features/decks/subjects_data.h"
#include "toolkit/named_modules.h"
#include "features/decks/ui/add_edit_box.h"
#include "features/decks/ui/box_operations.h"
#include "features/decks/ui/busy_spinner.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/long_press.h"
#include "toolkit/navigator.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/sideways_wheel.h"
#include "toolkit/route.h"
#include "toolkit/swipe_pager.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"
#include "widgets/common/icon_text_button.h"
#include "widgets/common/theme_look.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[Boxes] ");

// A button's text shown as it stands: "&" is no mnemonic.
QString plain(QString text)
{
    // Qt draws "&&" as one "&", so a folder called "Q&A" becomes "Q&&A" here and reads "Q&A" on
    // the button. Apply it once, to the finished label, or the ampersands double again.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QPixmap dot(const QColor &colour, qreal dpr)
{
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 it holds
    // 16 by 16 pixels, while the ellipse below still fills an 8 by 8 square. Without the ratio set
    // on it, the dot would be drawn in one corner only.
    QPixmap pm(QSize(8, 8) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, 8, 8));
    return pm;
}

// Makes a row that scrolls sideways with both scroll bars off, so wheel movement is handled by
// SidewaysWheel. It is returned hidden; placeBars shows it once the menu begins to open, and the
// rebuild methods give it its content.
QScrollArea *sideways(QWidget *parent, int height, const char *name)
{
    auto *bar = new QScrollArea(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(height);
    bar->setWidgetResizable(true);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    SidewaysWheel::install(bar);
    bar->hide();
    return bar;
}

// Right click on a folder chip edits the folder, as its long press does. A chip whose selection
// changed takes its new look over 200 ms from where it stood.
class FolderChip : public IconTextButton
{
public:
    static constexpr int kLookMs = 200;

    // The folder bar makes new chips at every rebuild, so a chip can't remember its earlier look.
    // The caller passes it as wasSelected, and the new chip starts from there and moves to
    // selected.
    FolderChip(const QString &text, QColor colour, bool paper, bool selected, bool wasSelected)
        : IconTextButton(text)
        , m_colour(colour)
        , m_paper(paper)
        , m_look(new AnimationController(this, kLookMs))
    {
        // The starting value is set before the signal is connected, and one direct restyle then
        // gives the chip its first look. That call matters when wasSelected equals selected, as
        // there is then no change to animate.
        m_look->setValue(wasSelected ? 1.0 : 0.0);
        connect(m_look, &AnimationController::valueChanged, this, &FolderChip::restyle);
        restyle();
        m_look->animateTo(selected ? 1.0 : 0.0, Route::animationsEnabled() ? kLookMs : 0);
    }
    // Left empty on the chip that shows all folders, which has no folder to edit; the context menu
    // handler checks for that.
    std::function<void()> onEdit;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (onEdit) {
            onEdit();
            event->accept();
        }
    }

private:
    // Blends the idle look into the selected one by the animation's value, 0 being idle and 1
    // selected, and writes the result as a style sheet. It runs at each step of the animation, so
    // it should stay cheap.
    void restyle()
    {
        const qreal t = m_look->value();
        setProperty("selectedLook", t);
        const QColor idleBorder = m_paper ? Colors::withOpacity(QColor(0xFFBEB5A0), 0.4) : Colors::withOpacity(Qt::white, 0.15);
        const QColor idleInk = m_paper ? Colors::withOpacity(QColor(0xFF8B4513), 0.8) : Colors::withOpacity(Qt::white, 0.7);
        const QColor border = Colors::lerp(idleBorder, Colors::withOpacity(m_colour, 0.6), t);
        // Both ends of the fill use the folder's own colour and differ only in opacity, from 0 to
        // 0.15, so the fade keeps its hue instead of passing through another colour.
        const QColor fill = Colors::lerp(Colors::withOpacity(m_colour, 0), Colors::withOpacity(m_colour, 0.15), t);
        const QColor ink = Colors::lerp(idleInk, m_colour, t);
        // The colours are written with their alpha, which the default name() would drop, leaving
        // the borders and fill opaque. The weight can't blend, so it switches from 400 to 600
        // halfway, at 0.5.
        setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3; border-radius: 16px; "
                                     "font-size: 12px; font-weight: %4; padding: 0 12px; }")
                          .arg(border.name(QColor::HexArgb), fill.name(QColor::HexArgb), ink.name(QColor::HexArgb))
                          .arg(t >= 0.5 ? 600 : 400));
    }

    QColor m_colour;
    bool m_paper;
    AnimationController *m_look;
};

// A free coroutine keeps its by-value parameters in its own frame. Were the calling lambda itself
// the coroutine, its captures would belong to the lambda object and could be gone when the task
// resumes. The three helpers below work the same way.
QCoro::Task<> refreshVia(QPointer<HomeMainWidget> tab)
{
    if (tab)
        co_await tab->handleRefresh();
}

// A tab that has closed gives nullopt, the same type of answer as a folder that was not made, so
// the sheet needs no separate case for it.
QCoro::Task<std::optional<Folder>> createVia(QPointer<HomeMainWidget> tab, QString name, QString color)
{
    if (!tab)
        co_return std::nullopt;
    std::optional<Folder> made = co_await tab->createFolder(name, color);
    co_return made;
}

QCoro::Task<bool> deleteVia(QPointer<HomeMainWidget> tab, QString ugid)
{
    if (!tab)
        co_return false;
    const bool ok = co_await tab->deleteFolder(ugid);
    co_return ok;
}

// The editing flag is fixed when the sheet opens. For a new folder the answer is false without the
// state being called, whatever ugid the sheet passes.
QCoro::Task<bool> updateVia(QPointer<HomeMainWidget> tab, bool editing, QString ugid, QString name, QString color)
{
    // The new-folder button's sheet updates nothing.
    if (!tab || !editing)
        co_return false;
    const bool ok = co_await tab->updateFolder(ugid, name, color);
    co_return ok;
}

// What the deck operations run afterwards: the options sheet closes (when one is open) and the
// list refreshes while the tab is still there.
BoxOperations::Hooks refreshing(HomeMainWidget *widget, std::function<void()> closeOptions = {})
{
    // The hooks may run long after the operation began, for instance once a confirmation or a
    // request has finished, so the refresh goes through a guarded pointer and does nothing when
    // the tab is gone.
    QPointer<HomeMainWidget> tab(widget);
    BoxOperations::Hooks hooks;
    hooks.state = widget->state();
    hooks.closeOptions = std::move(closeOptions);
    hooks.refresh = [tab] {
        if (tab)
            tab->onRefresh();
    };
    return hooks;
}

} // namespace

HomeMainWidget::HomeMainWidget(std::function<void()> openLibrary, QWidget *parent)
    : HomeMainWidget(nullptr, std::move(openLibrary), parent)
{
}

// A state passed in stays with its owner, while a missing one is created here as a child of this
// widget and dies with it. The widgets made without a parent in the list above the body get theirs
// when they are added to a stack or layout below.
HomeMainWidget::HomeMainWidget(DeckHomeState *state, std::function<void()> openLibrary, QWidget *parent)
    : QWidget(parent)
    , m_openLibrary(std::move(openLibrary))
    , m_state(state ? state : new DeckHomeState(this))
    , m_categories{DeckReorder::kArchive, DeckReorder::kAll}
    , m_actionBar(new QWidget(this))
    , m_actionRow(new QHBoxLayout(m_actionBar))
    , m_arrow(new QVariantAnimation(this))
    , m_categoryBar(sideways(this, kCategoryBarHeight, "categoryBar"))
    , m_folderBar(sideways(this, kFolderBarHeight, "folderBar"))
    , m_area(new QStackedWidget(this))
    , m_spinner(new BusySpinner(QColor(0xFF9F7DFF), 36))
    , m_pager(new SwipePager)
    , m_lists(new QStackedWidget)
    , m_list(new DeckTileList(DeckTileDelegate::Kind::tile))
    , m_archived(new DeckTileList(DeckTileDelegate::Kind::archived))
{
    setObjectName(QStringLiteral("homeMain"));
    auto *column = new QVBoxLayout(this);
    // The phone home's floating menu covers the tab's lowest kMenuClearance pixels; the list ends
    // above it, so the last deck can be scrolled into sight.
    column->setContentsMargins(0, 0, 0, kMenuClearance);
    column->setSpacing(0);
    m_actionRow->setContentsMargins(16, 16, 16, 16);
    m_actionRow->setSpacing(16);
    column->addWidget(m_actionBar);
    column->addWidget(m_categoryBar);
    column->addWidget(m_folderBar);
    column->addWidget(m_area, 1);

    auto *spinnerPage = new QWidget;
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The order of these two pages is relied on by rebuild: index 0 is the spinner and index 1 the
    // pager with the decks.
    m_area->addWidget(spinnerPage);
    m_area->addWidget(m_pager);
    m_lists->addWidget(m_list);
    m_lists->addWidget(m_archived);
    m_list->setObjectName(QStringLiteral("deckTiles"));
    m_archived->setObjectName(QStringLiteral("archivedRows"));
    for (DeckTileList *l : {m_list, m_archived})
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The refresh action outlives any single pull, so it holds a guarded pointer and not this.
    // Both lists share the action, and handleRefresh decides by the selected category what to
    // fetch.
    QPointer<HomeMainWidget> self(this);
    const PullToRefresh::Action refresh = [self] { return refreshVia(self); };
    m_pull = new PullToRefresh(m_list, refresh);
    m_archivedPull = new PullToRefresh(m_archived, refresh);

    m_arrow->setDuration(300);
    m_arrow->setEasingCurve(QEasingCurve::InOutCubic);
    // The value counts full turns: the handler multiplies it by 360, so the end value 0.5 is 180
    // degrees and the arrow points up while the menu is open.
    m_arrow->setStartValue(0.0);
    m_arrow->setEndValue(0.5);
    connect(m_arrow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_arrowTurn = v.toReal();
        // There is no menu button in reorder mode, so the turn is still recorded but nothing is
        // drawn; rebuildActionBar uses the recorded turn when it makes the button again.
        if (m_menu) {
            const bool paper = DeckLook::papercraft();
            QPixmap pm = Icons::pixmap(QStringLiteral("round/keyboard_arrow_down"), QSizeF(28, 28),
                                       paper ? QColor(0xFF4E342E) : QColor(Qt::white), devicePixelRatioF());
            m_menu->setIcon(QIcon(pm.transformed(QTransform().rotate(m_arrowTurn * 360), Qt::SmoothTransformation)));
        }
    });

    // The category and folder bars grow in and shrink out with the menu.
    m_barsGrow = new AnimationController(this, kBarsMs);
    connect(m_barsGrow, &AnimationController::valueChanged, this, &HomeMainWidget::placeBars);
    m_scrollUp = new QVariantAnimation(this);
    m_scrollUp->setDuration(kScrollUpMs);
    m_scrollUp->setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves the live deck list only; the archived list keeps its place.
    connect(m_scrollUp, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_list->verticalScrollBar()->setValue(v.toInt()); });

    // These connections come before initializeData and the first-sync check at the end of the
    // constructor, so an overlay requested during either of them is already heard.
    DeckListSync *sync = m_state->sync();
    connect(sync, &DeckListSync::overlayShowRequested, this,
            [this](const QString &message) { SyncOverlayService::show(this, message); });
    connect(sync, &DeckListSync::overlayUpdateRequested, this,
            [](const QString &message, const QString &icon) { SyncOverlayService::update(message, icon); });
    connect(sync, &DeckListSync::overlayHideRequested, this, [] { SyncOverlayService::hide(); });
    connect(m_state, &DeckHomeState::changed, this, &HomeMainWidget::stateChanged);
    connect(m_pager, &SwipePager::currentChanged, this, &HomeMainWidget::pageChanged);

    connect(m_list, &DeckTileList::tapped, this, &HomeMainWidget::onBoxTap);
    connect(m_list, &DeckTileList::optionsRequested, this, &HomeMainWidget::showBoxOptions);
    connect(m_list, &DeckTileList::editRequested, this, [this](const QJsonObject &deck) { Detached::start(onEditBox(deck), kTag); });
    // The empty function means that no options sheet is open: the request came from the tile
    // itself. From the sheet, showBoxOptions passes the function that closes it.
    connect(m_list, &DeckTileList::archiveRequested, this, [this](const QJsonObject &deck) { startArchive(deck, {}); });
    connect(m_list, &DeckTileList::deleteRequested, this, [this](const QJsonObject &deck) { startDelete(deck, {}); });
    connect(m_list, &DeckTileList::dropped, this, [this](int from, int to) { Detached::start(reorderDrop(from, to), kTag); });
    connect(m_archived, &DeckTileList::unarchiveRequested, this, [this](const QString &ugid) {
        Detached::start(BoxOperations::handleUnarchive(this, ugid, refreshing(this)), kTag);
    });
    // A tick from elsewhere in the program fetches the decks again without setLoading, unlike
    // restartFetch.
    connect(&RefreshTicks::homeMain(), &IntNotifier::valueChanged, this, [this] {
        Diag::line(QStringLiteral("[Boxes] external refresh tick → fetchBoxes"));
        Detached::start(m_state->fetchBoxes(false), kTag);
    });

    // The state's real categories replace the two placeholders before the pages are built, because
    // pages and m_categories must match index for index. Pages come before rebuild, which assumes
    // that the lists already have a page to sit in.
    m_categories = m_state->categories();
    rebuildPages();
    rebuild();
    sync->checkIfFirstSync();
    Detached::start(sync->initializeData(), kTag);
    Detached::start(loadFolders(), kTag);
}

HomeMainWidget::~HomeMainWidget()
{
    // A first sync's overlay never outlives the tab.
    SyncOverlayService::hide();
}

QAbstractButton *HomeMainWidget::addButton() const
{
    return m_add;
}

// Null in reorder mode, as is the add button; the done button is null outside it. A switch of mode
// replaces the buttons, so callers should ask again and not keep the pointer.
QAbstractButton *HomeMainWidget::menuButton() const
{
    return m_menu;
}

QAbstractButton *HomeMainWidget::doneButton() const
{
    return m_done;
}

DeckListSync *HomeMainWidget::sync() const
{
    return m_state->sync();
}

const QList<QJsonObject> &HomeMainWidget::boxes() const
{
    return m_state->boxes();
}

QString HomeMainWidget::selectedCategory() const
{
    return m_state->selectedCategory();
}

QString HomeMainWidget::selectedFolderUgid() const
{
    return m_state->selectedFolderUgid();
}

const QList<Folder> &HomeMainWidget::folders() const
{
    return m_state->folders();
}

QList<QJsonObject> HomeMainWidget::shownDecks() const
{
    return m_state->shownDecks();
}

// Pages are rebuilt only when the set or order of categories differs. Doing so on every change
// would tear down the page under a running slide, while rebuild alone is enough for new decks or a
// new filter.
void HomeMainWidget::stateChanged()
{
    if (m_state->categories() != m_categories) {
        m_categories = m_state->categories();
        rebuildPages();
    }
    rebuild();
}

// Makes one empty page per category and puts the shared lists into the current one. Page i must
// stand for m_categories[i], since pageChanged and onCategorySelected translate between the two by
// index.
void HomeMainWidget::rebuildPages()
{
    // The lists stay; only the pages around them go.
    m_lists->setParent(nullptr);
    // Clearing and refilling the pager moves its current index. Unblocked, those moves would reach
    // pageChanged and select a category the user never chose.
    const QSignalBlocker quiet(m_pager);
    m_pager->clearPages();
    for (int i = 0; i < m_categories.size(); ++i) {
        auto *page = new QWidget;
        auto *box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        m_pager->addPage(page);
    }
    // A selected category that has vanished falls back to the page for all decks, and to page 0 if
    // that is missing too. With Archive, All and one subject, a selection of the subject gives 2,
    // and an unknown one gives 1.
    int current = int(m_categories.indexOf(m_state->selectedCategory()));
    if (current < 0)
        current = int(m_categories.indexOf(DeckReorder::kAll));
    m_pager->setCurrentIndex(std::max(0, current));
    if (QWidget *page = m_pager->page(m_pager->currentIndex())) {
        page->layout()->addWidget(m_lists);
        // Qt hides a widget when its parent is changed, so the lists need an explicit show after
        // the move.
        m_lists->show();
    }
}

// Runs when the pager settles on a page, whether by a swipe or by a chip's slide. Adding the lists
// to the new page's layout also takes them out of the old page, as a widget has only one parent.
void HomeMainWidget::pageChanged(int page)
{
    if (page < 0 || page >= m_categories.size())
        return;
    if (QWidget *holder = m_pager->page(page)) {
        holder->layout()->addWidget(m_lists);
        m_lists->show();
    }
    const QString category = m_categories.at(page);
    // After a chip tap the state already has this category, because onCategorySelected sets it
    // before sliding. Selecting it again would load the archived decks a second time.
    if (category != m_state->selectedCategory())
        m_state->selectCategory(category);
}

// Brings the whole tab in line with the state and the two local modes, reorder and open menu. It
// can be called at any time and as often as needed: the costly parts below are skipped when
// nothing they show has changed.
void HomeMainWidget::rebuild()
{
    m_area->setCurrentIndex(m_state->isLoading() ? 0 : 1);
    const bool archive = m_state->selectedCategory() == DeckReorder::kArchive;
    m_lists->setCurrentWidget(archive ? m_archived : m_list);
    DeckTileList *shown = archive ? m_archived : m_list;
    const QList<QJsonObject> decks = shownDecks();
    // Only the visible list is filled, and only when its decks differ, so a change of folder names
    // or loading state doesn't reset the tiles. The hidden list catches up when its category is
    // chosen.
    if (decks != shown->decks())
        shown->setDecks(decks);
    m_list->setReorderMode(m_reorder && !archive ? true : false);
    // A sideways drag has one meaning at a time: with the menu closed it slides a deck tile, with
    // the menu open it turns the category page. The two lines must stay opposite.
    m_list->setSlideEnabled(!m_menuOpen);
    m_pager->setSwipeEnabled(m_menuOpen);
    rebuildActionBar();
    placeBars();
    // Closed bars are not refreshed. They catch up because toggleCategoryMenu calls rebuild after
    // setting m_menuOpen, and while they shrink they keep their last content.
    if (m_menuOpen) {
        rebuildCategoryBar();
        rebuildFolderBar();
    }
    update();
    Q_EMIT rebuilt();
}

void HomeMainWidget::rebuildActionBar()
{
    const int wanted = m_reorder ? 1 : 0;
    // Every state change reaches this method, but the buttons are remade only when the mode flips.
    // This keeps a button alive while it is being pressed, and means a button's text and colours
    // are fixed at the moment it is made.
    if (m_builtBar == wanted)
        return;
    m_builtBar = wanted;
    // takeAt hands over the layout item, which is deleted here, but not its widget. The widget
    // goes through deleteLater because this can run inside the done button's own click:
    // setReorderMode calls rebuild, which comes here.
    while (QLayoutItem *item = m_actionRow->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Cleared before the new mode's buttons are made, so the one that doesn't exist in this mode
    // reads as null and not as a widget about to be deleted.
    m_add = nullptr;
    m_menu = nullptr;
    m_done = nullptr;
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = DeckLook::papercraft();
    const QString border = paper ? QStringLiteral("none") : QStringLiteral("1px solid rgba(159,125,255,0.25)");
    const QColor ink = paper ? QColor(0xFF4E342E) : QColor(Qt::white);
    if (m_reorder) {
        m_done = new QPushButton(plain(t.commonDone()), m_actionBar);
        m_done->setObjectName(QStringLiteral("done"));
        m_done->setFixedHeight(56);
        m_done->setCursor(Qt::PointingHandCursor);
        m_done->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; color: white; font-size: 16px; min-height: 56px; max-height: 56px; "
                                             "font-weight: 600; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                                  .arg(paper ? QStringLiteral("#CD853F") : QStringLiteral("#9F7DFF"),
                                       paper ? QStringLiteral("#8B4513") : QStringLiteral("#7B61FF")));
        connect(m_done, &QPushButton::clicked, this, [this] {
            Haptics::lightImpact();
            setReorderMode(false);
        });
        m_actionRow->addWidget(m_done);
        return;
    }
    const QString look = QStringLiteral("border: %1; border-radius: 16px; color: %2; font-size: 16px; background: %3;")
                             .arg(border, ink.name(), paper ? QStringLiteral("rgba(255,248,225,0.9)") : QStringLiteral("rgba(255,255,255,0.06)"));
    auto *add = new IconTextButton(plain(t.homeAddYourBox()), m_actionBar);
    add->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/add"), QSizeF(22, 22), ink, devicePixelRatioF())));
    add->setIconSize(QSize(22, 22));
    add->setSpacing(8);
    m_add = add;
    m_add->setObjectName(QStringLiteral("addDeck"));
    m_add->setFixedHeight(56);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setLayoutDirection(DeckLook::direction());
    m_add->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(look));
    connect(m_add, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(showAddOptions(), kTag);
    });
    m_menu = new QToolButton(m_actionBar);
    m_menu->setObjectName(QStringLiteral("categoryMenu"));
    m_menu->setFixedSize(56, 56);
    m_menu->setCursor(Qt::PointingHandCursor);
    m_menu->setIconSize(QSize(28, 28));
    m_menu->setStyleSheet(QStringLiteral("QToolButton { %1 }").arg(look));
    connect(m_menu, &QToolButton::clicked, this, &HomeMainWidget::toggleCategoryMenu);
    QPixmap arrow = Icons::pixmap(QStringLiteral("round/keyboard_arrow_down"), QSizeF(28, 28), ink, devicePixelRatioF());
    // Starts from the recorded turn, so a button made again while the menu is open points up at
    // once.
    m_menu->setIcon(QIcon(arrow.transformed(QTransform().rotate(m_arrowTurn * 360), Qt::SmoothTransformation)));
    // The row follows the screen's direction; an Arabic or Persian bar also lists its children
    // the other way round.
    if (DeckLook::rtl()) {
        m_actionRow->addWidget(m_menu);
        m_actionRow->addWidget(m_add, 1);
    } else {
        m_actionRow->addWidget(m_add, 1);
        m_actionRow->addWidget(m_menu);
    }
}

// Builds a new row of chips from m_categories and hands it to the scroll area, which deletes the
// row it held before. Nothing may therefore keep a pointer to a chip between rebuilds.
void HomeMainWidget::rebuildCategoryBar()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = DeckLook::papercraft();
    // The row and its scrolling both start on the reading side.
    m_categoryBar->setLayoutDirection(DeckLook::direction());
    auto *row = new QWidget;
    row->setLayoutDirection(DeckLook::direction());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 6, 16, 6);
    line->setSpacing(4);
    for (const QString &key : m_categories) {
        const QString label = key == DeckReorder::kArchive ? t.homeArchive()
                              : key == DeckReorder::kAll   ? t.categoryAll()
                                                           : SubjectsData::getLocalizedTitle(this, key);
        const bool selected = key == m_state->selectedCategory();
        auto *chip = new QPushButton(plain(label));
        chip->setObjectName(QStringLiteral("chip:") + key);
        chip->setCursor(Qt::PointingHandCursor);
        QString style;
        if (selected)
            style = paper ? QStringLiteral("border: none; background: rgba(190,181,160,0.3); color: #3E2723; font-weight: 500;")
                          : QStringLiteral("border: 1px solid #9F7DFF; background: transparent; color: white; font-weight: 500;");
        else
            style = paper ? QStringLiteral("border: none; background: transparent; color: #6D4C41;")
                          : QStringLiteral("border: none; background: transparent; color: rgba(255,255,255,0.7);");
        chip->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: 12px; font-size: 13px; padding: 6px 12px; }").arg(style));
        connect(chip, &QPushButton::clicked, this, [this, key] { onCategorySelected(key); });
        line->addWidget(chip);
        // Archive and All are not subjects, so they get no analytics. The module may also return
        // nothing, in which case neither the button nor its gap is added.
        if (key != DeckReorder::kArchive && key != DeckReorder::kAll) {
            // The subject's analytics button, from the room that keeps the analytics; it shows
            // only once the subject has answers.
            if (QWidget *analytics = NamedModules::make(QStringLiteral("subjectAnalyticsButton"),
                                                        {row, DeckLook::analyticsButtonArgs(key, label, false, paper), {}, {}, {}})) {
                line->addSpacing(2);
                line->addWidget(analytics);
            }
        }
    }
    line->addStretch(1);
    m_categoryBar->setWidget(row);
    // The chosen chip near the middle; every chip counts as 80 wide.
    const int index = int(m_categories.indexOf(m_state->selectedCategory()));
    // With a bar 400 wide, chip 5 gives 5 * 80 - 200 + 40 = 240, which puts its middle, at 440, in
    // the centre. Chip 0 gives -160 and is clamped to 0; late chips stop at the bar's maximum.
    QScrollBar *bar = m_categoryBar->horizontalScrollBar();
    bar->setValue(std::clamp(index * 80 - width() / 2 + 40, 0, std::max(0, bar->maximum())));
}

// Builds the folder row: the new-folder button, a chip and an edit button per folder, then the
// chip that shows all. Like the category bar, each build replaces the row before it.
void HomeMainWidget::rebuildFolderBar()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = DeckLook::papercraft();
    m_folderBar->setLayoutDirection(DeckLook::direction());
    auto *row = new QWidget;
    row->setLayoutDirection(DeckLook::direction());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 4, 16, 4);
    line->setSpacing(8);
    const QColor accent = paper ? QColor(0xFFCD853F) : QColor(0xFF9F7DFF);
    const QList<Folder> &folders = m_state->folders();
    const QString &filter = m_state->selectedFolderUgid();
    // The words appear only while there are no folders. After that the button has no text or side
    // padding, and its 32 pixel height and minimum width with a 16 pixel radius make it a round
    // plus sign.
    auto *add = new IconTextButton(folders.isEmpty() ? plain(t.folderNewFolder()) : QString());
    add->setObjectName(QStringLiteral("newFolder"));
    add->setCursor(Qt::PointingHandCursor);
    add->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/add"), QSizeF(16, 16), accent, devicePixelRatioF())));
    add->setFixedHeight(32);
    add->setMinimumWidth(32);
    add->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2; border-radius: 16px; color: %3; "
                                      "font-size: 12px; font-weight: 500; padding: 0 %4px; }")
                           .arg(Colors::withOpacity(accent, 0.3).name(QColor::HexArgb), Colors::withOpacity(accent, 0.1).name(QColor::HexArgb),
                                accent.name())
                           .arg(folders.isEmpty() ? 10 : 0));
    connect(add, &QPushButton::clicked, this, [this] { Detached::start(openFolderSheet(std::nullopt), kTag); });
    line->addWidget(add);

    auto chip = [&](const QString &name, const QColor &colour, const QString &label, qint64 count, bool selected, bool allButton) {
        QString text = label;
        // A folder "Exams" with 12 decks reads "Exams (12)"; an empty folder shows its name alone,
        // and the show-all chip never has a count.
        if (!allButton && count > 0)
            text += QStringLiteral(" (%1)").arg(count);
        // mid(7) drops the "folder:" prefix and leaves the ugid. If the last bar was built with no
        // filter and the filter is now "abc", chip "folder:abc" was unselected and fades in, while
        // the show-all chip was selected and fades out. On the first build both looks are equal,
        // so nothing moves. A changed prefix must change the 7 as well.
        const bool wasSelected = m_folderBarBuilt ? (allButton ? m_folderBarBuiltFor.isEmpty() : m_folderBarBuiltFor == name.mid(7))
                                                  : selected;
        auto *c = new FolderChip(plain(text), colour, paper, selected, wasSelected);
        c->setObjectName(name);
        c->setCursor(Qt::PointingHandCursor);
        if (!allButton)
            c->setIcon(QIcon(dot(colour, devicePixelRatioF())));
        c->setIconSize(QSize(8, 8));
        c->setFixedHeight(32);
        line->addWidget(c);
        return c;
    };
    for (const Folder &f : folders) {
        FolderChip *c = chip(QStringLiteral("folder:") + f.folderUgid, f.color(), f.folderName, f.boxesCount, f.folderUgid == filter, false);
        const QString ugid = f.folderUgid;
        connect(c, &QPushButton::clicked, this, [this, ugid] { selectFolder(ugid); });
        // The handlers keep their own copy because f refers into the state's list, which can
        // change before the click. The edit sheet thus opens with the folder as it was when this
        // bar was built.
        const Folder folder = f;
        c->onEdit = [this, folder] { Detached::start(showFolderEditDialog(folder), kTag); };
        auto *hold = new LongPress(c);
        connect(hold, &LongPress::longPressed, this, [this, folder] { Detached::start(showFolderEditDialog(folder), kTag); });
        auto *edit = new QToolButton;
        edit->setObjectName(QStringLiteral("editFolder:") + f.folderUgid);
        edit->setCursor(Qt::PointingHandCursor);
        edit->setFixedSize(24, 24);
        edit->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/edit"), QSizeF(14, 14), QColor(0xFFFFBF00), devicePixelRatioF())));
        edit->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; background: rgba(255,191,0,0.15); }"));
        connect(edit, &QToolButton::clicked, this, [this, folder] { Detached::start(showFolderEditDialog(folder), kTag); });
        line->addWidget(edit);
    }
    if (!folders.isEmpty()) {
        FolderChip *all = chip(QStringLiteral("folderAll"), QColor(0xFF22C55E), t.folderShowAll(), 0, filter.isEmpty(), true);
        connect(all, &QPushButton::clicked, this, [this] { selectFolder(QString()); });
    }
    line->addStretch(1);
    m_folderBar->setWidget(row);
    m_folderBarBuilt = true;
    // Recorded after the chips are made, since they compare against the filter of the bar before
    // this one.
    m_folderBarBuiltFor = filter;
}

void HomeMainWidget::paintEvent(QPaintEvent *)
{
    // Under the other themes nothing is painted here, which leaves visible whatever lies behind
    // the tab.
    if (ThemeLooks::current() != ThemeLook::standard)
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF00123E));
    g.setColorAt(1, QColor(0xFF011A53));
    p.fillRect(rect(), g);
}

void HomeMainWidget::onCategorySelected(const QString &category)
{
    // A tap on the chosen Archive chip loads the archived decks again.
    m_state->selectCategory(category);
    // The page is looked up after the selection, because selectCategory can change the categories
    // and so rebuild the pages. A category without a page gives -1 and no slide.
    const int page = int(m_categories.indexOf(category));
    if (page >= 0 && page != m_pager->currentIndex())
        m_pager->slideTo(page, Route::animationsEnabled() ? kPageSlideMs : 0);
}

void HomeMainWidget::selectFolder(const QString &folderUgid)
{
    m_state->selectFolder(folderUgid);
}

// One animation turns the arrow both ways, forward to open and backward to close. The bars have
// their own animation, and rebuild fills them while they begin to grow.
void HomeMainWidget::toggleCategoryMenu()
{
    m_menuOpen = !m_menuOpen;
    m_arrow->stop();
    m_arrow->setDirection(m_menuOpen ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_arrow->start();
    m_barsGrow->animateTo(m_menuOpen ? 1.0 : 0.0, Route::animationsEnabled() ? kBarsMs : 0, QEasingCurve::InOutCubic);
    rebuild();
}

// Sets both bars to the share of their full height that the animation has reached, so at 0.5 each
// is half as tall. At 0 they are hidden outright. It runs from rebuild as well as from the
// animation, so the first layout is right before any animation has run.
void HomeMainWidget::placeBars()
{
    const double grown = m_barsGrow->value();
    m_categoryBar->setFixedHeight(qRound(kCategoryBarHeight * grown));
    m_folderBar->setFixedHeight(qRound(kFolderBarHeight * grown));
    m_categoryBar->setVisible(grown > 0);
    m_folderBar->setVisible(grown > 0);
}

void HomeMainWidget::scrollListToTop()
{
    // An earlier run is stopped first, or it would go on writing its own values over the position
    // set here.
    m_scrollUp->stop();
    QScrollBar *bar = m_list->verticalScrollBar();
    // At the top already, or with animations off, the bar is set directly and no animation is
    // started.
    if (!Route::animationsEnabled() || bar->value() == bar->minimum()) {
        bar->setValue(bar->minimum());
        return;
    }
    m_scrollUp->setStartValue(bar->value());
    m_scrollUp->setEndValue(bar->minimum());
    m_scrollUp->start();
}

void HomeMainWidget::setReorderMode(bool on)
{
    m_reorder = on;
    rebuild();
}

// Marks the sync as loading before fetching; used after a deck was created or edited. The fetch
// after a change inside an open deck, in onBoxTap, leaves that step out.
void HomeMainWidget::restartFetch()
{
    m_state->sync()->setLoading();
    Detached::start(m_state->fetchBoxes(false), kTag);
}

void HomeMainWidget::onRefresh()
{
    m_state->refresh();
}

QCoro::Task<> HomeMainWidget::handleRefresh()
{
    // The folders load on their own, so the pull-to-refresh task ends with the deck fetch and
    // doesn't wait for them.
    Detached::start(loadFolders(), kTag);
    if (m_state->selectedCategory() == DeckReorder::kArchive)
        co_await m_state->fetchArchivedBoxes();
    else
        co_await m_state->fetchBoxes(true);
}

QCoro::Task<> HomeMainWidget::loadFolders()
{
    rebuild();
    co_await m_state->loadFolders();
}

QCoro::Task<std::optional<Folder>> HomeMainWidget::createFolder(QString name, QString color)
{
    co_return co_await m_state->createFolder(std::move(name), std::move(color));
}

QCoro::Task<bool> HomeMainWidget::updateFolder(QString folderUgid, QString name, QString color)
{
    co_return co_await m_state->updateFolder(std::move(folderUgid), std::move(name), std::move(color));
}

QCoro::Task<bool> HomeMainWidget::deleteFolder(QString folderUgid)
{
    co_return co_await m_state->deleteFolder(std::move(folderUgid));
}

// An empty optional is a valid target as well as a folder's ugid, and is passed on as it is.
QCoro::Task<bool> HomeMainWidget::moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid)
{
    co_return co_await m_state->moveBoxToFolder(std::move(boxUgid), std::move(folderUgid));
}

QCoro::Task<> HomeMainWidget::reorderDrop(int from, int to)
{
    QPointer<HomeMainWidget> self(this);
    const bool saved = co_await m_state->reorderDrop(from, to);
    // The guard comes first, as the tab may have closed while the new order was being saved. The
    // signal tells of a stored order only, so a failed save stays silent.
    if (self && saved)
        Q_EMIT self->reorderSaved();
}

void HomeMainWidget::onBoxTap(const QJsonObject &deck)
{
    Navigator *nav = Navigator::of(this);
    // Without a navigator above the tab, a tap does nothing.
    if (!nav)
        return;
    QPointer<HomeMainWidget> self(this);
    // The deck's page can report a change when the tab no longer exists, hence the check before
    // either call.
    auto onChanged = [self] {
        if (!self)
            return;
        Detached::start(self->m_state->fetchBoxes(false), kTag);
        self->scrollListToTop();
    };
    Detached::start(nav->push(new PageRoute(new FieldBox(deck, onChanged, [] {}), QStringLiteral("deck"))), kTag);
}

QCoro::Task<> HomeMainWidget::onEditBox(QJsonObject deck)
{
    QPointer<HomeMainWidget> self(this);
    const bool saved = co_await DeckEditor::showEdit(this, deck);
    if (saved && self)
        self->restartFetch();
}

void HomeMainWidget::startDelete(QJsonObject deck, std::function<void()> closeOptions)
{
    Detached::start(BoxOperations::handleDelete(this, std::move(deck), refreshing(this, std::move(closeOptions))), kTag);
}

void HomeMainWidget::startArchive(QJsonObject deck, std::function<void()> closeOptions)
{
    Detached::start(BoxOperations::handleArchive(this, std::move(deck), refreshing(this, std::move(closeOptions))), kTag);
}

// Opens the options sheet and routes each choice back to the tab. Every handler checks the guarded
// pointer, because the sheet stays open for as long as the user likes. Archive and remove receive
// the sheet's close function, which BoxOperations gets through its hooks.
void HomeMainWidget::showBoxOptions(const QJsonObject &deck)
{
    QPointer<HomeMainWidget> tab(this);
    DeckHomeSheets::OptionHandlers h;
    h.edit = [tab](QJsonObject d) {
        if (tab)
            Detached::start(tab->onEditBox(std::move(d)), kTag);
    };
    h.archive = [tab](QJsonObject d, std::function<void()> close) {
        if (tab)
            tab->startArchive(std::move(d), std::move(close));
    };
    h.reorder = [tab] {
        if (tab)
            tab->setReorderMode(true);
    };
    h.move = [tab](QJsonObject d) {
        if (tab)
            Detached::start(tab->showMoveToFolder(std::move(d)), kTag);
    };
    h.remove = [tab](QJsonObject d, std::function<void()> close) {
        if (tab)
            tab->startDelete(std::move(d), std::move(close));
    };
    Detached::start(DeckHomeSheets::showBoxOptions(this, deck, std::move(h)), kTag);
}

QCoro::Task<> HomeMainWidget::showMoveToFolder(QJsonObject deck)
{
    QPointer<HomeMainWidget> self(this);
    const DeckHomeSheets::MoveChoice choice = co_await DeckHomeSheets::showMoveToFolder(this, deck, m_state->folders());
    // The choice has two layers: an empty outer value means the sheet was dismissed and nothing
    // moves, while the inner value is the target that moveBoxToFolder takes, itself optional.
    if (!choice || !self)
        co_return;
    co_await self->moveBoxToFolder(DeckRecord::text(deck, "box_ugid"), *choice);
}

QCoro::Task<> HomeMainWidget::showAddOptions()
{
    QPointer<HomeMainWidget> self(this);
    const DeckHomeSheets::AddChoice choice = co_await DeckHomeSheets::showAddOptions(this);
    // The members used below belong to the tab, so nothing after the sheet may run before this
    // check. A second check follows the editor, which is another wait.
    if (!self)
        co_return;
    if (choice == DeckHomeSheets::AddChoice::library) {
        if (m_openLibrary)
            m_openLibrary();
        co_return;
    }
    // Any other answer, such as closing the sheet without choosing, ends here.
    if (choice != DeckHomeSheets::AddChoice::newDeck)
        co_return;
    const bool saved = co_await DeckEditor::showCreate(this);
    if (saved && self)
        self->restartFetch();
}

// Serves both cases: nullopt opens the sheet for a new folder, a folder opens it for editing. The
// handlers reach the tab through the guarded pointer, so a sheet that outlasts it gets an empty or
// false answer.
QCoro::Task<> HomeMainWidget::openFolderSheet(std::optional<Folder> folder)
{
    QPointer<HomeMainWidget> self(this);
    FolderSheetHandlers handlers;
    handlers.create = [self](QString name, QString color) { return createVia(self, name, color); };
    handlers.remove = [self](QString ugid) { return deleteVia(self, ugid); };
    // Read before the folder is moved into the dialog call and captured by value, since the update
    // handler needs it after this function's own copy has been given away.
    const bool editing = folder.has_value();
    handlers.update = [self, editing](QString ugid, QString name, QString color) { return updateVia(self, editing, ugid, name, color); };
    co_await DeckFolders::showFolderDialog(this, std::move(handlers), std::move(folder));
}

QCoro::Task<> HomeMainWidget::showFolderEditDialog(Folder folder)
{
    co_await openFolderSheet(std::optional<Folder>(std::move(folder)));
}
