#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

// The floating bar over selected text: one button per text action, a divider and a settings
// button, 36 px high. Where the labelled bar does not fit, the actions show their icons only,
// their labels as tooltips, and the bar scales down as a whole to the space given.
class TextSelectionBar : public QWidget
{
    Q_OBJECT
public:
    TextSelectionBar(std::function<void(const QString &action)> onAction, std::function<void()> onSettings,
                     QWidget *parent = nullptr);

    // The size the bar takes when at most `available` is free.
    QSize sizeWithin(QSize available) const;
    QToolButton *button(const QString &action) const;
    QToolButton *settingsButton() const { return m_settings; }
    bool showsLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reread();
    void arrange(int width);
    int labelledWidth() const;
    int compactWidth() const;

    std::function<void(const QString &)> m_onAction;
    std::function<void()> m_onSettings;
    QList<QToolButton *> m_buttons;
    QToolButton *m_settings = nullptr;
    bool m_labels = true;
    int m_dividerX = 0;
};
