#pragma once

#include <QString>
#include <QWidget>

class AiWizardState;
class AiChoiceTile;
class QLabel;
class QSlider;

// The choice steps both layouts show (content type, card language, number of cards, focus),
// each bound to the shared state and following it in place.
namespace AiStepViews {

struct GridLook
{
    int columns = 2;
    int spacing = 12;
    bool compact = false;
    // Light taps on every tile, not only on the content types.
    bool tapFeedbackEverywhere = false;
    // Width over height of a tile; none: a fixed height.
    double aspect = 0;
};

QWidget *contentTypeGrid(AiWizardState &state, GridLook look, QWidget *parent);
QWidget *languageGrid(AiWizardState &state, GridLook look, QWidget *parent);
QWidget *focusGrid(AiWizardState &state, GridLook look, QWidget *parent);

struct CountLook
{
    int circle = 120;
    int digits = 44;
    QString lowLabel;
    QString highLabel;
    bool clickOnChange = false;
};
QWidget *countPicker(AiWizardState &state, CountLook look, QWidget *parent);

// The catalogue label of a content type; the value itself for one outside the four.
QString contentTypeLabel(const QWidget *context, const QString &type);

} // namespace AiStepViews

// The circle that shows the number of cards.
class AiCountCircle : public QWidget
{
    Q_OBJECT
public:
    AiCountCircle(int diameter, int digits, QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_count = 0;
    int m_digits;
};
