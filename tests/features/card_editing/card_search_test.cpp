/*
 * Pins down how card texts are matched, scored, ranked and highlighted, and how one side of a card
 * is read and written. CardSearch::searchText() turns a card into one text, and the searches work
 * on a list of such texts that runs parallel to the cards. The plain scan, CardSearch::rank(),
 * serves as the reference: CardSearch::Index has to give the same indexes and scores, also when
 * one index answers a long series of queries.
 */
#include "features/card_editing/card_search.h"
#include "features/card_editing/card_side.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonObject card(const QString &id, const QString &top, const QString &bottom = QString())
{
    return {{"card_ugid", id}, {"card_top", top}, {"card_bottom", bottom}};
}

// Builds the texts in the order of the cards, because search() pairs the two lists by position.
// The ids come back in ranked order.
QStringList listed(const QList<QJsonObject> &cards, const QString &query)
{
    QList<QString> texts;
    for (const QJsonObject &c : cards)
        texts.append(CardSearch::searchText(c));
    QStringList out;
    for (const QJsonObject &r : CardSearch::search(cards, texts, query))
        out << r.value("card_ugid").toString();
    return out;
}

} // namespace

TEST(CardSearch, ScoresMisspellingsContainmentAndSeveralWords)
{
    struct Case {
        const char *text;
        const char *query;
        double score;
    };
    // A query contained in the text scores 1.0. Otherwise its words are compared one by one:
    // "aple" is one edit from "apple", so 1 − 1/5 = 0.8, plus 0.15 gives 0.95. A similarity of
    // 0.75 ("cats" and "cat") is still accepted, while 0.67 ("cut" and "cat") drops to 0. The
    // third column holds these final scores, compared with a small tolerance for rounding.
    const Case cases[] = {
        {"apple pie", "aple", 0.95},      // 1 − 1/5 + 0.15
        {"a cat sat", "cats", 0.9},       // 0.75 + 0.15
        {"a cat sat", "cut", 0},          // 1 − 1/3 is too far
        {"apple", "pineapple", 0},        // 5 lies outside 7 to 12
        {"pineapple", "apple", 1.0},      // contained
        {"apple", "pp", 1.0},             // contained inside a word
        {"apple", "ap", 1.0},
        {"banana", "ap", 0},              // two letters: containment only
        {"red car apple", "red apple", 1.0},
        {"red car", "red apple", 0},      // every significant word must match
        {"nothing alike", "a b", 1.0},    // no word of two letters
        {"привет мир", "превет", 0},       // non-ASCII letters make no words
        {"привет мир", "привет", 1.0},
        {"", "apple", 0},
        {"apple", "  ", 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(CardSearch::fuzzyScore(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), c.score, 1e-9)
            << c.text << " / " << c.query;
}

TEST(CardSearch, ListsRankedMatchesAcrossBothSides)
{
    const QList<QJsonObject> cards{
        card("exact", R"({"text":"Red fruit","image":null})", R"({"text":"apple","image":null})"),
        card("misspelt", "aple tart", "pastry"),
        card("only-red", "red", "car"),
        card("none", "banana", "yellow"),
    };
    EXPECT_EQ(listed(cards, "red apple"), (QStringList{"exact"})) << "one word on each side still matches";
    EXPECT_EQ(listed(cards, "apple"), (QStringList{"exact", "misspelt"})) << "1.0 ranks before 0.95";
    // Neither word has two letters, so each card scores 1.0, and equal scores keep the order of
    // the input.
    EXPECT_EQ(listed(cards, "a b"), (QStringList{"exact", "misspelt", "only-red", "none"}));
    const QList<QString> texts{CardSearch::searchText(cards[1])};
    // The score travels inside the returned card object, under a key that the input card does not
    // have.
    EXPECT_DOUBLE_EQ(CardSearch::search({cards[1]}, texts, "apple").first().value("_searchScore").toDouble(), 0.95);
}

TEST(CardSearch, SearchesStoredTextWithoutTagsButJsonTextAsItIs)
{
    // Tags are stripped from plain text alone. Inside a JSON side they are part of what the
    // learner sees, so "span" finds the second card and not the first.
    const QList<QJsonObject> cards{
        card("plain", "this is <span>bold</span>  text"),
        card("json", R"({"text":"<span>kept</span>","image":null})"),
    };
    EXPECT_EQ(CardSearch::extractPlainText("this is <span>bold</span>  text"), "this is bold text");
    EXPECT_EQ(listed(cards, "bold"), (QStringList{"plain"}));
    EXPECT_EQ(listed(cards, "span"), (QStringList{"json"}));
    EXPECT_EQ(CardSearch::extractPlainText(R"({"text":null})"), R"({"text":null})");
}

TEST(CardSearch, HighlightsEachCharacterOnce)
{
    using Run = CardSearch::Highlighted::Run;
    struct Case {
        const char *text;
        const char *query;
        std::vector<Run> runs;
    };
    // A run is a start and a length. For "cats" the run begins at the matching word "cat" but
    // takes the query's four characters, so {2, 4} also covers the space behind it.
    const Case cases[] = {
        {"banana", "an", {{1, 5}}},              // 'b' then 'anana'
        {"apple", "aple", {{0, 4}}},             // the misspelt word's first 4 characters
        {"Red Apple", "apple", {{4, 5}}},
        {"a cat sat", "cats", {{2, 4}}},         // a misspelt query marks its own length
        {"nothing", "zzz", {}},
        {"pineapple", "apple", {{4, 5}}},
    };
    for (const Case &c : cases) {
        const auto h = CardSearch::highlight(QString::fromUtf8(c.text), QString::fromUtf8(c.query));
        ASSERT_TRUE(h) << c.text;
        EXPECT_EQ(h->plain, QString::fromUtf8(c.text));
        EXPECT_EQ(std::vector<Run>(h->runs.begin(), h->runs.end()), c.runs) << c.text << " / " << c.query;
    }
    // The word "cat" starts at 4 and the query is four long, which would end at 8 in a text of 7
    // characters. The result is then empty rather than cut short.
    EXPECT_FALSE(CardSearch::highlight("the cat", "cats")) << "a run past the end leaves the side unformatted";
    const auto formats = CardSearch::formats(*CardSearch::highlight("banana", "an"));
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].format.background().color(), QColor(Qt::yellow));
    EXPECT_EQ(formats[0].format.fontWeight(), 700);
}

TEST(CardSearch, SimilarityOfWords)
{
    EXPECT_DOUBLE_EQ(CardSearch::levenshteinSimilarity("apple", "apple"), 1.0);
    EXPECT_DOUBLE_EQ(CardSearch::levenshteinSimilarity("", "apple"), 0.0);
    // Three edits, divided by the longer length of seven.
    EXPECT_DOUBLE_EQ(CardSearch::levenshteinSimilarity("kitten", "sitting"), 1.0 - 3.0 / 7.0);
}

TEST(CardSide, EachSideIsReadAloneAndWrittenTextFirst)
{
    EXPECT_EQ(CardSide::decode(R"({"text":"Q","image":"pic"})"), (CardSide{"Q", QString("pic")}));
    EXPECT_EQ(CardSide::decode(R"({"text":"Q","image":""})"), (CardSide{"Q", QString("")})) << "an empty image is an image";
    EXPECT_EQ(CardSide::decode("plain words"), (CardSide{"plain words", std::nullopt}));
    // Valid JSON that is not an object is taken as plain text, brackets included.
    EXPECT_EQ(CardSide::decode("[1,2]"), (CardSide{"[1,2]", std::nullopt}));
    EXPECT_EQ(CardSide::decode(""), CardSide{});
    // Compared as an exact string, so the key order counts. A QJsonObject would write its keys
    // sorted, with image before text.
    EXPECT_EQ(CardSide::encode("  a \"b\"", std::nullopt), R"({"text":"  a \"b\"","image":null})");
    EXPECT_EQ(CardSide::encode("", QString("x.jpg")), R"({"text":"","image":"x.jpg"})");
    EXPECT_EQ(CardSide::preview(QString(50, 'a')), QString(50, 'a'));
    // Fifty characters pass unchanged; the fifty-first is cut off and replaced by three dots.
    EXPECT_EQ(CardSide::preview(QString(51, 'a')), QString(50, 'a') + "...");
}

TEST(CardSearch, TheWordIndexRanksAsTheScanDoes)
{
    const QList<QString> texts{"apple pie and a cat", "pineapple", "red car apple", "a cat sat", "",
                               "привет мир", "aple tart", "catalogue of cats", "x y z", "banana split"};
    for (const char *query : {"aple", "cats", "cut", "apple", "pineapple", "red apple", "a b", "ap", "превет", "an",
                              "catz", "banan", "  ", "x"}) {
        const auto scan = CardSearch::rank(texts, query);
        const auto indexed = CardSearch::Index(texts).rank(query);
        // The loop below reads both results by the same index, so a difference in size has to end
        // the test here.
        ASSERT_EQ(scan.size(), indexed.size()) << query;
        for (size_t i = 0; i < scan.size(); ++i) {
            EXPECT_EQ(scan[i].index, indexed[i].index) << query;
            EXPECT_DOUBLE_EQ(scan[i].score, indexed[i].score) << query;
        }
    }
}

TEST(CardSearch, TheWordIndexRanksAsTheScanDoesKeyByKey)
{
    // The index answers word queries from its words and narrows other scans by the last ones,
    // so queries typed and then erased key by key on one index, and a fresh index after the
    // texts change, must still rank as a scan of every text does.
    const char *pieces[] = {"apple", "aple", "apples", "pineapple", "cat", "cats", "catalogue", "red", "a", "b",
                            "x_1", "x1", "don't", "e-mail", "e-maid", "яблоко", "яблоня", "кот", "42", "r2d2", "ocean", "océan"};
    QList<QString> texts;
    // The words are picked by arithmetic, not at random, so a failure repeats with the same texts.
    // For i = 1 there are 1 + 7 % 6 = 2 words, pieces 13 and 18, which gives "e-mail,42".
    for (int i = 0; i < 120; ++i) {
        QString t;
        for (int w = 0; w < 1 + (i * 7) % 6; ++w)
            t += QString::fromUtf8(pieces[(i * 13 + w * 5) % std::size(pieces)]) + QLatin1Char(w % 3 ? ' ' : ',');
        texts.append(t.trimmed());
    }
    texts.append(QString());
    const char *typed[] = {"apple", "pineaple", "red apple", "don't", "e-mail", "яблоня", "кот а", "x_1", "r2d2",
                           "océan", "cats cat", "a b", "'t"};
    // The index is passed by reference because it carries state from one query to the next. A
    // failed ASSERT leaves just this lambda, so the queries after it still run.
    const auto expectSame = [](const QList<QString> &texts, CardSearch::Index &index, const QString &query) {
        const auto scan = CardSearch::rank(texts, query);
        const auto indexed = index.rank(query);
        ASSERT_EQ(scan.size(), indexed.size()) << query.toStdString();
        for (size_t i = 0; i < scan.size(); ++i) {
            EXPECT_EQ(scan[i].index, indexed[i].index) << query.toStdString();
            EXPECT_DOUBLE_EQ(scan[i].score, indexed[i].score) << query.toStdString();
        }
    };
    CardSearch::Index index(texts);
    for (const char *query : typed) {
        const QString q = QString::fromUtf8(query);
        // "apple" is asked as a, ap, app, appl, apple and then back down to a. Growing queries can
        // reuse the previous matches, whereas shrinking ones must find texts that the longer query
        // had ruled out.
        for (int n = 1; n <= q.size(); ++n)
            expectSame(texts, index, q.left(n));
        for (int n = int(q.size()) - 1; n >= 1; --n)
            expectSame(texts, index, q.left(n));
    }
    // An edit adds the longer word to a text that did not hold the shorter query.
    texts[1] = QStringLiteral("яблоня e-mail");
    // Text 1 was "e-mail,42" and did not contain "ябл". The new index must find it there,
    // independent of what the first index has answered.
    CardSearch::Index after(texts);
    for (const char *query : {"ябл", "яблон", "e-m", "e-mail"})
        expectSame(texts, after, QString::fromUtf8(query));
}
