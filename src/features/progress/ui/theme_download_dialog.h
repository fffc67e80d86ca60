#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class ThemeDownloadDialogState;

// The dialog that fetches a look's pack: its emoji, name and size, then "Get Theme" and
// "Maybe Later", or the ring of the download that runs; a failed try says why and offers the
// buttons again. It closes with true once the pack counts as downloaded.
class ThemeDownloadDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ThemeDownloadDialog(const QString &theme, QWidget *parent = nullptr);

    ThemeDownloadDialogState &state() const { return *m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void getTheme();

    ThemeDownloadDialogState *m_state;
    QLabel *m_emoji;
    QLabel *m_title;
    QLabel *m_size;
    QLabel *m_failure;
    QWidget *m_buttons;
    QPushButton *m_get;
    QPushButton *m_later;
    QWidget *m_progress;
    QLabel *m_percent;
    QLabel *m_downloading;
};
