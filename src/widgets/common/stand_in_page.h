#pragma once

#include <QWidget>

class QLabel;

// The page a screen of a later subsystem shows until that subsystem arrives: its icon and
// title on the screen's own background, optionally with a back button.
class StandInPage : public QWidget
{
    Q_OBJECT
public:
    StandInPage(QString icon, QString title, bool withBack = false, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    // A line under the title (plain text); hidden while empty.
    void setNote(const QString &note);
    QString note() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QLabel *m_title;
    QLabel *m_note;
    bool m_withBack;
};
