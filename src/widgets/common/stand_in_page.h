#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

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
    // A control under the note, centred (what the stand-in already offers of its screen).
    void addBelowNote(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QLabel *m_title;
    QLabel *m_note;
    QVBoxLayout *m_layout;
    bool m_withBack;
};
