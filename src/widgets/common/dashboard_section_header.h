#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

// The header row of a dashboard card: an icon in its colour beside a semi-bold title, with an
// optional fainter subtitle under it. With a subtitle the icon sits at the texts' top, without
// one at their middle. Texts are plain and follow the look.
class DashboardSectionHeader : public QWidget
{
    Q_OBJECT
public:
    DashboardSectionHeader(QString icon, QString title, QString subtitle, QColor iconColor, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle = QString());
    QString title() const;
    QString subtitle() const;

private:
    void reread();

    QString m_icon;
    QColor m_iconColor;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_subtitle;
};
