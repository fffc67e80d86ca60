#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

// The look of the drive's preview dialog and file picker: a light paper panel in the
// papercraft theme, a dark blue one otherwise, with an indigo accent.
struct ViewerLook {
    bool papercraft = false;
    QColor panel;
    QColor ink;
    QColor accent{0xFF818CF8};
    QColor accentEnd{0xFF6366F1};
    QColor textBox;

    static ViewerLook of(bool isPapercraft);
    QFont font(qreal pixelSize, int weight) const;
    QColor muted() const;
    // A filled button with the accent gradient and white text; `icon` may be empty.
    QPushButton *filledButton(const QString &text, const QString &icon, QWidget *parent) const;
    // A round icon button in the ink colour.
    QPushButton *iconButton(const QString &icon, const QString &tooltip, QWidget *parent) const;
    QLabel *label(const QString &text, qreal pixelSize, int weight, QWidget *parent) const;
    QLabel *icon(const QString &icon, int size, const QColor &color, QWidget *parent) const;
};

class QVariantAnimation;

// A loading ring in the accent colour: the share done when known, else a turning arc.
class LoadRing : public QWidget
{
    Q_OBJECT
public:
    LoadRing(QColor color, int diameter, QWidget *parent = nullptr);
    // A share from 0 to 1, or below 0 while the total is unknown.
    void setValue(double value);
    double value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    double m_value = -1;
    double m_turn = 0;
    QVariantAnimation *m_animation;
};
