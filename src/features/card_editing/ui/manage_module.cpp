/*
 * Shows the cards of one box as a page with a statistics drawer, a search field, section filters
 * and a list that grows on scrolling. CardListState holds the data: widgets pass user input to it,
 * and its changed signal runs sync(), which copies the state back into the widgets. build() runs
 * once in the constructor, ahead of the connections and the first sync(), because the sync methods
 * use the widgets it makes. Loading waits for the first show event. Editing and removing run as
 * detached coroutines, which check that the module still exists after waiting and then reload the
 * list.
 */
#include "features/card_editing/ui/manage_module.h"

#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_removal.h"
#include "features/card_editing/card_sections.h"
#include "features/card_editing/card_side.h"
#include "features/card_editing/card_statistics.h"
#include "features/card_editing/ui/card_editing_look.h"
#include "features/card_editing/ui/card_entry.h"
#include "features/card_editing/ui/card_remove_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "utils/detached.h"

#include <QAction>
#include <QScopeGuard>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

const QString kTag = QStringLiteral("[ManageModule] ");

// Text colour for the current look: dark brown on paper, white otherwise.
QColor inkColor()
{
    return CardEditingLook::papercraft() ? QColor(0xFF3E2723) : QColor(Qt::white);
}

// Plain text format keeps section names and translations from being read as markup. The colour is
// written with its alpha, which the half-transparent notice line needs. A caller that sets its own
// style sheet replaces this one whole and must give the colour again.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return l;
}

// Children laid out left to right, wrapping onto further lines.
class FlowBox : public QWidget
{
public:
    using QWidget::QWidget;
    // The old widgets stay children until the event loop deletes them, but they leave m_items at
    // once, so place() no longer counts them when new ones are added.
    void clear()
    {
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->deleteLater();
        m_items.clear();
    }
    void add(QWidget *w)
    {
        // Setting a parent hides a widget, so it has to be shown again. No QLayout manages this
        // box, so the new child is placed by hand, and updateGeometry() tells the outer layout
        // that the height may have changed.
        w->setParent(this);
        w->show();
        m_items.append(w);
        relayout(width());
        updateGeometry();
    }
    // Lets the surrounding layout ask for a height that fits the width it gives, which is what
    // makes room for wrapped lines.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The floor of 300 keeps a box that has not been laid out yet from reporting the tall height
    // of a very narrow column.
    QSize sizeHint() const override { return QSize(300, heightForWidth(std::max(width(), 300))); }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(width()); }

private:
    void relayout(int width) { place(width, true); }
    // Measures and places with the same arithmetic, so heightForWidth() and the real layout cannot
    // disagree; only apply moves widgets. Example: width 300 and children 120, 100 and 90 wide, 20
    // high. They start at x 0 and 126; the third would end at 232 + 90 = 322, so it wraps to y 26
    // and the result is 46.
    int place(int width, bool apply) const
    {
        int x = 0, y = 0, line = 0;
        for (QWidget *w : m_items) {
            if (!w)
                continue;
            const QSize s = w->sizeHint();
            // The x > 0 test lets a child wider than the box stay on the line it starts, instead
            // of leaving an empty line above it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += line + 6;
                line = 0;
            }
            // Right to left mirrors x inside the width: in a box 300 wide, a first child 120 wide
            // lands at 180.
            if (apply)
                w->setGeometry(layoutDirection() == Qt::RightToLeft ? width - x - s.width() : x, y, s.width(), s.height());
            x += s.width() + 6;
            line = std::max(line, s.height());
        }
        return m_items.isEmpty() ? 0 : y + line;
    }
    // Guarded pointers, since a child may be deleted by someone else; place() skips those that
    // have become null.
    QList<QPointer<QWidget>> m_items;
};

} // namespace

// The share bar: one segment per section, as wide as its weight, with its share and name below.
class ShareBar : public QWidget
{
public:
    using QWidget::QWidget;
    // Names are matched to shares by index, so both lists must be in the same order. An empty list
    // hides the bar.
    void setShares(QList<CardStatistics::Share> shares, QStringList names)
    {
        m_shares = std::move(shares);
        m_names = std::move(names);
        setVisible(!m_shares.isEmpty());
        update();
    }
    const QList<CardStatistics::Share> &shares() const { return m_shares; }
    QSize sizeHint() const override { return QSize(300, 52); }

protected:
    // Segments are sized by weight, but the labels below sit in equal slots, so a label need not
    // be centred under its segment. With weights 3 and 1 on 400 pixels the segments are 300 and
    // 100 wide, while both labels get 200.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = CardEditingLook::papercraft();
        int total = 0;
        for (const auto &s : m_shares)
            total += s.weight;
        // Clipping to one rounded shape rounds the outer ends of the bar while the segments stay
        // plain rectangles that meet without gaps.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), 8), 4, 4);
        // Saved here and restored after the segments, because the clip is only 8 pixels high and
        // would cut away the labels drawn further down.
        p.save();
        p.setClipPath(clip);
        p.fillRect(QRectF(0, 0, width(), 8), paper ? QColor(0x228B4513) : QColor(0x22FFFFFF));
        qreal x = 0;
        for (const auto &s : m_shares) {
            // Skips segments without width and also keeps the division below from meeting a total
            // of zero.
            if (s.weight <= 0 || total <= 0)
                continue;
            const qreal w = width() * qreal(s.weight) / total;
            p.fillRect(QRectF(x, 0, w, 8), CardSections::color(s.key, paper));
            x += w;
        }
        p.restore();
        // At least one slot, so an empty list does not divide by zero.
        const qreal slot = width() / qreal(std::max<qsizetype>(1, m_shares.size()));
        for (int i = 0; i < m_shares.size(); ++i) {
            const QColor c = CardSections::color(m_shares[i].key, paper);
            const QRectF cell(i * slot, 14, slot, 18);
            p.setPen(c);
            p.setFont(CardEditingLook::font(12, QFont::Bold));
            p.drawText(cell, Qt::AlignHCenter | Qt::AlignVCenter, m_shares[i].percent);
            p.setFont(CardEditingLook::font(10));
            // value() gives an empty string if there are fewer names than shares. The 4 pixels
            // taken off keep neighbouring names apart.
            const QString name = p.fontMetrics().elidedText(m_names.value(i), Qt::ElideRight, int(slot) - 4);
            p.drawText(QRectF(i * slot, 32, slot, 16), Qt::AlignHCenter | Qt::AlignVCenter, name);
        }
    }

private:
    QList<CardStatistics::Share> m_shares;
    QStringList m_names;
};

// The state is made from the member m_boxUgid, since the parameter has already been moved from.
// Members are initialised in the order of their declaration, so m_boxUgid has to be declared ahead
// of m_state.
ManageModule::ManageModule(QString boxUgid, QString theme, QWidget *parent)
    : QWidget(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_theme(std::move(theme))
    , m_state(new CardListState(m_boxUgid, this))
{
    setObjectName(QStringLiteral("manage_") + m_boxUgid);
    setLayoutDirection(CardEditingLook::direction());
    build();
    connect(m_state, &CardListState::changed, this, &ManageModule::sync);
    connect(m_state, &CardListState::searchFieldCleared, this, [this] {
        // Without the blocker, emptying the field would emit textChanged and report the change
        // back to the state that asked for it.
        const QSignalBlocker block(m_search);
        m_search->clear();
        // The blocked textChanged would have hidden the clear icon, so it is done here. This
        // relies on the clear action being the last one added to the field in build(); another
        // action added after it would be hidden instead.
        m_search->actions().constLast()->setVisible(false);
    });
    sync();
}

// Runs while the children still exist, as they are deleted later by the base class. Stopping the
// animation here keeps its handler from touching the drawer during that teardown.
ManageModule::~ManageModule()
{
    m_state->dispose();
    if (m_drawerAnimation)
        m_drawerAnimation->stop();
}

// Eased position of the drawer, from 0 when closed to 1 when open.
qreal ManageModule::drawerValue() const
{
    return m_drawerAnimation->currentValue().toReal();
}

bool ManageModule::drawerAnimating() const
{
    return m_drawerAnimation->state() == QAbstractAnimation::Running;
}

// True from the moment removeCard() puts up its progress widget until the removal has answered;
// the question before it does not count.
bool ManageModule::isRemoving() const
{
    return m_removing != nullptr;
}

void ManageModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden by a tab change. The flag
    // limits the initial load to the first show.
    if (m_started)
        return;
    m_started = true;
    // After the first frame, as the screen's first paint would have it.
    QTimer::singleShot(0, this, [this] { Detached::start(m_state->loadThenSync(), kTag); });
}

void ManageModule::paintEvent(QPaintEvent *)
{
}

// Makes two stacked pages, the loading page at index 0 and the content at index 1; sync() picks
// them by these numbers, so the order of the addWidget() calls matters. Widgets whose text or
// state varies are kept in members for the sync methods, the rest are finished here.
void ManageModule::build()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor ink = inkColor();
    const QColor accent = paper ? CardEditingLook::paperBrown : CardEditingLook::cyan;
    m_stack = new QStackedLayout(this);

    // Loading.
    auto *loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("loading"));
    auto *lc = new QVBoxLayout(loading);
    lc->addStretch(1);
    auto *badge = new QLabel(loading);
    badge->setPixmap(Icons::pixmap(paper ? QStringLiteral("round/content_cut") : QStringLiteral("round/style"), QSizeF(44, 44), accent,
                                   devicePixelRatioF()));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(88, 88);
    // A radius of 44 is half the fixed size of 88, which turns the square label into a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 44px;").arg(QColor(accent.red(), accent.green(), accent.blue(), 40).name(QColor::HexArgb)));
    lc->addWidget(badge, 0, Qt::AlignHCenter);
    auto *loadingText = plainLabel(paper ? t.manageOrganizingPaperCards() : t.manageLoadingCards(), CardEditingLook::font(17, QFont::DemiBold), ink, loading);
    loadingText->setObjectName(QStringLiteral("loading_text"));
    lc->addWidget(loadingText, 0, Qt::AlignHCenter);
    if (paper)
        lc->addWidget(plainLabel(QStringLiteral("✂️ Folding memories into perfect stacks..."), CardEditingLook::font(13), ink, loading), 0,
                      Qt::AlignHCenter);
    lc->addStretch(1);
    m_stack->addWidget(loading);

    auto *content = new QWidget(this);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 8, 16, 0);
    col->setSpacing(10);

    // The statistics drawer.
    auto *drawer = new QWidget(content);
    drawer->setObjectName(QStringLiteral("statistics"));
    drawer->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border and background on the drawer itself; bare properties would
    // be inherited by the widgets inside it.
    drawer->setStyleSheet(QStringLiteral("#statistics { border-radius: 14px; background: %1; border: 1px solid %2; }")
                              .arg(paper ? QStringLiteral("#FFF8E1") : QStringLiteral("#0A1628"), paper ? QStringLiteral("#D7B98E") : QStringLiteral("#1E3A5F")));
    auto *dc = new QVBoxLayout(drawer);
    dc->setContentsMargins(14, 6, 14, 6);
    dc->setSpacing(0);
    // The whole row is one button with labels laid out on top. Labels ignore mouse presses, so a
    // click on the icon or the title still reaches the button. Its own size hint does not take the
    // inner layout into account, hence the expanding width and the fixed height.
    auto *header = new QToolButton(drawer);
    m_drawerHeader = header;
    header->setObjectName(QStringLiteral("statistics_header"));
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setFixedHeight(36);
    auto *hr = new QHBoxLayout(header);
    hr->setContentsMargins(0, 0, 0, 0);
    auto *chart = new QLabel(header);
    chart->setPixmap(Icons::pixmap(QStringLiteral("round/bar_chart"), QSizeF(20, 20), accent, devicePixelRatioF()));
    hr->addWidget(chart);
    hr->addWidget(plainLabel(paper ? t.managePaperStatistics() : t.manageStatistics(), CardEditingLook::font(15, QFont::DemiBold), ink, header), 1);
    m_drawerArrow = new QLabel(header);
    hr->addWidget(m_drawerArrow);
    connect(header, &QToolButton::clicked, this, [this] {
        // Toggled first, because the direction set below is read from the new state.
        m_state->toggleStatistics();
        // A tap while the drawer moves turns it round where it stands.
        m_drawerAnimation->setDirection(m_state->isStatisticsExpanded() ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        if (m_drawerAnimation->state() != QAbstractAnimation::Running)
            m_drawerAnimation->start();
    });
    dc->addWidget(header);
    m_drawerBody = new QWidget(drawer);
    // Closed to begin with, in step with the animation's start value of 0.
    m_drawerBody->setMaximumHeight(0);
    auto *bc = new QVBoxLayout(m_drawerBody);
    bc->setContentsMargins(0, 6, 0, 8);
    bc->setSpacing(10);
    auto *divider = new QWidget(m_drawerBody);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(paper ? QStringLiteral("#D7B98E") : QStringLiteral("#1E3A5F")));
    bc->addWidget(divider);
    m_drawerLoading = new QWidget(m_drawerBody);
    auto *lr = new QHBoxLayout(m_drawerLoading);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(new CardSpinner(accent, 16, m_drawerLoading));
    lr->addWidget(plainLabel(t.manageLoadingStatistics(), CardEditingLook::font(13), ink, m_drawerLoading), 1);
    bc->addWidget(m_drawerLoading);
    m_drawerChips = new FlowBox(m_drawerBody);
    m_drawerChips->setObjectName(QStringLiteral("section_counts"));
    bc->addWidget(m_drawerChips);
    m_shareBar = new ShareBar(m_drawerBody);
    m_shareBar->setObjectName(QStringLiteral("share_bar"));
    m_shareBar->setMinimumHeight(52);
    bc->addWidget(m_shareBar);
    dc->addWidget(m_drawerBody);
    m_drawerAnimation = new QVariantAnimation(this);
    m_drawerAnimation->setStartValue(0.0);
    m_drawerAnimation->setEndValue(1.0);
    m_drawerAnimation->setDuration(300);
    m_drawerAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    // Opens the drawer by raising its height limit. The full height is asked for the current width
    // because the chips may wrap, and the floor of 100 covers a body that has no useful width yet.
    // A full height of 120 at value 0.5 gives a limit of 60.
    connect(m_drawerAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const int natural = m_drawerBody->layout()->totalHeightForWidth(std::max(100, m_drawerBody->width()));
        m_drawerBody->setMaximumHeight(int(natural * v.toReal()));
    });
    col->addWidget(drawer);

    // The search field.
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(paper ? QStringLiteral("📝 ") + t.manageSearchPaperFuzzy() : t.manageSearchHintFuzzy());
    m_search->setFont(CardEditingLook::font(15));
    m_search->setMinimumHeight(46);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 14px; padding: 0 8px; }")
                                .arg(ink.name(), paper ? QStringLiteral("#FFFDF5") : QStringLiteral("#0F2346"),
                                     paper ? QStringLiteral("#D7B98E") : QStringLiteral("#1E3A5F")));
    m_search->addAction(QIcon(Icons::pixmap(QStringLiteral("round/search"), QSizeF(20, 20), accent, devicePixelRatioF())), QLineEdit::LeadingPosition);
    QAction *clear = m_search->addAction(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(20, 20), ink, devicePixelRatioF())),
                                         QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clear_search"));
    clear->setToolTip(t.manageClearSearch());
    clear->setVisible(false);
    // Goes through the state and does not touch the field; the searchFieldCleared handler in the
    // constructor is what empties it.
    connect(clear, &QAction::triggered, this, [this] { m_state->clearSearch(); });
    // Reports edits as they happen, whether typed or set by code, unless signals are blocked. The
    // return key hands over the text separately through submit().
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        m_state->fieldChanged(text);
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_state->submit(m_search->text()); });
    col->addWidget(m_search);

    // The filter button and its chips.
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    m_filterButton = new QToolButton(content);
    m_filterButton->setObjectName(QStringLiteral("filter"));
    m_filterButton->setCursor(Qt::PointingHandCursor);
    m_filterButton->setFixedSize(40, 40);
    m_filterButton->setIconSize(QSize(22, 22));
    m_filterButton->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 20px; background: transparent; }").arg(accent.name()));
    connect(m_filterButton, &QToolButton::clicked, this, [this] { m_state->toggleFilters(); });
    m_filterBadge = plainLabel(QString(), CardEditingLook::font(10, QFont::Bold), Qt::white, m_filterButton);
    m_filterBadge->setObjectName(QStringLiteral("filter_badge"));
    m_filterBadge->setAlignment(Qt::AlignCenter);
    m_filterBadge->setFixedSize(16, 16);
    // The badge is in no layout: 40 for the button less 16 for the badge puts it at x 24, in the
    // top right corner.
    m_filterBadge->move(24, 0);
    m_filterBadge->setStyleSheet(QStringLiteral("color: white; background: #EF4444; border-radius: 8px;"));
    filterRow->addWidget(m_filterButton, 0, Qt::AlignTop);
    m_chipScroll = new QScrollArea(content);
    m_chipScroll->setObjectName(QStringLiteral("chip_row"));
    m_chipScroll->setMaximumWidth(280);
    m_chipScroll->setFixedHeight(40);
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolls sideways by wheel or drag; a bar would take half the row's height.
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent, because setWidget() below takes ownership of it.
    m_chips = new QWidget;
    auto *chipsRow = new QHBoxLayout(m_chips);
    chipsRow->setContentsMargins(0, 2, 0, 2);
    chipsRow->setSpacing(6);
    m_chipScroll->setWidget(m_chips);
    filterRow->addWidget(m_chipScroll, 0);
    filterRow->addStretch(1);
    col->addLayout(filterRow);

    // The header.
    auto *headerRow = new QHBoxLayout;
    m_header = plainLabel(QString(), CardEditingLook::font(18, QFont::DemiBold), ink, content);
    m_header->setObjectName(QStringLiteral("header"));
    headerRow->addWidget(m_header);
    m_count = plainLabel(QString(), CardEditingLook::font(12, QFont::DemiBold), accent, content);
    m_count->setObjectName(QStringLiteral("count"));
    // Replaces the style sheet set by plainLabel(), so the text colour is given again along with
    // the pill shape.
    m_count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 10px;")
                               .arg(accent.name(), QColor(accent.red(), accent.green(), accent.blue(), 40).name(QColor::HexArgb)));
    headerRow->addWidget(m_count);
    headerRow->addStretch(1);
    col->addLayout(headerRow);

    // The list.
    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("cards"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#list_body { background: transparent; }"));
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("list_body"));
    m_entries = new QVBoxLayout(body);
    m_entries->setContentsMargins(0, 0, 0, 16);
    m_entries->setSpacing(12);
    m_notice = makeNotice();
    m_notice->setParent(body);
    // The layout starts as the notice followed by a stretch, and the stretch has to stay last: it
    // holds the cards at the top, and syncEntries() inserts new ones just before it.
    m_entries->addWidget(m_notice);
    m_entries->addStretch(1);
    m_scroll->setWidget(body);
    // Asks for the next page shortly before the end is reached. With a maximum of 1000 that begins
    // at 800. A list too short to scroll does not get here, which is why fillWhileShort() exists.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - 200 && m_state->hasMore())
            m_state->loadMoreCards(false);
    });
    col->addWidget(m_scroll, 1);
    m_stack->addWidget(content);
}

// Builds the block shown in place of cards and returns it without a parent, which the caller must
// supply. It also sets m_noticeTitle, m_noticeLine and m_clearSearch, which syncEntries() uses to
// switch between the empty box and the search without results.
QWidget *ManageModule::makeNotice()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor ink = inkColor();
    const QColor accent = paper ? CardEditingLook::paperBrown : CardEditingLook::cyan;
    auto *notice = new QWidget;
    notice->setObjectName(QStringLiteral("notice"));
    auto *nc = new QVBoxLayout(notice);
    nc->setContentsMargins(0, 40, 0, 0);
    nc->setSpacing(8);
    auto *icon = new QLabel(notice);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/style"), QSizeF(56, 56), QColor(accent.red(), accent.green(), accent.blue(), 160), devicePixelRatioF()));
    nc->addWidget(icon, 0, Qt::AlignHCenter);
    m_noticeTitle = plainLabel(t.manageNoCardsInBox(), CardEditingLook::font(18, QFont::DemiBold), ink, notice);
    m_noticeTitle->setObjectName(QStringLiteral("notice_title"));
    nc->addWidget(m_noticeTitle, 0, Qt::AlignHCenter);
    m_noticeLine = plainLabel(t.manageAddCardsToStart(), CardEditingLook::font(14), QColor(ink.red(), ink.green(), ink.blue(), 170), notice);
    m_noticeLine->setObjectName(QStringLiteral("notice_line"));
    m_noticeLine->setWordWrap(true);
    m_noticeLine->setAlignment(Qt::AlignHCenter);
    nc->addWidget(m_noticeLine);
    auto *button = new QToolButton(notice);
    button->setObjectName(QStringLiteral("clear_search_button"));
    button->setText(t.manageClearSearch());
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(CardEditingLook::font(14, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 12px; padding: 8px 18px; background: transparent; }").arg(accent.name()));
    connect(button, &QToolButton::clicked, this, [this] { m_state->clearSearch(); });
    m_clearSearch = button;
    nc->addWidget(button, 0, Qt::AlignHCenter);
    return notice;
}

// Safe to call repeatedly, as it derives what is shown from the state alone. While the state is
// loading, only the page is switched and the content keeps its last look until the next call.
void ManageModule::sync()
{
    m_stack->setCurrentIndex(m_state->isLoading() ? 0 : 1);
    if (m_state->isLoading())
        return;
    syncDrawer();
    syncChips();
    syncHeader();
    syncEntries();
}

// Refreshes the drawer's contents. The chips are rebuilt on each call, and the height is left to
// the animation as long as it runs.
void ManageModule::syncDrawer()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor ink = inkColor();
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/keyboard_arrow_down"), QSizeF(22, 22), ink, devicePixelRatioF());
    m_drawerArrow->setPixmap(m_state->isStatisticsExpanded() ? arrow.transformed(QTransform().rotate(180)) : arrow);
    m_drawerLoading->setVisible(!m_state->statisticsLoaded());
    // FlowBox is local to this source file, so the member has a more general type; the cast holds
    // because build() puts a FlowBox there.
    auto *flow = static_cast<FlowBox *>(m_drawerChips);
    flow->clear();
    QStringList names;
    // Until the counts are loaded the list stays empty, which makes setShares() hide the bar.
    const QList<CardStatistics::Share> shares = m_state->statisticsLoaded()
        ? CardStatistics::shares(m_state->sectionCounts(), m_state->totalCards())
        : QList<CardStatistics::Share>();
    for (const auto &[key, count] : m_state->sectionsWithCards()) {
        const QColor c = CardSections::color(key, paper);
        auto *chip = plainLabel(QStringLiteral("● ") + CardSections::name(t, key) + QStringLiteral("  ") + localNumber(count),
                                CardEditingLook::font(12, QFont::DemiBold), c, flow);
        chip->setObjectName(QStringLiteral("count_") + key);
        chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                                .arg(c.name(), QColor(c.red(), c.green(), c.blue(), 30).name(QColor::HexArgb)));
        flow->add(chip);
    }
    // Taken from shares rather than from the chips above, so that the names line up by index with
    // the segments.
    for (const auto &s : shares)
        names << CardSections::name(t, s.key);
    m_shareBar->setShares(shares, names);
    flow->setVisible(m_state->statisticsLoaded());
    // An open drawer at rest gets no height limit, since new chips may need more room than the
    // last animation step allowed. A closed one keeps its limit, and a moving one is left to the
    // animation.
    if (m_drawerAnimation->state() != QAbstractAnimation::Running && m_state->isStatisticsExpanded())
        m_drawerBody->setMaximumHeight(QWIDGETSIZE_MAX);
}

// Updates the filter button and its badge, then rebuilds the chip row. The old chips are removed
// even when the row is about to be hidden.
void ManageModule::syncChips()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool paper = CardEditingLook::papercraft();
    const QColor accent = paper ? CardEditingLook::paperBrown : CardEditingLook::cyan;
    const QPixmap icon = Icons::pixmap(QStringLiteral("round/filter_list"), QSizeF(22, 22), accent, devicePixelRatioF());
    m_filterButton->setIcon(QIcon(m_state->isFilterExpanded() ? icon.transformed(QTransform().rotate(90)) : icon));
    const qsizetype selected = m_state->selectedSections().size();
    m_filterBadge->setVisible(selected > 0);
    m_filterBadge->setText(localNumber(selected));
    auto *row = static_cast<QHBoxLayout *>(m_chips->layout());
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes by deleteLater() because the click that led here may have come from one of these chips,
    // whose signal is then still being delivered.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const QList<QPair<QString, int>> sections = m_state->sectionsWithCards();
    const bool open = m_state->isFilterExpanded() && m_state->statisticsLoaded() && !sections.isEmpty();
    m_chipScroll->setVisible(open);
    if (!open)
        return;
    // Adds one chip to the row. The action is captured by value, since the click comes long after
    // this function has returned.
    auto chip = [&](const QString &name, const QString &text, QColor c, bool filled, std::function<void()> run) {
        auto *b = new QToolButton(m_chips);
        b->setObjectName(name);
        b->setText(text);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(CardEditingLook::font(12, QFont::DemiBold));
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %1; border-radius: 14px; padding: 4px 10px; background: %2; }")
                             .arg(c.name(), filled ? QColor(c.red(), c.green(), c.blue(), 50).name(QColor::HexArgb) : QStringLiteral("transparent")));
        connect(b, &QToolButton::clicked, this, [run] { run(); });
        row->addWidget(b);
        // A layout leaves hidden widgets out of its size, and the guard below measures the row
        // before control returns to the event loop, so the chip must be visible by then.
        b->show();
    };
    // Runs when the function ends, after the last chip is in. activate() refreshes the layout so
    // the size hint counts the new chips. A hint of 150 gives a row 152 wide; a hint of 400 is
    // held at 280 and the rest is reached by scrolling.
    auto fit = qScopeGuard([this, row] {
        row->activate();
        m_chipScroll->setFixedWidth(std::min(280, m_chips->sizeHint().width() + 2));
    });
    if (selected > 0)
        chip(QStringLiteral("chip_clear"), QStringLiteral("✕ ") + t.manageClear(), QColor(0xFFEF4444), false, [this] { m_state->clearAllFilters(); });
    for (const auto &[key, count] : sections) {
        const bool on = m_state->selectedSections().contains(key);
        const QString text = (on ? QStringLiteral("✓ ") : QString()) + CardSections::name(t, key) + QStringLiteral(" (%1)").arg(localNumber(count));
        // The key is copied into the handler, because the loop variable refers into a local list
        // that is gone when the chip is clicked.
        chip(QStringLiteral("chip_") + key, text, CardSections::color(key, paper), on, [this, k = key] { m_state->toggleFilter(k); });
    }
}

void ManageModule::syncHeader()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    QString title;
    // There is no default case: a header value added later needs its own line here, or the title
    // stays empty.
    switch (m_state->header()) {
    case CardListState::Header::allCards: title = t.manageAllCards(); break;
    case CardListState::Header::filteredCards: title = t.manageFilteredCards(); break;
    case CardListState::Header::searchResults: title = t.manageSearchResults(); break;
    case CardListState::Header::searchInCategories: title = t.manageSearchInCategories(); break;
    }
    m_header->setText(CardEditingLook::papercraft() ? QStringLiteral("📋 ") + title : title);
    m_count->setText(localDigits(t.manageCardCount(m_state->currentCount())));
}

// Keeps the entries already shown when they match the start of the new list, so a further page
// only appends. With 20 shown and 40 to display, equal in the first 20, just the last 20 are
// built. Any difference among the shown ones rebuilds the lot.
void ManageModule::syncEntries()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const QList<QJsonObject> &displayed = m_state->displayedCards();
    const QString query = m_state->isSearching() ? m_state->searchQuery() : QString();
    // The query counts too, because entries are built with it; the same cards under another query
    // need new entries. A list shorter than what is shown cannot be an extension of it.
    bool prefix = query == m_shownQuery && m_shown.size() <= displayed.size();
    for (int i = 0; prefix && i < m_shown.size(); ++i) {
        // An entry that has been deleted gives null here, which also leads to a rebuild.
        auto *entry = qobject_cast<CardEntry *>(m_shown[i].data());
        prefix = entry && entry->card() == displayed[i];
    }
    if (!prefix) {
        // Taken out first: hiding an entry that has focus can bring a change that syncs again.
        const QList<QPointer<QWidget>> old = std::exchange(m_shown, {});
        for (const QPointer<QWidget> &w : old)
            if (w) {
                // Hidden at once because deletion waits for the event loop, and until then a
                // visible entry would still take up room in the layout.
                w->hide();
                w->deleteLater();
            }
    }
    m_shownQuery = query;
    // Counts from what m_shown holds now, not from zero. That covers both the kept entries and
    // those a nested sync may have added while the old ones were being hidden.
    for (qsizetype i = m_shown.size(); i < displayed.size(); ++i) {
        // A copy, captured by both actions, so they still act on this card after the state's list
        // has changed.
        const QJsonObject card = displayed[i];
        CardEntry::Actions actions{[this, card] { editCard(card); }, [this, card] { removeCard(card); }};
        auto *entry = new CardEntry(card, m_boxUgid, query, actions, m_scroll->widget());
        // Places the entry before the closing stretch. With only the notice and the stretch
        // present the count is 2, so the first card goes to index 1.
        m_entries->insertWidget(m_entries->count() - 1, entry);
        entry->show();
        m_shown.append(entry);
    }
    const bool empty = displayed.isEmpty();
    m_notice->setVisible(empty);
    m_noticeTitle->setText(m_state->isSearching() ? t.manageNoCardsFound() : t.manageNoCardsInBox());
    m_noticeLine->setText(m_state->isSearching() ? t.manageTryDifferentOrClear() : t.manageAddCardsToStart());
    m_clearSearch->setVisible(m_state->isSearching());
    fillWhileShort();
}

void ManageModule::fillWhileShort()
{
    // A first page that leaves the view short brings the next one without a scroll.
    QTimer::singleShot(0, this, [this] {
        // Runs one event loop turn later, when the new entries have been laid out and the scroll
        // range reflects them. A hidden list is skipped, as its range says nothing about how full
        // the view is. Since syncEntries() ends with this check, pages can follow one another
        // until the view scrolls or no more remain.
        if (m_state->hasMore() && m_scroll->isVisible() && m_scroll->verticalScrollBar()->maximum() <= 0)
            m_state->loadMoreCards(false);
    });
}

// Opens the editor for a card and reloads the list once the route has closed, whether or not
// anything was changed.
void ManageModule::editCard(const QJsonObject &card)
{
    QPointer<ManageModule> self(this);
    // The onClose callback does nothing: the refresh hangs on the awaited push below instead.
    const QVariantMap args{
        {QStringLiteral("type"), QStringLiteral("addedit")},
        {QStringLiteral("boxUgid"), m_boxUgid},
        {QStringLiteral("boxTheme"), m_theme},
        {QStringLiteral("cardTop"), CardRecord::top(card)},
        {QStringLiteral("cardBottom"), CardRecord::bottom(card)},
        {QStringLiteral("cardUgid"), CardRecord::ugid(card)},
        {QStringLiteral("onClose"), QVariant::fromValue(std::function<void()>([] {}))},
    };
    // The coroutine gets its data as parameters, which are copied into its frame. Captures would
    // live in the temporary lambda object and be gone after the first suspension.
    Detached::start([](QPointer<ManageModule> self, QVariantMap args) -> QCoro::Task<> {
        co_await NamedRoutes::push(self, QStringLiteral("deck_module_host"), args);
        // The module may have been destroyed while the editor was open, which the guarded pointer
        // shows as null.
        if (self)
            co_await self->m_state->loadCardsFromLocal();
    }(self, args),
                    kTag);
}

// Asks, shows progress, removes, then reports by toast. The module can go away during either wait,
// so self is tested after both before it is used.
void ManageModule::removeCard(const QJsonObject &card)
{
    Detached::start([](QPointer<ManageModule> self, QJsonObject card) -> QCoro::Task<> {
        // The stored sides are decoded so that the question can show their text instead of the raw
        // record.
        const CardSide front = CardSide::decode(CardRecord::top(card));
        const CardSide back = CardSide::decode(CardRecord::bottom(card));
        const bool yes = co_await CardRemoveDialog::ask(self, front.text, back.text);
        if (!yes || !self)
            co_return;
        QPointer<QWidget> progress = CardRemoveDialog::showProgress(self);
        // Makes isRemoving() true for as long as the removal runs.
        self->m_removing = progress;
        const bool gone = co_await CardRemoval::remove(CardRecord::ugid(card));
        // Comes before the test of self, so the progress widget is dealt with even if the module
        // has gone in the meantime.
        CardRemoveDialog::closeProgress(progress);
        if (!self)
            co_return;
        self->m_removing = nullptr;
        const AppLocalizations &t = CurrentTexts::of(self);
        // A failed removal leaves the list as it was; only a successful one goes on to reload it.
        if (!gone) {
            ToastService::showError(self, t.cardRemoveFailed());
            co_return;
        }
        ToastService::showSuccess(self, t.cardRemovedSuccess());
        co_await self->m_state->loadCardsFromLocal();
    }(this, card),
                    kTag);
}
