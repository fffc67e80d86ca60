#include "features/card_editing/card_search.h"

#include "features/card_editing/card_side.h"
#include "utils/ai_markdown.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTextCharFormat>

#include <algorithm>
#include <vector>

namespace {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Words of `text` at runs of non-word characters, with their starts.
struct Word {
    int start;
    int length;
};
QList<Word> wordsOf(const QString &text)
{
    QList<Word> out;
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool word = i < text.size() && isWordChar(text.at(i));
        if (word && start < 0)
            start = i;
        else if (!word && start >= 0) {
            out.append({start, i - start});
            start = -1;
        }
    }
    return out;
}

QStringList spaceSplit(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString foldWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            inSpace = true;
            continue;
        }
        if (inSpace && !out.isEmpty())
            out += QLatin1Char(' ');
        inSpace = false;
        out += c;
    }
    return out;
}

double singleWordScore(const QString &t, const QString &q)
{
    if (t.contains(q))
        return 1.0;
    if (q.size() < 3)
        return 0;
    const int low = int(q.size()) - 2;
    const int high = int(q.size()) + 3;
    for (const Word &w : wordsOf(t)) {
        if (w.length < 2 || w.length < low || w.length > high)
            continue;
        const double similarity = CardSearch::levenshteinSimilarity(t.mid(w.start, w.length), q);
        if (similarity >= CardSearch::kSimilarity)
            return std::min(1.0, similarity + CardSearch::kBonus);
    }
    return 0;
}

} // namespace

namespace CardSearch {

QString extractPlainText(const QString &side)
{
    if (side.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue text = doc.object().value(QStringLiteral("text"));
        if (!text.isNull() && !text.isUndefined())
            return text.isString() ? text.toString() : text.toVariant().toString();
    }
    QString stripped;
    stripped.reserve(side.size());
    for (int i = 0; i < side.size(); ++i) {
        if (side.at(i) == QLatin1Char('<')) {
            const int close = int(side.indexOf(QLatin1Char('>'), i + 1));
            if (close >= 0) {
                stripped += QLatin1Char(' ');
                i = close;
                continue;
            }
        }
        stripped += side.at(i);
    }
    return foldWhiteSpace(stripped);
}

QString searchText(const QJsonObject &card)
{
    return (extractPlainText(CardRecord::top(card)) + QLatin1Char(' ') + extractPlainText(CardRecord::bottom(card)))
        .trimmed()
        .toLower();
}

double fuzzyScore(const QString &loweredText, const QString &query)
{
    const QString q = query.toLower().trimmed();
    if (q.isEmpty() || loweredText.isEmpty())
        return 0;
    if (!std::any_of(q.cbegin(), q.cend(), [](QChar c) { return c.isSpace(); }))
        return singleWordScore(loweredText, q);
    int significant = 0;
    int matched = 0;
    double sum = 0;
    for (const QString &word : spaceSplit(q)) {
        if (word.size() < 2)
            continue;
        ++significant;
        const double score = singleWordScore(loweredText, word);
        if (score >= kSimilarity) {
            ++matched;
            sum += score;
        }
    }
    if (matched != significant)
        return 0;
    return significant == 0 ? 1.0 : sum / matched;
}

double levenshteinSimilarity(const QString &a, const QString &b)
{
    if (a == b)
        return 1.0;
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    return 1.0 - double(previous[b.size()]) / double(std::max(a.size(), b.size()));
}

QList<QJsonObject> search(const QList<QJsonObject> &cards, const QList<QString> &texts, const QString &query)
{
    struct Scored {
        int index;
        double score;
    };
    std::vector<Scored> scored;
    for (int i = 0; i < cards.size() && i < texts.size(); ++i) {
        const double score = fuzzyScore(texts.at(i), query);
        if (score >= kListedScore)
            scored.push_back({i, score});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &x, const Scored &y) { return x.score > y.score; });
    QList<QJsonObject> out;
    out.reserve(qsizetype(scored.size()));
    for (const Scored &s : scored) {
        QJsonObject copy = cards.at(s.index);
        copy.insert(QStringLiteral("_searchScore"), s.score);
        out.append(copy);
    }
    return out;
}

std::optional<Highlighted> highlight(const QString &sideText, const QString &query)
{
    Highlighted out;
    out.plain = AiMarkdown::toPlainText(sideText);
    const QString lp = out.plain.toLower();
    const QString q = query.toLower().trimmed();
    if (q.isEmpty() || out.plain.isEmpty())
        return out;
    QList<int> positions;
    for (qsizetype at = lp.indexOf(q); at >= 0; at = lp.indexOf(q, at + 1))
        positions.append(int(at));
    if (positions.isEmpty()) {
        const QList<Word> words = wordsOf(lp);
        for (const QString &w : spaceSplit(q)) {
            if (w.size() < 2)
                continue;
            for (const Word &word : words) {
                const QString text = lp.mid(word.start, word.length);
                const bool near = word.length >= w.size() - 2 && word.length <= w.size() + 3
                    && levenshteinSimilarity(text, w) >= kSimilarity;
                if (text.startsWith(w) || near)
                    positions.append(word.start);
            }
        }
    }
    std::sort(positions.begin(), positions.end());
    int mark = 0;
    for (int b : positions) {
        if (b < mark)
            continue;
        int end = b;
        while (end < lp.size() && isWordChar(lp.at(end)))
            ++end;
        const QString run = lp.mid(b, end - b);
        const int length = run.contains(q) ? int(run.size()) : int(q.size());
        if (b + length > out.plain.size())
            return std::nullopt;
        out.runs.append({b, length});
        mark = b + length;
    }
    return out;
}

QList<QTextLayout::FormatRange> formats(const Highlighted &highlighted)
{
    QTextCharFormat format;
    format.setBackground(QColor(Qt::yellow));
    format.setForeground(QColor(Qt::black));
    format.setFontWeight(700);
    QList<QTextLayout::FormatRange> out;
    for (const Highlighted::Run &run : highlighted.runs)
        out.append({run.start, run.length, format});
    return out;
}

} // namespace CardSearch
