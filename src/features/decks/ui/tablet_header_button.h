#pragma once

#include <QAbstractButton>
#include <QString>

class AnimationController;

// One of the tablet deck panel's two header buttons (New Deck, the menu arrow): a diagonal
// gradient with a border and a shadow. Without a text it shows its icon alone, turned by
// `turn` (0 to 1 is half a turn) when one is given.
class TabletHeaderButton : public QAbstractButton
{
public:
    TabletHeaderButton(QString icon, AnimationController *turn, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    AnimationController *m_turn;
};
