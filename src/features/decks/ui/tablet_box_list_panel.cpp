#include "features/decks/ui/tablet_box_list_panel.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/deck_record.h"
#include "features/decks/folder_service.h"
#include "features/decks/subjects_data.h"
#include "features/decks/tablet_deck_order.h"
#include "features/decks/ui/busy_spinner.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/tablet_deck_list.h"
#include "features/decks/ui/tablet_deck_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/box_order.h"
#include "services/database.h"
#include "services/database/deck_rows.h"
#include "services/text.h"
#include "services/toast.h"
#include "toolkit/animation_controller.h"
#include "toolkit/route.h"
#include "toolkit/appearance.h"
#include "toolkit/desktop_reorder_drag_listener.h"
#include "widgets/common/theme_video_player.h"
#include "toolkit/icons.h"
#include "toolkit/sideways_wheel.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/theme_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kChipMs = 200;

const QString kTag = QStringLiteral("[TabletBoxListPanel] ");
const QString kArchive = QStringLiteral("Archive");
const QString kAll = QStringLiteral("All");
const QColor kViolet(0xFF9F7DFF);
const QColor kPeru(0xFFCD853F);
const QColor kBrownInk(0xFF5D4037);
const QColor kShowAllGreen(0xFF22C55E);
const QColor kAmber(0xFFFFBF00);
// Two rows of chips and their margins.
constexpr int kMenuSectionHeight = 2 * 42 + 4 + 4 + 4;

bool paper()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

QFont panelFont(qreal size, int weight)
{
    return paper() ? DeckLook::font(size, weight) : ThemeLooks::labelFont(ThemeLooks::current(), size, weight);
}

bool isOnline()
{
    const ConnectionProvider *connection = AppState::find<ConnectionProvider>();
    return !connection || connection->isOnline();
}

// The header's two buttons share one look: a diagonal gradient with a border and a shadow.
class HeaderButton : public QAbstractButton
{
public:
    HeaderButton(QString icon, AnimationController *turn, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_turn(turn)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(48);
        if (m_turn)
            connect(m_turn, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override { return QSize(text().isEmpty() ? 48 : 200, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool pc = paper();
        const QRectF box = QRectF(rect()).adjusted(3, 2, -3, -4);
        for (int i = 3; i > 0; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(pc ? Colors::withOpacity(QColor(0xFF8B7355), 0.05) : QColor(0, 0, 0, 13));
            p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 14 + i, 14 + i);
        }
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, pc ? Colors::withOpacity(QColor(0xFFFFF8E1), 0.95) : Colors::withOpacity(Qt::white, 0.12));
        fill.setColorAt(1, pc ? Colors::withOpacity(QColor(0xFFF5E6C8), 0.9) : Colors::withOpacity(Qt::white, 0.06));
        p.setBrush(fill);
        p.setPen(QPen(pc ? Colors::withOpacity(kPeru, 0.4) : Colors::withOpacity(Qt::white, 0.15), 1));
        p.drawRoundedRect(box, 14, 14);
        const QColor ink = pc ? kBrownInk : QColor(Qt::white);
        if (text().isEmpty()) {
            p.save();
            p.translate(box.center());
            p.rotate((m_turn ? m_turn->value() : 0) * 180.0);
            Icons::paint(p, QRectF(-12, -12, 24, 24), m_icon, ink);
            p.restore();
            return;
        }
        const QFontMetricsF m(font());
        const QString shown = m.elidedText(text(), Qt::ElideRight, box.width() - 60);
        const qreal w = 22 + 8 + m.horizontalAdvance(shown);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal left = box.center().x() - w / 2;
        Icons::paint(p, QRectF(rtl ? left + w - 22 : left, box.center().y() - 11, 22, 22), m_icon, ink);
        p.setPen(ink);
        p.setFont(font());
        p.setLayoutDirection(TextService::getTextDirection(shown));
        p.drawText(QRectF(rtl ? left : left + 30, box.top(), w - 30, box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine, shown);
    }

private:
    QString m_icon;
    AnimationController *m_turn;
};

// A category chip: its label, selected or not.
class CategoryChip : public QAbstractButton
{
public:
    CategoryChip(QString key, QString label, QWidget *parent)
        : QAbstractButton(parent)
        , m_key(std::move(key))
    {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("category_") + m_key);
    }
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setWeight(QFont::Medium);
        return QSize(QFontMetrics(f).horizontalAdvance(text()) + 28, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool pc = paper();
        const bool on = isChecked();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (on) {
            p.setBrush(pc ? Colors::withOpacity(ThemeLooks::brown, 0.15) : Colors::withOpacity(kViolet, 0.2));
            p.setPen(QPen(pc ? Colors::withOpacity(ThemeLooks::brown, 0.3) : Colors::withOpacity(kViolet, 0.5), 1));
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(pc ? Colors::withOpacity(ThemeLooks::brown, 0.3) : Colors::withOpacity(Qt::white, 0.3), 1));
        }
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        QFont f = font();
        f.setWeight(on ? QFont::Medium : QFont::Normal);
        p.setFont(f);
        p.setPen(on ? (pc ? ThemeLooks::brown800 : QColor(Qt::white))
                    : (pc ? Colors::withOpacity(ThemeLooks::brown, 0.6) : Colors::withOpacity(Qt::white, 0.6)));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    QString m_key;
};

// A folder chip (dot, name, count, pencil) or the show-all chip. A tap selects; a long press,
// a secondary click or the pencil edits.
class FolderChip : public QWidget
{
public:
    FolderChip(std::optional<Folder> folder, const QString &label, bool selected, bool wasSelected,
               std::function<void()> onSelect, std::function<void()> onEdit, QWidget *parent)
        : QWidget(parent)
        , m_folder(std::move(folder))
        , m_label(label)
        , m_selected(selected)
        , m_onSelect(std::move(onSelect))
        , m_onEdit(std::move(onEdit))
        , m_look(new AnimationController(this, kChipMs))
    {
        // A chip whose selection changed takes its new look over 200 ms, from where it was.
        m_look->setValue(wasSelected ? 1.0 : 0.0);
        connect(m_look, &AnimationController::valueChanged, this, [this](double v) {
            setProperty("selectedLook", v);
            update();
        });
        setProperty("selectedLook", m_look->value());
        m_look->animateTo(selected ? 1.0 : 0.0, Route::animationsEnabled() ? kChipMs : 0);
        setCursor(Qt::PointingHandCursor);
        setFont(panelFont(13, QFont::Normal));
        setFixedHeight(34);
        m_hold.setSingleShot(true);
        m_hold.setInterval(TabletDeckList::kLongPressMs);
        connect(&m_hold, &QTimer::timeout, this, [this] {
            m_held = true;
            Haptics::mediumImpact();
            if (m_onEdit)
                m_onEdit();
        });
        setFixedWidth(sizeHint().width());
    }
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        int w = 14 + QFontMetrics(f).horizontalAdvance(m_label) + 14;
        if (m_folder) {
            w += 8 + 6 + 22 + 6;
            if (m_folder->boxesCount > 0)
                w += QFontMetrics(f).horizontalAdvance(countText()) + 4;
        }
        return QSize(w, 34);
    }
    QRect editRect() const
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        return m_folder ? QRect(rtl ? 6 : width() - 28, 6, 22, 22) : QRect();
    }

protected:
    QString countText() const { return m_folder ? QStringLiteral("(%1)").arg(m_folder->boxesCount) : QString(); }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_held = false;
        if (event->button() == Qt::LeftButton && m_folder)
            m_hold.start();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_hold.stop();
        if (m_held || !rect().contains(event->position().toPoint()))
            return;
        if (event->button() == Qt::RightButton) {
            if (m_folder && m_onEdit)
                m_onEdit();
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        Haptics::lightImpact();
        if (m_folder && editRect().contains(event->position().toPoint())) {
            if (m_onEdit)
                m_onEdit();
        } else if (m_onSelect) {
            m_onSelect();
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool pc = paper();
        const QColor colour = m_folder ? m_folder->color() : kShowAllGreen;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal t = m_look->value();
        p.setBrush(Colors::lerp(Colors::withOpacity(colour, 0), Colors::withOpacity(colour, 0.15), t));
        p.setPen(QPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFFBEB5A0), 0.4) : Colors::withOpacity(Qt::white, 0.15),
                                   Colors::withOpacity(colour, 0.6), t),
                      1));
        p.drawRoundedRect(box, 17, 17);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = rtl ? width() - 14 : 14;
        auto advance = [&](qreal w) {
            const QRectF r(rtl ? x - w : x, 0, w, height());
            x = rtl ? x - w : x + w;
            return r;
        };
        if (m_folder) {
            const QRectF dot = advance(8);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(dot.center().x(), height() / 2.0), 4, 4);
            advance(6);
        }
        QFont f = font();
        f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        const QFontMetricsF m(f);
        p.setPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFF8B4513), 0.8) : Colors::withOpacity(Qt::white, 0.7), colour, t));
        p.drawText(advance(m.horizontalAdvance(m_label) + 1), Qt::AlignCenter | Qt::TextSingleLine, m_label);
        if (m_folder && m_folder->boxesCount > 0) {
            advance(4);
            p.setPen(Colors::lerp(pc ? Colors::withOpacity(QColor(0xFF8B4513), 0.5) : Colors::withOpacity(Qt::white, 0.4),
                                  Colors::withOpacity(colour, 0.7), t));
            p.drawText(advance(m.horizontalAdvance(countText()) + 1), Qt::AlignCenter | Qt::TextSingleLine, countText());
        }
        if (m_folder) {
            const QRectF edit = editRect();
            p.setPen(Qt::NoPen);
            p.setBrush(Colors::withOpacity(kAmber, 0.15));
            p.drawEllipse(edit);
            Icons::paint(p, edit.adjusted(5, 5, -5, -5), QStringLiteral("round/edit"), kAmber);
        }
    }

private:
    std::optional<Folder> m_folder;
    QString m_label;
    bool m_selected;
    std::function<void()> m_onSelect;
    std::function<void()> m_onEdit;
    AnimationController *m_look;
    QTimer m_hold;
    bool m_held = false;
};

// The accent "+" button of the folder row; labelled while there is no folder.
class NewFolderButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override
    {
        return text().isEmpty() ? QSize(34, 34) : QSize(34 + QFontMetrics(font()).horizontalAdvance(text()) + 12, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = paper() ? kPeru : kViolet;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(Colors::withOpacity(accent, 0.1));
        p.setPen(QPen(Colors::withOpacity(accent, 0.3), 1));
        p.drawRoundedRect(box, 17, 17);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(text().isEmpty() ? box.center().x() - 9 : (rtl ? box.right() - 12 - 18 : box.left() + 12),
                          box.center().y() - 9, 18, 18);
        Icons::paint(p, icon, QStringLiteral("round/add"), accent);
        if (!text().isEmpty()) {
            // The label beside the plus on its reading side, whatever direction the painter has.
            p.setPen(accent);
            p.setFont(font());
            p.setLayoutDirection(TextService::getTextDirection(text()));
            const QRectF label = rtl ? QRectF(box.left(), 0, icon.left() - 6 - box.left(), height())
                                     : QRectF(icon.right() + 6, 0, box.right() - icon.right() - 6, height());
            p.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine, text());
        }
    }
};

QScrollArea *rowArea(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidget(content);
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

QStringList panelCategories(const QList<QJsonObject> &ordered)
{
    QStringList out{kArchive, kAll};
    for (const QJsonObject &deck : ordered) {
        const QString theme = DeckRecord::text(deck, "box_theme");
        if (theme.isEmpty() || theme == QLatin1String("null") || out.contains(theme))
            continue;
        out << theme;
    }
    return out;
}

} // namespace

TabletBoxListPanel::TabletBoxListPanel(std::optional<QJsonObject> selectedBox, Selected onBoxSelected,
                                       std::function<void()> onBoxesChanged, std::function<void()> onBoxUpdated,
                                       QWidget *parent)
    : QWidget(parent)
    , m_selectedBox(std::move(selectedBox))
    , m_onBoxSelected(std::move(onBoxSelected))
    , m_onBoxesChanged(std::move(onBoxesChanged))
    , m_onBoxUpdated(std::move(onBoxUpdated))
    , m_sync(new DeckListSync(DeckListSync::Feedback::none, this))
    , m_categories{kArchive, kAll}
    , m_selectedCategory(kAll)
{
    setObjectName(QStringLiteral("tabletBoxListPanel"));
    setFixedWidth(kWidth);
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
    m_menuSection->hide();
    m_menuGrow = new QVariantAnimation(this);
    m_menuGrow->setDuration(300);
    m_menuGrow->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_menuGrow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_menuSection->setMaximumHeight(int(v.toReal() * kMenuSectionHeight));
    });
    connect(m_menuGrow, &QVariantAnimation::finished, this, [this] {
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

    Appearance::follow(this, [this] { restyle(); });
    restyle();
    setSelected(m_selectedBox);
    Detached::start(_fetchBoxes(), kTag);
    Detached::start(_loadFolders(), kTag);
}


void TabletBoxListPanel::buildHeader(QHBoxLayout *row)
{
    auto *create = new HeaderButton(QStringLiteral("round/add"), nullptr, this);
    create->setObjectName(QStringLiteral("newDeck"));
    m_newDeck = create;
    auto *menu = new HeaderButton(QStringLiteral("round/keyboard_arrow_down"), m_arrow, this);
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

void TabletBoxListPanel::restyle()
{
    setLayoutDirection(DeckLook::direction());
    const AppLocalizations &texts = CurrentTexts::of(this);
    m_newDeck->setText(texts.homeAddYourBox());
    m_newDeck->setFont(panelFont(15, QFont::DemiBold));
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

QAbstractButton *TabletBoxListPanel::categoryChip(const QString &key) const
{
    return m_chipRow->findChild<QAbstractButton *>(QStringLiteral("category_") + key);
}

QWidget *TabletBoxListPanel::folderChip(const std::optional<QString> &folderUgid) const
{
    return m_folderRow->findChild<QWidget *>(folderUgid ? QStringLiteral("folder_") + *folderUgid : QStringLiteral("folder_all"));
}

void TabletBoxListPanel::rebuildChips()
{
    qDeleteAll(m_chipRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_chipRow->layout();
    auto *row = new QHBoxLayout(m_chipRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const AppLocalizations &texts = CurrentTexts::of(this);
    for (const QString &key : m_categories) {
        const QString label = key == kArchive ? texts.homeArchive()
            : key == kAll                     ? texts.categoryAll()
                                              : SubjectsData::getLocalizedTitle(texts, key);
        auto *chip = new CategoryChip(key, label, m_chipRow);
        chip->setFont(ThemeLooks::labelFont(ThemeLook::standard, 13, QFont::Normal));
        chip->setChecked(key == m_selectedCategory);
        chip->setFixedSize(chip->sizeHint());
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            Haptics::lightImpact();
            selectCategory(key);
        });
        row->addWidget(chip);
        // Shown now, not after the next turn of the event loop, so the row's size counts it:
        // the scroll area keeps the row at the size it is given here.
        chip->show();
    }
    m_chipRow->setLayoutDirection(DeckLook::direction());
    m_chipRow->adjustSize();
}

void TabletBoxListPanel::rebuildFolders()
{
    qDeleteAll(m_folderRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_folderRow->layout();
    auto *row = new QHBoxLayout(m_folderRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *add = new NewFolderButton(m_folderRow);
    add->setObjectName(QStringLiteral("newFolder"));
    add->setCursor(Qt::PointingHandCursor);
    add->setFont(panelFont(13, QFont::Medium));
    if (m_folders.isEmpty())
        add->setText(texts.folderNewFolder());
    add->setFixedSize(add->sizeHint());
    connect(add, &QAbstractButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(openFolderSheet(std::nullopt), kTag);
    });
    m_newFolder = add;
    row->addWidget(add);
    if (!m_folders.isEmpty()) {
        for (const Folder &folder : m_folders) {
            const QString ugid = folder.folderUgid;
            auto *chip = new FolderChip(
                folder, folder.folderName, m_selectedFolderUgid == ugid,
                m_chipsBuilt ? m_chipsBuiltFor == std::optional<QString>(ugid) : m_selectedFolderUgid == ugid,
                [this, ugid] { selectFolder(ugid); },
                [this, folder] { Detached::start(openFolderSheet(folder), kTag); }, m_folderRow);
            chip->setObjectName(QStringLiteral("folder_") + ugid);
            row->addWidget(chip);
        }
        auto *all = new FolderChip(std::nullopt, texts.folderShowAll(), !m_selectedFolderUgid,
                                   m_chipsBuilt ? !m_chipsBuiltFor : !m_selectedFolderUgid,
                                   [this] { selectFolder(std::nullopt); }, {}, m_folderRow);
        all->setObjectName(QStringLiteral("folder_all"));
        row->addWidget(all);
    }
    // As with the subject chips: shown before the row takes its size.
    for (QWidget *child : m_folderRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    m_chipsBuiltFor = m_selectedFolderUgid;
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
        m_menuSection->show();
    } else {
        m_arrow->reverse();
    }
    m_menuGrow->stop();
    m_menuGrow->setStartValue(m_isCategoryMenuOpen ? 0.0 : 1.0);
    m_menuGrow->setEndValue(m_isCategoryMenuOpen ? 1.0 : 0.0);
    m_menuGrow->start();
}

void TabletBoxListPanel::selectCategory(const QString &key)
{
    m_selectedCategory = key;
    rebuildChips();
    showList();
    if (key == kArchive)
        Detached::start(_fetchArchivedBoxes(), kTag);
}

void TabletBoxListPanel::selectFolder(std::optional<QString> folderUgid)
{
    m_selectedFolderUgid = std::move(folderUgid);
    rebuildFolders();
    showList();
}

void TabletBoxListPanel::setSelected(std::optional<QJsonObject> selectedBox)
{
    m_selectedBox = std::move(selectedBox);
    m_list->setOpenDeck(m_selectedBox ? DeckRecord::text(*m_selectedBox, "box_ugid") : QString());
}

bool TabletBoxListPanel::_isSelected(const QJsonObject &deck) const
{
    return m_selectedBox && DeckRecord::text(*m_selectedBox, "box_ugid") == DeckRecord::text(deck, "box_ugid");
}

// Which decks show: the archived ones on the archive view; else the decks of the folder
// filter, and of the subject when one is chosen. Only "All" without a folder reorders.
void TabletBoxListPanel::showList()
{
    m_body->setCurrentIndex(m_isLoading ? 0 : 1);
    if (m_selectedCategory == kArchive) {
        m_list->setDecks(m_archivedBoxes, TabletDeckList::Mode::archived);
        return;
    }
    QList<QJsonObject> shown;
    for (const QJsonObject &deck : m_boxes) {
        if (m_selectedFolderUgid && DeckRecord::text(deck, "folder_ugid") != *m_selectedFolderUgid)
            continue;
        if (m_selectedCategory != kAll && DeckRecord::text(deck, "box_theme") != m_selectedCategory)
            continue;
        shown << deck;
    }
    const bool reorderable = m_selectedCategory == kAll && !m_selectedFolderUgid;
    m_list->setDecks(shown, reorderable ? TabletDeckList::Mode::reorderable : TabletDeckList::Mode::decks);
}

void TabletBoxListPanel::refresh()
{
    Detached::start(_fetchBoxes(), kTag);
    Detached::start(_loadFolders(), kTag);
    if (m_selectedCategory == kArchive)
        Detached::start(_fetchArchivedBoxes(), kTag);
}

QCoro::Task<> TabletBoxListPanel::_fetchBoxes()
{
    QPointer<TabletBoxListPanel> self(this);
    // A reload with decks on screen keeps them there.
    if (m_boxes.isEmpty()) {
        m_isLoading = true;
        showList();
    }
    co_await m_sync->fetchBoxes(false);
    if (!self)
        co_return;
    if (!m_sync->lastRunFailed()) {
        m_boxes = m_sync->boxes();
        m_categories = panelCategories(m_boxes);
    } else {
        // A failed load shows the local decks as stored (newest first) with the chips as they were.
        try {
            const QList<QJsonObject> local = co_await DatabaseService::instance().getBoxes();
            if (!self)
                co_return;
            m_boxes = local;
        } catch (...) {
            Diag::line(kTag + QStringLiteral("local decks not read: ") + Detached::describe(std::current_exception()));
            if (!self)
                co_return;
        }
    }
    m_isLoading = false;
    rebuildChips();
    showList();
}

QCoro::Task<> TabletBoxListPanel::_fetchArchivedBoxes()
{
    QPointer<TabletBoxListPanel> self(this);
    std::optional<QList<QJsonObject>> fromServer;
    if (isOnline()) {
        try {
            const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/box/list/archived"));
            const QJsonValue data = reply.value(QStringLiteral("data"));
            if (data.isArray()) {
                QList<QJsonObject> decks;
                for (const QJsonObject &deck : DeckRows::strictBoxes(data.toArray(), kTag))
                    decks << DeckRecord::fromServer(deck);
                fromServer = decks;
            } else if (data.isUndefined() || data.isNull()) {
                fromServer = std::as_const(m_archivedBoxes);
            }
        } catch (...) {
            Diag::line(kTag + QStringLiteral("archived decks not fetched: ") + Detached::describe(std::current_exception()));
        }
        if (!self)
            co_return;
    }
    if (fromServer) {
        m_archivedBoxes = *fromServer;
    } else {
        QList<QJsonObject> local;
        try {
            local = co_await DatabaseService::instance().getArchivedBoxes();
        } catch (...) {
            Diag::line(kTag + QStringLiteral("local archived decks not read: ") + Detached::describe(std::current_exception()));
        }
        if (!self)
            co_return;
        m_archivedBoxes = local;
    }
    showList();
}

QCoro::Task<> TabletBoxListPanel::_loadFolders()
{
    QPointer<TabletBoxListPanel> self(this);
    try {
        const QList<Folder> folders = co_await FolderService::getFolders();
        if (!self)
            co_return;
        m_folders = folders;
        rebuildFolders();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error loading folders: ") + Detached::describe(std::current_exception()));
    }
}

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

QCoro::Task<> TabletBoxListPanel::createBox()
{
    QPointer<TabletBoxListPanel> self(this);
    const bool saved = co_await DeckActions::run(DeckActions::Action::newDeck, this);
    if (!saved || !self)
        co_return;
    Detached::start(_fetchBoxes(), kTag);
    if (m_onBoxesChanged)
        m_onBoxesChanged();
}

namespace {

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

QCoro::Task<std::optional<Folder>> TabletBoxListPanel::_handleCreateFolder(QString name, QString color)
{
    QPointer<TabletBoxListPanel> self(this);
    try {
        const std::optional<Folder> made = co_await FolderService::createFolder(std::move(name), std::move(color));
        if (made && self)
            co_await self->_loadFolders();
        co_return made;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error creating folder: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> TabletBoxListPanel::_handleUpdateFolder(QString folderUgid, QString name, QString color)
{
    QPointer<TabletBoxListPanel> self(this);
    try {
        const bool done = co_await FolderService::updateFolder(std::move(folderUgid), std::move(name), std::move(color));
        if (done && self)
            co_await self->_loadFolders();
        co_return done;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error updating folder: ") + Detached::describe(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> TabletBoxListPanel::_handleDeleteFolder(QString folderUgid)
{
    QPointer<TabletBoxListPanel> self(this);
    try {
        const bool done = co_await FolderService::deleteFolder(folderUgid);
        if (done && self) {
            if (self->m_selectedFolderUgid == folderUgid)
                self->selectFolder(std::nullopt);
            co_await self->_loadFolders();
            if (self)
                co_await self->_fetchBoxes();
        }
        co_return done;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error deleting folder: ") + Detached::describe(std::current_exception()));
    }
    co_return false;
}

void TabletBoxListPanel::_showBoxMenu(const QJsonObject &deck, QPoint globalPosition)
{
    QMenu *menu = TabletDeckMenu::make(this, paper());
    QPointer<TabletBoxListPanel> self(this);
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
    if (!self || !_isSelected(deck))
        co_return;
    QJsonObject reloaded = deck;
    for (const QJsonObject &box : std::as_const(m_boxes))
        if (DeckRecord::text(box, "box_ugid") == DeckRecord::text(deck, "box_ugid"))
            reloaded = box;
    auto onSelected = m_onBoxSelected;
    auto onUpdated = m_onBoxUpdated;
    if (onSelected)
        onSelected(QJsonObject(reloaded));
    if (onUpdated)
        onUpdated();
}

// The move sheet is the phone tab's, reached through the deck actions; it answers whether the
// deck changed folders.
QCoro::Task<> TabletBoxListPanel::_showMoveToFolderDialog(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    auto onChanged = m_onBoxesChanged;
    const bool moved = co_await DeckActions::run(DeckActions::Action::moveToFolder, this, deck);
    if (!moved || !self)
        co_return;
    co_await _fetchBoxes();
    if (!self)
        co_return;
    co_await _loadFolders();
    if (onChanged)
        onChanged();
}

QCoro::Task<> TabletBoxListPanel::_archiveBox(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    const bool archived = co_await DeckActions::run(DeckActions::Action::archive, this, deck);
    if (archived && self)
        _onBoxGone(deck);
}

QCoro::Task<> TabletBoxListPanel::_deleteBox(QJsonObject deck)
{
    QPointer<TabletBoxListPanel> self(this);
    const AppLocalizations &texts = CurrentTexts::of(this);
    const QString message = texts.boxDeleteConfirm(DeckRecord::text(deck, "box_title"));
    const bool confirmed = co_await DeleteConfirmDialog::show(this, paper(), message);
    if (!confirmed || !self)
        co_return;
    const QString ugid = DeckRecord::text(deck, "box_ugid");
    try {
        QJsonObject body;
        body.insert(QStringLiteral("boxUgid"), ugid);
        co_await ApiService::get(QStringLiteral("/v1/box"), QJsonValue(body), QStringLiteral("DELETE"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("delete failed: ") + Detached::describe(std::current_exception()));
        if (self)
            ToastService::showError(self, CurrentTexts::of(self).boxFailedToDelete());
        co_return;
    }
    // The server has deleted it: a run that fetched before must not bring it back, and a local
    // delete that fails is finished by the next sync's deletions.
    DeckListSync::noteLocalRemoval();
    try {
        co_await DatabaseService::instance().deleteBox(ugid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("local delete failed, the next sync removes it: ")
                   + Detached::describe(std::current_exception()));
    }
    if (self)
        self->_onBoxGone(deck);
}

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
    try {
        QJsonObject body;
        body.insert(QStringLiteral("boxUgid"), boxUgid);
        co_await ApiService::get(QStringLiteral("/v1/box/unarchive"), QJsonValue(body), QStringLiteral("PUT"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("unarchive failed: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    DeckListSync::noteLocalRemoval();
    if (self) {
        Detached::start(self->_fetchBoxes(), kTag);
        Detached::start(self->_fetchArchivedBoxes(), kTag);
    }
    if (onChanged)
        onChanged();
}

QCoro::Task<> TabletBoxListPanel::saveOrder(int oldIndex, int newIndex)
{
    m_boxes = TabletDeckOrder::move(m_boxes, oldIndex, newIndex);
    showList();
    co_await BoxOrderService::saveOrder(TabletDeckOrder::idsOf(m_boxes));
}
