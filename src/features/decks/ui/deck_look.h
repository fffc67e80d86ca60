#pragma once

#include "widgets/common/theme_look.h"

#include <QColor>
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class QVBoxLayout;

// What the deck screens share of their looks: the papercraft look against every other theme,
// their fonts, and the rounded card their sheets stand on.
namespace DeckLook {

// The look in force, as every room reads it.
using ThemeLooks::direction;
using ThemeLooks::font;
using ThemeLooks::papercraft;
using ThemeLooks::rtl;

inline const QColor paperCream{0xFFFFF8E1};
inline const QColor paperBrown{0xFF8B4513};
inline const QColor paperPeru{0xFFCD853F};
inline const QColor navyCard{0xFF0A1628};
inline const QColor navyBorder{0xFF1E3A5F};

// What a subject chip gives its analytics button: the phone list's larger, orange one or the
// tablet panel's smaller one in the button's own colour, in the current language.
QVariantMap analyticsButtonArgs(const QString &subjectKey, const QString &subjectTitle, bool isTablet, bool papercraft);

} // namespace DeckLook

// A sheet's card: rounded 20, 16 from the window's sides and bottom edge, on a transparent
// sheet. Its content goes into body().
class DeckSheetCard : public QWidget
{
    Q_OBJECT
public:
    DeckSheetCard(QColor fill, QColor border, qreal borderWidth, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth;
    QVBoxLayout *m_body;
};

// Plain text in one font and colour: wrapped with a line height, or on one line cut with an
// ellipsis. Whatever it is given is shown as it stands, never as markup.
class DeckText : public QWidget
{
    Q_OBJECT
public:
    explicit DeckText(QString text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextFont(const QFont &font);
    void setColor(const QColor &color);
    // Qt::AlignLeading, Qt::AlignTrailing or Qt::AlignHCenter; leading follows the direction.
    void setAlignment(Qt::Alignment alignment);
    // A multiple of the font's size; 0 keeps the font's own spacing.
    void setLineHeight(qreal factor);
    void setSingleLine(bool single);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_singleLine; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPair<QString, qreal>> wrapped(qreal width) const;
    qreal lineStep() const;

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    qreal m_lineHeight = 0;
    bool m_singleLine = false;
};
