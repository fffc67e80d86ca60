#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

// The medals the app knows: star medals earned by the star count, streak medals by the longest
// run of active days, and first-time achievements the server records. Keys are matched
// without regard to case. Pictures come only from the app's own resources, for the keys listed
// here; any other key is drawn with its fallback icon.
namespace MedalCatalogue {

enum class Category { stars, streak, achievement };

struct Entry {
    QString key;
    Category category;
    int threshold = 0; // stars or days; 0 for achievements
};

// In catalogue order within each family.
const QList<Entry> &starMedals();
const QList<Entry> &streakMedals();
// The four achievements stood in for while offline.
const QList<Entry> &achievementPlaceholders();

// "stars", "streak", "achievement".
QString categoryName(Category category);
// 1 for stars, 2 for streak, 3 for achievements and anything else.
int priorityOf(const QString &category);

// The medal's name in the user's language; a key not listed is shown as it is.
QString displayName(const AppLocalizations &texts, const QString &key);
// Where the picture of a listed key lies among the app's resources
// (":/assets/images/medals/<key>.png"); none for any other key, so a name from the server
// never becomes a path.
std::optional<QString> imagePath(const QString &key);
// The icon drawn when the picture is missing; the star for a key not listed.
QString fallbackIcon(const QString &key);
// The colour of earned medals of a category, in the papercraft look or the others.
QColor categoryColor(const QString &category, bool papercraft);

} // namespace MedalCatalogue
