#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QVariantAnimation;
class QWidget;

// The look of the audio player and the playlist sheets: cream paper with brown ink for the
// papercraft theme, deep blue with white ink otherwise, one indigo accent.
struct MediaLook {
    static constexpr QRgb kAccent = 0xFF818CF8;
    static constexpr QRgb kAccentDeep = 0xFF6366F1;
    static constexpr QRgb kDanger = 0xFFEF4444;

    bool papercraft = false;
    QColor background;
    QColor ink;

    static MediaLook of(bool isPapercraft);
    QColor muted() const;
    QFont font(qreal pixelSize, int weight = QFont::Normal) const;
    // "color: …" for a label's style sheet.
    QString inkCss(const QColor &color) const;

    // A sheet's body: rounded top corners of 24 over the whole of `rect`, with a faint top line.
    void paintSheet(QPainter &painter, const QRectF &rect) const;
    // The grab handle centred at the top of a sheet `width` wide.
    void paintHandle(QPainter &painter, qreal width, qreal top = 10) const;
    static void paintAccentCircle(QPainter &painter, const QRectF &rect);
};

// The sheets are laid out right to left when the language is, read once as they open.
Qt::LayoutDirection mediaDirection();

// The reading side's edge, meant as it says whatever the widget's direction.
Qt::Alignment startEdge(bool rtl);
Qt::Alignment endEdge(bool rtl);

// A wide button at the bottom of a sheet: an icon and a label centred on a faint accent.
class SheetFooterButton : public QAbstractButton
{
    Q_OBJECT
public:
    SheetFooterButton(const QString &objectName, const QString &icon, const QString &text, const MediaLook &look,
                      QWidget *parent = nullptr);
    // As wide as its icon and whole text need.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The label as drawn: whole wherever it fits.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kIconRoom = 20 + 8;
    static constexpr int kSideRoom = 30;
    QFont labelFont() const;

    QString m_icon;
    bool m_papercraft;
};

// Tells the route holding `sheet` to place it again after its content changed height.
void relayoutSheet(QWidget *sheet);

// A round icon button: the icon on a flat or accent-gradient disc; without an icon, a turning
// spinner (loading). A changed icon comes in with a short scale.
class MediaIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    MediaIconButton(const QString &objectName, const QString &icon, QColor color, qreal iconSize, bool accentDisc,
                    QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    void setIconName(const QString &icon);
    void setColor(QColor color);
    // Opacity of the whole button when enabled and when disabled.
    void setOpacities(qreal enabled, qreal disabled);
    // A small caption drawn over the icon's lower part ("15").
    void setCaption(const QString &caption, qreal dy);
    void setMirrored(bool mirrored) { m_mirrored = mirrored; update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    qreal m_iconSize;
    bool m_disc;
    bool m_mirrored = false;
    qreal m_enabledOpacity = 1.0;
    qreal m_disabledOpacity = 0.35;
    QString m_caption;
    qreal m_captionDy = 0;
    qreal m_scale = 1.0;
    qreal m_turn = 0;
    QVariantAnimation *m_swap;
    QVariantAnimation *m_spin;
};
