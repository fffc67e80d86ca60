/*
 * Turns card sides into lower-cased plain text and scores queries against it, first by
 * containment, then by the edit distance to single words. Index gives the same ranking as the free
 * rank(), but from tables built once per set of texts: the distinct words, each card's words and
 * each word's cards. Both take the query through prepare(), so it is trimmed, lower-cased and
 * split alike. Ranking with an Index also stores recent scans in it, so calls on one Index must
 * not overlap. highlight() works apart from this on one side's text, and formats() turns its runs
 * into layout ranges.
 */
#include "features/card_editing/card_search.h"

#include "features/card_editing/card_side.h"
#include "utils/ai_markdown.h"

#include <QJsonDocument>
#include <QHash>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTextCharFormat>

#include <algorithm>
#include <vector>

namespace {

// Only ASCII counts, so "café" yields the word "caf". Index::similarities() relies on this for its
// tables of 128 characters.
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
    // The extra step at i == size closes a word that ends the text: "ab c" gives {0, 2} and {3,
    // 1}.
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

// A space is written only ahead of a later character and never first, so both ends come out
// trimmed: "  a  b " becomes "a b".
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

// Expects both texts lower-cased. The query anywhere in the text scores 1, even inside a word;
// otherwise the first word near enough decides, not the best one.
double singleWordScore(const QString &t, const QString &q)
{
    if (t.contains(q))
        return 1.0;
    if (q.size() < 3)
        return 0;
    // A query of 5 characters is compared with words of 3 to 8; lengths further off are passed
    // over.
    const int low = int(q.size()) - 2;
    const int high = int(q.size()) + 3;
    // Walks the words in place; only those inside the length window build a table.
    int start = -1;
    for (int i = 0; i <= t.size(); ++i) {
        const bool word = i < t.size() && isWordChar(t.at(i));
        if (word) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start < 0)
            continue;
        const int length = i - start;
        const int from = start;
        start = -1;
        if (length < 2 || length < low || length > high)
            continue;
        const double similarity = CardSearch::similarity(QStringView(t).mid(from, length), QStringView(q));
        if (similarity >= CardSearch::kSimilarity)
            return std::min(1.0, similarity + CardSearch::kBonus);
    }
    return 0;
}

} // namespace

namespace CardSearch {

// Takes a side stored either as a JSON object with a "text" value or as plain or tagged text. The
// JSON value is returned as it is; only the other form loses its tags and has its white space
// folded.
QString extractPlainText(const QString &side)
{
    if (side.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue text = doc.object().value(QStringLiteral("text"));
        // An object whose "text" is absent or null falls through and is treated as tagged text; a
        // number such as 42 becomes "42".
        if (!text.isNull() && !text.isUndefined())
            return text.isString() ? text.toString() : text.toVariant().toString();
    }
    QString stripped;
    stripped.reserve(side.size());
    for (int i = 0; i < side.size(); ++i) {
        if (side.at(i) == QLatin1Char('<')) {
            // A tag becomes a space so that "one<br>two" does not turn into one word. A '<' with
            // no '>' after it is ordinary text and stays.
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
    // The space keeps the last word of one side apart from the first of the other; trimming makes
    // a card with two empty sides an empty text, which matches nothing.
    return (extractPlainText(CardRecord::top(card)) + QLatin1Char(' ') + extractPlainText(CardRecord::bottom(card)))
        .trimmed()
        .toLower();
}

namespace {

// The query as every card's score needs it, made once per search.
struct Prepared {
    QString q;
    bool several = false;
    QStringList words; // the significant words of a several-word query
};

// " Red a Fox " gives q "red a fox", several true and the words "red" and "fox". Trimming comes
// first, so spaces at the ends alone do not make a query several words.
Prepared prepare(const QString &query)
{
    Prepared p;
    p.q = query.toLower().trimmed();
    p.several = std::any_of(p.q.cbegin(), p.q.cend(), [](QChar c) { return c.isSpace(); });
    if (p.several)
        for (const QString &word : spaceSplit(p.q))
            if (word.size() >= 2)
                p.words << word;
    return p;
}

double score(const QString &t, const Prepared &p)
{
    if (p.q.isEmpty() || t.isEmpty())
        return 0;
    if (!p.several)
        return singleWordScore(t, p.q);
    // A query of single characters such as "a b" has no significant word left and matches every
    // text that is not empty.
    if (p.words.isEmpty())
        return 1.0;
    double sum = 0;
    for (const QString &word : p.words) {
        const double s = singleWordScore(t, word);
        if (s < CardSearch::kSimilarity)
            return 0; // every significant word must match
        sum += s;
    }
    return sum / double(p.words.size());
}

} // namespace

double fuzzyScore(const QString &loweredText, const QString &query)
{
    return score(loweredText, prepare(query));
}

double levenshteinSimilarity(const QString &a, const QString &b)
{
    return similarity(QStringView(a), QStringView(b));
}

// One minus the edit distance over the longer length: "kitten" and "sitting" are 3 edits apart, so
// 1 - 3/7, about 0.57. Case counts, so callers pass lower-cased text.
double similarity(QStringView a, QStringView b)
{
    if (a == b)
        return 1.0;
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    // Two rows of the usual table, kept between calls: a search compares many short words.
    thread_local std::vector<int> previous, current;
    previous.assign(size_t(b.size() + 1), 0);
    current.assign(size_t(b.size() + 1), 0);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        // The row just filled becomes previous, which is why the distance is read from there after
        // the loop.
        std::swap(previous, current);
    }
    return 1.0 - double(previous[b.size()]) / double(std::max(a.size(), b.size()));
}

std::vector<Ranked> rank(const QList<QString> &texts, const QString &query)
{
    const Prepared prepared = prepare(query);
    std::vector<Ranked> scored;
    for (int i = 0; i < texts.size(); ++i) {
        const double s = score(texts.at(i), prepared);
        if (s >= kListedScore)
            scored.push_back({i, s});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Ranked &x, const Ranked &y) { return x.score > y.score; });
    return scored;
}

// Lays out two flat tables. For the texts "red fox red" and "fox", m_wordIds is 0 1 0 1 with
// m_starts 0 3 4, and m_holders is 0 0 1 with m_holderStarts 0 1 3: "red" is in card 0, "fox" in
// cards 0 and 1. One-character words are left out, since neither word queries nor near matches use
// them.
Index::Index(QList<QString> texts)
    : m_texts(std::move(texts))
{
    QHash<QStringView, int> ids;
    m_starts.reserve(size_t(m_texts.size() + 1));
    for (const QString &t : m_texts) {
        m_starts.push_back(qsizetype(m_wordIds.size()));
        int start = -1;
        for (int i = 0; i <= t.size(); ++i) {
            const bool word = i < t.size() && isWordChar(t.at(i));
            if (word) {
                if (start < 0)
                    start = i;
                continue;
            }
            if (start < 0)
                continue;
            const int length = i - start;
            const QStringView view = QStringView(t).mid(start, length);
            start = -1;
            if (length < 2)
                continue;
            auto found = ids.constFind(view);
            if (found == ids.constEnd()) {
                m_words.append(view.toString());
                // The key must view the string kept in m_words, not a temporary. When m_words
                // grows, its strings move but their characters stay put, so earlier keys remain
                // valid.
                found = ids.insert(QStringView(m_words.last()), int(m_words.size() - 1));
            }
            m_wordIds.push_back(*found);
        }
    }
    m_starts.push_back(qsizetype(m_wordIds.size()));

    // Each word's cards, ascending and once each, counted first so one array holds them all.
    std::vector<int> last(size_t(m_words.size()), -1);
    m_holderStarts.assign(size_t(m_words.size() + 1), 0);
    for (int card = 0; card < m_texts.size(); ++card)
        for (qsizetype k = m_starts[size_t(card)]; k < m_starts[size_t(card) + 1]; ++k) {
            const int w = m_wordIds[size_t(k)];
            // Cards are visited in ascending order, so remembering the last one per word is enough
            // to count a repeated word once.
            if (last[size_t(w)] != card) {
                last[size_t(w)] = card;
                ++m_holderStarts[size_t(w) + 1];
            }
        }
    // Counts were put one slot further on, so running sums turn them into starts: 0 1 2 becomes 0
    // 1 3.
    for (size_t w = 1; w < m_holderStarts.size(); ++w)
        m_holderStarts[w] += m_holderStarts[w - 1];
    m_holders.resize(size_t(m_holderStarts.back()));
    std::vector<qsizetype> next(m_holderStarts.begin(), m_holderStarts.end() - 1);
    // The counting pass left each word's last card here; without the reset, a word held by one
    // card would be skipped below.
    std::fill(last.begin(), last.end(), -1);
    for (int card = 0; card < m_texts.size(); ++card)
        for (qsizetype k = m_starts[size_t(card)]; k < m_starts[size_t(card) + 1]; ++k) {
            const int w = m_wordIds[size_t(k)];
            if (last[size_t(w)] != card) {
                last[size_t(w)] = card;
                m_holders[size_t(next[size_t(w)]++)] = card;
            }
        }
}

void Index::markHolders(int word, std::vector<char> &marks) const
{
    // Marks are only set, never cleared, so calls for several words add up to the union of their
    // cards.
    for (qsizetype k = m_holderStarts[size_t(word)]; k < m_holderStarts[size_t(word) + 1]; ++k)
        marks[size_t(m_holders[size_t(k)])] = 1;
}

std::vector<char> Index::containing(const QString &q)
{
    std::vector<char> marks(size_t(m_texts.size()), 0);
    // A match of word characters only lies inside one word of the text, and a word of two
    // characters or more is a distinct word here.
    const bool wordQuery = q.size() >= 2 && std::all_of(q.cbegin(), q.cend(), isWordChar);
    if (wordQuery) {
        for (int w = 0; w < m_words.size(); ++w)
            if (m_words.at(w).contains(q))
                markHolders(w, marks);
        return marks;
    }
    // Any other query is scanned; a text holding it holds every part of it, so the cards
    // of the longest earlier query it holds are the only ones that can.
    const Scan *narrowest = nullptr;
    // After a scan for "c+", a query "c++" tests only the cards found then.
    for (const Scan &scan : m_scans)
        if (q.contains(scan.q) && (!narrowest || scan.q.size() > narrowest->q.size()))
            narrowest = &scan;
    Scan found{q, {}};
    const auto test = [&](int card) {
        if (m_texts.at(card).contains(q)) {
            marks[size_t(card)] = 1;
            found.cards.push_back(card);
        }
    };
    if (narrowest)
        for (int card : narrowest->cards)
            test(card);
    else
        for (int card = 0; card < m_texts.size(); ++card)
            test(card);
    // Four scans are kept and the oldest goes first. This must stay after the tests above, because
    // narrowest points into m_scans.
    if (m_scans.size() >= 4)
        m_scans.erase(m_scans.begin());
    m_scans.push_back(std::move(found));
    return marks;
}

std::vector<double> Index::similarities(const QString &q) const
{
    // -1 for a word outside the length window or one that cannot come near enough.
    std::vector<double> out(size_t(m_words.size()), -1.0);
    // The same length window as in singleWordScore(); the two must agree, or the index would rank
    // differently from the plain scan.
    const int low = int(q.size()) - 2;
    const int high = int(q.size()) + 3;
    if (q.size() < 3)
        return out;
    // The characters one side has beyond the other's bound the edit distance from below (the
    // words are ASCII), so most words are passed over without their table.
    int queryCounts[128] = {};
    for (QChar c : q)
        if (c.unicode() < 128)
            ++queryCounts[c.unicode()];
    for (int i = 0; i < m_words.size(); ++i) {
        const QString &word = m_words.at(i);
        const int length = int(word.size());
        if (length < low || length > high)
            continue;
        int counts[128];
        std::copy(std::begin(queryCounts), std::end(queryCounts), std::begin(counts));
        int shared = 0;
        // Counts the characters both sides share, repeats included. For the query "sitting",
        // "kitten" shares i, t, t and n, so bound is max(6 - 4, 7 - 4) = 3 and the similarity can
        // be at most 1 - 3/7.
        for (QChar c : word)
            if (counts[c.unicode() & 127]-- > 0)
                ++shared;
        const int bound = std::max(length - shared, int(q.size()) - shared);
        if (1.0 - double(bound) / double(std::max(length, int(q.size()))) < kSimilarity)
            continue;
        out[size_t(i)] = similarity(QStringView(word), QStringView(q));
    }
    return out;
}

double Index::nearScore(int card, const std::vector<double> &similarities) const
{
    // The first word in the text's order that is near enough decides, as in the scan.
    for (qsizetype k = m_starts[size_t(card)]; k < m_starts[size_t(card) + 1]; ++k) {
        const double s = similarities[size_t(m_wordIds[size_t(k)])];
        if (s >= kSimilarity)
            return std::min(1.0, s + kBonus);
    }
    return 0;
}

std::vector<Ranked> Index::rank(const QString &query)
{
    const Prepared p = prepare(query);
    std::vector<Ranked> scored;
    if (p.q.isEmpty())
        return scored;
    const size_t n = size_t(m_texts.size());
    if (p.several && p.words.isEmpty()) {
        for (size_t i = 0; i < n; ++i)
            if (!m_texts.at(qsizetype(i)).isEmpty())
                scored.push_back({int(i), 1.0});
        return scored;
    }
    const QStringList words = p.several ? p.words : QStringList{p.q};
    // A card stays while each word is contained (1) or near (0.9 or more), which the several-
    // word rule (0.75) and the single word's (0.85) both let through.
    std::vector<char> alive(n, 1);
    std::vector<double> sums(n, 0.0);
    for (const QString &w : words) {
        const std::vector<char> contained = containing(w);
        std::vector<double> table;
        std::vector<char> near;
        // Shorter words have to be contained; near then stays empty and the loop below drops the
        // other cards.
        if (w.size() >= 3) {
            table = similarities(w);
            near.assign(n, 0);
            for (size_t k = 0; k < table.size(); ++k)
                if (table[k] >= kSimilarity)
                    markHolders(int(k), near);
        }
        for (size_t i = 0; i < n; ++i) {
            if (!alive[i])
                continue;
            if (contained[i])
                sums[i] += 1.0;
            else if (!near.empty() && near[i])
                sums[i] += nearScore(int(i), table);
            else
                alive[i] = 0;
        }
    }
    // Every score is at most 1, so the sort only has to order the others, keeping card order.
    std::vector<Ranked> rest;
    for (size_t i = 0; i < n; ++i) {
        if (!alive[i])
            continue;
        const double score = sums[i] / double(words.size());
        if (score < kListedScore)
            continue;
        // The exact comparison holds because whole numbers of this size divide without rounding,
        // as in 3.0 / 3. These cards are already in card order and need no sort.
        if (score == 1.0)
            scored.push_back({int(i), score});
        else
            rest.push_back({int(i), score});
    }
    std::stable_sort(rest.begin(), rest.end(), [](const Ranked &x, const Ranked &y) { return x.score > y.score; });
    scored.insert(scored.end(), rest.begin(), rest.end());
    return scored;
}

QList<QJsonObject> search(const QList<QJsonObject> &cards, const QList<QString> &texts, const QString &query)
{
    // texts[i] must belong to cards[i]. Surplus texts are cut so that no index passes the end of
    // cards; with fewer texts, the later cards are not searched.
    std::vector<Ranked> scored = rank(texts.size() > cards.size() ? texts.mid(0, cards.size()) : texts, query);
    QList<QJsonObject> out;
    out.reserve(qsizetype(scored.size()));
    for (const Ranked &s : scored) {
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
    // Stepping by one also finds overlapping hits: "aa" in "aaa" gives 0 and 1. The first run then
    // covers all three characters and the second hit is skipped.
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
    // The hits of several query words come in word by word, and mark works only on ascending
    // positions.
    std::sort(positions.begin(), positions.end());
    int mark = 0;
    for (int b : positions) {
        if (b < mark)
            continue;
        int end = b;
        // A hit grows to the end of its word: "cat" in "category" marks all 8 characters. For "new
        // york" the run stops at "new", which does not hold the query, so the query's own length
        // of 8 is used.
        while (end < lp.size() && isWordChar(lp.at(end)))
            ++end;
        const QString run = lp.mid(b, end - b);
        const int length = run.contains(q) ? int(run.size()) : int(q.size());
        // Positions come from the lower-cased copy, whose length can differ from the plain text's;
        // a run past the end gives no result at all.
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
