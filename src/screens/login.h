#pragma once

#include "services/sign_in/sign_in_failure.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>

class AnimationController;
class GoogleSignIn;
class LoginFinale;
class LoginIntroduction;
class QLabel;
class QPushButton;
class SignInButton;

// The way into the app without a valid session: the introduction of the app's features, its
// finale, the Google and Apple buttons and the three legal links, which work offline once their
// pages are cached. A phone-sized window and a tablet-sized one each have their layout; a
// window resized across 600 pixels switches at once.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
    ~LoginScreen() override;

    // Whether the screen opens on its animated introduction (else on its finale, as after a skip).
    static bool introductionAvailable();
    LoginIntroduction *introduction() const { return m_introduction; }

    bool isTabletLayout() const { return m_tablet; }
    bool googleRunning() const { return m_googleRunning; }
    bool appleRunning() const { return m_appleRunning; }
    bool finaleShown() const { return m_tablet ? m_tabletFinaleShown : m_finaleShown; }
    bool skipVisible() const { return m_skipVisible; }
    // Privacy, terms, EULA.
    std::array<bool, 3> legalLinksEnabled() const;
    bool isWaitingForBrowser() const;

    SignInButton *googleButton() const { return m_google; }
    SignInButton *appleButton() const { return m_apple; }
    QPushButton *legalLink(int index) const { return m_links.at(index); }
    QPushButton *cancelBrowserButton() const { return m_cancelBrowser; }
    QPushButton *skipButton() const { return m_skip; }

    // Shows a failed sign-in's message, or nothing for a cancellation.
    void showFailure(SignInMessage message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _initAnimations();
    void scheduleTimeline();
    void _skipAnimations();
    void _cacheLegalDocuments();
    void _checkCachedDocuments();
    void _checkAppleSignInAvailability();
    void _openLegalView(const QString &title, const QString &address);
    void _handleGoogleSignIn();
    void _handleAppleSignIn();
    QCoro::Task<> googleFlow();
    QCoro::Task<> appleFlow();
    QCoro::Task<> openHome(QString provider);

    void reread();
    void applyFonts();
    void relayout();
    void applyAnimations();
    void setLinkEnabled(int index, bool enabled);
    bool _isTablet() const;
    double _getScale() const;

    bool m_tablet = false;
    bool m_googleRunning = false;
    bool m_appleRunning = false;
    bool m_phase3Shown = false;
    bool m_phase4Shown = false;
    bool m_finaleShown = false;
    bool m_tabletFinaleShown = false;
    bool m_skipVisible = true;
    bool m_fontsPending = false;

    AnimationController *_monitorController = nullptr;
    AnimationController *_mobileController = nullptr;
    AnimationController *_tabletController = nullptr;
    AnimationController *_buttonsController = nullptr;
    AnimationController *_phase2FadeOutController = nullptr;
    AnimationController *_phase3FadeOutController = nullptr;
    AnimationController *_phase3SlideUpController = nullptr;
    AnimationController *_phase4FadeOutController = nullptr;
    AnimationController *_tabletFadeOutController = nullptr;
    AnimationController *m_finaleController = nullptr;
    QPointer<QObject> m_timeline;

    LoginIntroduction *m_introduction;
    LoginFinale *m_finale;
    QWidget *m_signInBlock;
    SignInButton *m_google;
    SignInButton *m_apple;
    QWidget *m_waiting;
    QLabel *m_waitingText;
    QPushButton *m_cancelBrowser;
    QList<QPushButton *> m_links;
    QList<QLabel *> m_separators;
    QPushButton *m_skip;
    QPointer<GoogleSignIn> m_googleFlow;
};
