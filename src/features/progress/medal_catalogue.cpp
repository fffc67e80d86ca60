/*
 * Maps medal keys to their names, pictures, icons and colours, and lists the medals of each
 * category. The name, picture and icon lookups go through `find`, which ignores case, and each has
 * its own answer for an unknown key. Categories exist both as an enum and as text: `categoryName`
 * makes the text that `priorityOf` and `categoryColor` compare against, so the three have to
 * change together. The tables are built on first use and never change afterwards.
 */
#include "features/progress/medal_catalogue.h"

#include "l10n/app_localizations.h"

#include <QHash>

namespace MedalCatalogue {

namespace {

using Name = QString (AppLocalizations::*)() const;

struct Known {
    // A pointer to the getter rather than its text, so the name is looked up in whichever
    // `AppLocalizations` the caller passes; null means the key itself is shown.
    Name name;
    QString icon;
    QString picture; // the key whose picture it shares
};

const QHash<QString, Known> &known()
{
    // Keys have to be in lower case here, since `find` lowers the key it looks up and would miss
    // any other spelling.
    static const QHash<QString, Known> table{
        {QStringLiteral("fivestars"), {&AppLocalizations::medal5Stars, QStringLiteral("round/star"), {}}},
        {QStringLiteral("100stars"), {&AppLocalizations::medal100Stars, QStringLiteral("round/star"), {}}},
        {QStringLiteral("1000stars"), {&AppLocalizations::medal1kStars, QStringLiteral("round/star"), {}}},
        {QStringLiteral("10000stars"), {&AppLocalizations::medal10kStars, QStringLiteral("round/star"), {}}},
        {QStringLiteral("100000stars"), {&AppLocalizations::medal100kStars, QStringLiteral("round/star"), {}}},
        {QStringLiteral("3daystreak"), {&AppLocalizations::medal3Days, QStringLiteral("round/local_fire_department"), {}}},
        {QStringLiteral("7daystreak"), {&AppLocalizations::medal7Days, QStringLiteral("round/trending_up"), {}}},
        {QStringLiteral("30daystreak"), {&AppLocalizations::medal30Days, QStringLiteral("round/emoji_events"), {}}},
        {QStringLiteral("100daystreak"), {&AppLocalizations::medal100Days, QStringLiteral("round/military_tech"), {}}},
        {QStringLiteral("firstboxadded"), {&AppLocalizations::medalFirstBox, QStringLiteral("round/inventory_2"), {}}},
        {QStringLiteral("firstcardadded"), {&AppLocalizations::medalFirstCard, QStringLiteral("round/style"), {}}},
        {QStringLiteral("firsttestdone"), {&AppLocalizations::medalFirstTest, QStringLiteral("round/quiz"), {}}},
        {QStringLiteral("firstfinishedcard"), {&AppLocalizations::medalFirstFinished, QStringLiteral("round/check_circle"), {}}},
        // Named by its key, drawn as the first test.
        {QStringLiteral("firsttestadded"), {nullptr, QStringLiteral("round/quiz"), QStringLiteral("firsttestdone")}},
    };
    return table;
}

// The pointer leads into the static table, so it stays valid after the call; null means the key is
// unknown.
const Known *find(const QString &key)
{
    const auto it = known().constFind(key.toLower());
    return it == known().constEnd() ? nullptr : &it.value();
}

} // namespace

// The number repeats the one the key stands for, such as 100 for `100stars`, and the entries rise.
// A key added here also needs a row in `known`, or it gets the fallback icon and no picture.
const QList<Entry> &starMedals()
{
    static const QList<Entry> list{
        {QStringLiteral("fivestars"), Category::stars, 5},
        {QStringLiteral("100stars"), Category::stars, 100},
        {QStringLiteral("1000stars"), Category::stars, 1000},
        {QStringLiteral("10000stars"), Category::stars, 10000},
        {QStringLiteral("100000stars"), Category::stars, 100000},
    };
    return list;
}

const QList<Entry> &streakMedals()
{
    static const QList<Entry> list{
        {QStringLiteral("3daystreak"), Category::streak, 3},
        {QStringLiteral("7daystreak"), Category::streak, 7},
        {QStringLiteral("30daystreak"), Category::streak, 30},
        {QStringLiteral("100daystreak"), Category::streak, 100},
    };
    return list;
}

// These medals have no count to reach, so their number is 0. `firsttestadded` is known to the
// table but not listed here.
const QList<Entry> &achievementPlaceholders()
{
    static const QList<Entry> list{
        {QStringLiteral("firstboxadded"), Category::achievement, 0},
        {QStringLiteral("firstcardadded"), Category::achievement, 0},
        {QStringLiteral("firsttestdone"), Category::achievement, 0},
        {QStringLiteral("firstfinishedcard"), Category::achievement, 0},
    };
    return list;
}

QString categoryName(Category category)
{
    switch (category) {
    case Category::stars: return QStringLiteral("stars");
    case Category::streak: return QStringLiteral("streak");
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enum.
    case Category::achievement: break;
    }
    return QStringLiteral("achievement");
}

// Stars rank 1 and streaks 2; achievements and any unknown text share 3. The comparison is exact,
// so "Stars" gives 3 as well.
int priorityOf(const QString &category)
{
    if (category == QLatin1String("stars"))
        return 1;
    if (category == QLatin1String("streak"))
        return 2;
    return 3;
}

QString displayName(const AppLocalizations &texts, const QString &key)
{
    const Known *k = find(key);
    // An unknown key and one with a null getter both come back exactly as passed in, with their
    // case kept.
    return k && k->name ? (texts.*(k->name))() : key;
}

std::optional<QString> imagePath(const QString &key)
{
    const Known *k = find(key);
    if (!k)
        return std::nullopt;
    // "FiveStars" leads to `fivestars.png`, while `firsttestadded` borrows `firsttestdone.png`.
    // The key is lowered because resource paths are case-sensitive.
    const QString picture = k->picture.isEmpty() ? key.toLower() : k->picture;
    return QStringLiteral(":/assets/images/medals/") + picture + QStringLiteral(".png");
}

QString fallbackIcon(const QString &key)
{
    const Known *k = find(key);
    // An unknown key still gets an icon, the star, although `imagePath` returns none for it.
    return k ? k->icon : QStringLiteral("round/star");
}

QColor categoryColor(const QString &category, bool papercraft)
{
    if (category == QLatin1String("stars"))
        return papercraft ? QColor(0xFFFB8C00) : QColor(0xFFFFB347);
    if (category == QLatin1String("streak"))
        return papercraft ? QColor(0xFFE53935) : QColor(0xFFFF6B6B);
    if (category == QLatin1String("achievement"))
        return papercraft ? QColor(0xFF43A047) : QColor(0xFF4ECDC4);
    // A category outside the three gets a neutral colour: brown on papercraft, white otherwise.
    return papercraft ? QColor(0xFF6D4C41) : QColor(Qt::white);
}

} // namespace MedalCatalogue
