#include "features/decks/ui/home_main_widget.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/deck_list_view.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"
#include "widgets/common/theme_look.h"

#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Boxes] ");

// A deck's screen as a page of its own, with a way back to the list.
class DeckPage : public QWidget
{
public:
    DeckPage(QJsonObject deck, std::function<void()> onChanged)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto *back = new QToolButton(this);
        back->setObjectName(QStringLiteral("deckBack"));
        back->setAutoRaise(true);
        back->setCursor(Qt::PointingHandCursor);
        const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
        back->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24),
                                          paper ? ThemeLooks::brown800 : QColor(Qt::white), 2.0)));
        back->setIconSize(QSize(24, 24));
        connect(back, &QToolButton::clicked, this, [this, onChanged] {
            // Closing the deck's screen counts as a change, as the deck screen reports it.
            if (onChanged)
                onChanged();
            if (Navigator *nav = Navigator::of(this))
                nav->pop();
        });
        column->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addWidget(new FieldBox(std::move(deck), onChanged, [] {}), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, paper ? QColor(0xFFF5F5F5) : QColor(0xFF00123E));
        g.setColorAt(1, paper ? QColor(0xFFF5F5F5) : QColor(0xFF011A53));
        p.fillRect(rect(), g);
    }
};

} // namespace

HomeMainWidget::HomeMainWidget(std::function<void()> openLibrary, QWidget *parent)
    : QWidget(parent)
    , m_openLibrary(std::move(openLibrary))
    , m_sync(new DeckListSync(DeckListSync::Feedback::overlayAndToasts, this))
    , m_view(new DeckListView(m_sync, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);

    connect(m_sync, &DeckListSync::overlayShowRequested, this,
            [this](const QString &message) { SyncOverlayService::show(this, message); });
    connect(m_sync, &DeckListSync::overlayUpdateRequested, this,
            [](const QString &message, const QString &icon) { SyncOverlayService::update(message, icon); });
    connect(m_sync, &DeckListSync::overlayHideRequested, this, [] { SyncOverlayService::hide(); });
    connect(m_view, &DeckListView::deckOpened, this, &HomeMainWidget::openDeck);
    connect(m_view, &DeckListView::actionRequested, this, [this](DeckActions::Action action, const QJsonObject &deck) {
        Detached::start(DeckListView::runAction(action, this, deck, m_sync), kTag);
    });
    connect(&RefreshTicks::homeMain(), &IntNotifier::valueChanged, this, [this] {
        Diag::line(QStringLiteral("[Boxes] external refresh tick → fetchBoxes"));
        Detached::start(m_sync->fetchBoxes(false), kTag);
    });

    m_sync->checkIfFirstSync();
    Detached::start(m_sync->initializeData(), kTag);
}

HomeMainWidget::~HomeMainWidget()
{
    // A first sync's overlay never outlives the tab.
    SyncOverlayService::hide();
}

void HomeMainWidget::openDeck(const QJsonObject &deck)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QPointer<DeckListSync> sync(m_sync);
    auto onChanged = [sync] {
        if (sync)
            Detached::start(sync->fetchBoxes(false), kTag);
    };
    Detached::start(nav->push(new PageRoute(new DeckPage(deck, onChanged), QStringLiteral("deck"))), kTag);
}
