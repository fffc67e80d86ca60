#pragma once

#include <QPointer>
#include <QWidget>

class CloudFilesProvider;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The count of the drive's selection with what its menu offers (move, add to a playlist,
// delete) and a button that clears it. It floats at the foot of its parent beside `buttons`
// (the tab's floating buttons), bottom to bottom, and hides while nothing is selected.
class DriveSelectionBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    DriveSelectionBar(CloudFilesProvider &drive, QWidget *buttons, QWidget *parent);

    QLabel *countLabel() const { return m_count; }
    // One per action, named by its id ("move", "addToPlaylist", "delete").
    QList<QToolButton *> actionButtons() const { return m_actions; }
    QToolButton *clearButton() const { return m_clear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();
    void rebuild(int count, bool anyAudio);
    void place();

    QPointer<CloudFilesProvider> m_drive;
    QPointer<QWidget> m_buttons;
    QHBoxLayout *m_row;
    QLabel *m_count;
    QList<QToolButton *> m_actions;
    QToolButton *m_clear;
    QString m_builtFor; // the look and actions the buttons were made for
    bool m_papercraft = false;
};
