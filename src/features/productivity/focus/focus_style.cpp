/*
 * Decides how the focus screens look: colours, fonts, clock text, default names, ring sizes and
 * the timer to show. The functions keep no state between calls, and apart from the random choice
 * in pickFocusFunName their results follow from their arguments or the palette's fields. A timer's
 * gradient is settled in focusPhaseColors, which focusRingColors and focusAccentOf call in turn,
 * so a colour changed there reaches both.
 */
#include "features/productivity/focus/focus_style.h"

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_engine.h"

#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The colour comes in by value, so the caller's own stays as it was.
QColor alpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

QColor towardsWhite(const QColor &c, double t)
{
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(c.redF(), 1), mix(c.greenF(), 1), mix(c.blueF(), 1), mix(c.alphaF(), 1));
}

} // namespace

QColor FocusPalette::text() const { return paper ? QColor(0x4E342E) : QColor(Qt::white); }
QColor FocusPalette::dim() const { return paper ? QColor(0x8D6E63) : alpha(Qt::white, 0.55); }
QColor FocusPalette::faint() const { return paper ? QColor(0xA1887F) : alpha(Qt::white, 0.35); }
QColor FocusPalette::tileBorder() const { return paper ? alpha(QColor(0x795548), 0.08) : alpha(Qt::white, 0.08); }
QColor FocusPalette::brand() const { return paper ? QColor(0xD9B204) : QColor(0x60A5FA); }
QColor FocusPalette::track() const { return paper ? alpha(QColor(0x795548), 0.10) : alpha(Qt::white, 0.09); }
QColor FocusPalette::tile() const { return paper ? alpha(QColor(0x795548), 0.04) : alpha(Qt::white, 0.05); }
QColor FocusPalette::field() const { return paper ? alpha(QColor(0x795548), 0.06) : alpha(Qt::white, 0.07); }
QColor FocusPalette::sheetBorder() const { return paper ? alpha(QColor(0xBEB5A0), 0.40) : alpha(Qt::white, 0.08); }
QColor FocusPalette::sheetBackground() const { return paper ? QColor(0xFAF6F0) : QColor(0x1B2838); }
// On paper this and backgroundBottom hold the same value, which is what makes the page flat;
// changing just one would turn it into a gradient.
QColor FocusPalette::backgroundTop() const { return paper ? QColor(0xF5F0E8) : QColor(0x00123E); }
QColor FocusPalette::backgroundBottom() const { return paper ? QColor(0xF5F0E8) : QColor(0x011A53); }

QString FocusPalette::baseFont(bool paper, const QString &languageCode)
{
    // Checked before the look, so these languages get the same family on paper and on blue. The
    // code is compared whole, so a form with a region such as "fa-IR" does not match.
    if (languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar"))
        return QStringLiteral("Vazirmatn");
    return paper ? QStringLiteral("LucidaGrande") : QStringLiteral("LexendDeca");
}

// Breaks are tested before the timer's own colour, which keeps that colour out of them. The tests
// also ask for a pomodoro, so any other kind gets the focus colours whatever its phase. Each path
// returns two colours, and focusAccentOf relies on the list not being empty.
QList<QColor> focusPhaseColors(bool paper, FocusKind kind, FocusPhase phase, const std::optional<QString> &colorText)
{
    if (kind == FocusKind::pomodoro && phase == FocusPhase::shortBreak)
        return paper ? QList<QColor>{QColor(0x0E9F6E), QColor(0x34D399)} : QList<QColor>{QColor(0x34D399), QColor(0x6EE7B7)};
    if (kind == FocusKind::pomodoro && phase == FocusPhase::longBreak)
        return paper ? QList<QColor>{QColor(0x2563EB), QColor(0x60A5FA)} : QList<QColor>{QColor(0x60A5FA), QColor(0x93C5FD)};
    // Unreadable colour text is treated like none and falls through to the default pair.
    if (const std::optional<QColor> own = parseFocusColor(colorText))
        return {*own, towardsWhite(*own, 0.35)};
    return paper ? QList<QColor>{QColor(0xE4572E), QColor(0xF08A24)} : QList<QColor>{QColor(0xFF6B57), QColor(0xFFA24C)};
}

QList<QColor> focusRingColors(bool paper, const FocusTimer &timer)
{
    return focusPhaseColors(paper, timer.kind, timer.phase, timer.color);
}

QColor focusAccentOf(bool paper, const FocusTimer &timer)
{
    return focusRingColors(paper, timer).constFirst();
}

std::optional<QColor> parseFocusColor(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Built once and reused by later calls. The anchors demand exactly six hex digits, so "#FFF"
    // and eight-digit forms are refused.
    static const QRegularExpression shape(QStringLiteral("^#?([0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch m = shape.match(text->trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The digits form one base-16 number in red, green, blue order: "#FF8000" gives red 255, green
    // 128, blue 0. The pattern has admitted hex digits alone, so the conversion cannot fail.
    return QColor(QRgb(0xFF000000u | m.captured(1).toUInt(nullptr, 16)));
}

QString focusClockOf(const FocusTimer &timer, qint64 nowMs)
{
    return formatFocusClock(FocusEngine::displayMs(timer, nowMs), timer.kind != FocusKind::stopwatch);
}

QList<FocusFunName> focusFunNameList(const QString &catalogueText)
{
    static const QStringList emoji = {QStringLiteral("🐝"), QStringLiteral("🦥"), QStringLiteral("🐢"), QStringLiteral("🥕"),
                                      QStringLiteral("🦉"), QStringLiteral("🍜"), QStringLiteral("🦔"), QStringLiteral("🐰"),
                                      QStringLiteral("🐱"), QStringLiteral("🥭")};
    QList<FocusFunName> out;
    // Emoji are handed out by the count of names kept, so a blank part uses none up: "A||B" pairs
    // A with the first emoji and B with the second.
    for (const QString &part : catalogueText.split(u'|')) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        // Also guards the index below, which would run past the emoji list at an eleventh name.
        if (out.size() == emoji.size())
            break;
        out.append({emoji[out.size()], name});
    }
    return out;
}

FocusFunName pickFocusFunName(const QString &catalogueText, const QString &pomodoroName, const QStringList &existingNames)
{
    const QList<FocusFunName> pairs = focusFunNameList(catalogueText);
    if (pairs.isEmpty())
        return {QStringLiteral("🍅"), pomodoroName};
    // Existing names are trimmed and lowered here and the candidates are lowered when looked up,
    // so " Bee" blocks "bee".
    QSet<QString> taken;
    for (const QString &n : existingNames)
        taken.insert(n.trimmed().toLower());
    QList<FocusFunName> candidates;
    for (const FocusFunName &p : pairs)
        if (!taken.contains(p.name.toLower()))
            candidates.append(p);
    // Once all names are in use a repeat is accepted, which also keeps the list for the random
    // pick from being empty.
    if (candidates.isEmpty())
        candidates = pairs;
    return candidates[int(QRandomGenerator::global()->bounded(quint32(candidates.size())))];
}

namespace FocusFaceLayout {

// The smallest of three limits wins. A pomodoro in 400 by 700 has 312, 336 and (700 - 310) / 1.22,
// about 320, so the ring is 312. At height 500 the last limit falls to about 156 and decides. A
// space lower than the reserved height makes it negative, and the clamp then gives 150.
double ringSize(double width, double height, FocusKind kind)
{
    const double h = std::isfinite(height) ? height : 700.0;
    const double k = kind == FocusKind::pomodoro ? 310.0 : 280.0;
    return std::clamp(std::min({0.78 * width, 0.48 * h, (h - k) / 1.22}), 150.0, 340.0);
}

// A ring of 250 gets a line of 2; one of 150 would get 1.2 and is raised to 1.5.
double calmStroke(double size)
{
    return std::clamp(0.008 * size, 1.5, 3.0);
}

// The cosine gives 0 at breath 0, 1 at 0.5 and 0 again at 1, so one cycle runs into the next
// without a jump.
double breathStrength(double breath, bool still)
{
    return still ? 0.5 : 0.5 - 0.5 * std::cos(2 * std::numbers::pi * breath);
}

} // namespace FocusFaceLayout

bool focusScreenIsWide(bool tabletSized, double width)
{
    return tabletSized && width >= 640;
}

// The choice is checked against the list on each call, so the id of a timer that has gone is never
// returned.
std::optional<QString> focusSelectedId(const QList<FocusTimer> &timers, const std::optional<QString> &chosen)
{
    if (timers.isEmpty())
        return std::nullopt;
    if (chosen && std::any_of(timers.begin(), timers.end(), [&](const FocusTimer &t) { return t.timerUgid == *chosen; }))
        return chosen;
    for (const FocusTimer &t : timers)
        if (t.state != FocusState::idle)
            return t.timerUgid;
    return timers.constFirst().timerUgid;
}
