/*
 * Pins down three small decisions of the deck screen: how a long title is shortened, which words
 * go around it for each module and level, and which layout the card count and the connection
 * select. Each test walks a table of inputs and expected results through one static function.
 * Shortening and wording are separate steps: formatted() returns the title whole, and the cut
 * belongs to shortened().
 */
#include "features/decks/deck_host_title.h"

#include "features/decks/deck_action_area.h"
#include "l10n/app_localizations.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QString kTwenty = QStringLiteral("Spanish verbs: ser 1"); // 20 units

struct Cut {
    const char *what;
    QString title;
    QString shown;
};

} // namespace

TEST(DeckHostTitle, LongTitlesAreCutAtWholeCharactersWithinTwentyUnits)
{
    const QString grin = QString::fromUtf8("😀");          // two units
    const QString eAcute = QStringLiteral("e") + QChar(0x0301); // a letter and its accent
    // Three emoji of two units each and two joiners of one unit: 3 * 2 + 2 = 8.
    const QString family = QString::fromUtf8("👨‍👩‍👧");          // one character of eight units
    // The cut falls back to the last whole character that ends within twenty units. After nineteen
    // letters an emoji fills units 20 and 21, so nineteen letters remain; after eighteen it ends
    // exactly at 20 and stays. The accent would be unit 21, so its letter goes too. The family
    // after fifteen letters would end at 23, which leaves fifteen.
    const Cut cases[] = {
        {"twenty units stay whole", kTwenty, kTwenty},
        {"twenty-one units keep twenty", kTwenty + QLatin1Char('x'), kTwenty + QStringLiteral("...")},
        {"an emoji across the cut goes whole", QString(19, QLatin1Char('a')) + grin + QLatin1Char('b'),
         QString(19, QLatin1Char('a')) + QStringLiteral("...")},
        {"an emoji ending at twenty stays", QString(18, QLatin1Char('a')) + grin + QLatin1Char('b'),
         QString(18, QLatin1Char('a')) + grin + QStringLiteral("...")},
        {"a twenty-unit title ending in an emoji is whole", QString(18, QLatin1Char('a')) + grin,
         QString(18, QLatin1Char('a')) + grin},
        {"an accent is not parted from its letter", QString(19, QLatin1Char('a')) + eAcute + QLatin1Char('z'),
         QString(19, QLatin1Char('a')) + QStringLiteral("...")},
        {"a joined emoji is kept or dropped whole", QString(15, QLatin1Char('a')) + family,
         QString(15, QLatin1Char('a')) + QStringLiteral("...")},
        {"an empty title", QString(), QString()},
    };
    for (const Cut &c : cases) {
        const QString shown = DeckHostTitle::shortened(c.title);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_FALSE(!shown.isEmpty() && shown.back().isHighSurrogate()) << c.what << ": a lone half of a pair";
        // The dots come on top of the limit, so a cut title may reach 20 + 3 = 23 units.
        EXPECT_LE(shown.size(), DeckHostTitle::kMaxUnits + 3) << c.what;
    }
}

TEST(DeckHostTitle, EachModuleAndLevelGetsItsOwnWords)
{
    // English is asked for by name, so the expected words do not depend on the language of the
    // machine.
    const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // A long title stays whole in the words; the title bar cuts it only where its room ends.
    const QString longTitle = kTwenty + QStringLiteral("23");
    // With 22 units the title is over the limit of shortened(), so every row using it would fail
    // if formatted() cut as well.
    const QString cut = longTitle;
    struct Row {
        QString type;
        std::optional<QString> level;
        bool editsCard;
        QString title;
        QString shown;
    };
    // Under "main" the level picks the words: "Start" gives "Test for", while "Continue" and
    // "Update" share "Test". Without a level, and for "review" and "quiz", the title stands alone.
    // An empty title still leaves the prefix with its space, "AI ".
    const Row rows[] = {
        {"addedit", std::nullopt, false, longTitle, "Add to " + cut},
        {"addedit", std::nullopt, true, longTitle, "Edit Card in " + cut},
        {"main", QStringLiteral("Study"), false, longTitle, "Study " + cut},
        {"main", QStringLiteral("Start"), false, longTitle, "Test for " + cut},
        {"main", QStringLiteral("Continue"), false, longTitle, "Test " + cut},
        {"main", QStringLiteral("Update"), false, longTitle, "Test " + cut},
        {"main", QStringLiteral("Warm-up"), false, longTitle, "Warm-up " + cut},
        {"main", std::nullopt, false, longTitle, longTitle},
        {"manage", std::nullopt, false, longTitle, "Manage " + cut},
        {"ai", std::nullopt, false, longTitle, "AI " + cut},
        {"ai", std::nullopt, false, QString(), "AI "},
        {"review", std::nullopt, false, longTitle, longTitle},
        {"quiz", std::nullopt, false, longTitle, longTitle},
        {"manage", std::nullopt, false, kTwenty, "Manage " + kTwenty},
    };
    for (const Row &r : rows)
        EXPECT_EQ(DeckHostTitle::formatted(*en, r.type, r.level, r.editsCard, r.title), r.shown)
            << r.type.toStdString() << " " << r.level.value_or(QStringLiteral("-")).toStdString();
}

// The count decides first: unless it reads as a whole number above zero, the layout asks for a
// first card, online or not. The connection matters only once there are cards.
TEST(DeckActionAreas, TheCardCountAndTheConnectionPickTheLayout)
{
    struct Case {
        const char *what;
        // Held as a JSON value because the rows need null, text, fractions and a missing count,
        // which an int could not express.
        QJsonValue total;
        bool online;
        DeckActionArea area;
    };
    const Case cases[] = {
        {"no cards online", 0, true, DeckActionArea::addFirstCard},
        {"no cards offline: adding, not reviewing", 0, false, DeckActionArea::addFirstCard},
        {"no count at all", QJsonValue(QJsonValue::Undefined), true, DeckActionArea::addFirstCard},
        {"a count of null", QJsonValue(QJsonValue::Null), false, DeckActionArea::addFirstCard},
        {"a count in a text", QStringLiteral("0"), true, DeckActionArea::addFirstCard},
        {"a count that is no whole number", 12.5, false, DeckActionArea::addFirstCard},
        {"cards online", 7, true, DeckActionArea::actions},
        {"cards in a text, offline", QStringLiteral("7"), false, DeckActionArea::offline},
        {"a whole real count, offline", 18.0, false, DeckActionArea::offline},
    };
    for (const Case &c : cases) {
        QJsonObject deck{{QStringLiteral("box_ugid"), QStringLiteral("d1")}};
        // Undefined stands for a missing key, so nothing is inserted for it. Null is inserted, as
        // a key that is present without a usable count.
        if (!c.total.isUndefined())
            deck.insert(QStringLiteral("total_cards_count"), c.total);
        EXPECT_EQ(DeckActionAreas::of(deck, c.online), c.area) << c.what;
    }
}
