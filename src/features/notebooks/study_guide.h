#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One part of a generated guide; a section with a question shows as question and answer.
struct GuideSection {
    QString title;
    std::optional<QString> question;
    QString content; // markdown with math, chart, diagram and outline blocks
    std::optional<qint64> difficulty;

    static GuideSection fromJson(const QJsonObject &json);
    // "title", "question" (when present), "content", "difficulty" (when present).
    QJsonObject toJson() const;
    GuideSection copyWith(const QString &content) const;

    bool operator==(const GuideSection &other) const = default;
};

// The guide a note carries as one JSON text.
struct StudyGuide {
    QString title;
    QList<GuideSection> sections;

    // Never fails: anything that is not a guide's JSON gives the empty guide.
    static StudyGuide fromJsonString(const QString &text);
    QString toJsonString() const;

    bool operator==(const StudyGuide &other) const = default;
};
