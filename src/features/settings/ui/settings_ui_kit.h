#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QVBoxLayout;

// The two looks of the settings cards, dialogs and sheets, read from the theme in force when
// they are built: the papercraft look (brown on paper) and the dark look of every other theme
// (white on deep blue). Texts use the look's family after the learner's font choice, and
// Vazirmatn in Arabic and Persian.
struct SettingsLook {
    bool papercraft = false;
    bool rtl = false;
    QString language;
    QColor text, muted, accent, icon, divider, cardFill, cardBorder, dialogFill, sheetFill;

    static SettingsLook current();
    QFont font(qreal pixelSize, int weight = QFont::Normal) const;
    // A text of another language (a language's own name) in that language's family.
    QFont fontFor(const QString &languageCode, qreal pixelSize, int weight = QFont::Normal) const;
    // Card headers: Roboto on the papercraft look, the text family otherwise.
    QFont titleFont(qreal pixelSize) const;
    static QString css(const QColor &color);
};

class QPushButton;

// A button whose look is all its own style sheet's: flat, so the app's raised-button rules
// (their padding and font) stay off it.
QPushButton *settingsButton(QWidget *parent, const QString &objectName = QString());
// Gives a settings button its font and style sheet. The font goes into the sheet as well: the
// app's sheet names the theme's button font, and a sheet's font outweighs the widget's own.
void styleButton(QPushButton *button, const QFont &font, const QString &styleSheet);
// A label that starts where its row starts, whatever script its text is in.
void alignToRow(QLabel *label, bool rtl);

// A plain-text label with a colour and a font.
QLabel *settingsLabel(const QString &text, QWidget *parent, const QString &objectName = QString());
void styleLabel(QLabel *label, const QColor &color, const QFont &font);

// A row's value with the edit pencil after it; the pencil is named "pencil".
QWidget *valueWithPencil(QLabel *value, QWidget *parent);

// An icon of the app's set, drawn in one colour.
class SettingsIcon : public QWidget
{
    Q_OBJECT
public:
    SettingsIcon(const QString &name, int size, QWidget *parent = nullptr);
    void setIcon(const QString &name);
    void setColor(const QColor &color);
    QString iconName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_color = Qt::white;
};

// One row of a settings box: an icon, a label taking the free width and a control at its end.
// A row that takes taps answers a click anywhere on it (and Return or Space once focused).
class SettingsRow : public QWidget
{
    Q_OBJECT
public:
    SettingsRow(const QString &iconName, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    SettingsIcon *icon() const { return m_icon; }
    void setTrailing(QWidget *control);
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    // Drawn faded, and deaf to taps.
    void setDimmed(bool dimmed);
    void applyLook(const SettingsLook &look);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsIcon *m_icon;
    QLabel *m_label;
    QWidget *m_trailing = nullptr;
    bool m_tappable = false;
    bool m_dimmed = false;
    bool m_pressed = false;
};

// A card of the settings pages: its title above a rounded box that holds rows, thin dividers
// between them.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsCard(QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QVBoxLayout *boxLayout() const { return m_boxLayout; }
    QWidget *box() const { return m_box; }
    void addRow(QWidget *row);
    void addDivider();
    // Sets the box's colours and the title's font; call again after every change of the look.
    void applyCardLook(const SettingsLook &look);

private:
    QLabel *m_title;
    QWidget *m_box;
    QVBoxLayout *m_boxLayout;
    QList<QWidget *> m_dividers;
};

// The deep-blue gradient of the default look's settings pages.
void paintSettingsGradient(QPainter &painter, const QRect &rect);
