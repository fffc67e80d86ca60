/*
 * Shows the setup page of a review and starts it. The constructor builds the widgets once; from
 * then on each change of state ends in refresh(), which writes the members back into the label,
 * spinner, tiles and start button. A detached coroutine loads the cards and replaces m_categories,
 * while slider moves and tile taps change m_secondsPerCard and m_selected. Tiles decide nothing
 * themselves: they report a tap and are told their new state. Starting copies what the player
 * needs, closes this page and goes through the static openPlayer(). Tiles and categories are
 * matched by index, so m_tileList must keep the order of ReviewCategories::all().
 */
#include "features/study/ui/review_option_box.h"

#include "features/study/ui/animated_start_button.h"
#include "features/study/ui/review_module.h"
#include "features/study/ui/study_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"
#include "widgets/common/fill_slider.h"

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[Review] ");

// The last line is the default: a key that matches none of the tests gets the ten-times label, so
// a new category needs a line of its own here.
QString labelOf(const AppLocalizations &t, const QString &key)
{
    if (key == QLatin1String("fromlibrary")) return t.reviewFromLibrary();
    if (key == QLatin1String("newOrChallenging")) return t.reviewNewOrChallenging();
    if (key == QLatin1String("learningProgress")) return t.reviewLearningProgress();
    if (key == QLatin1String("gettingConfident")) return t.reviewGettingConfident();
    if (key == QLatin1String("nearMastery")) return t.reviewNearMastery();
    if (key == QLatin1String("mastered")) return t.reviewMastered();
    if (key == QLatin1String("longTermMemory")) return t.reviewLongTermMemory();
    if (key == QLatin1String("failedThreeTimes")) return t.reviewFailedThreeTimes();
    if (key == QLatin1String("failedSixTimes")) return t.reviewFailedSixTimes();
    return t.reviewFailedTenTimes();
}

// The handler lives in a function-local static, so it is made on first use and its reset is
// registered just once. The reset assigns an empty handler, after which openPlayer() pushes the
// player route itself again.
ReviewOptionBox::StartHandler &startHandler()
{
    static ReviewOptionBox::StartHandler h;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("ReviewOptionBox start"), [] { h = {}; });
    return h;
}

// The slider works in tenths of a second so that 8, between two stops, can be where it starts.
constexpr int kTenths = 10;

} // namespace

// The look is read once, here. build(), paintEvent() and the tiles all take their colours from
// this m_paper, so a page that is already open keeps its look when the setting changes.
ReviewOptionBox::ReviewOptionBox(QString boxUgid, QString boxTheme, QString, std::function<void()>, QWidget *parent)
    : QWidget(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_boxTheme(std::move(boxTheme))
    , m_paper(StudyLook::papercraft())
    , m_bounds(ReviewCategories::defaultBounds())
{
    setObjectName(QStringLiteral("review_option_box"));
    setLayoutDirection(StudyLook::direction());
    // build() must come first, since refresh() writes to the widgets it creates. The load comes
    // last: a QCoro task runs at once up to its first real suspension, so it may already call
    // refresh() before the constructor returns.
    build();
    refresh();
    Detached::start(_fetchCardsData(), kTag);
}

// Lays out one scrolling column from top to bottom. The time text, the counts and what is visible
// are left open here, because refresh() fills them in and does so again after each change.
void ReviewOptionBox::build()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const QColor ink = m_paper ? StudyLook::brownDark : QColor(Qt::white);
    const QColor accent = m_paper ? StudyLook::brown : StudyLook::teal;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the width of the viewport. With the horizontal bar switched off,
    // content that kept its own width could be cut off with no way to reach it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
                                         "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 30px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
                                         " { background: none; height: 0; }")
                              .arg(Colors::withOpacity(ink, 0.25).name(QColor::HexArgb)));
    outer->addWidget(scroll);
    m_content = new QWidget;
    scroll->setWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(14);

    // The back control comes first, so it is the first button of the page.
    auto *header = new QHBoxLayout;
    m_back = new QToolButton(m_content);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setToolTip(t.commonBack());
    m_back->setAutoRaise(true);
    m_back->setFixedSize(44, 44);
    m_back->setIconSize(QSize(24, 24));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), ink, devicePixelRatioF());
    // The arrow points towards the leading edge, so right-to-left languages get the same picture
    // flipped about its vertical axis by a horizontal scale of -1.
    m_back->setIcon(QIcon(StudyLook::rtl() ? arrow.transformed(QTransform().scale(-1, 1)) : arrow));
    connect(m_back, &QToolButton::clicked, this, [this] { _closeModal(); });
    header->addWidget(m_back);
    auto *title = new QLabel(t.reviewSmartReview(), m_content);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(StudyLook::font(22, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    header->addWidget(title, 1);
    column->addLayout(header);

    auto *note = new QLabel(t.reviewDescription(), m_content);
    note->setObjectName(QStringLiteral("description"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(StudyLook::font(14));
    note->setContentsMargins(14, 12, 14, 12);
    note->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 12px; background: %3; }")
                            .arg(Colors::withOpacity(ink, 0.85).name(QColor::HexArgb), Colors::withOpacity(accent, 0.4).name(QColor::HexArgb),
                                 Colors::withOpacity(accent, 0.08).name(QColor::HexArgb)));
    column->addWidget(note);

    m_timeLabel = new QLabel(m_content);
    m_timeLabel->setObjectName(QStringLiteral("time_per_card"));
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setFont(StudyLook::font(15, QFont::DemiBold));
    m_timeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    column->addWidget(m_timeLabel);
    m_slider = new FillSlider(m_content);
    m_slider->setObjectName(QStringLiteral("seconds"));
    // The range is 30 to 600 in tenths, that is 3 to 60 seconds, and both steps are 30, so a key
    // press moves from one stop to the next.
    m_slider->setRange(3 * kTenths, 60 * kTenths);
    m_slider->setSingleStep(3 * kTenths);
    m_slider->setPageStep(3 * kTenths);
    // Set before valueChanged is connected. Were onSlider() already listening, the starting value
    // of 80 would be rounded to the nearest stop, 90, and the page would open at 9 seconds instead
    // of 8.
    m_slider->setValue(int(kDefaultSeconds * kTenths));
    m_slider->setFillSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                                           "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                                           "QSlider::handle:horizontal { width: 18px; margin: -7px 0; border-radius: 9px; background: %2; }")
                                .arg(Colors::withOpacity(ink, 0.25).name(QColor::HexArgb), accent.name()));
    connect(m_slider, &QSlider::valueChanged, this, &ReviewOptionBox::onSlider);
    // onSlider() renews the tooltip only when the value changes. Setting it on the press as well
    // gives a handle that has not moved yet its current number of seconds.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        m_slider->setToolTip(localDigits(CurrentTexts::of(this).reviewSecondsShort(handedSeconds())));
    });
    column->addWidget(m_slider);

    auto *heading = new QLabel(t.reviewSelectCategories(), m_content);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(StudyLook::font(16, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    column->addWidget(heading);

    m_spinner = new StudySpinner(accent, 36, 3, m_content);
    auto *spinnerArea = new QWidget(m_content);
    spinnerArea->setObjectName(QStringLiteral("loading"));
    spinnerArea->setFixedHeight(200);
    auto *spinnerLayout = new QVBoxLayout(spinnerArea);
    // The spinner has to be a direct child of this area, because refresh() shows and hides the
    // spinner's parentWidget(). Left under m_content, it would take the whole page with it when
    // the loading ends.
    m_spinner->setParent(spinnerArea);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(spinnerArea);

    m_tiles = new QWidget(m_content);
    auto *tiles = new QVBoxLayout(m_tiles);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    const QList<ReviewCategories::Category> &all = ReviewCategories::all();
    for (int i = 0; i < all.size(); ++i) {
        // A wider gap before the eighth tile sets the tiles from there on apart as a second group.
        // The test goes by position, so it has to move along if the order of the categories
        // changes.
        if (i == 7)
            tiles->addSpacing(12);
        auto *tile = new ReviewCategoryTile(all[i], labelOf(t, all[i].key), m_paper, m_tiles);
        // The key is copied into the connection, so a tap does not depend on the loop's index or
        // on the list it was read from.
        const QString key = all[i].key;
        connect(tile, &ReviewCategoryTile::toggled, this, [this, key] { toggleCategory(key); });
        tiles->addWidget(tile);
        // Appended once per category, in the order of the loop. tile() and refresh() use the
        // category's index to find its tile, so an entry skipped or moved here would put counts on
        // the wrong rows.
        m_tileList.append(tile);
    }
    column->addWidget(m_tiles);

    m_start = new AnimatedStartButton(m_content);
    m_start->setOnPressed([this] { _handleStartReview(); });
    column->addSpacing(6);
    column->addWidget(m_start);
    column->addStretch(1);

    // The entrance: the content fades in and rises from 4 % of its height.
    auto *fade = new QGraphicsOpacityEffect(m_content);
    fade->setOpacity(0);
    m_content->setGraphicsEffect(fade);
    auto *entrance = new QVariantAnimation(this);
    entrance->setDuration(500);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    connect(entrance, &QVariantAnimation::valueChanged, this, [fade, column](const QVariant &v) {
        const double t = v.toDouble();
        fade->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
        // The rise is extra top margin that shrinks from 24 pixels to 0. At the start the margin
        // is 12 + 24 = 36. Halfway, OutQuint has reached about 0.97, which leaves 0.03 * 24,
        // rounded to 1, so the margin is 13 while the opacity is 0.875.
        const int rise = int(std::lround((1 - QEasingCurve(QEasingCurve::OutQuint).valueForProgress(t)) * 24));
        column->setContentsMargins(20, 12 + rise, 20, 20);
    });
    // Taking the effect off deletes it and lets the content paint directly again, without the
    // detour through an offscreen picture. The lambda above holds a plain pointer to it, which is
    // fine because the animation sends no more values once it has finished.
    connect(entrance, &QVariantAnimation::finished, m_content, [this] { m_content->setGraphicsEffect(nullptr); });
    // The start is queued, so the entrance begins when control is back in the event loop and the
    // building of the page does not eat into its 500 ms. The animation is also the context of the
    // call: if the page is destroyed first, the call is dropped. Once stopped, the animation
    // deletes itself.
    QMetaObject::invokeMethod(entrance, [entrance] { entrance->start(QAbstractAnimation::DeleteWhenStopped); }, Qt::QueuedConnection);
}

// Finds the tile through the index of its category. An unknown key gives null, and value() also
// gives null, instead of reading past the end, if the list has no tile at that index.
ReviewCategoryTile *ReviewOptionBox::tile(const QString &key) const
{
    const QList<ReviewCategories::Category> &all = ReviewCategories::all();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].key == key)
            return m_tileList.value(i);
    return nullptr;
}

QString ReviewOptionBox::timeText() const
{
    return m_timeLabel->text();
}

// The one place where state reaches the widgets; it reads members and changes none of them, so it
// can be called at any time after build(). Code that changes m_loading, m_starting, m_selected,
// m_categories or m_secondsPerCard has to call it for the change to show.
void ReviewOptionBox::refresh()
{
    m_timeLabel->setText(localDigits(CurrentTexts::of(this).reviewTimePerCard(handedSeconds())));
    m_spinner->parentWidget()->setVisible(m_loading);
    m_tiles->setVisible(!m_loading);
    const QList<ReviewCategories::Category> &all = ReviewCategories::all();
    for (int i = 0; i < all.size(); ++i)
        m_tileList[i]->setState(m_categories.count(all[i].key), m_selected.contains(all[i].key));
    // A selection alone is not enough: toggleCategory() is public and can pick a category without
    // cards, which a tap on its tile cannot. The categories are therefore asked as well whether
    // anything was picked.
    m_start->setEnabledState(!m_selected.isEmpty() && m_categories.anyPicked(m_selected));
    m_start->setLoading(m_starting);
}

void ReviewOptionBox::onSlider(int value)
{
    // Snap to the stops 3, 6, ... 60.
    const int stop = int(std::lround(double(value) / (3 * kTenths))) * 3 * kTenths;
    if (stop != value) {
        // Setting the stop emits valueChanged again, and this method runs a second time with value
        // equal to stop. That inner call stores the seconds and refreshes, so this one returns at
        // once; carrying on would do the work twice.
        m_slider->setValue(stop);
        return;
    }
    // A stop is a multiple of 30, so the seconds come out whole, 90 giving 9.0, and
    // handedSeconds() loses nothing when it cuts the value to an int.
    m_secondsPerCard = double(stop) / kTenths;
    m_slider->setToolTip(localDigits(CurrentTexts::of(this).reviewSecondsShort(handedSeconds())));
    refresh();
}

// Goes through the slider and not straight to m_secondsPerCard, so the value is held to the range
// and snapped: 10 seconds become 100, which onSlider() turns into 90. Setting the value the slider
// already has emits nothing and changes nothing.
void ReviewOptionBox::setSliderSeconds(double seconds)
{
    m_slider->setValue(int(std::lround(seconds * kTenths)));
}

// Flips the key: remove() returns false when the key was not in the set, and only then is it
// inserted. Neither the key nor its count is checked here; the tile holds back taps on an empty
// category.
void ReviewOptionBox::toggleCategory(const QString &key)
{
    Haptics::lightImpact();
    if (!m_selected.remove(key))
        m_selected.insert(key);
    refresh();
}

// Loads the deck's settings and cards in steps that may each suspend, and the page can be closed
// during any of them. After a wait, members are touched only once `self` has been found alive.
// Every path that still has a page ends the loading state, so the spinner cannot stay on.
QCoro::Task<> ReviewOptionBox::_fetchCardsData()
{
    QPointer<ReviewOptionBox> self(this);
    // A copy in the coroutine's own frame, so the later calls can use it even when the page is
    // gone.
    const QString ugid = m_boxUgid;
    try {
        const QList<QJsonObject> boxes = co_await DatabaseService::instance().getBoxes();
        if (!self)
            co_return;
        const auto box = std::find_if(boxes.cbegin(), boxes.cend(),
                                      [&](const QJsonObject &b) { return b.value(QStringLiteral("box_ugid")).toString() == ugid; });
        // A deck missing from the local database is not reported as an error: the spinner goes
        // away and the tiles keep the counts they had.
        if (box == boxes.cend()) {
            m_loading = false;
            refresh();
            co_return;
        }
        // Bounds that cannot be read leave the defaults from the constructor in place. This must
        // happen before the cards are sorted, because the sorting below takes m_bounds.
        if (const std::optional<QList<int>> bounds = ReviewCategories::readBounds(box->value(QStringLiteral("test_positions"))))
            m_bounds = *bounds;
        const bool online = AppState::get<ConnectionProvider>().isOnline();
        // A failed refresh is logged there; the local cards are loaded as they are.
        if (online)
            co_await BoxSyncService::syncCards(ugid);
        const QList<QJsonObject> cards = co_await DatabaseService::instance().getCardsForBox(ugid);
        if (!self)
            co_return;
        m_categories = ReviewCategories(cards, m_bounds);
        m_loading = false;
        refresh();
    } catch (const std::exception &e) {
        // Logged before the check of `self`, so a failure leaves a trace even if the page was
        // closed meanwhile. The message on screen needs the page and comes after it.
        Diag::line(kTag + QStringLiteral("loading the cards failed: ") + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        m_loading = false;
        refresh();
        ToastService::showError(this, CurrentTexts::of(this).reviewFailedToLoad());
    }
}

void ReviewOptionBox::setStartHandler(StartHandler handler)
{
    startHandler() = std::move(handler);
}

// Static, and given everything as arguments, so it still works when the page that asked for it has
// been closed. An installed handler replaces the push completely. Without one, the navigator
// around `context` is used, then the root one, and with neither nothing is opened.
void ReviewOptionBox::openPlayer(QWidget *context, const QString &boxUgid, const QString &boxTheme, const QList<QJsonObject> &cards,
                                 int seconds)
{
    if (startHandler()) {
        startHandler()(context, boxUgid, boxTheme, cards, seconds);
        return;
    }
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        return;
    auto *player = new ReviewModule(boxUgid, boxTheme, cards, seconds, ReviewModule::defaultLoader());
    Detached::start(navigator->push(new PageRoute(player, QStringLiteral("review_player"))), kTag);
}

void ReviewOptionBox::_handleStartReview()
{
    // The cards are picked again at the moment of the press and checked here too, since this
    // method is public and can be called without the button, whose enabled state is only a first
    // barrier.
    const QList<QJsonObject> cards = pickedCards();
    if (m_selected.isEmpty() || cards.isEmpty()) {
        ToastService::showError(this, CurrentTexts::of(this).reviewSelectCategory());
        return;
    }
    m_starting = true;
    refresh();
    // Looked up before the page closes, while it still has its place in the widget tree. The
    // navigator, not this page, becomes the context of the player, because it stays when the page
    // goes.
    Navigator *navigator = Navigator::of(this);
    QWidget *opener = navigator ? static_cast<QWidget *>(navigator) : nullptr;
    // Copied to locals because _closeModal() may end the life of this widget. After that call
    // nothing here reads a member, and openPlayer() needs no object.
    const QString ugid = m_boxUgid, theme = m_boxTheme;
    const int seconds = handedSeconds();
    _closeModal();
    openPlayer(opener, ugid, theme, cards, seconds);
}

void ReviewOptionBox::_closeModal()
{
    closeOwnRoute(this);
}

void ReviewOptionBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_paper ? StudyLook::beige : StudyLook::navy);
    g.setColorAt(1, m_paper ? StudyLook::beigeLow : StudyLook::navyLow);
    p.fillRect(rect(), g);
}

ReviewCategoryTile::ReviewCategoryTile(ReviewCategories::Category category, QString label, bool paper, QWidget *parent)
    : QWidget(parent)
    , m_category(std::move(category))
    , m_label(std::move(label))
    , m_paper(paper)
{
    setObjectName(QStringLiteral("tile_") + m_category.key);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores what the page decided and repaints. The cursor turns into a hand only when there are
// cards, matching the test in mouseReleaseEvent().
void ReviewCategoryTile::setState(int count, bool selected)
{
    m_count = count;
    m_selected = selected;
    setCursor(count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ReviewCategoryTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // the test against rect() lets the user cancel by sliding off. An empty category ignores the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_count > 0)
        Q_EMIT toggled();
}

void ReviewCategoryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An empty category is drawn at half strength: `dim` multiplies the opacity of the text,
    // icons, badge and ring below.
    const double dim = m_count == 0 ? 0.5 : 1.0;
    const QColor ink = m_paper ? StudyLook::brownDark : QColor(Qt::white);
    const QColor accent = m_paper ? StudyLook::brown : StudyLook::teal;
    // Pulled in by one pixel, so that the outline of a selected tile, two pixels wide and centred
    // on the path, is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    p.fillPath(shape, m_paper ? QColor(255, 255, 255, m_selected ? 150 : 90) : QColor(255, 255, 255, m_selected ? 30 : 14));
    p.setPen(QPen(m_selected ? accent : Colors::withOpacity(ink, 0.18), m_selected ? 2 : 1));
    p.drawPath(shape);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Everything is laid out leading to trailing, then mirrored for right-to-left languages.
    auto place = [&](double x, double w) { return rtl ? width() - x - w : x; };
    const double cy = height() / 2.0;
    // The tick circle at the trailing end, the count badge before it.
    const double circle = 22;
    const double circleX = width() - 14 - circle;
    QRectF ring(place(circleX, circle), cy - circle / 2, circle, circle);
    p.setPen(QPen(Colors::withOpacity(m_selected ? accent : ink, 0.6 * dim), 2));
    p.setBrush(m_selected ? Colors::withOpacity(accent, dim) : Qt::transparent);
    p.drawEllipse(ring);
    if (m_selected)
        p.drawPixmap(ring.adjusted(3, 3, -3, -3).topLeft(),
                     Icons::pixmap(QStringLiteral("round/check"), QSizeF(16, 16), m_paper ? QColor(Qt::white) : StudyLook::navy, devicePixelRatioF()));

    const QFont countFont = StudyLook::font(13, QFont::DemiBold);
    const QString countText = localDigits(QString::number(m_count));
    // 30 covers the icon with its margins and 10 the far end. A count 8 wide gives a badge of 48,
    // which in a tile 320 wide starts at 284 - 10 - 48 = 226.
    const double badgeW = 30 + QFontMetricsF(countFont).horizontalAdvance(countText) + 10;
    const double badgeX = circleX - 10 - badgeW;
    QRectF badge(place(badgeX, badgeW), cy - 13, badgeW, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::withOpacity(accent, 0.18 * dim));
    p.drawRoundedRect(badge, 13, 13);
    // place() mirrors only the badge as a whole, so its inside is mirrored by hand: the icon, 16
    // wide, sits 8 from the left edge, or at badgeW - 24, which is 8 from the right. The text
    // below swaps its margins of 26 and 8 in the same way.
    p.drawPixmap(QPointF(badge.left() + (rtl ? badgeW - 24 : 8), cy - 8),
                 Icons::pixmap(QStringLiteral("round/style"), QSizeF(16, 16), Colors::withOpacity(accent, dim), devicePixelRatioF()));
    p.setPen(Colors::withOpacity(ink, dim));
    p.setFont(countFont);
    p.drawText(badge.adjusted(rtl ? 8 : 26, 0, rtl ? -26 : -8, 0), Qt::AlignCenter, countText);

    // The label and its marks from the leading edge.
    const QFont labelFont = StudyLook::font(15, QFont::Medium);
    // Stars take precedence: warnings are counted and drawn only for a category without stars. The
    // choice of icon and colour below tests the same condition and must stay in step.
    const int markCount = m_category.stars > 0 ? m_category.stars : m_category.warnings;
    const double marksW = markCount > 0 ? 8 + markCount * 15.0 : 0;
    // The label gets its natural width, with 2 pixels of slack against needless eliding, or what
    // is left before the badge. With the badge at 226 and three marks taking 8 + 45 = 53, that is
    // 226 - 26 - 53 = 147. The outer max keeps a very narrow tile from giving a negative width.
    const double labelW = std::max(0.0, std::min(QFontMetricsF(labelFont).horizontalAdvance(m_label) + 2, badgeX - 16 - 10 - marksW));
    p.setFont(labelFont);
    p.setPen(Colors::withOpacity(ink, dim));
    p.drawText(QRectF(place(16, labelW), 0, labelW, height()), Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, labelW));
    // Marks follow the label directly, 15 apart and 14 wide. With the full 147 they start at 171,
    // 186 and 201 and end at 215, clear of the badge at 226.
    double x = 16 + labelW + 8;
    const int marks = markCount;
    const QString icon = m_category.stars > 0 ? QStringLiteral("round/star") : QStringLiteral("round/warning");
    const QColor markColor = m_category.stars > 0 ? (m_paper ? QColor(0xFFFB8C00) : QColor(0xFFFFD700)) : QColor::fromRgba(m_category.warningColor);
    for (int i = 0; i < marks; ++i) {
        p.drawPixmap(QPointF(place(x, 14), cy - 7), Icons::pixmap(icon, QSizeF(14, 14), Colors::withOpacity(markColor, dim), devicePixelRatioF()));
        x += 15;
    }
}
