#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class AnimationController;
class ColorTagPanel;

// A card's colour tags: the button's fill shows them, a tap opens the five colours below it on
// the window's overlay, each tap on a colour adds or removes it (four at most, oldest out) and
// the dropdown stays open until a tap outside it or on the button.
class ColorTagButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kAnimMs = 180;

    ColorTagButton(QStringList currentCardColors, std::function<void(QStringList)> onColorsChanged, bool isPapercraft,
                   QWidget *parent = nullptr);
    ~ColorTagButton() override;

    const QStringList &colors() const { return m_colors; }
    // Another card's list: the button takes a copy of it.
    void setCurrentCardColors(const QStringList &colors);
    bool isDropdownOpen() const { return m_panel != nullptr; }
    ColorTagPanel *panel() const { return m_panel; }
    double dropdownValue() const;

    void _toggleDropdown();
    void _openDropdown();
    void _closeDropdown(bool animate = true);
    void _handleColorTap(const QString &tag);

    QSize sizeHint() const override { return {40, 40}; }

    // The fill for the tags (first four) as a brush over a 40 × 40 box.
    static QBrush _buildColorDecoration(const QStringList &colors, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect panelPlace(const QSize &hostSize) const;

    QStringList m_colors;
    std::function<void(QStringList)> m_onColorsChanged;
    bool m_papercraft;
    QPointer<ColorTagPanel> m_panel;
    AnimationController *m_animCtrl;
};

// The dropdown: the five palette colours, one above the other.
class ColorTagPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCircle = 28;
    ColorTagPanel(ColorTagButton *button, bool papercraft, QWidget *parent = nullptr);
    // The circle of a palette colour, in the panel's coordinates.
    QRect circleRect(int index) const;
    static QSize panelSize();
    void setProgress(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    ColorTagButton *m_button;
    bool m_papercraft;
    double m_progress = 0;
};
