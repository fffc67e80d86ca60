/*
 * Turns a study guide's JSON text into structs and back. Reading is strict about the shape, so a
 * wrong one gives up the whole guide, but lenient about a section's fields, where a missing text
 * becomes empty or stays unset. Writing leaves out unset optional fields, so they are still unset
 * when the text is read again.
 */
#include "features/notebooks/study_guide.h"

#include "models/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

GuideSection GuideSection::fromJson(const QJsonObject &json)
{
    GuideSection s;
    s.title = JsonRead::textForm(json.value(QStringLiteral("title"))).value_or(QString());
    // Kept optional, unlike title and content, because a missing question means something else
    // than an empty one.
    s.question = JsonRead::textForm(json.value(QStringLiteral("question")));
    s.content = JsonRead::textForm(json.value(QStringLiteral("content"))).value_or(QString());
    s.difficulty = JsonRead::literalInteger(json.value(QStringLiteral("difficulty")));
    return s;
}

QJsonObject GuideSection::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    // Tests for presence, not for text: a question that is set but empty is still written.
    if (question)
        o.insert(QStringLiteral("question"), *question);
    o.insert(QStringLiteral("content"), content);
    if (difficulty)
        o.insert(QStringLiteral("difficulty"), *difficulty);
    return o;
}

// Copies the title, question and difficulty and replaces just the content; this section stays
// unchanged.
GuideSection GuideSection::copyWith(const QString &newContent) const
{
    GuideSection out = *this;
    out.content = newContent;
    return out;
}

StudyGuide StudyGuide::fromJsonString(const QString &text)
{
    const std::optional<QJsonObject> object = JsonRead::objectOf(text);
    if (!object)
        return {};
    StudyGuide guide;
    guide.title = JsonRead::textForm(object->value(QStringLiteral("title"))).value_or(QString());
    const QJsonValue sections = object->value(QStringLiteral("sections"));
    // A guide without sections, or with null there, keeps its title; any other value that is not
    // an array gives the empty guide.
    if (sections.isNull() || sections.isUndefined())
        return guide;
    if (!sections.isArray())
        return {};
    for (const QJsonValue &item : sections.toArray()) {
        // One entry that is not an object discards the title and the sections read so far, so a
        // caller gets no half-read guide.
        if (!item.isObject())
            return {};
        guide.sections.append(GuideSection::fromJson(item.toObject()));
    }
    return guide;
}

QString StudyGuide::toJsonString() const
{
    // Qt's objects sort their keys; the guide's order ("title" before "sections", a
    // section's "title", "question", "content", "difficulty") is written by hand.
    auto text = [](const QJsonValue &v) { return JsonRead::jsonText(v); };
    // A guide titled "A" with no sections becomes {"title":"A","sections":[]}. Texts go through
    // jsonText, which supplies their quotes; the keys and brackets are literal here.
    QString out = QStringLiteral("{\"title\":") + text(title) + QStringLiteral(",\"sections\":[");
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const GuideSection &s = sections.at(i);
        if (i > 0)
            out += QLatin1Char(',');
        out += QStringLiteral("{\"title\":") + text(s.title);
        if (s.question)
            out += QStringLiteral(",\"question\":") + text(*s.question);
        out += QStringLiteral(",\"content\":") + text(s.content);
        if (s.difficulty)
            out += QStringLiteral(",\"difficulty\":") + QString::number(*s.difficulty);
        out += QLatin1Char('}');
    }
    out += QStringLiteral("]}");
    return out;
}
