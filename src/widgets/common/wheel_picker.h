#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

// A wheel of choices turned by a drag, the mouse wheel or the arrow keys. The item under the
// band in the middle is the value, drawn larger and in the accent; the value follows the wheel
// as it turns, and the wheel settles on the nearest item when it is let go.
class WheelPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kVisibleItems = 5;

    WheelPicker(QStringList items, int itemHeight, QWidget *parent = nullptr);

    int value() const { return m_value; }
    const QStringList &items() const { return m_items; }
    // Turns to `index` at once, without telling anyone.
    void setValue(int index);
    void setLook(QColor text, QColor accent, QFont font, QFont selectedFont);
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setPosition(double position);
    void settleAt(int index);

    QStringList m_items;
    int m_itemHeight;
    double m_position = 0; // in items, the middle band's
    int m_value = 0;
    QColor m_text = Qt::white, m_accent = Qt::white;
    QFont m_font, m_selectedFont;
    QVariantAnimation *m_settle;
    double m_pressPosition = 0;
    int m_pressY = 0;
    bool m_dragged = false;
    int m_wheelRemainder = 0;
};
