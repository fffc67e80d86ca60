#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// Where the splash screen sends the user.
enum class SplashDestination {
    home,
    login,
    languageSelection,
    storageUnavailable,  // the local database could not be opened
    keychainUnavailable, // the keychain failed or did not answer
};

struct SplashOutcome {
    SplashDestination destination = SplashDestination::login;
    bool offlineNotice = false; // the home screen opens on cached data after a server error
};

// The work the decision leans on, given by the caller so each can be watched in tests.
struct SplashSteps {
    std::function<QCoro::Task<>()> openDatabase;
    std::function<QCoro::Task<>()> markTodayAsActive;
    std::function<QCoro::Task<>()> ensureLocalDataOwner;
    // Started and not awaited once the session is known to be good.
    std::function<QCoro::Task<>()> fetchAndSaveUserInfo;

    // The app's own services; today's marking is the one the room of the active days gave.
    static SplashSteps standard();
    static void setStandardMarkTodayAsActive(std::function<QCoro::Task<>()> mark);
};

// The splash screen's decision, without the screen: opens the local data, marks today active,
// checks the stored session with the server and answers where to go, never sooner than the
// splash's minimum display time.
class SplashRouter : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMinimumDisplayMs = 800;
    // A keychain or a store that does not answer within these leads to a message, not a hang.
    static constexpr qint64 kKeychainDeadlineMs = 15'000;
    static constexpr qint64 kDatabaseDeadlineMs = 30'000;

    explicit SplashRouter(SplashSteps steps, QObject *parent = nullptr);

    // The destination, or nothing when the router went on the way (its screen closed).
    QCoro::Task<std::optional<SplashOutcome>> checkAuthAndNavigate();

Q_SIGNALS:
    void minimumElapsed();

private:
    QCoro::Task<> waitForMinimum();
    QCoro::Task<> signOut();
    QCoro::Task<std::optional<SplashOutcome>> toLogin();
    QCoro::Task<std::optional<SplashOutcome>> toHome(bool offlineNotice);
    // A step that failed: logs why and shows the matching message after the minimum time.
    QCoro::Task<std::optional<SplashOutcome>> stopAt(SplashDestination destination, QString reason);

    SplashSteps m_steps;
    bool m_minimumElapsed = false;
};
