/*
 * Supplies the shared parts from which settings cards are built: colours and fonts, labels,
 * buttons, icons, rows and the card itself. A card takes one SettingsLook snapshot and passes it
 * down, through applyCardLook() for the title, box and dividers and through applyLook() for each
 * row. The widgets keep the colours they were given, so a change of theme or language shows once a
 * new snapshot has been taken and applied again. Taps go the other way: a row turns mouse and key
 * events into its tapped() signal.
 */
#include "features/settings/ui/settings_ui_kit.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box a card's rows stand in.
class SettingsBox : public QWidget
{
public:
    explicit SettingsBox(QWidget *parent)
        : QWidget(parent)
    {
    }
    void setColors(QColor fill, QColor border)
    {
        m_fill = fill;
        m_border = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        // The 1 px pen is centred on its path, so the path is inset by half a pixel. In a box 100
        // wide it runs from 0.5 to 99.5 and the stroke covers 0 to 100, with nothing clipped at
        // the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    QColor m_fill, m_border;
};

class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setObjectName(QStringLiteral("divider"));
    }
    void setColor(QColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The line keeps the rows' 16 px side margin: in a divider 300 wide it runs from 16 to
        // 284.
        p.fillRect(rect().adjusted(16, 0, -16, 0), m_color);
    }

private:
    QColor m_color;
};

} // namespace

// Returns a snapshot by value that does not follow later changes; callers take a new one each time
// they restyle. Both branches set the same fields, so a colour added to the struct needs a value
// in each of them.
SettingsLook SettingsLook::current()
{
    SettingsLook look;
    look.papercraft = ThemeLooks::papercraft();
    look.rtl = ThemeLooks::rtl();
    look.language = LocaleProvider::currentLanguageCode();
    if (look.papercraft) {
        look.text = ThemeLooks::brown800;
        look.muted = Colors::withOpacity(ThemeLooks::brown, 0.85);
        look.accent = QColor(0xFFD2691E);
        look.icon = QColor(0xFF8B4513);
        look.divider = Colors::withOpacity(QColor(0xFFCD853F), 0.35);
        look.cardFill = QColor(0xFFFFF8EE);
        look.cardBorder = Colors::withOpacity(QColor(0xFFCD853F), 0.45);
        look.dialogFill = QColor(0xFFFAF6F0);
        look.sheetFill = QColor(0xFFFFF8EE);
    } else {
        look.text = Qt::white;
        look.muted = Colors::withOpacity(Qt::white, 0.62);
        look.accent = QColor(0xFF61E4DC);
        look.icon = Colors::withOpacity(Qt::white, 0.85);
        look.divider = Colors::withOpacity(Qt::white, 0.1);
        look.cardFill = Colors::withOpacity(Qt::white, 0.07);
        look.cardBorder = Colors::withOpacity(Qt::white, 0.12);
        look.dialogFill = QColor(0xFF1A1A2E);
        look.sheetFill = QColor(0xFF0B1A3A);
    }
    return look;
}

QFont SettingsLook::font(qreal pixelSize, int weight) const
{
    return ThemeLooks::labelFont(papercraft ? ThemeLook::papercraft : ThemeLook::standard, pixelSize, weight);
}

QFont SettingsLook::fontFor(const QString &languageCode, qreal pixelSize, int weight) const
{
    // Without a family from the lookup, the default-constructed font keeps the application's
    // family, and only size and weight are set.
    QFont f;
    const auto family = AppThemes::getFontFamily(languageCode, AppFonts::_pick(papercraft ? QStringLiteral("LucidaGrande")
                                                                                              : QStringLiteral("LexendDeca")));
    if (family)
        f.setFamilies({*family});
    // QFont takes whole pixels, so a size of 14.5 becomes 15.
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont SettingsLook::titleFont(qreal pixelSize) const
{
    // Right-to-left languages leave the Roboto branch even on the papercraft look and take the
    // text font in bold.
    if (!papercraft || rtl)
        return font(pixelSize, QFont::Bold);
    QFont f;
    if (const auto family = AppThemes::getFontFamily(language, AppFonts::_pick(QStringLiteral("Roboto"))))
        f.setFamilies({*family});
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(QFont::Bold);
    return f;
}

QString SettingsLook::css(const QColor &c)
{
    // Writes the alpha as a plain decimal with three places, whatever its size: opaque white gives
    // "rgba(255,255,255,1.000)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

QPushButton *settingsButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    return button;
}

// The font has to be sized in pixels, as SettingsLook's own fonts are, because pixelSize() returns
// -1 for a font set in points. The rules go after the caller's sheet, so they win over an equally
// specific QPushButton rule in it. A 15 px medium font adds "font-size: 15px; font-weight: 500;",
// with the first family in front if there is one.
void styleButton(QPushButton *button, const QFont &font, const QString &styleSheet)
{
    button->setFont(font);
    const QStringList families = font.families();
    QString rules = QStringLiteral("font-size: %1px; font-weight: %2;").arg(font.pixelSize()).arg(int(font.weight()));
    if (!families.isEmpty())
        rules.prepend(QStringLiteral("font-family: \"%1\"; ").arg(families.first()));
    button->setStyleSheet(styleSheet + QStringLiteral("QPushButton { %1 }").arg(rules));
}

void alignToRow(QLabel *label, bool rtl)
{
    // Qt mirrors left and right alignment in a right-to-left widget. AlignAbsolute turns that off;
    // without it, the AlignRight chosen here for such a row would land on the left.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

QLabel *settingsLabel(const QString &text, QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    // QLabel otherwise guesses the format, and a text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void styleLabel(QLabel *label, const QColor &color, const QFont &font)
{
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(SettingsLook::css(color)));
}

// The holder becomes the parent of the label passed in, and so deletes it along with itself. The
// mouse attribute covers its children too, so a click on the value or the pencil reaches the row
// behind, which answers it as a tap.
QWidget *valueWithPencil(QLabel *value, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    value->setParent(holder);
    row->addWidget(value);
    auto *pencil = new SettingsIcon(QStringLiteral("round/edit"), 16, holder);
    pencil->setObjectName(QStringLiteral("pencil"));
    row->addWidget(pencil);
    return holder;
}

SettingsIcon::SettingsIcon(const QString &name, int size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setFixedSize(size, size);
    // Lets clicks through to the row, so that the icon is part of the tappable area.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsIcon::setIcon(const QString &name)
{
    m_name = name;
    update();
}

void SettingsIcon::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SettingsIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QRectF(rect()), m_name, m_color);
}

SettingsRow::SettingsRow(const QString &iconName, QWidget *parent)
    : QWidget(parent)
    , m_icon(new SettingsIcon(iconName, 22, this))
    , m_label(settingsLabel(QString(), this, QStringLiteral("rowLabel")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_label->setWordWrap(true);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1);
    setMinimumHeight(52);
}

// Appends after the stretching label, which pushes the control to the row's end. Meant for one
// call per row: a second would put another control beside the first. The row becomes the control's
// parent, and the cast holds because the constructor installs a QHBoxLayout.
void SettingsRow::setTrailing(QWidget *control)
{
    m_trailing = control;
    control->setParent(this);
    static_cast<QHBoxLayout *>(layout())->addWidget(control, 0, Qt::AlignVCenter);
}

void SettingsRow::setTappable(bool tappable)
{
    m_tappable = tappable;
    // Both setters work out the cursor from both flags, so setTappable() and setDimmed() may be
    // called in either order.
    setCursor(tappable && !m_dimmed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
}

// Disabling the direct children is enough, since Qt disables their descendants with them. The
// faded icon and label colours are chosen in applyLook(), so call that after this for the row to
// look dimmed.
void SettingsRow::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    setCursor(m_tappable && !dimmed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(!dimmed);
}

void SettingsRow::applyLook(const SettingsLook &look)
{
    m_icon->setColor(m_dimmed ? Colors::withOpacity(look.icon, 0.4) : look.icon);
    styleLabel(m_label, m_dimmed ? Colors::withOpacity(look.text, 0.4) : look.text, look.font(15, QFont::Medium));
}

void SettingsRow::mousePressEvent(QMouseEvent *event)
{
    // The flag is worked out anew on each press, so a right click, or a press on a dimmed row,
    // leaves nothing for the release to act on.
    m_pressed = m_tappable && !m_dimmed && event->button() == Qt::LeftButton;
    update();
    // The base handler ignores the event, which lets it travel on to the card and the page behind.
    QWidget::mousePressEvent(event);
}

void SettingsRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is cleared before the signal, so the highlight goes whether or not the tap counts.
    // Letting go outside the row cancels it. The base handler still runs on this row after
    // tapped(), so a slot must not delete the row directly; deleteLater() is the way.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QWidget::mouseReleaseEvent(event);
}

void SettingsRow::keyPressEvent(QKeyEvent *event)
{
    if (m_tappable && !m_dimmed
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT tapped();
        // Returning here leaves the key event accepted, so no parent acts on it as well; other
        // keys go to the base class, which passes them on.
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    if (!m_pressed && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The pressed shade is stronger than the focus shade, and it wins when a focused row is
    // pressed.
    p.setBrush(QColor(255, 255, 255, m_pressed ? 20 : 10));
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 12, 12);
}

// The layout is constructed on m_box, so m_box has to stay declared before m_boxLayout: members
// are initialised in order of declaration, not in the order of this list.
SettingsCard::SettingsCard(QWidget *parent)
    : QWidget(parent)
    , m_title(settingsLabel(QString(), this, QStringLiteral("cardTitle")))
    , m_box(new SettingsBox(this))
    , m_boxLayout(new QVBoxLayout(m_box))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(10);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_box);
    m_boxLayout->setContentsMargins(0, 4, 0, 4);
    m_boxLayout->setSpacing(0);
}

// Takes any widget, such as an explanation label, not just a SettingsRow. The box's layout makes
// the box its parent.
void SettingsCard::addRow(QWidget *row)
{
    m_boxLayout->addWidget(row);
}

void SettingsCard::addDivider()
{
    auto *divider = new Divider(m_box);
    m_dividers.append(divider);
    m_boxLayout->addWidget(divider);
}

// The casts rest on the constructor making m_box a SettingsBox and on addDivider() being the one
// place that fills m_dividers. A divider added later gets its colour at the next call. Children
// without a layout direction of their own inherit the one set here.
void SettingsCard::applyCardLook(const SettingsLook &look)
{
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    styleLabel(m_title, look.text, look.titleFont(20));
    static_cast<SettingsBox *>(m_box)->setColors(look.cardFill, look.cardBorder);
    for (QWidget *divider : std::as_const(m_dividers))
        static_cast<Divider *>(divider)->setColor(look.divider);
}

void paintSettingsGradient(QPainter &painter, const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(0xFF00123E));
    gradient.setColorAt(1, QColor(0xFF011A53));
    painter.fillRect(rect, gradient);
}
