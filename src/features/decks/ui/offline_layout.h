#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QScrollArea>

#include <functional>

class OfflineActionButton;

// While the app is offline a deck with cards offers only its review: a notice that the app is
// offline and one button that opens the review of all its cards. The same in every look.
class OfflineLayout : public QScrollArea
{
    Q_OBJECT
public:
    // `buttonWidth` is the deck screen's action tile width; the review button is 1.2 times it.
    OfflineLayout(qreal buttonWidth, QJsonObject boxData, QJsonObject boxInfo, std::function<void()> onRefresh,
                  QWidget *parent = nullptr);

    QAbstractButton *reviewButton() const;
    void setButtonWidth(qreal buttonWidth);

private:
    OfflineActionButton *m_review;
};

// The offline notice: a cloud-off tile, "You're in Offline Mode" and what still works.
class OfflineInfoCard : public QWidget
{
    Q_OBJECT
public:
    explicit OfflineInfoCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A wide gradient button with an icon and a label cut with an ellipsis when too long.
class OfflineActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    OfflineActionButton(QString icon, const QString &label, qreal width, std::function<void()> onTap,
                        QWidget *parent = nullptr);

    void setWidth(qreal width);
    QRectF buttonRect() const;
    // The label as it fits the button.
    QString shownLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_icon;
    QFont m_font;
};
