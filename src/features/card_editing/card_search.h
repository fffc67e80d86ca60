#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <optional>
#include <vector>

// The card list's search: the plain text of a stored side, a card's score for a query with
// tolerance for small misspellings, the ranked results and the highlighted runs of a side.
// Lengths and positions are UTF-16 code units; only ASCII letters, digits and "_" make words.
namespace CardSearch {

inline constexpr int kDebounceMs = 300;
inline constexpr double kListedScore = 0.85;
inline constexpr double kSimilarity = 0.75;
inline constexpr double kBonus = 0.15;

// The side's "text" when it is JSON with one; otherwise the stored text without tags and with
// its white space folded.
QString extractPlainText(const QString &side);
// The text a card is searched by: front, a space, back, trimmed, lower-cased.
QString searchText(const QJsonObject &card);
// 0 to 1; `loweredText` is already lower-cased (a card's text is lowered once per read).
double fuzzyScore(const QString &loweredText, const QString &query);
double levenshteinSimilarity(const QString &a, const QString &b);
double similarity(QStringView a, QStringView b);

// The indices of the texts scoring at least 0.85 with their scores, highest first.
struct Ranked {
    int index;
    double score;
};
std::vector<Ranked> rank(const QList<QString> &texts, const QString &query);

// The search texts of one read with their words numbered, and for each distinct word the
// cards that hold it. A query of word characters is looked up among the distinct words, not
// in every card's text; a word is compared with a query word once per search. Ranks exactly
// as rank() does.
class Index
{
public:
    explicit Index(QList<QString> texts);
    const QList<QString> &texts() const { return m_texts; }
    // Not const: a query the words cannot answer is scanned, and the cards that held it are
    // kept so that a longer query holding it scans only those.
    std::vector<Ranked> rank(const QString &query);

private:
    std::vector<char> containing(const QString &q);
    std::vector<double> similarities(const QString &q) const;
    void markHolders(int word, std::vector<char> &marks) const;
    double nearScore(int card, const std::vector<double> &similarities) const;

    QList<QString> m_texts;
    QList<QString> m_words;          // distinct words of two characters or more
    std::vector<int> m_wordIds;      // every card's words in text order
    std::vector<qsizetype> m_starts; // card i's words are m_wordIds[m_starts[i] .. m_starts[i + 1])
    std::vector<int> m_holders;      // word w is in cards m_holders[m_holderStarts[w] .. m_holderStarts[w + 1])
    std::vector<qsizetype> m_holderStarts;
    struct Scan {
        QString q;
        std::vector<int> cards;
    };
    std::vector<Scan> m_scans; // the last few scanned queries, newest last
};

// The cards scoring at least 0.85, highest first (equal scores keep the cards' order), each a
// copy with "_searchScore". `texts[i]` is searchText(cards[i]).
QList<QJsonObject> search(const QList<QJsonObject> &cards, const QList<QString> &texts, const QString &query);

struct Highlighted {
    QString plain; // the side's text as shown
    struct Run {
        int start = 0;
        int length = 0;
        bool operator==(const Run &) const = default;
    };
    QList<Run> runs; // ascending, never overlapping
};
// The side's shown text with its matches; none when a run would pass the text's end (the side
// is then shown unformatted).
std::optional<Highlighted> highlight(const QString &sideText, const QString &query);
// The runs as formats: yellow behind black bold text.
QList<QTextLayout::FormatRange> formats(const Highlighted &highlighted);

} // namespace CardSearch
