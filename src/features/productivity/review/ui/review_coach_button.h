#pragma once

#include <QPushButton>

#include <functional>

// The invitation to the weekly review other screens show (the planner's side panel, the
// reports' review card): an indigo button "Look back with your coach". Pressed, it runs
// `onPressed`, by default opening the review of the current week. Its label wraps onto a
// second line and then ends with an ellipsis; the button grows with it from 52 px.
class ReviewCoachButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ReviewCoachButton(qreal fontSize = 14.5, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    // Opens the weekly review of the week that holds today, over `context`.
    static void openThisWeek(QWidget *context);

    // The label's lines at a button `width` wide: at most two, the second cut with an ellipsis.
    QStringList labelLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void readLabel();
    int textWidth(int width) const;
    QString m_label;
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
};
