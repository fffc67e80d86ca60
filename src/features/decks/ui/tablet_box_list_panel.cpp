#include "features/decks/ui/tablet_box_list_panel.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/deck_record.h"
#include "features/decks/ui/deck_list_view.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[TabletBoxListPanel] ");

QCoro::Task<> act(DeckActions::Action action, QPointer<TabletBoxListPanel> panel, QJsonObject deck,
                  std::function<void(QJsonObject)> onEdited, TabletBoxListPanel::Picked onPicked,
                  std::optional<QJsonObject> selected)
{
    const bool changed = co_await DeckListView::runAction(action, panel, deck, panel ? panel->sync() : nullptr);
    if (!changed || !panel)
        co_return;
    const bool isOpen = selected && DeckRecord::text(*selected, "box_ugid") == DeckRecord::text(deck, "box_ugid");
    if (action == DeckActions::Action::edit && isOpen && onEdited)
        onEdited(deck);
    else if (action == DeckActions::Action::archive && isOpen && onPicked)
        onPicked(std::nullopt);
}

} // namespace

TabletBoxListPanel::TabletBoxListPanel(std::optional<QJsonObject> selected, Picked onPicked,
                                       std::function<void()> onChanged, std::function<void(QJsonObject)> onEdited,
                                       QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selected))
    , m_onPicked(std::move(onPicked))
    , m_onChanged(std::move(onChanged))
    , m_onEdited(std::move(onEdited))
    , m_sync(new DeckListSync(DeckListSync::Feedback::none, this))
    , m_view(new DeckListView(m_sync, this))
{
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
    setSelected(m_selected);
    connect(m_view, &DeckListView::deckOpened, this, [this](const QJsonObject &deck) {
        if (m_onPicked)
            m_onPicked(deck);
    });
    connect(m_view, &DeckListView::actionRequested, this, [this](DeckActions::Action action, const QJsonObject &deck) {
        Detached::start(act(action, this, deck, m_onEdited, m_onPicked, m_selected), kTag);
    });
    m_sync->checkIfFirstSync();
    Detached::start(m_sync->initializeData(), kTag);
}

void TabletBoxListPanel::setSelected(std::optional<QJsonObject> selected)
{
    m_selected = std::move(selected);
    m_view->setPicked(m_selected ? DeckRecord::text(*m_selected, "box_ugid") : QString());
}

void TabletBoxListPanel::refresh()
{
    ++m_refreshes;
    Detached::start(m_sync->fetchBoxes(false), kTag);
}

void TabletBoxListPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    p.fillRect(rect(), paper ? Colors::withOpacity(ThemeLooks::brown, 0.04) : Colors::withOpacity(Qt::white, 0.03));
    p.fillRect(QRectF(width() - 1, 0, 1, height()),
               paper ? Colors::withOpacity(ThemeLooks::brown, 0.12) : Colors::withOpacity(Qt::white, 0.08));
}
