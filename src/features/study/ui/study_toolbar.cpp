/*
 * Builds the row above the study card and paints its controls by hand. buildToolbar() reads the
 * theme, the window width and the speech state once, then lays out the progress chip and the
 * failure badge at the start and the action buttons at the end. Each control takes its look in its
 * constructor and fixes its own size, so the layout only places them. Taps go out through the
 * callbacks passed in, except the badge's, which shows a tip itself.
 */
#include "features/study/ui/study_toolbar.h"

#include "features/study/tts_utils.h"
#include "features/study/ui/color_tag_button.h"
#include "features/study/ui/study_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRandomGenerator>

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// One picker shared by all badges, created empty on first use; while it is empty, _showTip() draws
// a random number instead.
std::function<int()> &tipPicker()
{
    static std::function<int()> picker;
    return picker;
}

// Numbers 0 to 8 have their own case and 9 falls to the default, as does any out-of-range number
// from a custom picker, so there is always a text.
QString tipText(const AppLocalizations &t, int tip)
{
    switch (tip) {
    case 0: return t.tipAssociations();
    case 1: return t.tipSpacedRepetition();
    case 2: return t.tipWriteMultiple();
    case 3: return t.tipMnemonic();
    case 4: return t.tipTeach();
    case 5: return t.tipMindMap();
    case 6: return t.tipRecord();
    case 7: return t.tipBreakDown();
    case 8: return t.tipActiveRecall();
    default: return t.tipVisualCues();
    }
}

} // namespace

FailedCounterBadge::FailedCounterBadge(qint64 testFailedCounter, QWidget *parent)
    : QAbstractButton(parent)
    , m_count(testFailedCounter)
{
    setObjectName(QStringLiteral("failedCounterBadge"));
    setCursor(Qt::PointingHandCursor);
    // The count never changes after construction, so visibility and size are settled here once.
    // Hiding explicitly also keeps the badge hidden when its parent row is shown.
    setVisible(colorFor(m_count).has_value());
    setFixedSize(colorFor(m_count) ? QSize(44, 44) : QSize(0, 0));
    connect(this, &QAbstractButton::clicked, this, &FailedCounterBadge::_showTip);
}

// An empty result doubles as the signal for no badge: the constructor, sizeHint(), paintEvent()
// and buildToolbar() all ask here, so moving the threshold moves them together.
std::optional<QColor> FailedCounterBadge::colorFor(qint64 count)
{
    if (count <= 3)
        return std::nullopt;
    return count <= 6 ? QColor(0xFFFFA000) : QColor(0xFFF44336);
}

void FailedCounterBadge::setTipPicker(std::function<int()> picker)
{
    tipPicker() = std::move(picker);
}

QSize FailedCounterBadge::sizeHint() const
{
    return colorFor(m_count) ? QSize(44, 44) : QSize(0, 0);
}

void FailedCounterBadge::_showTip()
{
    Haptics::lightImpact();
    // bounded(10) yields 0 to 9, matching the ten texts of tipText(); a change in their number
    // must be made in both places.
    const int tip = tipPicker() ? tipPicker()() : int(QRandomGenerator::global()->bounded(10));
    const AppLocalizations &t = CurrentTexts::of(this);
    ToastService::show(this, t.failedCounterMessage(int(m_count)) + QLatin1Char('\n') + t.failedCounterTip(tipText(t, tip)),
                       ToastIcon::tip, 5000);
}

void FailedCounterBadge::paintEvent(QPaintEvent *)
{
    const std::optional<QColor> color = colorFor(m_count);
    if (!color)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is centred in the 44 square (4 + 36 + 4); the margin leaves room for the shadow
    // while the whole square takes taps.
    const QRectF c(4, 4, 36, 36);
    PaintEffects::paintShadow(p, c, 18, BoxShadow{alpha(*color, 0.4), QPointF(), 8, 0});
    p.setPen(Qt::NoPen);
    p.setBrush(*color);
    p.drawEllipse(c);
    p.setPen(Qt::white);
    QFont f = StudyLook::font(14, 700);
    p.setFont(f);
    p.drawText(c, Qt::AlignCenter, localDigits(QString::number(m_count)));
}

ToolbarButton::ToolbarButton(QString icon, bool papercraft, bool active, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_papercraft(papercraft)
    , m_active(active)
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
}

// Size does not depend on the look, so a change needs only a repaint, and an unchanged look costs
// nothing.
void ToolbarButton::setLook(const QString &icon, bool active)
{
    if (icon == m_icon && active == m_active)
        return;
    m_icon = icon;
    m_active = active;
    update();
}

void ToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1-wide outline inside the edge pixels, so the
    // stroke stays sharp and is not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_active) {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, m_papercraft ? QColor(0xFF6D4C41) : QColor(0xFFFF6B6B));
        g.setColorAt(1, m_papercraft ? QColor(0xFF5D4037) : QColor(0xFFFF8E53));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    } else {
        p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.15), 1));
        p.setBrush(m_papercraft ? QColor(0xFFD7CCC8) : alpha(Qt::white, 0.1));
    }
    p.drawRoundedRect(box, 10, 10);
    const QColor ink = m_active ? QColor(Qt::white) : m_papercraft ? QColor(0xFF6D4C41) : alpha(Qt::white, 0.85);
    Icons::paint(p, QRectF(10, 10, 20, 20), m_icon, ink);
}

AiTutorButton::AiTutorButton(bool papercraft, bool wide, QWidget *parent)
    : QAbstractButton(parent)
    , m_papercraft(papercraft)
    , m_wide(wide)
{
    setObjectName(QStringLiteral("aiTutorButton"));
    setCursor(Qt::PointingHandCursor);
    // Set before sizeHint() is called below, since the wide form measures this text; the narrow
    // form keeps it without drawing it.
    setText(QStringLiteral("AI Tutor"));
    setFixedSize(sizeHint());
}

// Narrow is 10 + 18 + 10 = 38 wide. Wide starts at 14 + 18 + 14 = 46 and adds a gap of 8, the word
// and 2 spare: a word 52 wide gives 108. Font and letter spacing must match those in paintEvent(),
// or the word may not fit.
QSize AiTutorButton::sizeHint() const
{
    const int side = m_wide ? 14 : 10;
    int w = side * 2 + 18;
    if (m_wide) {
        QFont f = StudyLook::font(13, 600);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        w += 8 + QFontMetrics(f).horizontalAdvance(text()) + 2;
    }
    return {w, 40};
}

void AiTutorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    PaintEffects::paintShadow(p, box, 12, BoxShadow{alpha(QColor(0xFF8B5CF6), 0.35), QPointF(0, 2), 8, 0});
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0xFF8B5CF6));
    g.setColorAt(1, m_papercraft ? QColor(0xFF7C3AED) : QColor(0xFF6366F1));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, 12, 12);
    const int side = m_wide ? 14 : 10;
    Icons::paint(p, QRectF(side, 11, 18, 18), QStringLiteral("round/auto_awesome"), Qt::white);
    if (m_wide) {
        QFont f = StudyLook::font(13, 600);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        p.setFont(f);
        p.setPen(Qt::white);
        // The word starts at 14 + 18 + 8 = 40 and its rectangle runs to the right edge, taking in
        // the spare 2 and the end padding.
        p.drawText(QRectF(side + 18 + 8, 0, width() - side - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

ProgressChip::ProgressChip(int cardIndex, bool papercraft, bool testMode, int totalCards, QWidget *parent)
    : QWidget(parent)
    , m_text(localDigits(QString::number(cardIndex + 1) + QLatin1Char('/') + QString::number(totalCards)))
    , m_papercraft(papercraft)
    , m_testMode(testMode)
{
    setObjectName(QStringLiteral("progressChip"));
    setFixedSize(sizeHint());
}

QColor ProgressChip::iconColor() const
{
    if (m_papercraft)
        return QColor(0xFF5D4037);
    return m_testMode ? QColor(0xFF3B82F6) : QColor(0xFF4ECDC4);
}

QSize ProgressChip::sizeHint() const
{
    const QFontMetrics m(StudyLook::font(13, 600));
    // Padding, icon, gap, text, padding: a text 30 wide gives 74. The height follows the taller of
    // icon and font, so a font 16 high gives 28.
    return {12 + 14 + 6 + m.horizontalAdvance(m_text) + 12, std::max(14, m.height()) + 12};
}

void ProgressChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor text;
    if (m_papercraft) {
        p.setPen(QPen(QColor(0xFFA1887F), 1));
        p.setBrush(QColor(0xFFEFEBE9));
        text = QColor(0xFF4E342E);
    } else {
        const QColor a = m_testMode ? QColor(0xFF3B82F6) : QColor(0xFF4ECDC4);
        const QColor b = m_testMode ? QColor(0xFF1E40AF) : QColor(0xFF44A08D);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, alpha(a, 0.2));
        g.setColorAt(1, alpha(b, 0.2));
        p.setPen(QPen(alpha(a, 0.3), 1));
        p.setBrush(g);
        text = m_testMode ? QColor(0xFF93C5FD) : QColor(0xFF6EE7B7);
    }
    p.drawRoundedRect(box, 12, 12);
    // The icon at the reading start, the count after it, each 12 from its edge of the chip.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Painter coordinates are not mirrored for right-to-left, so both places are worked out by
    // hand. In a chip 74 wide the icon spans 12 to 26 and the count 32 to 62; mirrored, the icon
    // spans 48 to 62 and the count 12 to 42.
    Icons::paint(p, QRectF(rtl ? width() - 12 - 14 : 12, (height() - 14) / 2.0, 14, 14), QStringLiteral("round/layers"), iconColor());
    p.setFont(StudyLook::font(13, 600));
    p.setPen(text);
    p.drawText(QRectF(rtl ? 12 : 12 + 14 + 6, 0, width() - 12 - 14 - 6 - 12, height()),
               Qt::AlignVCenter | Qt::AlignHCenter, m_text);
}

namespace StudyToolbar {

// The returned row has no parent, so the caller must take ownership; context is only asked for its
// window's width.
QWidget *buildToolbar(const QString &boxTheme, QWidget *context, int cardIndex, qint64 testFailedCounter, bool isTestMode,
                      std::function<void()> onAiTutorTap, std::function<void()> onTtsBackTap, std::function<void()> onTtsTap,
                      int totalCards, const Options &options)
{
    const bool paper = StudyLook::papercraft();
    // Without a context or its window the narrow form is used, as it is at exactly 600.
    const bool wide = context && context->window() && context->window()->width() > 600;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("studyToolbar"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(0);
    layout->addWidget(new ProgressChip(cardIndex, paper, isTestMode, totalCards, row));
    // Made even when there is nothing to show; the row owns it either way, but only a visible
    // badge enters the layout with its spacing.
    auto *badge = new FailedCounterBadge(testFailedCounter, row);
    if (FailedCounterBadge::colorFor(testFailedCounter)) {
        // The badge's own empty margin of 4 makes up the rest of a visible gap of 8.
        layout->addSpacing(8 - 4);
        layout->addWidget(badge);
    }
    layout->addStretch();
    if (TtsUtils::isLanguageSupported(boxTheme)) {
        const bool speaking = TtsUtils::isSpeaking();
        auto *speak = new ToolbarButton(speaking ? QStringLiteral("round/stop") : QStringLiteral("round/volume_up"), paper, speaking, row);
        speak->setObjectName(QStringLiteral("speakFront"));
        // Calling an empty std::function throws, hence the check inside the lambda. The back and
        // edit callbacks are connected directly because their buttons exist only when the callback
        // is set.
        QObject::connect(speak, &QAbstractButton::clicked, speak, [onTtsTap] {
            if (onTtsTap)
                onTtsTap();
        });
        layout->addWidget(speak);
        // Nested in the language check, so a back callback alone brings no button when the
        // language is unsupported.
        if (onTtsBackTap) {
            layout->addSpacing(6);
            auto *back = new ToolbarButton(QStringLiteral("round/record_voice_over"), paper, false, row);
            back->setObjectName(QStringLiteral("speakBack"));
            QObject::connect(back, &QAbstractButton::clicked, back, onTtsBackTap);
            layout->addWidget(back);
        }
        // Belongs to the speech buttons, so no gap is left before the tutor button when they are
        // absent.
        layout->addSpacing(6);
    }
    auto *tutor = new AiTutorButton(paper, wide, row);
    QObject::connect(tutor, &QAbstractButton::clicked, tutor, [onAiTutorTap] {
        if (onAiTutorTap)
            onAiTutorTap();
    });
    layout->addWidget(tutor);
    // The callback decides whether the button appears, not the colours: a card with none set gets
    // an empty list.
    if (options.onColorsChanged) {
        layout->addSpacing(6);
        layout->addWidget(new ColorTagButton(options.currentCardColors.value_or(QStringList()), options.onColorsChanged, paper, row));
    }
    if (options.onEditTap) {
        layout->addSpacing(6);
        auto *edit = new ToolbarButton(QStringLiteral("round/edit"), paper, false, row);
        edit->setObjectName(QStringLiteral("editCard"));
        QObject::connect(edit, &QAbstractButton::clicked, edit, options.onEditTap);
        layout->addWidget(edit);
    }
    return row;
}

} // namespace StudyToolbar
