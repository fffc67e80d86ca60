#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

enum class MacReminderFreq { daily, weekly, monthly };

QString macReminderFreqName(MacReminderFreq freq);
std::optional<MacReminderFreq> macReminderFreqFrom(const QString &name);

// One of the learner's own reminders. Made only through `build`, so every value held is valid.
struct MacReminder {
    static constexpr int kTextMax = 100; // code points
    static inline const QString idPattern = QStringLiteral("^[A-Za-z0-9]{4,40}$");

    QString id;
    QString text;
    MacReminderFreq freq = MacReminderFreq::daily;
    int hour = 0;
    int minute = 0;
    std::optional<int> weekday; // weekly only: Monday 1 … Sunday 7
    std::optional<int> day;     // monthly only: 1 … 28
    bool enabled = true;
    qint64 createdAtMs = 0;

    static std::optional<MacReminder> build(const QString &id, const std::optional<QString> &text, MacReminderFreq freq,
                                            int hour, int minute, std::optional<int> weekday, std::optional<int> day,
                                            bool enabled = true, qint64 createdAtMs = 0);
    // Whitespace runs collapsed, trimmed; none when empty or over 100 code points.
    static std::optional<QString> cleanText(const std::optional<QString> &text);
    static QString newId(qint64 nowMs);

    static std::optional<MacReminder> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    MacReminder copyWith(bool enabledNow) const;

    bool operator==(const MacReminder &) const = default;
};

size_t qHash(const MacReminder &reminder, size_t seed = 0);
