#pragma once

#include "features/ai/ui/ai_wizard_look.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

class QLabel;

// A choice of the wizard's grids: an icon (or a code) in a round badge and a label of at most
// two lines. Chosen, it wears its gradient or the highlight.
class AiChoiceTile : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { typeGradient, highlight };

    AiChoiceTile(Style style, QString value, QString label, QWidget *parent = nullptr);

    const QString &value() const { return m_value; }
    QString label() const { return text(); }
    void setIconName(const QString &icon) { m_icon = icon; update(); }
    void setBadgeText(const QString &text) { m_badge = text; update(); }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setCompact(bool compact) { m_compact = compact; updateGeometry(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Style m_style;
    QString m_value;
    QString m_icon;
    QString m_badge;
    bool m_chosen = false;
    bool m_compact = false;
    // 0 the plain look, 1 the chosen one; a change runs over 200 ms.
    double m_blend = 0;
    class QVariantAnimation *m_fade = nullptr;
};

// The main button: the gradient with its shadow while enabled, a faint one without while not.
class AiMainButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AiMainButton(const QString &text, QWidget *parent = nullptr);
    void setTrailingIcon(const QString &icon) { m_icon = icon; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
};

// A framed or plain text button in the wizard's ink, with an optional leading icon.
class AiPlainButton : public QPushButton
{
    Q_OBJECT
public:
    AiPlainButton(const QString &icon, const QString &text, bool framed, QWidget *parent = nullptr);
    void setInk(QColor ink) { m_ink = std::move(ink); update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    bool m_framed;
    QColor m_ink;
};

// The phone's row of five bars: the current one wide, later ones faded.
class AiStepIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit AiStepIndicator(QWidget *parent = nullptr);
    void setStep(int step);
    int step() const { return m_step; }
    QSize sizeHint() const override { return {80, 8}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_step = 0;
};

// An icon in the wizard's ink, or in a colour of its own.
class AiIcon : public QWidget
{
    Q_OBJECT
public:
    AiIcon(const QString &name, int size, QColor color, QWidget *parent = nullptr);
    void setColor(QColor color) { m_color = std::move(color); update(); }
    const QString &name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
};

namespace AiPieces {

// A label in the wizard's font and ink; texts of the user or the server stay plain.
QLabel *label(const QString &text, qreal pixelSize, int weight, QWidget *parent, double opacity = 1.0);
// Two lines at most, the second cut with an ellipsis.
QStringList twoLines(const QString &text, const QFontMetricsF &fm, qreal width);

} // namespace AiPieces
