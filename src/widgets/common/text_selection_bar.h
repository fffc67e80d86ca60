#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

// The floating bar over selected text: one button per text action and a settings button. It
// takes its natural width, or wraps to more rows when the space it is given is narrower.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reread();
    void arrange(int width);

    std::function<void(const QString &)> m_onAction;
    std::function<void()> m_onSettings;
    QList<QToolButton *> m_buttons;
    QToolButton *m_settings = nullptr;
};
