#pragma once

#include "widgets/common/paper_switch.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class AnimationController;
class GradientButton;
class QPainter;
class QVBoxLayout;

// The painted controls the deck screen's two settings sheets share: their look is the theme's,
// their behaviour a plain button's.

// The sheets' frame and text colours in the papercraft and the default look.
struct DeckSheetLook {
    bool papercraft = false;
    QColor frame, border, shadow, title, subtitle, accent;
    qreal borderWidth = 1, radius = 20;
    static DeckSheetLook of(const QString &themeName);
    // The sheet's rounded frame, inset by four pixels, with the papercraft shadow.
    void paintFrame(QPainter &p, const QRect &sheet) const;
};

// A filled button with a two-colour gradient, an optional icon, and a small progress circle in
// place of its content while busy (busy ignores clicks).
class GradientButton : public QAbstractButton
{
    Q_OBJECT
public:
    GradientButton(QColor from, QColor to, QWidget *parent = nullptr);
    void setColors(QColor from, QColor to);
    void setIconName(const QString &name) { m_icon = name; update(); }
    void setShadow(QColor shadow) { m_shadow = shadow; update(); }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Outlined, without a fill (the cancel button).
    void setOutlined(QColor border, QColor text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_from, m_to, m_shadow, m_text = Qt::white;
    std::optional<QColor> m_outline;
    QString m_icon;
    bool m_busy = false;
};

// The sheets' last row, added to `column`: an outlined cancel that closes the sheet and a filled
// save beside it, half the width each. What save does is the sheet's.
struct SheetButtonRow {
    GradientButton *cancel;
    GradientButton *save;
    static SheetButtonRow add(QVBoxLayout *column, const DeckSheetLook &look, QWidget *sheet);
};

// Ten stops on a track with their values as labels below; a press, a drag or a tap on a label
// picks a value.
class BalanceStops : public QWidget
{
    Q_OBJECT
public:
    BalanceStops(QList<int> values, const DeckSheetLook &look, bool persianDigits, QWidget *parent = nullptr);
    void setValue(int value);
    int value() const { return m_value; }
    // The centre of a stop's label, for a tap.
    QPoint labelCentre(int value) const;
    QSize sizeHint() const override { return {320, 64}; }

Q_SIGNALS:
    void picked(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qreal stopX(int index) const;
    void pickAt(QPointF pos, bool labelsOnly);

    QList<int> m_values;
    DeckSheetLook m_look;
    bool m_persian;
    int m_value = 0;
};
