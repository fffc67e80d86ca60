#pragma once

#include "services/sign_in/splash_router.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The first screen: the logo on the entry gradient while the local data opens and the stored
// session is checked, then home, sign-in or the first-run language choice. When the local data
// or the keychain cannot be reached it says so and offers to try again.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    // The decision's steps; the app's own services unless a test gives others.
    explicit SplashScreen(SplashSteps steps, QWidget *parent = nullptr);

    // The name as it is shown now, in the app's language.
    QString title() const { return m_title; }
    // The problem shown instead of moving on, empty while none.
    QString problem() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reread();
    void makeProblemWidgets();
    void layoutProblem();
    void checkAuthAndNavigate();
    QCoro::Task<> route();
    void showProblem(SplashDestination destination);

    SplashSteps m_steps;
    QPointer<SplashRouter> m_router;
    bool m_started = false;
    std::optional<SplashDestination> m_problem;
    QString m_title;
    QFont m_titleFont;
    QLabel *m_problemText = nullptr;
    QPushButton *m_retry = nullptr;
};
