/*
 * Builds and paints a toolbar with tool buttons, a page group, and a second row of size chips and
 * colour dots. The state shown comes from one snapshot, m_in, which setInputs replaces; the tool
 * and chip painters read it each time they paint, so they need a repaint after it changes. A click
 * does not alter the snapshot itself: it calls a callback stored there, and the picture changes
 * once setInputs is called with new values. The second row is rebuilt when the tool or the edit
 * right changes, while a new size or colour only restyles the existing buttons.
 */
#include "features/pdf_editor/ui/pdf_editor_toolbar.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

const QColor kIndigo(0x81, 0x8C, 0xF8);
const QColor kIndigoDeep(0x63, 0x66, 0xF1);

// Alpha runs from 0 to 1 and is rounded to the nearest of 255 steps, so 0.25 gives 63.75 and
// becomes 64.
QColor white(double alpha)
{
    return QColor(255, 255, 255, int(std::lround(alpha * 255)));
}

// The swatch colour of a "#RRGGBB" text; yellow when it is not hexadecimal.
QColor swatchColor(const QString &hex, double opacity = 1)
{
    QString digits = hex;
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    // The mask keeps the low 24 bits, so in a text of eight digits the first two are dropped.
    // "#818CF8" splits into 0x81, 0x8C and 0xF8; an empty text fails to parse and takes the
    // fallback.
    const quint32 rgb = ok ? quint32(value & 0xFFFFFF) : 0xFFFF00u;
    QColor color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    color.setAlphaF(float(opacity));
    return color;
}

// A button that paints itself; the toolbar's buttons differ only in their picture.
class PaintedButton : public QAbstractButton
{
public:
    using Painter = std::function<void(QPainter &, const QRectF &, const PaintedButton &)>;

    // The painter also receives the button, so that it can read live state such as isEnabled().
    PaintedButton(QSize size, Painter painter, QWidget *parent)
        : QAbstractButton(parent)
        , m_painter(std::move(painter))
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy, a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_painter(p, QRectF(rect()), *this);
    }

private:
    Painter m_painter;
};

// The pen is centred on the outline, so the rectangle shrinks by half the border on each side to
// keep the stroke inside r. With a border of 1, a 38 pixel square is outlined from 0.5 to 37.5.
void frame(QPainter &p, const QRectF &r, qreal radius, const QBrush &fill, const QColor &border, qreal borderWidth = 1)
{
    const QRectF inner = r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(inner, radius, radius);
}

// The button keeps no selected flag. It asks current() on each paint, so whoever changes the
// answer must also call update() on the button.
QAbstractButton *toolButtonFor(EditorTool tool, const QString &icon, std::function<bool()> current, QWidget *parent)
{
    auto *button = new PaintedButton(
        QSize(38, 38),
        [icon, current](QPainter &p, const QRectF &r, const PaintedButton &) {
            const bool on = current();
            if (on) {
                QLinearGradient fill(r.topLeft(), r.bottomRight());
                fill.setColorAt(0, kIndigo);
                fill.setColorAt(1, kIndigoDeep);
                frame(p, r, 11, fill, white(0.25));
            } else {
                frame(p, r, 11, white(0.06), white(0.10));
            }
            const QRectF iconRect(r.center() - QPointF(9.5, 9.5), QSizeF(19, 19));
            Icons::paint(p, iconRect, icon, on ? QColor(Qt::white) : white(0.65));
        },
        parent);
    button->setObjectName(QStringLiteral("pdfTool_") + EditorTools::name(tool));
    button->setAccessibleName(EditorTools::name(tool));
    return button;
}

// The faded look follows the enabled state, which also stops a disabled button from emitting
// clicks. The name is used as the object name only.
QAbstractButton *navButton(const QString &icon, const QString &name, QWidget *parent)
{
    auto *button = new PaintedButton(
        QSize(34, 34),
        [icon](QPainter &p, const QRectF &r, const PaintedButton &self) {
            const bool on = self.isEnabled();
            frame(p, r, 10, on ? white(0.08) : white(0.03), on ? white(0.15) : white(0.06));
            Icons::paint(p, QRectF(r.center() - QPointF(10, 10), QSizeF(20, 20)), icon, on ? white(0.80) : white(0.25));
        },
        parent);
    button->setObjectName(name);
    return button;
}

void chipFrame(QPainter &p, const QRectF &r, bool selected)
{
    // The selected fill has the same red, green and blue as kIndigoDeep; its alpha is truncated,
    // from 89.25 to 89.
    frame(p, r, 9, selected ? QColor(0x63, 0x66, 0xF1, int(0.35 * 255)) : white(0.06),
          selected ? white(0.35) : white(0.10));
}

// A colour dot that grows to 26 pixels when it is the current colour, over 120 ms.
class ColorDot : public QAbstractButton
{
public:
    ColorDot(QString hex, QWidget *parent)
        : QAbstractButton(parent)
        , m_hex(std::move(hex))
    {
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // mid(1) drops the leading "#" from the object name. The accessible name keeps the whole
        // text, because setInputs compares it with the current colour to find the selected dot.
        setObjectName(QStringLiteral("pdfColor_") + m_hex.mid(1));
        setAccessibleName(m_hex);
        m_grow.setDuration(120);
        // Each animation step stores the diameter that paintEvent draws, so the dot changes size
        // inside its fixed 34 pixel box and the row's layout does not move.
        connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_diameter = v.toDouble();
            update();
        });
    }

    void setCurrent(bool current)
    {
        const double target = current ? 26 : 22;
        // Both parts must match before returning: a new dot already has m_current false, yet its
        // diameter is still 0 and has to be set to 22.
        if (m_current == current && m_diameter == target)
            return;
        const bool first = m_diameter == 0;
        m_current = current;
        m_grow.stop();
        // A dot that has no size yet, or is not visible, jumps straight to its target, so a
        // freshly built row does not animate into place.
        if (first || !isVisible()) {
            m_diameter = target;
            update();
            return;
        }
        // Growth starts from the size the dot has now, so a selection that changes halfway through
        // an animation continues without a jump.
        m_grow.setStartValue(m_diameter);
        m_grow.setEndValue(target);
        m_grow.start();
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = swatchColor(m_hex);
        const QRectF dot(QPointF(width() / 2.0 - m_diameter / 2, height() / 2.0 - m_diameter / 2),
                         QSizeF(m_diameter, m_diameter));
        if (m_current) {
            QColor glow = color;
            glow.setAlphaF(0.5f);
            PaintEffects::paintShadow(p, dot, m_diameter / 2, BoxShadow{glow, QPointF(0, 0), 8, 0});
            p.setPen(QPen(Qt::white, 2.5));
            p.setBrush(color);
            // The inset is half of the 2.5 pixel pen, which keeps the white ring within the dot's
            // diameter; the plain branch does the same with its 1 pixel pen.
            p.drawEllipse(dot.adjusted(1.25, 1.25, -1.25, -1.25));
        } else {
            p.setPen(QPen(white(0.25), 1));
            p.setBrush(color);
            p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QString m_hex;
    bool m_current = false;
    double m_diameter = 0;
    QVariantAnimation m_grow;
};

} // namespace

PdfEditorToolbar::PdfEditorToolbar(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
    , m_tools(new QWidget(this))
    , m_label(new QLabel(this))
    , m_second(new QWidget(this))
    , m_secondLayout(new QHBoxLayout(m_second))
{
    setObjectName(QStringLiteral("pdfEditorToolbar"));
    m_rows->setContentsMargins(12, 8, 12, 6);
    m_rows->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    const std::pair<EditorTool, const char *> toolIcons[] = {
        {EditorTool::select, "round/touch_app"}, {EditorTool::pen, "round/edit"}, {EditorTool::text, "round/text_fields"}};
    for (const auto &[tool, icon] : toolIcons) {
        // The tool is copied into each lambda, since the loop variable is gone by the time of a
        // click or paint. The buttons are appended in the order select, pen, text, which
        // toolButton relies on.
        QAbstractButton *button =
            toolButtonFor(tool, QString::fromLatin1(icon), [this, tool = tool] { return m_in.tool == tool; }, m_tools);
        connect(button, &QAbstractButton::clicked, this, [this, tool = tool] {
            Haptics::selectionClick();
            if (m_in.onTool)
                m_in.onTool(tool);
        });
        tools->addWidget(button);
        m_toolButtons.append(button);
    }
    first->addWidget(m_tools);
    first->addStretch(1);

    // The page group reads left to right in every language.
    auto *pages = new QWidget(this);
    pages->setLayoutDirection(Qt::LeftToRight);
    auto *pageRow = new QHBoxLayout(pages);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(8);
    m_prev = navButton(QStringLiteral("round/chevron_left"), QStringLiteral("pdfPrevPage"), pages);
    m_next = navButton(QStringLiteral("round/chevron_right"), QStringLiteral("pdfNextPage"), pages);
    m_label->setParent(pages);
    m_label->setObjectName(QStringLiteral("pdfPageLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, white(0.75));
    m_label->setPalette(pal);
    // The range is checked again here besides the enabled state, and the callback may be empty, as
    // it can be before the owner has supplied its inputs.
    connect(m_prev, &QAbstractButton::clicked, this, [this] {
        Haptics::selectionClick();
        if (m_in.page > 1 && m_in.onPrevPage)
            m_in.onPrevPage();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        Haptics::selectionClick();
        if (m_in.page < m_in.pageCount && m_in.onNextPage)
            m_in.onNextPage();
    });
    pageRow->addWidget(m_prev);
    pageRow->addWidget(m_label);
    pageRow->addWidget(m_next);
    first->addWidget(pages);
    m_rows->addLayout(first);

    m_secondLayout->setContentsMargins(0, 0, 0, 0);
    m_secondLayout->setSpacing(0);
    m_rows->addWidget(m_second);
    m_second->hide();
    // Default inputs put the label, buttons and second row into a consistent state before the
    // owner makes its first call.
    setInputs({});
}

QString PdfEditorToolbar::pageLabel() const
{
    return m_label->text();
}

QAbstractButton *PdfEditorToolbar::toolButton(EditorTool tool) const
{
    // The enumerator's number is the index, so the numbering of EditorTool must match the order in
    // which the constructor adds the buttons. An index outside the list gives a null pointer.
    return m_toolButtons.value(int(tool));
}

QList<QAbstractButton *> PdfEditorToolbar::chips() const
{
    // isHidden() reports only whether the row itself was hidden, so the answer is right even while
    // the window is not yet on screen.
    return m_second->isHidden() ? QList<QAbstractButton *>() : m_chips;
}

QList<QAbstractButton *> PdfEditorToolbar::colorDots() const
{
    return m_second->isHidden() ? QList<QAbstractButton *>() : m_dots;
}

bool PdfEditorToolbar::secondRowShown() const
{
    return !m_second->isHidden();
}

void PdfEditorToolbar::setInputs(PdfEditorToolbarInputs inputs)
{
    // This must be worked out before m_in is overwritten. Leaving size and colour out keeps the
    // clicked chip or dot alive while its own click is being handled, and lets the dots animate.
    // The empty check makes the first editable row get built.
    const bool rowChanged = inputs.canEdit != m_in.canEdit || inputs.tool != m_in.tool || m_chips.isEmpty();
    m_in = std::move(inputs);
    m_tools->setVisible(m_in.canEdit);
    for (QAbstractButton *button : m_toolButtons)
        button->update();
    m_prev->setEnabled(m_in.page > 1);
    m_next->setEnabled(m_in.page < m_in.pageCount);
    const AppLocalizations &t = CurrentTexts::of(this);
    // With a second page the label shows a range, such as "3–4 / 10"; otherwise the translated
    // text for a single page is used.
    m_label->setText(m_in.secondPage
                         ? QStringLiteral("%1–%2 / %3").arg(m_in.page).arg(*m_in.secondPage).arg(m_in.pageCount)
                         : t.pdfEditorPageOf(m_in.page, m_in.pageCount));
    if (rowChanged)
        rebuildSecondRow();
    for (QAbstractButton *chip : m_chips)
        chip->update();
    // The cast holds because rebuildSecondRow puts nothing but ColorDot objects into m_dots.
    for (QAbstractButton *dot : m_dots)
        static_cast<ColorDot *>(dot)->setCurrent(dot->accessibleName() == m_in.color);
}

void PdfEditorToolbar::rebuildSecondRow()
{
    qDeleteAll(m_chips);
    qDeleteAll(m_dots);
    m_chips.clear();
    m_dots.clear();
    // Deleting the buttons removes their own layout items, but the spacings and the stretch
    // remain. Without this loop they would pile up with each rebuild.
    while (QLayoutItem *item = m_secondLayout->takeAt(0))
        delete item;
    const bool shown = m_in.canEdit && (m_in.tool == EditorTool::pen || m_in.tool == EditorTool::text);
    m_second->setVisible(shown);
    if (!shown)
        return;
    const bool pen = m_in.tool == EditorTool::pen;
    for (int i = 0; i < 4; ++i) {
        // The four chips take their values by index from the table of the current tool, so both
        // tables need at least four entries.
        const double value = pen ? EditorTools::strokeWidths[size_t(i)] : EditorTools::textSizes[size_t(i)];
        PaintedButton::Painter painter;
        if (pen)
            painter = [this, value, i](QPainter &p, const QRectF &r, const PaintedButton &) {
                // The comparison is exact, which works when the owner hands back the very value
                // that the chip's click passed to it. Any other width leaves all the chips
                // unselected.
                chipFrame(p, r, m_in.strokeWidth == value);
                // The sample dot shows the chip's rank rather than its true width: 3, 7, 11 and 15
                // pixels for the four chips.
                const double d = 4 * i + 3;
                p.setPen(Qt::NoPen);
                // Widths from highlighterWidth upwards are drawn at 0.4 opacity to preview a
                // translucent stroke. The colour is read at paint time, so a new colour shows
                // after a repaint without a rebuild.
                p.setBrush(swatchColor(m_in.color, value >= EditorTools::highlighterWidth ? 0.4 : 1));
                p.drawEllipse(QRectF(r.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
            };
        else
            painter = [this, value, i](QPainter &p, const QRectF &r, const PaintedButton &) {
                const bool selected = m_in.fontSize == value;
                chipFrame(p, r, selected);
                QFont font = p.font();
                // The sample letter grows by rank as well, at 11, 14, 17 and 20 pixels, whatever
                // text size the chip stands for.
                font.setPixelSize(3 * i + 11);
                font.setBold(true);
                p.setFont(font);
                p.setPen(selected ? QColor(Qt::white) : white(0.65));
                p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
            };
        auto *chip = new PaintedButton(QSize(38, 32), painter, m_second);
        chip->setObjectName(QStringLiteral("pdfChip%1").arg(i));
        chip->setAccessibleName(QString::number(value));
        connect(chip, &QAbstractButton::clicked, this, [this, pen, value] {
            Haptics::selectionClick();
            if (pen && m_in.onStrokeWidth)
                m_in.onStrokeWidth(value);
            else if (!pen && m_in.onFontSize)
                m_in.onFontSize(value);
        });
        m_secondLayout->addWidget(chip);
        m_secondLayout->addSpacing(6);
        m_chips.append(chip);
    }
    // The stretch takes up the spare width, keeping the chips at the start of the row and the dots
    // at its end.
    m_secondLayout->addStretch(1);
    for (const QString &hex : EditorTools::colors()) {
        auto *dot = new ColorDot(hex, m_second);
        dot->setCurrent(hex == m_in.color);
        connect(dot, &QAbstractButton::clicked, this, [this, hex] {
            Haptics::selectionClick();
            if (m_in.onColor)
                m_in.onColor(hex);
        });
        m_secondLayout->addWidget(dot);
        m_dots.append(dot);
    }
}

void PdfEditorToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, QColor(0x28, 0x3B, 0x54));
    fill.setColorAt(1, QColor(0x1B, 0x28, 0x38));
    p.fillRect(rect(), fill);
    // The light strip along the top edge is drawn last because the gradient covers the whole
    // widget.
    p.fillRect(QRectF(0, 0, width(), 1.5), white(0.18));
}
