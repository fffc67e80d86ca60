/*
 * Draws the strip of settings button, timer chip and star count, and keeps the count in step with
 * the server. Both painted buttons handle a tap alike: a left press is remembered, and a release
 * inside the widget completes it. The count reaches the chip from the preferences first, then from
 * the server's reply, which is also written back to the preferences. Loads go through startLoad():
 * after the first frame, on arrival at the dashboard tab, and when the bar shows again after being
 * hidden.
 */
#include "widgets/menu/top_bar.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/api.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <limits>

using Colors::withOpacity;

namespace {

const QString kStarsKey = QStringLiteral("user_stars");

// The reply's count when it is a whole number; a fraction or anything else is no count.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    // A reply without the key gives an undefined value, which ends here as well.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 9.0e15 lies just under 2^53, so a whole number let through is exact in a double and fits
    // qint64: 1250.0 passes as 1250, while 12.5 gives none.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// Without a declared connection provider the app counts as online, so a load still asks the
// server.
bool appIsOnline()
{
    if (!AppState::isDeclared<ConnectionProvider>())
        return true;
    return AppState::get<ConnectionProvider>().isOnline();
}

} // namespace

// Settings button --------------------------------------------------------------------------

SettingsButton::SettingsButton(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setFixedSize(34, 34);
    setCursor(Qt::PointingHandCursor);
    Icons::prepare({iconName(ThemeLooks::current())});
    Appearance::follow(this, [this] {
        setToolTip(CurrentTexts::of(this).commonSettings());
        update();
    });
    setToolTip(CurrentTexts::of(this).commonSettings());
}

QString SettingsButton::iconName(ThemeLook look)
{
    return look == ThemeLook::fantasy ? QStringLiteral("round/palette") : QStringLiteral("round/settings");
}

void SettingsButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeLook look = ThemeLooks::current();
    QColor fill = withOpacity(Qt::white, 0.08), border = withOpacity(Qt::white, 0.1), icon = withOpacity(Qt::white, 0.85);
    if (look == ThemeLook::papercraft) {
        fill = withOpacity(ThemeLooks::brown, 0.06);
        border = withOpacity(ThemeLooks::brown, 0.15);
        icon = ThemeLooks::brown800;
    } else if (look == ThemeLook::anime) {
        icon = QColor(0xFF9370DB);
    }
    // Half a pixel in on each side keeps the 1 px outline, which straddles its path, inside the 34
    // px widget.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawEllipse(circle);
    // Painted over the fill and under the icon; a press wins over a hover, 0.14 against 0.07.
    if (m_hovered || m_pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(look == ThemeLook::papercraft ? ThemeLooks::brown : QColor(Qt::white), m_pressed ? 0.14 : 0.07));
        p.drawEllipse(circle);
    }
    Icons::paint(p, QRectF(7, 7, 20, 20), iconName(look), icon);
}

void SettingsButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void SettingsButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the flag is cleared. The callback runs last, so nothing here touches the button
    // after it.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (tap && m_onTap)
        m_onTap();
}

void SettingsButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void SettingsButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_pressed = false;
    update();
}

// Stars chip -------------------------------------------------------------------------------

StarsChip::StarsChip(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(92, 32);
    setCursor(Qt::PointingHandCursor);
    Icons::prepare({QStringLiteral("round/star")});
    Appearance::follow(this, [this] { update(); });
}

void StarsChip::setStars(qint64 stars)
{
    m_stars = stars;
    update();
}

QString StarsChip::text() const
{
    return localDigits(TopBar::_formatStars(m_stars));
}

void StarsChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    const QColor fill = paper ? withOpacity(QColor(0xFFFFE0B2), 0.8) : withOpacity(Qt::white, 0.08);
    const QColor border = paper ? withOpacity(QColor(0xFFFFB74D), 0.5) : withOpacity(Qt::white, 0.1);
    const QColor star = paper ? QColor(0xFFF57C00) : QColor(0xFFFBBF24);
    const QColor count = paper ? QColor(0xFFEF6C00) : QColor(0xFFFBBF24);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    if (m_pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(paper ? QColor(0xFFF57C00) : QColor(Qt::white), 0.1));
        p.drawRoundedRect(box, 8, 8);
    }

    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Bold);
    const QString digits = text();
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(digits);
    const qreal total = 20 + 4 + textWidth;
    // Star, 4 px gap and count are centred as one group. With a count 40 px wide, total is 64 and
    // left is 14: left to right the star spans 14 to 34 and the text starts at 38; right to left
    // the text ends at 54 and the star starts at 58.
    const qreal left = (width() - total) / 2;
    // The star first in the reading direction, then the count.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    Icons::paint(p, QRectF(rtl ? left + total - 20 : left, 6, 20, 20), QStringLiteral("round/star"), star);
    p.setFont(font);
    p.setPen(count);
    // AlignAbsolute stops Qt from swapping left and right by itself in a right-to-left layout; the
    // side is already chosen here.
    p.drawText(QRectF(rtl ? left - 2 : left + 24, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), digits);
}

void StarsChip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void StarsChip::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (tap)
        Q_EMIT tapped();
}

// Top bar ----------------------------------------------------------------------------------

TopBar::TopBar(std::function<void()> onSettingsTap, bool isDashboardTab, QWidget *parent)
    : QWidget(parent)
    , m_onSettingsTap(std::move(onSettingsTap))
    , m_isDashboardTab(isDashboardTab)
    , m_settings(new SettingsButton([this] {
        // The member is read at tap time, so setOnSettingsTap() need not hand the button a new
        // callback.
        if (m_onSettingsTap)
            m_onSettingsTap();
    }))
    , m_timer(new QWidget)
    , m_chip(new StarsChip)
{
    // Settings at the reading start, the stars at its end: mirrored in right to left.
    setLayoutDirection(ThemeLooks::direction());
    Appearance::follow(this, [this] { setLayoutDirection(ThemeLooks::direction()); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    row->addWidget(m_settings);
    row->addSpacing(8);
    row->addStretch(1);
    // Holds the timer chip's place until the home screen hands it one.
    m_timer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_timer->setFixedSize(0, 0);
    row->addWidget(m_timer, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(m_chip);
    m_settings->setVisible(bool(m_onSettingsTap));
    // Item 1 is the spacer added right after the settings button. It shrinks to 0 along with the
    // hidden button, and setOnSettingsTap() relies on the same index, so the order of the row must
    // hold.
    row->itemAt(1)->spacerItem()->changeSize(m_onSettingsTap ? 8 : 0, 0);

    connect(m_chip, &StarsChip::tapped, this,
            [this] { NamedRoutes::open(this, QStringLiteral("gamification"), {}, QStringLiteral("[TopBar] ")); });
    // The cached count is in the first frame; the server is asked once that frame is out.
    m_chip->setStars(Preferences::instance().getInt(kStarsKey).value_or(0));
    AppLifecycle::instance().afterFirstFrame(this, [this] { startLoad(); });
}

void TopBar::setOnSettingsTap(std::function<void()> onSettingsTap)
{
    m_onSettingsTap = std::move(onSettingsTap);
    m_settings->setVisible(bool(m_onSettingsTap));
    if (auto *row = qobject_cast<QHBoxLayout *>(layout())) {
        row->itemAt(1)->spacerItem()->changeSize(m_onSettingsTap ? 8 : 0, 0);
        // A spacer resized inside a layout takes effect only once the layout is invalidated.
        row->invalidate();
    }
}

// Swaps the chip into the place of the current one and deletes that one, so a caller must not use
// an earlier chip afterwards. Null leaves the current chip in place, and passing the same chip
// again returns early, before the delete could destroy it.
void TopBar::setTimerChip(QWidget *chip)
{
    if (!chip || chip == m_timer)
        return;
    // The layout gives back the old item, which now belongs to the caller; the old widget is not
    // deleted with it.
    if (QLayoutItem *old = layout()->replaceWidget(m_timer, chip))
        delete old;
    delete m_timer;
    m_timer = chip;
}

void TopBar::setIsDashboardTab(bool isDashboardTab)
{
    // Only the change from false to true loads; setting true again or leaving the tab does not.
    const bool arrived = isDashboardTab && !m_isDashboardTab;
    m_isDashboardTab = isDashboardTab;
    if (arrived)
        startLoad();
}

bool TopBar::event(QEvent *event)
{
    // The bar's animations run while it shows: a page pushed over the home screen hides it, and
    // coming back shows it again, which is when the count may have changed.
    if (!event->spontaneous() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Spontaneous events, which come from the window system, are left out above, so they
        // neither load nor change the remembered state.
        const bool enabled = event->type() == QEvent::Show;
        // The optional is empty until the first show or hide, and an empty optional does not equal
        // false, so the very first show starts no load here.
        const bool cameBack = enabled && m_lastTickerEnabled == false;
        m_lastTickerEnabled = enabled;
        if (cameBack)
            startLoad();
    }
    return QWidget::event(event);
}

QString TopBar::_formatStars(qint64 stars)
{
    if (stars < 100000)
        return QString::number(stars);
    // 99999 stays "99999", 100499 becomes "100k" and 100500 becomes "101k".
    return QString::number(std::llround(double(stars) / 1000.0)) + QLatin1Char('k');
}

qint64 TopBar::stars() const
{
    return m_chip->stars();
}

void TopBar::startLoad()
{
    Detached::start(_loadStars(), QStringLiteral("[TopBar] "));
}

QCoro::Task<> TopBar::_loadStars()
{
    // The bar may be deleted while the request is pending; this pointer then turns null.
    QPointer<TopBar> self(this);
    m_chip->setStars(Preferences::instance().getInt(kStarsKey).value_or(0));
    // Offline the load ends with the cached count, and still signals that it has finished.
    if (!appIsOnline()) {
        Q_EMIT starsLoaded();
        co_return;
    }
    std::optional<qint64> fetched;
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/stars"));
        fetched = integerOf(reply.value(QStringLiteral("data")));
    } catch (const ApiException &) {
        // The REST client has shown its toast; the cached count stays.
    }
    // Stored before the check on the bar, so a count that arrives after the bar is gone is kept
    // for the next load. After a failed request or an unusable reply nothing is written.
    if (fetched)
        Preferences::instance().setInt(kStarsKey, *fetched);
    // From here on members are used again, so a deleted bar must end the task, without a signal.
    if (!self)
        co_return;
    if (fetched)
        m_chip->setStars(*fetched);
    Q_EMIT starsLoaded();
}
