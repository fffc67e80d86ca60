/*
 * Lays out the tablet's deck column: a header, a folding section with a row of subjects and a row
 * of folders, and below them either a spinner or the deck list. The decks, folders and current
 * filters live in a DeckHomeState, which may be shared; the panel keeps just the open deck and
 * what it last built. Taps go to the state or start detached coroutines, and the state's change
 * signal brings the result back by rebuilding the rows and refilling the list. The panel can be
 * destroyed during any wait, so code that touches it afterwards checks a guarded pointer first.
 * The owner hears of selections and changes through the callbacks given at construction.
 */
#include "features/decks/ui/tablet_box_list_panel.h"

#include "features/decks/deck_home_state.h"
#include "features/decks/deck_record.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/busy_spinner.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/tablet_category_chip.h"
#include "toolkit/named_modules.h"
#include "features/decks/ui/tablet_deck_list.h"
#include "features/decks/ui/tablet_deck_menu.h"
#include "features/decks/ui/tablet_folder_chip.h"
#include "features/decks/ui/tablet_header_button.h"
#include "features/decks/ui/tablet_new_folder_button.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "services/toast.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/desktop_reorder_drag_listener.h"
#include "toolkit/sideways_wheel.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/theme_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[TabletBoxListPanel] ");
const QString kArchive = QStringLiteral("Archive");
const QString kAll = QStringLiteral("All");
const QColor kViolet(0xFF9F7DFF);
// Two rows of chips and their margins.
constexpr int kMenuSectionHeight = 2 * 42 + 4 + 4 + 4;

// Asks for the theme on each call and stores nothing, so restyle() and later repaints follow a
// change of theme.
bool paper()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

QFont panelFont(qreal size, int weight)
{
    return paper() ? DeckLook::font(size, weight) : ThemeLooks::labelFont(ThemeLooks::current(), size, weight);
}

QScrollArea *rowArea(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidget(content);
    // The content keeps the size it gives itself and is not stretched to the viewport. This is
    // what lets a long row scroll, and why both rebuild methods must end with adjustSize().
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(42);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    SidewaysWheel::install(area);
    return area;
}

// The state marks "no folder filter" with an empty string, the panel with an empty optional. This
// converts one way, selectFolder() the other.
std::optional<QString> optionalFolder(const QString &ugid)
{
    return ugid.isEmpty() ? std::nullopt : std::optional<QString>(ugid);
}

} // namespace

// Stands alone: with no state given the panel makes its own, and with no library callback the
// library choice in createBox() just closes the sheet.
TabletBoxListPanel::TabletBoxListPanel(std::optional<QJsonObject> selectedBox, Selected onBoxSelected,
                                       std::function<void()> onBoxesChanged, std::function<void()> onBoxUpdated,
                                       QWidget *parent)
    : TabletBoxListPanel(nullptr, std::move(selectedBox), std::move(onBoxSelected), std::move(onBoxesChanged),
                         std::move(onBoxUpdated), {}, parent)
{
}

// A state passed in stays the caller's; one created here is a child of the panel and goes with it.
TabletBoxListPanel::TabletBoxListPanel(DeckHomeState *state, std::optional<QJsonObject> selectedBox, Selected onBoxSelected,
                                       std::function<void()> onBoxesChanged, std::function<void()> onBoxUpdated,
                                       std::function<void()> onOpenLibrary, QWidget *parent)
    : QWidget(parent)
    , m_state(state ? state : new DeckHomeState(this))
    , m_selectedBox(std::move(selectedBox))
    , m_onBoxSelected(std::move(onBoxSelected))
    , m_onBoxesChanged(std::move(onBoxesChanged))
    , m_onBoxUpdated(std::move(onBoxUpdated))
    , m_onOpenLibrary(std::move(onOpenLibrary))
{
    setObjectName(QStringLiteral("tabletBoxListPanel"));
    setFixedWidth(kWidth);
    // Must exist before buildHeader(), which hands it to the menu button so that the arrow turns
    // with the section.
    m_arrow = new AnimationController(this, 300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 1, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(TabletDeckList::kSide, 0, TabletDeckList::kSide, 0);
    header->setSpacing(10);
    buildHeader(header);
    column->addLayout(header);

    m_menuSection = new QWidget(this);
    auto *menu = new QVBoxLayout(m_menuSection);
    menu->setContentsMargins(TabletDeckList::kSide, 2, TabletDeckList::kSide, 2);
    menu->setSpacing(4);
    m_chipRow = new QWidget;
    m_folderRow = new QWidget;
    menu->addWidget(rowArea(m_chipRow));
    menu->addWidget(rowArea(m_folderRow));
    m_menuSection->setMaximumHeight(0);
    // Hidden as well as zero high, because the column would still put its spacing of 8 around a
    // visible widget without height.
    m_menuSection->hide();
    m_menuGrow = new QVariantAnimation(this);
    m_menuGrow->setDuration(300);
    m_menuGrow->setEasingCurve(QEasingCurve::InOutCubic);
    // The section opens by raising its height limit: a value of 0.5 allows half of
    // kMenuSectionHeight. The rows keep their fixed height and are uncovered, not squeezed.
    connect(m_menuGrow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_menuSection->setMaximumHeight(int(v.toReal() * kMenuSectionHeight));
    });
    connect(m_menuGrow, &QVariantAnimation::finished, this, [this] {
        // The same animation serves opening and closing, so the flag decides; after an opening the
        // section has to stay visible.
        if (!m_isCategoryMenuOpen)
            m_menuSection->hide();
    });
    column->addWidget(m_menuSection);

    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    auto *spinnerPane = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPane);
    m_spinner = new BusySpinner(kViolet, 32, spinnerPane);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The order of adding matters: showList() picks the spinner as page 0 and the list as page 1.
    m_body->addWidget(spinnerPane);
    m_list = new TabletDeckList;
    m_body->addWidget(m_list);
    column->addWidget(body, 1);

    connect(m_list, &TabletDeckList::deckTapped, this, [this](const QJsonObject &deck) {
        if (m_onBoxSelected)
            m_onBoxSelected(deck);
    });
    connect(m_list, &TabletDeckList::menuRequested, this, &TabletBoxListPanel::_showBoxMenu);
    connect(m_list, &TabletDeckList::longPressed, this, [this](const QJsonObject &deck) {
        Haptics::mediumImpact();
        Detached::start(_showMoveToFolderDialog(deck), kTag);
    });
    connect(m_list, &TabletDeckList::restoreTapped, this, [this](const QJsonObject &deck) {
        Detached::start(_handleUnarchive(DeckRecord::text(deck, "box_ugid")), kTag);
    });
    connect(m_list->reorder(), &DesktopReorderDragListener::dragStarted, this, [] { Haptics::mediumImpact(); });
    connect(m_list, &TabletDeckList::reordered, this,
            [this](int from, int to) { Detached::start(saveOrder(from, to), kTag); });
    // Connected before the first loads start, so that no change they cause is missed.
    connect(m_state, &DeckHomeState::changed, this, &TabletBoxListPanel::stateChanged);

    // A list the phone tab loaded already shows at once.
    m_isLoading = m_state->boxes().isEmpty();
    Appearance::follow(this, [this] { restyle(); });
    restyle();
    setSelected(m_selectedBox);
    // A constructor cannot wait, so both loads run on their own and may end in either order.
    Detached::start(_fetchBoxes(), kTag);
    Detached::start(_loadFolders(), kTag);
}

DeckListSync *TabletBoxListPanel::sync() const
{
    return m_state->sync();
}

const QList<QJsonObject> &TabletBoxListPanel::boxes() const
{
    return m_state->boxes();
}

const QList<QJsonObject> &TabletBoxListPanel::archivedBoxes() const
{
    return m_state->archivedBoxes();
}

const QStringList &TabletBoxListPanel::categories() const
{
    return m_state->panelCategories();
}

const QList<Folder> &TabletBoxListPanel::folders() const
{
    return m_state->folders();
}

QString TabletBoxListPanel::selectedCategory() const
{
    return m_state->selectedCategory();
}

std::optional<QString> TabletBoxListPanel::selectedFolderUgid() const
{
    return optionalFolder(m_state->selectedFolderUgid());
}

void TabletBoxListPanel::buildHeader(QHBoxLayout *row)
{
    auto *create = new TabletHeaderButton(QStringLiteral("round/add"), nullptr, this);
    create->setObjectName(QStringLiteral("newDeck"));
    m_newDeck = create;
    auto *menu = new TabletHeaderButton(QStringLiteral("round/keyboard_arrow_down"), m_arrow, this);
    menu->setObjectName(QStringLiteral("categoryMenu"));
    menu->setFixedWidth(48);
    m_menuButton = menu;
    row->addWidget(create, 1);
    row->addWidget(menu);
    connect(create, &QAbstractButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(createBox(), kTag);
    });
    connect(menu, &QAbstractButton::clicked, this, [this] { _toggleCategoryMenu(); });
}

// Applies the current language, direction and theme to everything already built. It runs once at
// construction and again from the appearance hook.
void TabletBoxListPanel::restyle()
{
    setLayoutDirection(DeckLook::direction());
    const AppLocalizations &texts = CurrentTexts::of(this);
    m_newDeck->setText(texts.homeAddYourBox());
    m_newDeck->setFont(panelFont(15, QFont::DemiBold));
    // Both rebuild methods return early when their data is unchanged. Here the data is the same
    // but labels and fonts may not be, so the remembered state is dropped to force new chips.
    m_builtChips.clear();
    m_chipsBuilt = false;
    rebuildChips();
    rebuildFolders();
    m_list->setLayoutDirection(DeckLook::direction());
    m_list->setOpenDeck(m_selectedBox ? DeckRecord::text(*m_selectedBox, "box_ugid") : QString());
    showList();
    update();
}

void TabletBoxListPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The line parts the panel from the deck beside it: on its left when it stands on the right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.fillRect(QRectF(rtl ? 0 : width() - 1, 0, 1, height()),
               paper() ? Colors::withOpacity(ThemeLooks::brown, 0.2) : Colors::withOpacity(Qt::white, 0.1));
}

// Looks the chip up by object name among the chips now in the row and gives null when there is
// none. Each rebuild deletes the old chips, so don't keep the pointer across a change of state.
QAbstractButton *TabletBoxListPanel::categoryChip(const QString &key) const
{
    return m_chipRow->findChild<QAbstractButton *>(QStringLiteral("category_") + key);
}

// No folder stands for the chip that shows all. That chip exists only while there are folders, so
// the result can be null for it too.
QWidget *TabletBoxListPanel::folderChip(const std::optional<QString> &folderUgid) const
{
    return m_folderRow->findChild<QWidget *>(folderUgid ? QStringLiteral("folder_") + *folderUgid : QStringLiteral("folder_all"));
}

// One handler for every change of the state, whatever it was. The two rebuilds compare first, so a
// change that concerns only the decks leaves the chips and their scroll position alone.
void TabletBoxListPanel::stateChanged()
{
    rebuildChips();
    rebuildFolders();
    showList();
}

void TabletBoxListPanel::rebuildChips()
{
    const QStringList &keys = m_state->panelCategories();
    const QString &chosen = m_state->selectedCategory();
    // An empty remembered list counts as not built, which is how restyle() forces a rebuild.
    if (!m_builtChips.isEmpty() && keys == m_builtChips && chosen == m_builtChipsFor)
        return;
    m_builtChips = keys;
    m_builtChipsFor = chosen;
    qDeleteAll(m_chipRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // A widget accepts a new layout only when it has none, so the old one must be deleted, not
    // merely emptied.
    delete m_chipRow->layout();
    auto *row = new QHBoxLayout(m_chipRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const AppLocalizations &texts = CurrentTexts::of(this);
    for (const QString &key : keys) {
        // Archive and All are views with texts of their own; the other keys are subjects and take
        // their localized title.
        const QString label = key == kArchive ? texts.homeArchive()
            : key == kAll                     ? texts.categoryAll()
                                              : SubjectsData::getLocalizedTitle(texts, key);
        auto *chip = new TabletCategoryChip(key, label, m_chipRow);
        chip->setFont(ThemeLooks::labelFont(ThemeLook::standard, 13, QFont::Normal));
        chip->setChecked(key == chosen);
        // Measured after the font is set, since the size hint depends on it.
        chip->setFixedSize(chip->sizeHint());
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            Haptics::lightImpact();
            selectCategory(key);
        });
        row->addWidget(chip);
        // Shown now, not after the next turn of the event loop, so the row's size counts it:
        // the scroll area keeps the row at the size it is given here.
        chip->show();
        // Only real subjects get an analytics button. The module may yield none, and then the chip
        // stands alone.
        if (key != kArchive && key != kAll) {
            if (QWidget *analytics = NamedModules::make(QStringLiteral("subjectAnalyticsButton"),
                                                        {m_chipRow, DeckLook::analyticsButtonArgs(key, label, true, DeckLook::papercraft()), {}, {}, {}})) {
                row->addWidget(analytics);
            }
        }
    }
    m_chipRow->setLayoutDirection(DeckLook::direction());
    m_chipRow->adjustSize();
}

// Rebuilds the folder row: the button for a new folder first, then one chip for each folder, then
// the chip that lifts the filter. It is skipped when neither the folders nor the filter changed
// since the last build.
void TabletBoxListPanel::rebuildFolders()
{
    const QList<Folder> &folders = m_state->folders();
    const std::optional<QString> filter = selectedFolderUgid();
    if (m_chipsBuilt && folders == m_builtFolders && filter == m_chipsBuiltFor)
        return;
    qDeleteAll(m_folderRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_folderRow->layout();
    auto *row = new QHBoxLayout(m_folderRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *add = new TabletNewFolderButton(m_folderRow);
    add->setObjectName(QStringLiteral("newFolder"));
    add->setCursor(Qt::PointingHandCursor);
    add->setFont(panelFont(13, QFont::Medium));
    // The button carries its label only while there are no folders; beside folder chips it goes
    // without text. The text must be set before the size hint is taken.
    if (folders.isEmpty())
        add->setText(texts.folderNewFolder());
    add->setFixedSize(add->sizeHint());
    connect(add, &QAbstractButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(openFolderSheet(std::nullopt), kTag);
    });
    m_newFolder = add;
    row->addWidget(add);
    if (!folders.isEmpty()) {
        const QFont font = panelFont(13, QFont::Normal);
        for (const Folder &folder : folders) {
            const QString ugid = folder.folderUgid;
            // Each chip gets its present and its previous selection. When the filter moves from
            // folder A to B, A gets false and true, B gets true and false. On a first or forced
            // build there is no previous state, so both values are equal. The callbacks hold
            // copies of the id and the folder, as the state's list may change while the chip
            // stands.
            auto *chip = new TabletFolderChip(
                folder, folder.folderName, filter == ugid, m_chipsBuilt ? m_chipsBuiltFor == std::optional<QString>(ugid) : filter == ugid,
                font, [this, ugid] { selectFolder(ugid); }, [this, folder] { Detached::start(openFolderSheet(folder), kTag); },
                m_folderRow);
            chip->setObjectName(QStringLiteral("folder_") + ugid);
            row->addWidget(chip);
        }
        auto *all = new TabletFolderChip(std::nullopt, texts.folderShowAll(), !filter, m_chipsBuilt ? !m_chipsBuiltFor : !filter,
                                         font, [this] { selectFolder(std::nullopt); }, {}, m_folderRow);
        all->setObjectName(QStringLiteral("folder_all"));
        row->addWidget(all);
    }
    // As with the subject chips: shown before the row takes its size.
    for (QWidget *child : m_folderRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    // Remembered only now, because the chips above still needed the previous filter.
    m_builtFolders = folders;
    m_chipsBuiltFor = filter;
    m_chipsBuilt = true;
    // The row runs right to left in a right-to-left language.
    m_folderRow->setLayoutDirection(DeckLook::direction());
    m_folderRow->adjustSize();
}

void TabletBoxListPanel::_toggleCategoryMenu()
{
    Haptics::lightImpact();
    m_isCategoryMenuOpen = !m_isCategoryMenuOpen;
    if (m_isCategoryMenuOpen) {
        m_arrow->forward();
        // Shown before the animation starts, as a hidden widget gets no height from the column. On
        // closing it stays visible until the animation has finished.
        m_menuSection->show();
    } else {
        m_arrow->reverse();
    }
    // Stopped first, so the new end values apply to a fresh run from its start. An interrupted run
    // does not report itself finished, so it cannot hide the section.
    m_menuGrow->stop();
    m_menuGrow->setStartValue(m_isCategoryMenuOpen ? 0.0 : 1.0);
    m_menuGrow->setEndValue(m_isCategoryMenuOpen ? 1.0 : 0.0);
    m_menuGrow->start();
}

void TabletBoxListPanel::selectCategory(const QString &key)
{
    m_state->selectCategory(key);
}

void TabletBoxListPanel::selectFolder(std::optional<QString> folderUgid)
{
    m_state->selectFolder(folderUgid.value_or(QString()));
}

// Only marks the open deck in the list. The selection callback is not called, so the owner can use
// this in answer to that callback without causing a loop.
void TabletBoxListPanel::setSelected(std::optional<QJsonObject> selectedBox)
{
    m_selectedBox = std::move(selectedBox);
    m_list->setOpenDeck(m_selectedBox ? DeckRecord::text(*m_selectedBox, "box_ugid") : QString());
}

// Compares ids and not whole records, so a deck still matches after its title or other fields were
// edited.
bool TabletBoxListPanel::_isSelected(const QJsonObject &deck) const
{
    return m_selectedBox && DeckRecord::text(*m_selectedBox, "box_ugid") == DeckRecord::text(deck, "box_ugid");
}

// Which decks show: the archived ones on the archive view; else the decks of the folder
// filter, and of the subject when one is chosen. Only "All" without a folder reorders.
void TabletBoxListPanel::showList()
{
    // The list is filled below even while the spinner covers it, so leaving the loading state only
    // has to switch the page.
    m_body->setCurrentIndex(m_isLoading ? 0 : 1);
    if (m_state->selectedCategory() == kArchive) {
        m_list->setDecks(m_state->archivedBoxes(), TabletDeckList::Mode::archived);
        return;
    }
    m_list->setDecks(m_state->shownDecks(),
                     m_state->isWholeList() ? TabletDeckList::Mode::reorderable : TabletDeckList::Mode::decks);
}

void TabletBoxListPanel::refresh()
{
    Detached::start(_fetchBoxes(), kTag);
    Detached::start(_loadFolders(), kTag);
    // The archived decks have a load of their own, made here only when they are the ones on
    // screen.
    if (m_state->selectedCategory() == kArchive)
        Detached::start(_fetchArchivedBoxes(), kTag);
}

// Loads the decks through the state and ends the loading phase. The spinner appears only when
// there is nothing to show yet.
QCoro::Task<> TabletBoxListPanel::_fetchBoxes()
{
    QPointer<TabletBoxListPanel> self(this);
    // A reload with decks on screen keeps them there.
    if (m_state->boxes().isEmpty()) {
        m_isLoading = true;
        showList();
    }
    DeckHomeState *state = m_state;
    co_await state->fetchPanelBoxes();
    if (!self)
        co_return;
    // Cleared even when no decks came back, so an empty result ends with the empty list and not
    // with an endless spinner.
    m_isLoading = false;
    showList();
}

QCoro::Task<> TabletBoxListPanel::_fetchArchivedBoxes()
{
    // Nothing of the panel is used after the wait, so no guarded pointer is needed here; redrawing
    // is left to stateChanged().
    co_await m_state->fetchArchivedBoxes();
}

QCoro::Task<> TabletBoxListPanel::_loadFolders()
{
    co_await m_state->loadFolders();
}

// Finishes once the decks are reloaded; the folders load on their own and don't hold it up. The
// callback is copied before the wait, so the owner is told even if the panel has gone by then.
QCoro::Task<> TabletBoxListPanel::pullToRefresh()
{
    QPointer<TabletBoxListPanel> self(this);
    auto onChanged = m_onBoxesChanged;
    co_await _fetchBoxes();
    if (self)
        Detached::start(self->_loadFolders(), kTag);
    if (onChanged)
        onChanged();
}

// The phone tab's add sheet: a new deck in the editor, or the shared library.
QCoro::Task<> TabletBoxListPanel::createBox()
{
    QPointer<TabletBoxListPanel> self(this);
    const DeckHomeSheets::AddChoice choice = co_await DeckHomeSheets::showAddOptions(this);
    if (!self)
        co_return;
    if (choice == DeckHomeSheets::AddChoice::library) {
        if (m_onOpenLibrary)
            m_onOpenLibrary();
        co_return;
    }
    // Closing the sheet without a choice ends here, and so does any answer other than a new deck.
    if (choice != DeckHomeSheets::AddChoice::newDeck)
        co_return;
    const bool saved = co_await DeckActions::run(DeckActions::Action::newDeck, this);
    // A cancelled editor changes nothing, so there is no reload and no callback.
    if (!saved || !self)
        co_return;
    Detached::start(_fetchBoxes(), kTag);
    if (m_onBoxesChanged)
        m_onBoxesChanged();
}

namespace {

// The guarded pointer and the strings are parameters because a coroutine copies its parameters
// into its own frame. Captures of a lambda coroutine would stay in the closure, which may be
// destroyed before the coroutine ends. With the panel gone the answer is the empty one.
QCoro::Task<std::optional<Folder>> createFolderOn(QPointer<TabletBoxListPanel> panel, QString name, QString color)
{
    if (!panel)
        co_return std::nullopt;
    co_return co_await panel->_handleCreateFolder(std::move(name), std::move(color));
}

QCoro::Task<bool> updateFolderOn(QPointer<TabletBoxListPanel> panel, QString ugid, QString name, QString color)
{
    if (!panel)
        co_return false;
    co_return co_await panel->_handleUpdateFolder(std::move(ugid), std::move(name), std::move(color));
}

QCoro::Task<bool> deleteFolderOn(QPointer<TabletBoxListPanel> panel, QString ugid)
{
    if (!panel)
        co_return false;
    co_return co_await panel->_handleDeleteFolder(std::move(ugid));
}

} // namespace

// Without a folder the sheet makes a new one, with a folder it edits that one. The sheet does its
// work through the three handlers, each of which checks that the panel still exists when it is
// called.
QCoro::Task<> TabletBoxListPanel::openFolderSheet(std::optional<Folder> folder)
{
    QPointer<TabletBoxListPanel> self(this);
    FolderSheetHandlers handlers;
    // Captureless coroutines: the panel may go while the sheet still stands.
    handlers.create = [self](QString name, QString color) { return createFolderOn(self, std::move(name), std::move(color)); };
    handlers.update = [self](QString ugid, QString name, QString color) {
        return updateFolderOn(self, std::move(ugid), std::move(name), std::move(color));
    };
    handlers.remove = [self](QString ugid) { return deleteFolderOn(self, std::move(ugid)); };
    co_await DeckFolders::showFolderDialog(this, std::move(handlers), std::move(folder));
}

// This and the two handlers below pass the state's result straight back to the sheet. The folder
// row is not touched here; it follows the state's change signal.
QCoro::Task<std::optional<Folder>> TabletBoxListPanel::_handleCreateFolder(QString name, QString color)
{
    co_return co_await m_state->createFolder(std::move(name), std::move(color));
}

QCoro::Task<bool> TabletBoxListPanel::_handleUpdateFolder(QString folderUgid, QString name, QString color)
{
    co_return co_await m_state->updateFolder(std::move(folderUgid), std::move(name), std::move(color));
}

QCoro::Task<bool> TabletBoxListPanel::_handleDeleteFolder(QString folderUgid)
{
    co_return co_await m_state->deleteFolder(std::move(folderUgid));
}

void TabletBoxListPanel::_showBoxMenu(const QJsonObject &deck, QPoint globalPosition)
{
    QMenu *menu = TabletDeckMenu::make(this, paper());
    QPointer<TabletBoxListPanel> self(this);
    // The deck is captured by value, since the reference passed in need not last until an entry is
    // chosen. Entries are told apart by their data string, and one with any other string does
    // nothing.
    connect(menu, &QMenu::triggered, this, [self, deck](QAction *action) {
        if (!self)
            return;
        const QString value = action->data().toString();
        if (value == QLatin1String("edit"))
            Detached::start(self->_editBox(deck), kTag);
        else if (value == QLatin1String("move"))
            Detached::start(self->_showMoveToFolderDialog(deck), kTag);
        else if (value == QLatin1String("archive"))
            Detached::start(self->_archiveBox(deck), kTag);
        else if (value == QLatin1String("delete"))
            Detached::start(self->_deleteBox(deck), kTag);
    });
    TabletDeckMenu::popup(menu, globalPosition);
}

QCoro::Task<> TabletBoxListPanel::_editBox(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    const bool saved = co_await DeckActions::run(DeckActions::Action::edit, this, deck);
    if (!saved || !self)
        co_return;
    co_await _fetchBoxes();
    // Checked after the reload, because another deck may have been opened during the wait. If so,
    // the owner is not called back.
    if (!self || !_isSelected(deck))
        co_return;
    // Starts from the old record, so the owner still gets a deck if the reloaded list no longer
    // holds this id.
    QJsonObject reloaded = deck;
    for (const QJsonObject &box : m_state->boxes())
        if (DeckRecord::text(box, "box_ugid") == DeckRecord::text(deck, "box_ugid"))
            reloaded = box;
    // Both callbacks are copied before the first is called: it may destroy the panel, and the
    // second must still be callable.
    auto onSelected = m_onBoxSelected;
    auto onUpdated = m_onBoxUpdated;
    if (onSelected)
        onSelected(QJsonObject(reloaded));
    if (onUpdated)
        onUpdated();
}

// The phone tab's move sheet over the panel's folders; a move changes the one list and reloads
// the folders (with their counts), then the decks reload and the home screen is told.
QCoro::Task<> TabletBoxListPanel::_showMoveToFolderDialog(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    QPointer<DeckHomeState> state(m_state);
    auto onChanged = m_onBoxesChanged;
    const DeckHomeSheets::MoveChoice choice = co_await DeckHomeSheets::showMoveToFolder(this, deck, m_state->folders());
    // Only the state is needed for the move itself, so it goes ahead even when the panel vanished
    // behind the sheet. The panel is checked afterwards, before the reload.
    if (!choice || !state)
        co_return;
    const bool moved = co_await state->moveBoxToFolder(DeckRecord::text(deck, "box_ugid"), *choice);
    if (!moved || !self)
        co_return;
    co_await _fetchBoxes();
    if (onChanged)
        onChanged();
}

QCoro::Task<> TabletBoxListPanel::_archiveBox(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    const bool archived = co_await DeckActions::run(DeckActions::Action::archive, this, deck);
    // A cancelled or failed archiving gives false and leaves the selection and the list as they
    // are.
    if (archived && self)
        _onBoxGone(deck);
}

QCoro::Task<> TabletBoxListPanel::_deleteBox(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    QPointer<DeckHomeState> state(m_state);
    const AppLocalizations &texts = CurrentTexts::of(this);
    const QString message = texts.boxDeleteConfirm(DeckRecord::text(deck, "box_title"));
    const bool confirmed = co_await DeleteConfirmDialog::show(this, paper(), message);
    // The dialog may stay open for long, so both the panel and the state are checked again before
    // anything is deleted.
    if (!confirmed || !self || !state)
        co_return;
    const bool deleted = co_await state->deleteDeck(DeckRecord::text(deck, "box_ugid"));
    if (!self)
        co_return;
    // After a failure the deck stays selected and listed, and the user gets a message. The texts
    // are fetched anew instead of using the reference taken before the waits.
    if (!deleted) {
        ToastService::showError(self, CurrentTexts::of(self).boxFailedToDelete());
        co_return;
    }
    _onBoxGone(deck);
}

// Shared end of archiving and deleting. If the deck was the open one, the owner is given an empty
// selection so that it stops showing it; then the list reloads.
void TabletBoxListPanel::_onBoxGone(const QJsonObject &deck)
{
    if (_isSelected(deck) && m_onBoxSelected)
        m_onBoxSelected(std::nullopt);
    Detached::start(_fetchBoxes(), kTag);
}

QCoro::Task<> TabletBoxListPanel::_handleUnarchive(QString boxUgid)
{
    QPointer<TabletBoxListPanel> self(this);
    auto onChanged = m_onBoxesChanged;
    const bool restored = co_await m_state->unarchiveDeck(boxUgid);
    // A refusal is the REST client's toast alone; the row stays.
    if (!restored)
        co_return;
    // The deck leaves one list and joins the other, so both are reloaded. The owner is told in any
    // case, through the copy taken before the wait.
    if (self) {
        Detached::start(self->_fetchBoxes(), kTag);
        Detached::start(self->_fetchArchivedBoxes(), kTag);
    }
    if (onChanged)
        onChanged();
}

// The indices are rows of the list on screen. They fit the state's own order because showList()
// allows reordering only while the whole list is shown, without a subject or folder filter.
QCoro::Task<> TabletBoxListPanel::saveOrder(int oldIndex, int newIndex)
{
    co_await m_state->reorderDrop(oldIndex, newIndex);
}
