/*
 * Fills a bottom sheet with a page that compares answer results for one subject.
 * AnalyticsPageState holds the data, the language and the highlighted diagram; the page builds its
 * widgets from that state in rebuild, which runs at construction, after loading and when the
 * window switches between one and two panes. In the two-pane layout a sidebar card leads to
 * scrollToDiagram, which moves the diagram column and sets the highlight in the state, and the
 * state's signal then turns the glows on or off. The header's fade controller belongs to the page,
 * so it survives the rebuilds.
 */
#include "features/progress/ui/analytics_page.h"

#include "features/progress/analytics_page_state.h"
#include "features/progress/ui/analytics_diagram.h"
#include "widgets/common/stretched_box.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/transparent_scroll.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The sheet behind the page repeats this colour as #0A0A1A in its style sheet; a change here
// belongs there too.
const QColor kBackground(0xFF0A0A1A);
const QColor kAmber(0xFFFFB74D);
constexpr int kSidebarWidth = 320;
constexpr int kScrollMs = 400;
constexpr int kGlowMs = 300;

QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Subject titles pass through here, and plain text keeps any markup characters in them
    // literal.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(style);
    return label;
}

QLabel *icon(const QString &name, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(Icons::pixmap(name, QSizeF(size, size), colour, parent->devicePixelRatioF()));
    return label;
}

// A flat pressable row: the whole area is the tap target.
class TapArea : public QAbstractButton
{
public:
    explicit TapArea(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
    }
    // The hint comes from the layout the caller installs; without one the size is invalid and a
    // parent layout gets no wish from it. The plain labels inside do not handle clicks, so a press
    // on them reaches the button.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hovered = underMouse();
        // Two looks, two keys: the drawing depends on hovering, so the key has to as well.
        StretchedBox::paint(p, rect(), hovered ? QStringLiteral("analyticsTap:hovered") : QStringLiteral("analyticsTap"), 16, 16,
                            [hovered](QPainter &q, const QRect &area) {
                                q.setPen(QPen(QColor(255, 255, 255, hovered ? 60 : 30), 1));
                                q.setBrush(QColor(255, 255, 255, hovered ? 24 : 12));
                                q.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
                            });
    }
};

// The diagram's box in the tablet column: it glows in the diagram's accent while it is the
// highlighted one, fading in and out over 300 ms.
class HighlightWrapper : public QWidget
{
public:
    HighlightWrapper(QWidget *diagram, QColor accent, QWidget *parent)
        : QWidget(parent)
        , m_accent(accent)
        , m_glow(new AnimationController(this, kGlowMs))
    {
        auto *box = new QVBoxLayout(this);
        // Room for the glow, which cannot be painted outside the widget: 20 of blur plus 2 of
        // spread. paintEvent uses the same 22 to find the diagram's edge.
        box->setContentsMargins(22, 22, 22, 22);
        // Takes ownership, as the diagrams are created without a parent.
        box->addWidget(diagram);
        connect(m_glow, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void setGlowing(bool glowing) { m_glow->animateTo(glowing ? 1.0 : 0.0, Route::animationsEnabled() ? kGlowMs : 0); }
    double glow() const { return m_glow->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double g = m_glow->value();
        if (g <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(22, 22, -22, -22);
        // A blur of 20 with a spread of 2, drawn as rings fading outwards.
        for (int i = 20; i > 0; i -= 2) {
            QColor c = m_accent;
            // The rings are whole filled shapes that overlap, so the colour builds up towards the
            // diagram. At full glow the outermost, i = 20, has an alpha of 0.6 * (1 - 20/21) *
            // 0.25, about 0.007, and the innermost, i = 2, about 0.136.
            c.setAlphaF(0.6 * g * (1.0 - i / 21.0) * 0.25);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(box.adjusted(-2 - i, -2 - i, 2 + i, 2 + i), 28 + i, 28 + i);
        }
    }

private:
    QColor m_accent;
    AnimationController *m_glow;
};

} // namespace

AnalyticsPage::AnalyticsPage(QString subjectKey, QString subjectTitle, QString languageCode, bool isTablet, QWidget *parent)
    : QWidget(parent)
    , m_state(new AnalyticsPageState(std::move(subjectKey), std::move(languageCode), isTablet, this))
    , m_subjectTitle(std::move(subjectTitle))
    , m_headerFade(new AnimationController(this, 500))
{
    setObjectName(QStringLiteral("analyticsPage"));
    // Child widgets inherit this, so the boxes built later are mirrored without further code.
    setLayoutDirection(m_state->isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Connected before load() is called, so a load that finishes immediately is not missed.
    connect(m_state, &AnalyticsPageState::loaded, this, [this] {
        rebuild();
        // The fade starts after the rebuild, when the new header's effect is already listening to
        // the controller.
        m_headerFade->animateTo(1.0, Route::animationsEnabled() ? 500 : 0, QEasingCurve::OutQuad);
    });
    connect(m_state, &AnalyticsPageState::highlightChanged, this, [this] {
        // Every wrapper is told, not just the chosen one, so the previous glow fades out. The map
        // is empty in the one-column layout.
        for (auto it = m_wrapped.begin(); it != m_wrapped.end(); ++it) {
            // The cast relies on diagramArea, which puts nothing but HighlightWrapper objects into
            // the map.
            if (auto *w = static_cast<HighlightWrapper *>(it.value().data()))
                w->setGlowing(it.key() == m_state->highlighted());
        }
    });
    m_state->load();
    // Gives the page a body for the state as it stands now, so there is something to see while the
    // record is loading.
    rebuild();
}

QList<AnalyticsDiagram *> AnalyticsPage::diagrams() const
{
    return m_body ? m_body->findChildren<AnalyticsDiagram *>() : QList<AnalyticsDiagram *>();
}

void AnalyticsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Turning the window switches the layout and keeps the record.
    const bool twoPane = m_state->layoutFor(window()->size()) == AnalyticsPageState::Layout::tablet;
    // A resize that keeps the layout kind leaves the body alone, and with it the scroll position
    // and the running animations.
    if (twoPane != m_twoPane)
        rebuild();
}

void AnalyticsPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void AnalyticsPage::rebuild()
{
    // The window's size decides, not the page's. When showAnalyticsPage constructs the page, its
    // window is still the bare sheet, so resizeEvent checks again later.
    m_twoPane = m_state->layoutFor(window()->size()) == AnalyticsPageState::Layout::tablet;
    // Deleting the body takes its headers, cards, wrappers and diagrams along and removes it from
    // the page's layout.
    delete m_body;
    // Its entries belong to the deleted body. diagramArea(true) fills it again.
    m_wrapped.clear();
    // Assigned before the builders are called, because they create their widgets as children of
    // m_body.
    m_body = new QWidget(this);
    if (m_twoPane) {
        auto *row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *sidebar = new QWidget(m_body);
        sidebar->setObjectName(QStringLiteral("sidebar"));
        sidebar->setFixedWidth(kSidebarWidth);
        // Makes a plain QWidget paint its style sheet; the #sidebar selector below keeps the
        // border off the child widgets.
        sidebar->setAttribute(Qt::WA_StyledBackground);
        sidebar->setStyleSheet(QStringLiteral("QWidget#sidebar { border-right: 1px solid rgba(255,255,255,0.08); }"));
        auto *side = new QVBoxLayout(sidebar);
        side->setContentsMargins(16, 16, 16, 16);
        side->setSpacing(16);
        side->addWidget(header(true));
        side->addWidget(sidebarCards(), 1);
        row->addWidget(sidebar);
        auto *pane = new QWidget(m_body);
        auto *content = new QVBoxLayout(pane);
        content->setContentsMargins(16, 16, 16, 0);
        content->setSpacing(12);
        content->addWidget(contentHeader());
        content->addWidget(diagramArea(true), 1);
        row->addWidget(pane, 1);
    } else {
        auto *column = new QVBoxLayout(m_body);
        column->setContentsMargins(16, 8, 16, 0);
        column->setSpacing(12);
        column->addWidget(header(false));
        column->addWidget(diagramArea(false), 1);
    }
    layout()->addWidget(m_body);
    // A child created under a parent that is already visible starts hidden.
    m_body->show();
}

QWidget *AnalyticsPage::header(bool sidebar)
{
    auto *head = new QWidget(m_body);
    head->setObjectName(QStringLiteral("pageHeader"));
    auto *fade = new QGraphicsOpacityEffect(head);
    // Taken from the controller and not fixed at 0: a header rebuilt after the fade, for instance
    // when the window is turned, starts at 1 and does not vanish.
    fade->setOpacity(m_headerFade->value());
    head->setGraphicsEffect(fade);
    // The effect is the context object, so the connection ends when this header is deleted while
    // the controller lives on.
    connect(m_headerFade, &AnimationController::valueChanged, fade, [fade](double v) { fade->setOpacity(v); });

    auto *back = new TapArea(head);
    back->setObjectName(QStringLiteral("back"));
    auto *backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(10, 8, 12, 8);
    backRow->setSpacing(6);
    backRow->addWidget(icon(QStringLiteral("round/keyboard_arrow_down"), kAmber, 22, back));
    if (sidebar)
        backRow->addWidget(plain(m_state->tr(QStringLiteral("back")), QStringLiteral("color: #FFB74D; font-size: 14px; font-weight: 600;"), back));
    connect(back, &QAbstractButton::clicked, this, [this] {
        Haptics::lightImpact();
        // The route is looked up at the click; without one the click does nothing more.
        if (Route *route = Route::of(this))
            route->close();
    });

    auto *titles = new QWidget(head);
    auto *titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    titleColumn->addWidget(plain(m_state->tr(QStringLiteral("analysisFor")), QStringLiteral("color: rgba(255,255,255,0.6); font-size: 12px;"), titles));
    QLabel *subject = plain(m_subjectTitle, QStringLiteral("color: white; font-size: 18px; font-weight: 700;"), titles);
    subject->setObjectName(QStringLiteral("subjectTitle"));
    // The narrow sidebar lets long titles wrap; the one-column header keeps them on one line.
    subject->setWordWrap(sidebar);
    titleColumn->addWidget(subject);

    auto *badge = new QLabel(head);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #9F7DFF, stop:1 #4CAF50); border-radius: 12px;"));
    badge->setPixmap(Icons::pixmap(QStringLiteral("round/analytics"), QSizeF(24, 24), Qt::white, devicePixelRatioF()));

    if (sidebar) {
        auto *column = new QVBoxLayout(head);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // Keeps the button at its own width on the side where reading starts, instead of
        // stretching it across the column.
        column->addWidget(back, 0, Qt::AlignLeading);
        auto *card = new QWidget(head);
        auto *cardRow = new QHBoxLayout(card);
        cardRow->setContentsMargins(0, 0, 0, 0);
        cardRow->setSpacing(12);
        cardRow->addWidget(badge);
        cardRow->addWidget(titles, 1);
        column->addWidget(card);
    } else {
        auto *row = new QHBoxLayout(head);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(back);
        row->addWidget(titles, 1);
        row->addWidget(badge);
    }
    return head;
}

QWidget *AnalyticsPage::diagramArea(bool keyed)
{
    // Asked before the record, because a missing record means an empty page only once loading is
    // over.
    if (m_state->isLoading()) {
        auto *loading = new QWidget(m_body);
        loading->setObjectName(QStringLiteral("loading"));
        auto *column = new QVBoxLayout(loading);
        column->addStretch(1);
        column->addWidget(new ArcSpinner(QColor(0xFF9F7DFF), 40, 3, 2, loading), 0, Qt::AlignCenter);
        auto *dots = plain(QStringLiteral("..."), QStringLiteral("color: rgba(255,255,255,0.6);"), loading);
        column->addWidget(dots, 0, Qt::AlignCenter);
        column->addStretch(1);
        return loading;
    }
    if (!m_state->record()) {
        auto *empty = new QWidget(m_body);
        empty->setObjectName(QStringLiteral("empty"));
        auto *column = new QVBoxLayout(empty);
        column->addStretch(1);
        auto *tile = new QLabel(empty);
        tile->setFixedSize(96, 96);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.06); border-radius: 48px;"));
        tile->setPixmap(Icons::pixmap(QStringLiteral("round/analytics"), QSizeF(48, 48), QColor(255, 255, 255, 90), devicePixelRatioF()));
        column->addWidget(tile, 0, Qt::AlignCenter);
        QLabel *text = plain(m_state->tr(QStringLiteral("needMoreData")), QStringLiteral("color: rgba(255,255,255,0.7); font-size: 14px;"), empty);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
        return empty;
    }
    QScrollArea *scroll = transparentScroll(m_body);
    scroll->setObjectName(QStringLiteral("diagramColumn"));
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 24);
    // Each wrapper already brings a margin of 22 on every side, which puts 44 pixels between two
    // diagrams, so a keyed column adds no spacing.
    column->setSpacing(keyed ? 0 : 20);
    for (AnalyticsDiagrams::Kind kind : m_state->diagrams()) {
        const AnalyticsDiagrams::Info &info = AnalyticsDiagrams::of(kind);
        auto *diagram = new AnalyticsDiagram(kind, m_state->pairOf(info.firstKey), m_state->pairOf(info.secondKey),
                                             m_state->languageCode(), m_state->isTablet());
        if (keyed) {
            auto *wrapper = new HighlightWrapper(diagram, info.accent, list);
            // Filed under the identifier that the sidebar card passes to scrollToDiagram.
            m_wrapped.insert(info.identifier, wrapper);
            column->addWidget(wrapper);
        } else {
            column->addWidget(diagram);
        }
    }
    column->addStretch(1);
    scroll->setWidget(list);
    if (keyed)
        m_column = scroll;
    return scroll;
}

QWidget *AnalyticsPage::sidebarCards()
{
    auto *cards = new QWidget(m_body);
    cards->setObjectName(QStringLiteral("sidebarCards"));
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Until a record exists the sidebar keeps its place but has no cards, so there is nothing to
    // tap before there are diagrams to scroll to.
    if (!m_state->isLoading() && m_state->record()) {
        for (AnalyticsDiagrams::Kind kind : m_state->diagrams()) {
            const AnalyticsDiagrams::Info &info = AnalyticsDiagrams::of(kind);
            auto *card = new TapArea(cards);
            card->setObjectName(QStringLiteral("card:") + info.identifier);
            auto *row = new QHBoxLayout(card);
            row->setContentsMargins(14, 14, 14, 14);
            row->setSpacing(12);
            row->addWidget(icon(info.icon, info.accent, 24, card));
            row->addWidget(plain(m_state->tr(info.titleKey), QStringLiteral("color: white; font-size: 14px; font-weight: 600;"), card), 1);
            // Mirroring moves the icon to the other end but does not turn its picture, so the
            // arrow is chosen by direction.
            row->addWidget(icon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"),
                                QColor(255, 255, 255, 120), 20, card));
            connect(card, &QAbstractButton::clicked, this, [this, id = info.identifier] { scrollToDiagram(id); });
            column->addWidget(card);
        }
    }
    column->addStretch(1);
    return cards;
}

QWidget *AnalyticsPage::contentHeader()
{
    auto *head = new QWidget(m_body);
    head->setObjectName(QStringLiteral("contentHeader"));
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(plain(m_state->tr(QStringLiteral("comparativeAnalysis")), QStringLiteral("color: white; font-size: 20px; font-weight: 700;"), head), 1);
    auto *badge = new QWidget(head);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    badge->setStyleSheet(QStringLiteral("QWidget#badge { background: rgba(76,175,80,0.18); border: 1px solid rgba(76,175,80,0.5); border-radius: 12px; }"));
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(10, 4, 10, 4);
    badgeRow->setSpacing(6);
    badgeRow->addWidget(icon(QStringLiteral("round/check_circle"), QColor(0xFF4CAF50), 16, badge));
    QLabel *count = plain(QString::number(m_state->isLoading() ? 0 : m_state->badgeCount()), QStringLiteral("color: #4CAF50; font-weight: 700;"), badge);
    count->setObjectName(QStringLiteral("badgeCount"));
    badgeRow->addWidget(count);
    row->addWidget(badge);
    return head;
}

void AnalyticsPage::scrollToDiagram(const QString &identifier)
{
    Haptics::lightImpact();
    QWidget *target = m_wrapped.value(identifier);
    if (!target || !m_column)
        return;
    QScrollBar *bar = m_column->verticalScrollBar();
    // Aims to leave a tenth of the view above the diagram: at y = 900 in a view 600 high the goal
    // is 840. For the first diagram the result is negative and is clamped to the minimum, and near
    // the end the maximum limits it.
    const int goal = std::clamp(target->y() - int(m_column->viewport()->height() * 0.1), bar->minimum(), bar->maximum());
    // Owned by the scroll bar, so a rebuild in the middle of a scroll removes the animation
    // together with its target.
    auto *scroll = new QVariantAnimation(bar);
    scroll->setStartValue(bar->value());
    scroll->setEndValue(goal);
    scroll->setDuration(Route::animationsEnabled() ? kScrollMs : 0);
    scroll->setEasingCurve(Curves::easeOutCubic());
    connect(scroll, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
    m_state->highlight(identifier);
}

// The strings are taken by value because a coroutine can outlive the caller's arguments while it
// is suspended.
QCoro::Task<> showAnalyticsPage(QWidget *context, bool isTablet, QString languageCode, QString subjectKey, QString subjectTitle)
{
    QWidget *win = context ? context->window() : nullptr;
    // Without a context the size falls back to 390 by 844, which makes the sheet int(844 * 0.95) =
    // 801 high.
    const QSize window = win ? win->size() : QSize(390, 844);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("analyticsSheet"));
    const bool rtl = languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar");
    sheet->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    sheet->setFixedHeight(int(window.height() * 0.95));
    if (isTablet)
        sheet->setFixedWidth(window.width());
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("QWidget#analyticsSheet { background: #0A0A1A; border-top-left-radius: 24px; border-top-right-radius: 24px; }"));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);
    auto *handle = new QWidget(sheet);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.3); border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(new AnalyticsPage(std::move(subjectKey), std::move(subjectTitle), languageCode, isTablet, sheet), 1);
    SheetOptions options;
    options.isScrollControlled = true;
    // The sheet paints its own background with rounded upper corners, which an opaque colour
    // behind it would fill in.
    options.backgroundColor = QColor(Qt::transparent);
    // On a tablet the limit is set to the window's width to match the fixed width above; otherwise
    // the default stays.
    options.maxWidth = isTablet ? window.width() : options.maxWidth;
    options.name = QStringLiteral("analytics");
    co_await showModalBottomSheet(context, sheet, options);
}
