#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPair>

#include <functional>

// One option row of the deck sheets: a coloured icon tile and a label; a tap anywhere on the
// row runs its action. It reads the look and the language when it is made.
class FancyOptionButton : public QAbstractButton
{
    Q_OBJECT
public:
    FancyOptionButton(QString icon, QString label, QPair<QColor, QColor> colors, std::function<void()> onTap,
                      QWidget *parent = nullptr);

    QString label() const { return text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QPair<QColor, QColor> m_colors;
    bool m_paper;
    QFont m_font;
};
