/*
 * Decides what the small leaderboard shows and works out each row's rank, bar share and colours.
 * `of` settles the mode first, then finds the highest star count, and only then builds the rows,
 * because each share is measured against that maximum. The badge, colour and letter helpers keep
 * no state that changes and work from their arguments alone.
 */
#include "features/progress/leaderboard_rows.h"

#include "models/json_read.h"

#include <QJsonArray>

#include <algorithm>

namespace {

qint64 topStars(const QJsonObject &user)
{
    // `stars_number` wins whenever it is present, even at 0; `stars` is read only when it is
    // missing or null.
    const QJsonValue number = user.value(QStringLiteral("stars_number"));
    return JsonRead::integer(number.isUndefined() || number.isNull() ? user.value(QStringLiteral("stars")) : number);
}

} // namespace

LeaderboardRows LeaderboardRows::of(const std::optional<QJsonObject> &leaderboard, int stars)
{
    LeaderboardRows view;
    // Comes before the list is looked at, so a learner with 0 stars gets the call even when top
    // users arrived.
    if (stars == 0) {
        view.mode = Mode::earnStars;
        return view;
    }
    const QJsonArray top = leaderboard ? leaderboard->value(QStringLiteral("topUsers")).toArray() : QJsonArray();
    if (top.isEmpty())
        return view;
    view.mode = Mode::rows;

    // A non-empty `top` proves that `leaderboard` holds a value, so it can be dereferenced from
    // here on.
    const QJsonValue current = leaderboard->value(QStringLiteral("currentUser"));
    const QJsonObject me = current.toObject();
    const QString myName = me.value(QStringLiteral("username")).toString();
    qint64 scale = 0;
    for (const QJsonValue &user : top)
        scale = std::max(scale, topStars(user.toObject()));
    // With a maximum of 200, 150 stars give 0.75, and an own row of 250 is clamped to 1.
    const auto shareOf = [scale](qint64 count) { return scale < 1 ? 0.0 : std::clamp(double(count) / double(scale), 0.0, 1.0); };

    bool ownListed = false;
    for (qsizetype i = 0; i < top.size(); ++i) {
        const QJsonObject user = top.at(i).toObject();
        Row row;
        row.rank = int(i + 1);
        row.name = user.value(QStringLiteral("username")).toString();
        row.stars = topStars(user);
        // A learner without a name is nobody's row.
        row.own = !myName.isEmpty() && row.name == myName;
        row.share = shareOf(row.stars);
        ownListed = ownListed || row.own;
        view.rows.append(row);
    }
    if (!ownListed && current.isObject()) {
        Row row;
        // The own row keeps the rank the record states, unlike the rows above, which are numbered
        // by their position.
        row.rank = int(JsonRead::integer(me.value(QStringLiteral("rank"))));
        row.name = myName;
        row.stars = JsonRead::integer(me.value(QStringLiteral("stars")));
        row.own = true;
        row.share = shareOf(row.stars);
        view.rows.append(row);
        view.ownRowBelow = true;
    }
    return view;
}

LeaderboardRows::Badge LeaderboardRows::badgeOf(int rank)
{
    switch (rank) {
    case 1: return Badge::gold;
    case 2: return Badge::silver;
    case 3: return Badge::bronze;
    default: return Badge::plain;
    }
}

QColor LeaderboardRows::accentOf(const Row &row, bool papercraft)
{
    // Rank is tested before ownership, so the learner's own row in second place is silver, not
    // amber.
    switch (row.rank) {
    case 1: return QColor(0xFFFFD700);
    case 2: return QColor(0xFFB6BCC6);
    case 3: return QColor(0xFFD08B4C);
    default: break;
    }
    if (row.own)
        return QColor(0xFFFBBF24);
    return papercraft ? QColor(0x59, 0x3D, 0x2B, 0x4D) : QColor(255, 255, 255, 0x4D);
}

QColor LeaderboardRows::avatarColor(const QString &name)
{
    static const QRgb palette[] = {0xFF60A5FA, 0xFFF472B6, 0xFF4ADE80, 0xFFFBBF24,
                                   0xFFA78BFA, 0xFF34D399, 0xFFF97316, 0xFF38BDF8};
    quint64 sum = 0;
    for (const QChar c : name)
        sum += c.unicode();
    // "Ab" sums to 65 + 98 = 163, and 163 % 8 = 3 picks the fourth colour. The 8 has to match the
    // palette's length.
    return QColor::fromRgba(palette[sum % 8]);
}

QString LeaderboardRows::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A letter outside the basic plane is two units; both make the initial.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}
