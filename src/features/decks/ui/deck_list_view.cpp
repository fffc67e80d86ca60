/*
 * Shows the decks' titles as list rows under two self-painted buttons and turns clicks into
 * signals, leaving the work to whoever connects to them. A row holds no deck, just its position in
 * m_sync->boxes(), so a click goes from the item through deckOf() back to the sync's current list.
 * That is why the sync's changed signal triggers rebuild(), which makes the rows afresh. Fonts,
 * colours and direction are set by restyle(). runAction() is static and needs no view, just the
 * sync it is given.
 */
#include "features/decks/ui/deck_list_view.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/deck_record.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/text.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

namespace {

// The alpha byte comes first, in the #AARRGGBB form Qt style sheets read, so translucent borders
// keep their opacity: white with alpha 128 gives #80ffffff.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// One of the list's two buttons: a 56 px bar with a 16 px corner radius, its icon and text.
class BarButton : public QPushButton
{
public:
    BarButton(QString icon, QWidget *parent)
        : QPushButton(parent)
        , m_icon(std::move(icon))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(56);
        // paintEvent() asks underMouse(), so the button must be repainted when the pointer enters
        // or leaves.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        return QSize(20 + 8 + m.horizontalAdvance(text()) + 32, 56);
    }
    QSize minimumSizeHint() const override { return QSize(64, 56); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
        const QColor ink = paper ? ThemeLooks::brown800 : QColor(Qt::white);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = paper ? QColor(0xFFFFF8E1) : Colors::withOpacity(QColor(0xFF9F7DFF), 0.14);
        if (underMouse())
            fill = paper ? QColor(0xFFFFECB3) : Colors::withOpacity(QColor(0xFF9F7DFF), 0.24);
        p.setBrush(fill);
        p.setPen(paper ? QPen(Colors::withOpacity(QColor(0xFF8B4513), 0.18), 1)
                       : QPen(Colors::withOpacity(QColor(0xFF9F7DFF), 0.25), 1));
        p.drawRoundedRect(box, 16, 16);
        const QFontMetricsF m(font());
        const QString shown = m.elidedText(text(), Qt::ElideRight, width() - 20 - 8 - 16);
        const qreal w = 20 + 8 + m.horizontalAdvance(shown);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Icon and text are centred as one block. At width 200 with a 100 px text, w is 128 and
        // left is 36: the icon stands at 36 and the text at 64, or right to left, the text at 36
        // and the icon at 144.
        const qreal left = (width() - w) / 2;
        const QRectF icon(rtl ? left + w - 20 : left, height() / 2.0 - 10, 20, 20);
        Icons::paint(p, icon, m_icon, ink);
        p.setPen(ink);
        p.setFont(font());
        const QRectF label(rtl ? left : left + 28, 0, w - 28, height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }

private:
    QString m_icon;
};

// Each title reads in its own script's direction; all of them start at the list's leading edge.
class TitleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::LayoutDirection list = option->direction;
        option->direction = TextService::getTextDirection(option->text);
        // AlignAbsolute stops Qt from mirroring the side by the title's direction, so an Arabic
        // title in a left-to-right list runs right to left yet stays at the left.
        option->displayAlignment = Qt::AlignAbsolute | Qt::AlignVCenter
            | (list == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
};

} // namespace

// The view keeps sync as a plain pointer and reads it on rebuilds and clicks, so sync has to
// outlive it.
DeckListView::DeckListView(DeckListSync *sync, QWidget *parent)
    : QWidget(parent)
    , m_sync(sync)
    , m_newDeck(new BarButton(QStringLiteral("round/add"), this))
    , m_newFolder(new BarButton(QStringLiteral("round/create_new_folder"), this))
    , m_list(new QListWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    for (QPushButton *b : {m_newDeck, m_newFolder})
        buttons->addWidget(b, 1);
    column->addLayout(buttons);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new TitleDelegate(m_list));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setSpacing(4);
    // Holds because rebuild() gives all rows the same 52 px height.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list, 1);

    connect(m_newDeck, &QPushButton::clicked, this, [this] { Q_EMIT actionRequested(DeckActions::Action::newDeck, {}); });
    connect(m_newFolder, &QPushButton::clicked, this,
            [this] { Q_EMIT actionRequested(DeckActions::Action::newFolder, {}); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QJsonObject deck = deckOf(item);
        if (!deck.isEmpty())
            Q_EMIT deckOpened(deck);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &DeckListView::showMenu);
    connect(m_sync, &DeckListSync::changed, this, &DeckListView::rebuild);
    Appearance::follow(this, [this] {
        restyle();
        rebuild();
    });
    restyle();
    rebuild();
}

// menuFor() labels whatever is not edit as archive, so another action added here needs a label of
// its own there.
QList<DeckActions::Action> DeckListView::menuActions()
{
    return {DeckActions::Action::edit, DeckActions::Action::archive};
}

// The deck is taken by value because the coroutine can outlive the call expression; a reference
// could dangle once it suspends.
QCoro::Task<bool> DeckListView::runAction(DeckActions::Action action, QWidget *context, QJsonObject deck,
                                          DeckListSync *sync)
{
    // The sync may be destroyed while the handler is suspended; the pointer then turns null and
    // the refresh is skipped.
    QPointer<DeckListSync> list(sync);
    const bool changed = co_await DeckActions::run(action, context, std::move(deck));
    if (!changed || !list)
        co_return changed;
    list->setLoading();
    co_await list->fetchBoxes(false);
    co_return changed;
}

// The id is remembered, not a row, so the mark survives a refetch that reorders the decks. An id
// that matches no deck marks nothing.
void DeckListView::setPicked(const QString &boxUgid)
{
    m_picked = boxUgid;
    rebuild();
}

QStringList DeckListView::titles() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// Gives an empty object for a null item, as itemAt() returns on blank space, and for a row outside
// the current list, such as 5 of 3 decks. Callers take empty as no deck.
QJsonObject DeckListView::deckOf(const QListWidgetItem *item) const
{
    if (!item)
        return {};
    const int row = item->data(Qt::UserRole).toInt();
    const QList<QJsonObject> &decks = m_sync->boxes();
    return row >= 0 && row < decks.size() ? decks.at(row) : QJsonObject();
}

// clear() deletes the items, so no QListWidgetItem pointer may be kept across a rebuild. It also
// drops the selection, which is set again from m_picked: a row selected just by clicking loses its
// mark here.
void DeckListView::rebuild()
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    m_newDeck->setText(texts.homeAddYourBox());
    m_newFolder->setText(texts.folderNewFolder());
    m_list->clear();
    const QList<QJsonObject> &decks = m_sync->boxes();
    for (qsizetype i = 0; i < decks.size(); ++i) {
        // A list item shows its text as it is: never as markup.
        auto *item = new QListWidgetItem(DeckRecord::text(decks.at(i), "box_title"), m_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
        // Width 0 keeps a long title from asking for a row wider than the list.
        item->setSizeHint(QSize(0, 52));
        // Without the empty test, a deck whose box_ugid reads as empty text would be marked while
        // nothing is picked.
        const bool picked = !m_picked.isEmpty() && DeckRecord::text(decks.at(i), "box_ugid") == m_picked;
        item->setSelected(picked);
    }
}

void DeckListView::restyle()
{
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft
                                                                                          : Qt::LeftToRight);
    const ThemeLook look = ThemeLooks::current();
    const bool paper = look == ThemeLook::papercraft;
    const QColor ink = paper ? ThemeLooks::brown800 : QColor(Qt::white);
    const QColor card = paper ? QColor(0xFFFFF8E1) : QColor(0xFF0A1628);
    const QColor border = paper ? Colors::withOpacity(QColor(0xFF8B4513), 0.25) : Colors::withOpacity(QColor(0xFF9F7DFF), 0.25);
    const QColor picked = paper ? QColor(0xFFFFE0B2) : QColor(0xFF1B2A4A);
    const QFont font = ThemeLooks::labelFont(look, 16, QFont::Medium);
    m_list->setFont(font);
    m_newDeck->setFont(ThemeLooks::labelFont(look, 15, QFont::Medium));
    m_newFolder->setFont(ThemeLooks::labelFont(look, 15, QFont::Medium));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; outline: none; }"
                                         "QListWidget::item { color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 14px; padding: 0 16px; }"
                                         "QListWidget::item:selected { background: %4; color: %1; }"
                                         "QListWidget::item:hover { border-color: %5; }")
                              .arg(hex(ink), hex(card), hex(border), hex(picked), hex(Colors::withOpacity(ink, 0.5))));
    // The buttons choose their colours while painting, so a theme change reaches them through a
    // repaint, not the style sheet.
    m_newDeck->update();
    m_newFolder->update();
}

QMenu *DeckListView::menuFor(const QJsonObject &deck)
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *menu = new QMenu(this);
    for (DeckActions::Action action : menuActions()) {
        QAction *entry = menu->addAction(action == DeckActions::Action::edit ? texts.boxEditBox() : texts.homeArchive());
        // The lambda holds its own copy of the deck, so the signal names the deck the menu was
        // opened for even if the list is rebuilt meanwhile.
        connect(entry, &QAction::triggered, this, [this, action, deck] { Q_EMIT actionRequested(action, deck); });
    }
    return menu;
}

void DeckListView::showMenu(const QPoint &at)
{
    const QJsonObject deck = deckOf(m_list->itemAt(at));
    if (deck.isEmpty())
        return;
    std::unique_ptr<QMenu> menu(menuFor(deck));
    // The position is in the viewport's coordinates, so the viewport does the mapping, not the
    // list with its frame.
    menu->exec(m_list->viewport()->mapToGlobal(at));
}
