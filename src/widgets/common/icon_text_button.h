#pragma once

#include <QPushButton>

// A push button whose icon and text stay one group in its middle, the icon on the reading side:
// on the right in a right-to-left language. Qt's own label drawing parts them once the painter
// runs right to left, as it does when Qt's Persian or Arabic texts turn the application so.
class IconTextButton : public QPushButton
{
    Q_OBJECT
public:
    // Qt's own room between icon and text.
    static constexpr int kQtSpacing = 4;

    explicit IconTextButton(const QString &text = QString(), QWidget *parent = nullptr);

    void setSpacing(int spacing);
    int spacing() const { return m_spacing; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the icon and the (elided) text are drawn, in the button's coordinates.
    struct Placement {
        QRect icon;
        QRect text;
        QString line;
    };
    Placement placement() const;
    bool drawsOwnLabel() const;

    int m_spacing = kQtSpacing;
};
