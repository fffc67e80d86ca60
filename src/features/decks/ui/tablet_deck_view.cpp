/*
 * Lays out the deck panel beside a detail pane and keeps the pane in step with the selected deck.
 * Selections, edits and renewals all end in showDeckDetail, which compares the identity wanted
 * with that of the screen on show and replaces the screen only when they differ. The detail pane
 * is a stack whose first page is the empty view, with the deck's screen added after it. The panel
 * and the deck's screen report back through callbacks given at construction.
 */
#include "features/decks/ui/tablet_deck_view.h"

#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/tablet_box_list_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>

namespace {

// The right pane while no deck is picked.
class EmptyDeckDetail : public QWidget
{
public:
    explicit EmptyDeckDetail(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The look and the text are read anew on each paint, so a repaint is all that a change of
        // appearance needs.
        Appearance::follow(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
        const QColor base = paper ? ThemeLooks::brown : QColor(Qt::white);
        const QString text = CurrentTexts::of(this).tabletSelectBoxToStart();
        QFont f = font();
        f.setPixelSize(16);
        const qreal textHeight = QFontMetricsF(f).height();
        // Icon, gap and text line are centred as one block: at a height of 600 with a 20 px line
        // the block is 100 px, so the icon starts at 250 and the text at 330.
        const qreal top = height() / 2.0 - (64 + 16 + textHeight) / 2;
        Icons::paint(p, QRectF(width() / 2.0 - 32, top, 64, 64), QStringLiteral("round/touch_app"),
                     Colors::withOpacity(base, paper ? 0.3 : 0.2));
        p.setFont(f);
        p.setPen(Colors::withOpacity(base, paper ? 0.5 : 0.4));
        p.drawText(QRectF(16, top + 64 + 16, width() - 32, textHeight), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
};

} // namespace

TabletDeckView::TabletDeckView(std::optional<QJsonObject> selected, QWidget *parent)
    : TabletDeckView(nullptr, std::move(selected), {}, parent)
{
}

TabletDeckView::TabletDeckView(DeckHomeState *state, std::optional<QJsonObject> selected, std::function<void()> openLibrary,
                               QWidget *parent)
    : HomeDeckView(parent)
    , m_selectedDeck(std::move(selected))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The panel's three callbacks: a deck (or none) to open, the list changed, the open deck edited.
    m_deckPanel = new TabletBoxListPanel(
        state, m_selectedDeck, [this](std::optional<QJsonObject> deck) { selectDeck(std::move(deck)); },
        [this] { refreshDeckPanel(); },
        [this] {
            // The deck's id is unchanged after an edit, so without a new generation showDeckDetail
            // would find the same identity and keep the old screen.
            ++m_detailGeneration;
            showDeckDetail();
        },
        std::move(openLibrary));
    row->addWidget(m_deckPanel);
    m_detailPane = new QWidget;
    auto *detailLayout = new QStackedLayout(m_detailPane);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    // The empty view goes in first and is never removed, so it stays at index 0, where
    // showDeckDetail expects it.
    detailLayout->addWidget(new EmptyDeckDetail);
    row->addWidget(m_detailPane, 1);
    // The panel stands at the leading edge: on the right in a right-to-left language.
    Appearance::follow(this, [this] { setLayoutDirection(DeckLook::direction()); });
    setLayoutDirection(DeckLook::direction());
    // This needs the pane and its stacked layout, so it comes last.
    showDeckDetail();
}

QWidget *TabletDeckView::panel() const
{
    return m_deckPanel;
}

QWidget *TabletDeckView::detail() const
{
    return m_detail;
}

// Leaves the generation alone: choosing the deck that is already open updates the panel but keeps
// its screen and whatever state that holds.
void TabletDeckView::selectDeck(std::optional<QJsonObject> deck)
{
    m_selectedDeck = std::move(deck);
    m_deckPanel->setSelected(m_selectedDeck);
    showDeckDetail();
}

// Rebuilds the open deck's screen even though the selection is the same. With no deck selected the
// raised generation changes nothing visible, and the empty view stays.
void TabletDeckView::renew()
{
    m_deckPanel->refresh();
    ++m_detailGeneration;
    showDeckDetail();
}

void TabletDeckView::refreshDeckPanel()
{
    m_deckPanel->refresh();
}

void TabletDeckView::showDeckDetail()
{
    auto *pane = qobject_cast<QStackedLayout *>(m_detailPane->layout());
    // Deck "abc" at generation 2 gives "abc_2". The underscore keeps a deck's identity from ever
    // being empty, so it can't be confused with the empty string for no deck.
    const QString identity = m_selectedDeck
        ? m_selectedDeck->value(QStringLiteral("box_ugid")).toString() + QLatin1Char('_') + QString::number(m_detailGeneration)
        : QString();
    if (m_detail && m_detail->objectName() == identity)
        return;
    if (m_detail) {
        pane->removeWidget(m_detail);
        // Deletion is deferred because this can run inside a callback of the very screen being
        // replaced, such as the one below that clears the selection.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!m_selectedDeck) {
        pane->setCurrentIndex(0);
        return;
    }
    // A new identity builds the deck's screen afresh.
    m_detail = new FieldBox(
        *m_selectedDeck, [this] { refreshDeckPanel(); },
        [this] {
            selectDeck(std::nullopt);
            refreshDeckPanel();
        });
    // The object name is what the next call compares against, so giving the screen another name
    // would make it be rebuilt.
    m_detail->setObjectName(identity);
    pane->addWidget(m_detail);
    pane->setCurrentWidget(m_detail);
}
