#pragma once

#include <QWidget>

// Stands in for the splash screen until sign-in routing arrives: the entry gradient with the
// app's name, and no routing.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // The name as it is shown now, in the app's language.
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reread();

    QString m_title;
    QFont m_titleFont;
};
