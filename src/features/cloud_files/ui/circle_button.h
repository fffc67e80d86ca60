#pragma once

#include <QAbstractButton>
#include <QColor>

// A round button with one icon: a flat fill or a two-colour gradient behind it. Disabled it is
// drawn at 40 % and takes no press; with the haptic on, a press ticks before it acts.
class CircleButton : public QAbstractButton
{
    Q_OBJECT
public:
    CircleButton(const QString &icon, int diameter, int iconSize, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    QString iconName() const { return m_icon; }
    void setIconColor(const QColor &color);
    void setFill(const QColor &color);
    void setGradient(const QColor &from, const QColor &to);
    void setHaptic(bool on) { m_haptic = on; }

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_diameter;
    int m_iconSize;
    QColor m_iconColor = Qt::white;
    QColor m_from = Qt::transparent;
    QColor m_to = Qt::transparent;
    bool m_haptic = false;
};
