#include "features/productivity/review/review_reminder.h"

#include "features/productivity/focus/focus_provider.h"

#include <QRegularExpression>

namespace {
QPointer<ReviewReminder> g_current;
}

ReviewReminder::ReviewReminder(FocusProvider &focus, Texts texts, WeekStart weekStart, QObject *parent)
    : QObject(parent)
    , m_focus(&focus)
    , m_texts(std::move(texts))
    , m_weekStart(std::move(weekStart))
{
}

void ReviewReminder::start()
{
    m_started = true;
}

void ReviewReminder::poke()
{
    if (!m_disposed)
        ++m_pokes;
}

void ReviewReminder::dispose()
{
    m_disposed = true;
}

void ReviewReminder::markReviewed(const QDate &)
{
}

ReviewReminder *ReviewReminder::current()
{
    return g_current;
}

void ReviewReminder::setCurrent(ReviewReminder *reminder)
{
    g_current = reminder;
}

std::optional<QDate> reviewWeekOfAlert(const QString &identifier)
{
    static const QRegularExpression pattern(QStringLiteral("^review-(\\d{4}-\\d{2}-\\d{2})_"));
    const QRegularExpressionMatch m = pattern.match(identifier);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}
