#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// How the gamification page lays out at an available width: tablet mode above 600, side
// padding, the content width (at most 960) and, from a content width of 840, the wide layout
// with the heatmap beside the streak card.
struct StrikeLayout {
    enum class Kind { phone, tablet, wide };

    bool tablet = false;
    int padding = 2;
    int contentWidth = 0;
    Kind kind = Kind::phone;
    int topPadding = 90;   // room for the floating stars card
    int starsTop = 15;     // where the stars card floats
    int gap = 8;           // between the medals and the streak card

    static StrikeLayout of(int width);
};

// The gamification page's figures: the star total (cached in "user_stars", fetched when
// online), the current and longest streak (merged with the server's days, which raises the
// refresh counter that rebuilds the streak card and heatmap) and whether each look's pack is on
// disk. Only the latest star load counts: an older one that ends later changes nothing, not the
// cache either.
class StrikeWidgetState : public QObject
{
    Q_OBJECT
public:
    explicit StrikeWidgetState(QObject *parent = nullptr);

    // Creation: stars, pack flags and streaks; a resume: stars and streaks again.
    void start();
    void resumed();

    int stars() const { return m_stars; }
    bool isLoadingStars() const { return m_loadingStars; }
    int currentStreak() const { return m_currentStreak; }
    int longestStreak() const { return m_longestStreak; }
    int refreshCounter() const { return m_refreshCounter; }
    // Unknown until first read; unknown counts as not on disk.
    bool isDownloaded(const QString &theme) const;

    QCoro::Task<> loadStars();
    QCoro::Task<> loadStreakData();
    QCoro::Task<> checkDownloadStatus();
    // A pack that arrived through the page's dialog.
    void setDownloaded(const QString &theme);

Q_SIGNALS:
    void changed();
    // The server's days were merged: the streak card and heatmap load afresh.
    void refreshed();

private:
    int m_stars = 0;
    bool m_loadingStars = true;
    int m_currentStreak = 0;
    int m_longestStreak = 0;
    int m_refreshCounter = 0;
    std::optional<bool> m_fantasy, m_anime, m_papercraft;
    int m_starLoads = 0;
};
