/*
 * Draws the wide button that offers a deck's next step and carries it out when tapped. MainButton
 * turns the deck's JSON into a level, then creates, refreshes or deletes one OnlineMainButton as
 * the card count and the connection change. For the two test levels that child asks the server how
 * many cards the test holds, and the answer steers its label, badge and tap. A tap opens the deck
 * dialog or queues a pending test finish, and both can lead to the refresh callback given at
 * construction. The network and queue coroutines can outlive the button, so they reach it through
 * a QPointer checked after the wait.
 */
#include "features/decks/ui/main_button.h"

#include "features/decks/field_box_theme_utils.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/test_sync.h"
#include "services/toast.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"
#include "widgets/common/theme_look.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kTag = QStringLiteral("[MainButton] ");

// The override lives in a function-local static, built at first use, so code running during static
// initialisation can reach it in whatever order the units start. An empty slot means the default
// queue.
MainButton::Enqueue &enqueueSlot()
{
    static MainButton::Enqueue slot;
    return slot;
}

const bool kEnqueueReset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("MainButton.enqueue"),
                                              [] { enqueueSlot() = nullptr; });

// Without a declared ConnectionProvider the app counts as online, so the button still shows where
// no provider was set up.
bool appOnline()
{
    return !AppState::isDeclared<ConnectionProvider>() || AppState::get<ConnectionProvider>().isOnline();
}

// `fill` runs from left to right; `shimmer` and `icon` are painted for the test levels alone, so
// the other levels leave the icon empty.
struct LevelLook {
    QColor fill[2];
    QColor shimmer[2];
    QString icon;
};

// An empty optional equals none of the names, so it would land in the last row together with
// "Update" and unknown levels.
LevelLook lookOf(const std::optional<QString> &level)
{
    if (level == QLatin1String("Start"))
        return {{QColor(0xFFFF8C00), QColor(0xFFFFD700)}, {QColor(0xFFFFAB40), QColor(0xFFFFE57F)}, QStringLiteral("round/play_arrow")};
    if (level == QLatin1String("Continue"))
        return {{QColor(0xFFB31ACC), QColor(0xFFCC2644)}, {QColor(0xFFE040FB), QColor(0xFFFF4081)}, QStringLiteral("round/fast_forward")};
    if (level == QLatin1String("Study"))
        return {{QColor(0xFF1A9E9E), QColor(0xFF389E7A)}, {QColor(0xFF26C6DA), QColor(0xFF4DB6AC)}, {}};
    return {{QColor(0xFF1A53CC), QColor(0xFF4285F4)}, {QColor(0xFF448AFF), QColor(0xFF82B1FF)}, {}};
}

void shadowedRoundRect(QPainter &p, const QRectF &r, qreal radius, QColor colour, QPointF offset, qreal blur, qreal spread)
{
    // A soft shadow as a few widening translucent outlines.
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
        // With blur 8 and spread 1 the outlines grow by 5, 4, 3 and 2 px. Each has a quarter of
        // the colour's alpha and they overlap towards the middle: at alpha 0.4 the four layers of
        // 0.1 add up to about 0.34 there.
        const qreal grow = spread + blur * i / (2.0 * steps);
        QColor c = colour;
        c.setAlphaF(colour.alphaF() / steps);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(r.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

} // namespace

void MainButton::setEnqueue(Enqueue enqueue)
{
    // Setting an empty callable brings the default back, since enqueue() tests the slot before
    // using it.
    enqueueSlot() = std::move(enqueue);
}

// Returns a copy, so a caller holding it isn't affected by a later setEnqueue() or reset.
MainButton::Enqueue MainButton::enqueue()
{
    if (enqueueSlot())
        return enqueueSlot();
    return [](QString boxUgid) { return TestSyncService::instance().enqueueFinish(std::move(boxUgid)); };
}

MainButton::MainButton(QJsonObject boxStatus, QJsonObject boxData, QJsonObject boxInfo, std::function<void()> onRefresh,
                       QWidget *parent)
    : QWidget(parent)
    , m_boxStatus(std::move(boxStatus))
    , m_boxData(std::move(boxData))
    , m_boxInfo(std::move(boxInfo))
    , m_onRefresh(std::move(onRefresh))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Each connection change goes through rebuild(): going offline deletes the button, coming back
    // builds a new one, which fetches its count again.
    if (AppState::isDeclared<ConnectionProvider>())
        connect(&AppState::get<ConnectionProvider>(), &ConnectionProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

void MainButton::setInputs(QJsonObject boxStatus, QJsonObject boxData, QJsonObject boxInfo)
{
    m_boxStatus = std::move(boxStatus);
    m_boxData = std::move(boxData);
    m_boxInfo = std::move(boxInfo);
    rebuild();
}

void MainButton::rebuild()
{
    const bool shown = FieldBoxThemeUtils::safeParseInt(m_boxData.value(QStringLiteral("total_cards_count"))) != 0 && appOnline();
    // Deleting the button clears the QPointer, so the next shown state builds a fresh one, and a
    // coroutine still waiting for the old one finds its own pointer null.
    if (!shown) {
        if (m_button)
            delete m_button;
        setFixedHeight(0);
        return;
    }
    const QJsonValue levelValue = m_boxStatus.value(QStringLiteral("mainButtonLevel"));
    std::optional<QString> level;
    // A missing or non-string level stays empty, which the button shows as the plain bar that
    // takes no taps.
    if (levelValue.isString())
        level = levelValue.toString();
    setFixedHeight(OnlineMainButton::kHeight);
    // The existing button is kept so that its running loop, fetched count and pending update
    // survive new inputs.
    if (m_button) {
        m_button->setInputs(level, m_boxData, m_boxInfo);
        return;
    }
    m_button = new OnlineMainButton(level, m_boxData, m_boxInfo, m_onRefresh, this);
    m_button->setObjectName(QStringLiteral("main_button"));
    layout()->addWidget(m_button);
}

OnlineMainButton::OnlineMainButton(std::optional<QString> level, QJsonObject boxData, QJsonObject boxInfo,
                                   std::function<void()> onRefresh, QWidget *parent)
    : QAbstractButton(parent)
    , m_level(std::move(level))
    , m_boxData(std::move(boxData))
    , m_boxInfo(std::move(boxInfo))
    , m_onRefresh(std::move(onRefresh))
    , m_loop(new AnimationController(this, kLoopMs))
    , m_loops(new IdlePausableLoops(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Level and look are read at each tick, so a change of either takes effect without
    // reconnecting.
    connect(m_loop, &AnimationController::valueChanged, this, [this] {
        // Only the default look moves with the loop.
        if (isTestLevel() && ThemeLooks::current() != ThemeLook::papercraft)
            update();
    });
    m_loops->idleLoop(
        m_loop,
        [loop = m_loop] {
            loop->setValue(0);
            loop->repeat();
        },
        0.0);
    connect(this, &QAbstractButton::clicked, this, [this] { tapped(); });
    Appearance::follow(this, [this] { update(); });
    // Does nothing unless the first level is a test level; setInputs() asks again when the level
    // changes to one.
    fetchTestCardCount();
}

OnlineMainButton::~OnlineMainButton()
{
    m_loops->cancelIdleLoop(m_loop);
    m_loop->stop();
}

void OnlineMainButton::setInputs(std::optional<QString> level, QJsonObject boxData, QJsonObject boxInfo)
{
    // Both comparisons must come before the moves below, which overwrite the old values.
    const bool levelChanged = level != m_level;
    const bool stamped = boxData.value(QStringLiteral("last_update")) != m_boxData.value(QStringLiteral("last_update"));
    m_level = std::move(level);
    m_boxData = std::move(boxData);
    m_boxInfo = std::move(boxInfo);
    if (isTestLevel() && (levelChanged || stamped)) {
        // Dropping the count makes cardCount() fall back to the deck's own number until the reply
        // is in, and keeps an old zero from blocking a "Start" that now has cards.
        m_testCardCount.reset();
        fetchTestCardCount();
    }
    update();
}

bool OnlineMainButton::isTestLevel() const
{
    return m_level == QLatin1String("Start") || m_level == QLatin1String("Continue");
}

bool OnlineMainButton::hasNothingToTest() const
{
    // An unknown count is an empty optional, which doesn't equal 0, so a "Start" still loading or
    // whose fetch failed stays tappable. "Continue" isn't held back by a zero.
    return m_level == QLatin1String("Start") && m_testCardCount == 0;
}

QString OnlineMainButton::label() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    if (!m_level || hasNothingToTest())
        return t.boxNoCardsToReview();
    if (*m_level == QLatin1String("Start"))
        return t.boxStart();
    if (*m_level == QLatin1String("Continue"))
        return t.boxContinue();
    if (*m_level == QLatin1String("Study"))
        return t.boxStudy();
    if (*m_level == QLatin1String("Update"))
        return t.boxUpdate();
    // A level with a name not listed above gets the error text, but is still painted and tapped
    // like an active button.
    return t.noteError();
}

qint64 OnlineMainButton::cardCount() const
{
    // The fetched count wins at a test level only; after a change to "Study" it may still be
    // stored but is ignored here.
    if (isTestLevel() && m_testCardCount)
        return *m_testCardCount;
    const QJsonValue v = m_boxData.value(QStringLiteral("position_one_cards_count"));
    if (v.isUndefined() || v.isNull())
        return 0;
    // Whole numbers are taken directly. The rest is parsed as text: " 7 " gives 7, while 12.5
    // becomes "12.5", fails to parse and gives 0.
    if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
        return qint64(v.toDouble());
    bool ok = false;
    const qint64 parsed = (v.isString() ? v.toString() : v.toVariant().toString()).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

void OnlineMainButton::fetchTestCardCount()
{
    // One request at a time: the flag is raised before the coroutine starts and lowered at its
    // end, and tapped() reads it to know whether the count is still coming.
    if (!isTestLevel() || m_isLoadingCount)
        return;
    m_isLoadingCount = true;
    update();
    Detached::start(fetchCount(this, m_boxData.value(QStringLiteral("box_ugid")).toString()), kTag);
}

// Static and with its arguments by value, so the coroutine frame owns all it needs while the
// button may be deleted during the wait.
QCoro::Task<> OnlineMainButton::fetchCount(QPointer<OnlineMainButton> self, QString boxUgid)
{
    std::optional<qint64> count;
    try {
        const QString path = QStringLiteral("/v1/test/start/") + ApiService::pathSegment(boxUgid);
        const QJsonObject reply = co_await ApiService::get(path, std::nullopt, QStringLiteral("GET"), true);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // A reply with missing or null data leaves the count unknown without an error; other data
        // that isn't an array throws into the catch below, which only logs it.
        if (!data.isUndefined() && !data.isNull()) {
            if (!data.isArray())
                throw ApiException(QStringLiteral("Invalid response format"));
            count = data.toArray().size();
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("test card count not loaded: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    // A failed fetch leaves the stored count as it was and still clears the loading flag, so the
    // button doesn't stay stuck waiting.
    if (count)
        self->m_testCardCount = count;
    self->m_isLoadingCount = false;
    self->update();
    // The exchange comes first so that the waiting tap is used up whatever the count says. With 0
    // cards at "Start" nothing opens; with 5 cards, or with the count unknown after a failure, the
    // dialog opens.
    if (std::exchange(self->m_tapAfterCount, false) && !self->hasNothingToTest())
        self->openModule();
}

void OnlineMainButton::tapped()
{
    // Checked again although hitButton() already refuses the mouse here, because a key press
    // reaches clicked() without asking hitButton().
    if (!m_level || hasNothingToTest())
        return;
    Haptics::lightImpact();
    if (*m_level == QLatin1String("Update")) {
        runUpdate();
        return;
    }
    // A test with no card is never started: the count decides.
    if (*m_level == QLatin1String("Start") && m_isLoadingCount) {
        // Further taps during the wait set the same flag, so the dialog opens at most once for
        // them.
        m_tapAfterCount = true;
        return;
    }
    openModule();
}

void OnlineMainButton::openModule()
{
    DialogHandlerBox::Args args;
    args.type = QStringLiteral("main");
    args.mainButtonLevel = m_level;
    args.boxUgid = m_boxData.value(QStringLiteral("box_ugid")).toString();
    args.boxTheme = m_boxInfo.value(QStringLiteral("boxTheme")).toString();
    // The dialog gets the refresh callback as its close handler, so the deck can be reloaded after
    // a session.
    args.onClose = m_onRefresh;
    DialogHandlerBox::open(this, std::move(args));
}

void OnlineMainButton::runUpdate()
{
    if (m_isUpdating)
        return;
    m_isUpdating = true;
    // The timer and the coroutine race to end the update, and whichever first sets this shared
    // flag does so. It's a shared pointer because the coroutine may outlive both the timer and the
    // button.
    auto done = std::make_shared<bool>(false);
    // The finish stays queued when the queue is slow; the screen refreshes anyway.
    ClockTimer *cap = Clock::instance().createTimer(this);
    cap->setSingleShot(true);
    // The timer isn't stopped when the queue is quicker; it fires later and finds its own flag
    // set. If a first run ends after 2 s and a second starts at 5 s, the first timer fires at 15 s
    // without touching the second run, whose flag is another one.
    connect(cap, &ClockTimer::timeout, this, [this, done, cap] {
        cap->deleteLater();
        if (*done)
            return;
        *done = true;
        updateEnded(true);
    });
    cap->start(MainButton::kUpdateWaitMs);
    Detached::start(queueFinish(this, m_boxData.value(QStringLiteral("box_ugid")).toString(), done), kTag);
}

QCoro::Task<> OnlineMainButton::queueFinish(QPointer<OnlineMainButton> self, QString boxUgid, std::shared_ptr<bool> done)
{
    bool failed = false;
    try {
        // The callable is held in a named local until the wait is over, because a coroutine lambda
        // reads its captures from the lambda object.
        MainButton::Enqueue enqueue = MainButton::enqueue();
        co_await enqueue(boxUgid);
    } catch (...) {
        failed = true;
        Diag::line(kTag + QStringLiteral("test finish not queued: ") + Detached::describe(std::current_exception()));
    }
    // The timer has already refreshed the screen, so a late result is dropped; a late failure is
    // logged above but shows no toast.
    if (*done)
        co_return;
    *done = true;
    if (!self)
        co_return;
    if (failed) {
        ToastService::showError(self, CurrentTexts::of(self).errorUnexpected());
        // After a failure the screen isn't refreshed; only the updating flag is cleared, so the
        // user can tap again.
        self->updateEnded(false);
        co_return;
    }
    self->updateEnded(true);
}

void OnlineMainButton::updateEnded(bool refresh)
{
    // The flag is cleared before the callback, and no member is touched after it, since a refresh
    // may bring new inputs that replace or delete this button.
    m_isUpdating = false;
    if (refresh && m_onRefresh)
        m_onRefresh();
}

QRectF OnlineMainButton::buttonRect() const
{
    const ThemeLook look = ThemeLooks::current();
    const qreal margin = look == ThemeLook::papercraft ? 20 : look == ThemeLook::anime ? 28 : 16;
    // The margin is taken off both sides. A widget 30 px wide with margin 16 would give -2, which
    // is raised to 0.
    return QRectF(margin, 0, qMax<qreal>(0, width() - 2 * margin), kHeight);
}

// The margins and the plain bar don't take clicks, although the widget itself covers the full
// width.
bool OnlineMainButton::hitButton(const QPoint &pos) const
{
    return m_level && !hasNothingToTest() && buttonRect().contains(pos);
}

void OnlineMainButton::paintBadge(QPainter &p, const QRectF &box, const QFont &font, QColor pill, QColor ink, QColor shadow)
{
    const qint64 count = cardCount();
    if (count <= 0)
        return;
    QFont f = font;
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    const QString text = localNumber(count);
    const QFontMetricsF m(f);
    const qreal w = m.horizontalAdvance(text) + 24;
    const qreal h = m.height() + 12;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The pill sits 12 px inside the trailing edge, which is the left one in right-to-left
    // layouts. Its width includes 12 px of padding on either side of the text.
    const QRectF r(rtl ? box.left() + 12 : box.right() - 12 - w, box.center().y() - h / 2, w, h);
    shadowedRoundRect(p, r, h / 2, shadow, QPointF(0, 2), 4, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(pill);
    p.drawRoundedRect(r, h / 2, h / 2);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
}

void OnlineMainButton::paintPapercraft(QPainter &p, const QFont &font)
{
    // A 2 px pen reaches 1 px beyond its rectangle, and the button is as high as the widget, so
    // without this inset the border would be cut at the top and bottom.
    const QRectF box = buttonRect().adjusted(1, 1, -1, -1);
    shadowedRoundRect(p, box, 10, Colors::withOpacity(QColor(0xFF8B7355), 0.4), QPointF(3, 4), 8, 1);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0xFFFFF8E1));
    g.setColorAt(0.5, QColor(0xFFF5F5DC));
    g.setColorAt(1, QColor(0xFFEDE7DA));
    p.setPen(QPen(Colors::withOpacity(QColor(0xFFCD853F), 0.6), 2));
    p.setBrush(isDown() ? QBrush(Colors::withOpacity(QColor(0xFFDEB887), 0.4)) : QBrush(g));
    p.drawRoundedRect(box, 10, 10);
    QFont f = font;
    f.setPixelSize(18);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    // The pale copy, shifted by 1 px, goes down first and the dark text over it, which makes the
    // label look pressed into the paper.
    p.setPen(Colors::withOpacity(QColor(0xFFD2B48C), 0.5));
    p.drawText(box.translated(1, 1), Qt::AlignCenter, label());
    p.setPen(QColor(0xFF8B4513));
    p.drawText(box, Qt::AlignCenter, label());
    paintBadge(p, box, font, QColor(0xFF8B4513), QColor(0xFFFFF8E1), Colors::withOpacity(QColor(0xFF5D3A1A), 0.4));
}

void OnlineMainButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeLook look = ThemeLooks::current();
    const QFont font = ThemeLooks::labelFont(look == ThemeLook::papercraft ? ThemeLook::standard : look, 18, QFont::DemiBold);
    // The plain state is decided before the look, so a papercraft deck with nothing to do also
    // gets the blue bar.
    const bool plain = !m_level || hasNothingToTest();
    if (!plain && look == ThemeLook::papercraft) {
        paintPapercraft(p, font);
        return;
    }
    const QRectF box = buttonRect();
    // 28 is half of kHeight, which makes the ends full half circles.
    const qreal radius = look == ThemeLook::anime ? 12 : 28;
    if (plain) {
        // The plain bar: nothing to do with this deck now.
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setColorAt(0, QColor(0xFF1A53CC));
        g.setColorAt(1, QColor(0xFF4285F4));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(box, radius, radius);
        QFont f = font;
        f.setPixelSize(15);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, label());
        return;
    }
    const LevelLook ll = lookOf(m_level);
    const bool test = isTestLevel();
    const double e = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(m_loop->value());
    // As `e` goes from 0 to 1, `s` goes from -1 to 2. The band lies at -2 to -1 at the start and 1
    // to 2 at the end, both outside the button, so it doesn't jump into view when the loop starts
    // over.
    const double s = -1 + 3 * e;
    // Runs from 0.3 to 0.7, which moves the shadow's alpha from 0.12 to 0.28 and its blur from 18
    // to 22.
    const double glow = 0.3 + 0.4 * e;
    if (test) {
        shadowedRoundRect(p, box, radius, Colors::withOpacity(ll.fill[0], 0.4 * glow), QPointF(0, 4), 15 + 10 * glow, 1);
    } else {
        shadowedRoundRect(p, box, radius, Colors::withOpacity(ll.fill[0], 0.3), QPointF(0, 4), 12, 1);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.save();
    // fillRect() ignores rounded corners, so the layers are cut by this clip. It's lifted again
    // before the border, label and badge are drawn.
    p.setClipPath(shape);
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, ll.fill[0]);
    fill.setColorAt(1, ll.fill[1]);
    p.fillRect(box, fill);
    if (test) {
        QLinearGradient layer(box.topLeft(), box.bottomRight());
        layer.setColorAt(0, Colors::withOpacity(ll.shimmer[0], 0.35));
        layer.setColorAt(1, Colors::withOpacity(ll.shimmer[1], 0.35));
        p.fillRect(box, layer);
        // The band runs between alignments s - 1 and s (-1 the left edge, +1 the right).
        const auto xAt = [&](double align) { return box.left() + (align + 1) / 2 * box.width(); };
        // For a box 300 px wide starting at 16, `s` = 0.5 puts the band from 91 to 241. A gradient
        // extends its end colours beyond its span, so the outer stops must be transparent or the
        // whole button would be tinted.
        QLinearGradient band(QPointF(xAt(s - 1), 0), QPointF(xAt(s), 0));
        band.setColorAt(0, Qt::transparent);
        band.setColorAt(0.35, Colors::withOpacity(Qt::white, 0.15));
        band.setColorAt(0.5, Colors::withOpacity(Qt::white, 0.25));
        band.setColorAt(0.65, Colors::withOpacity(Qt::white, 0.15));
        band.setColorAt(1, Qt::transparent);
        p.fillRect(box, band);
    }
    if (isDown())
        p.fillRect(box, Colors::withOpacity(Qt::white, 0.12));
    p.restore();
    if (test) {
        p.setPen(QPen(Colors::withOpacity(Qt::white, 0.2 + 0.15 * glow), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
    QFont f = font;
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const QFontMetricsF m(f);
    const QString text = label();
    // The 24 px icon and an 8 px gap.
    const qreal iconSide = test ? 24 + 8 : 0;
    // Keeps 90 px of the box free beside the label. In a box of 288 px a test label gets at most
    // 288 - 32 - 90 = 166 px and is elided beyond that.
    const qreal textWidth = qMin(m.horizontalAdvance(text), box.width() - iconSide - 90);
    const qreal content = iconSide + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal start = box.center().x() - content / 2;
    if (test)
        Icons::paint(p, QRectF(rtl ? start + content - 24 : start, box.center().y() - 12, 24, 24), ll.icon, Qt::white);
    // Right-to-left layouts put the icon after the text, so the text starts at the left end of the
    // content. The extra pixel keeps rounding from eliding a label that just fits.
    const QRectF textBox(rtl ? start : start + iconSide, box.top(), textWidth + 1, box.height());
    const QString shown = m.elidedText(text, Qt::ElideRight, textWidth + 1);
    p.setFont(f);
    if (test) {
        p.setPen(Colors::withOpacity(Qt::black, 0.3));
        p.drawText(textBox.translated(0, 1), Qt::AlignCenter, shown);
    }
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignCenter, shown);
    paintBadge(p, box, font, Colors::withOpacity(Qt::white, 0.9), ll.fill[0], Colors::withOpacity(Qt::black, 0.2));
}
