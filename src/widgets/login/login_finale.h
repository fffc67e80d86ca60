#pragma once

#include <QWidget>

// The end of the sign-in introduction: the logo, the closing line and the app's name. It fades
// in while it grows from 80 % to its full size.
class LoginFinale : public QWidget
{
    Q_OBJECT
public:
    explicit LoginFinale(QWidget *parent = nullptr);

    void setTexts(const QString &closing, const QString &appName, const QString &languageCode);
    void setScale(double scale);
    // 0..1, already eased.
    void setProgress(double progress);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_closing;
    QString m_appName;
    QString m_language;
    double m_scale = 1;
    double m_progress = 0;
};
