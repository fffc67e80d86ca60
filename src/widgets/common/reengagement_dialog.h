#pragma once

#include <QWidget>

class AppLocalizations;
class QLabel;
class QPushButton;

// The app's own question whether it may send reminders: a picture, a title with a heart, a
// message and the two answers. Allow closes its route with true, not now with false.
class ReengagementDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 340;
    // Room for the shadow (10 down, blur 20) around the panel.
    static constexpr int kSideMargin = 12;
    static constexpr int kTopMargin = 4;
    static constexpr int kBottomMargin = 30;

    ReengagementDialog(const AppLocalizations &texts, const QString &themeName, const QString &languageCode,
                       QWidget *parent = nullptr);

    bool isPapercraft() const { return m_papercraft; }
    QPushButton *allowButton() const { return m_allow; }
    QPushButton *notNowButton() const { return m_notNow; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(bool allowed);
    QRectF panelRect() const;

    bool m_papercraft;
    QWidget *m_body = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_allow = nullptr;
    QPushButton *m_notNow = nullptr;
};
