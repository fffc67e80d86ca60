#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

class QVBoxLayout;

// The rounded card the dashboard's sections, the activity heatmap and the todo card stand in:
// paper at 92 % with a faint fold border in the papercraft look; elsewhere translucent glass
// shaded from white through the accent, a light border, a drop shadow and a faint glow in the
// accent. The look is read at every paint.
class GlassContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    // Room around the card for its shadow and glow.
    static constexpr int kShadowRoom = 10;

    explicit GlassContainer(QColor accentColor, QMargins padding = QMargins(16, 16, 16, 16), QWidget *parent = nullptr);

    // The card's content stacks here.
    QVBoxLayout *content() const { return m_content; }
    void setAccentColor(const QColor &accent);
    QColor accentColor() const { return m_accent; }
    void setPadding(QMargins padding);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    QVBoxLayout *m_content;
};
