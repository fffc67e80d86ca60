/*
 * Supplies the colours, fonts, gradients and icons of the generation wizard for the active theme.
 * current() takes a snapshot of theme and reading direction, and the other methods work from its
 * fields and a fixed table of source types. A snapshot does not follow later theme changes, so a
 * new one has to be taken then.
 */
#include "features/ai/ui/ai_wizard_look.h"

#include "config/app_fonts.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

namespace {

struct TypeColours
{
    const char *type;
    QRgb accent, from, to;
    const char *icon;
};

const TypeColours kTypes[] = {
    {"pdf", 0xFFFF6B6B, 0xFFFF6B6B, 0xFFFF8E8E, "round/description"},
    {"audio", 0xFF4ECDC4, 0xFF4ECDC4, 0xFF44A08D, "round/mic"},
    {"image", 0xFF9F7DFF, 0xFF9F7DFF, 0xFFBB86FC, "round/photo_camera"},
    {"text", 0xFFFFD93D, 0xFFFFD93D, 0xFFFFE066, "round/edit"},
};

// Matches the exact, case-sensitive name and returns null for an unknown type, so callers need a
// fallback.
const TypeColours *typeOf(const QString &type)
{
    for (const TypeColours &t : kTypes)
        if (type == QLatin1String(t.type))
            return &t;
    return nullptr;
}

} // namespace

AiWizardLook AiWizardLook::current()
{
    AiWizardLook l;
    l.papercraft = ThemeLooks::current() == ThemeLook::papercraft;
    l.rtl = AppFonts::_rtl();
    // This QColor constructor ignores the alpha byte, so the colours are opaque.
    l.ink = l.papercraft ? QColor(0xFF8B4513) : QColor(Qt::white);
    l.accent = l.papercraft ? QColor(0xFFCD853F) : QColor(0xFF9F7DFF);
    l.gradientFrom = l.papercraft ? QColor(0xFFCD853F) : QColor(0xFF9F7DFF);
    l.gradientTo = l.papercraft ? QColor(0xFF8B4513) : QColor(0xFFBB86FC);
    return l;
}

QColor AiWizardLook::tint(double opacity) const
{
    return Colors::withOpacity(ink, opacity);
}

QFont AiWizardLook::font(qreal pixelSize, int weight) const
{
    return ThemeLooks::labelFont(papercraft ? ThemeLook::papercraft : ThemeLook::standard, pixelSize, weight);
}

QLinearGradient AiWizardLook::mainGradient(const QRectF &r) const
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, gradientFrom);
    g.setColorAt(1, gradientTo);
    return g;
}

// Papercraft uses one accent for every type. Otherwise "audio" gives 0xFF4ECDC4, and an unknown
// type the general accent.
QColor AiWizardLook::typeAccent(const QString &type) const
{
    if (papercraft)
        return QColor(0xFFCD853F);
    const TypeColours *t = typeOf(type);
    return t ? QColor::fromRgba(t->accent) : accent;
}

QLinearGradient AiWizardLook::typeGradient(const QString &type, const QRectF &r) const
{
    const TypeColours *t = typeOf(type);
    // Papercraft and unknown types share the main gradient, so t is not null below.
    if (papercraft || !t)
        return mainGradient(r);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor::fromRgba(t->from));
    g.setColorAt(1, QColor::fromRgba(t->to));
    return g;
}

// Icons do not depend on the theme, so no snapshot is needed: "pdf" gives "round/description" in
// each, and an unknown type the category icon.
QString AiWizardLook::typeIcon(const QString &type)
{
    const TypeColours *t = typeOf(type);
    return t ? QString::fromLatin1(t->icon) : QStringLiteral("round/category");
}
