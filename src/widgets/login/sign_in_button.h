#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// A sign-in button of the sign-in screen: a rounded pill with the provider's mark and label,
// or only a spinner while its own flow runs.
class SignInButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Provider { google, apple };

    explicit SignInButton(Provider provider, QWidget *parent = nullptr);

    Provider provider() const { return m_provider; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Provider m_provider;
    bool m_busy = false;
    QVariantAnimation *m_turn;
};
