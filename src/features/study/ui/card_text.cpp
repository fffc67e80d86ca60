/*
 * Builds the widgets that show a card's text, or a placeholder for a side without any. make asks
 * once whether papercraft is on and passes that answer to both resolve and accent, so the text and
 * its accent colour follow the same look.
 */
#include "features/study/ui/card_text.h"

#include "config/app_fonts.h"
#include "features/study/ui/study_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "widgets/common/ai_markdown_text.h"

#include <QLabel>

namespace CardText {

namespace {

QString paperFamily()
{
    // The fallback is LucidaGrande for right-to-left text as well, when the pick gives nothing.
    return AppFonts::_pick(AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande"))
        .value_or(QStringLiteral("LucidaGrande"));
}

} // namespace

TextStyle kStandardCardTextStyle()
{
    TextStyle s;
    s.color = QColor(Qt::white);
    s.fontSize = 15;
    s.fontWeight = 300;
    s.letterSpacing = 0.3;
    s.height = 1.5;
    s.fontFamily = AppFonts::card();
    return s;
}

// Papercraft overrides the caller's colour and family but keeps the size, weight and spacing.
// Otherwise the caller's colour and family win, with white and the card font filling in. The
// standard style replaces only a missing style as a whole: one that sets just a font size of 20
// does not take its other values from there.
TextStyle resolve(const std::optional<TextStyle> &style, QColor papercraftColor, bool papercraft)
{
    TextStyle b = style.value_or(kStandardCardTextStyle());
    // Arabic-script text keeps a real Arabic face: a system pick may be a monospaced one whose
    // spacing swallows the gaps between words.
    b.fallbackFamily = AppFonts::cardArabic();
    if (papercraft) {
        b.color = papercraftColor;
        b.fontFamily = paperFamily();
    } else {
        b.color = style && style->color ? *style->color : QColor(Qt::white);
        b.fontFamily = style && style->fontFamily ? style->fontFamily : AppFonts::card();
    }
    return b;
}

QColor accent(bool papercraft)
{
    return papercraft ? QColor(0xFF8B4513) : QColor(0xFF9F7DFF);
}

AiMarkdownText *make(const QString &text, bool centered, QColor papercraftColor, const std::optional<TextStyle> &style, QWidget *parent)
{
    const bool paper = StudyLook::papercraft();
    auto *view = new AiMarkdownText(text, resolve(style, papercraftColor, paper), accent(paper), std::nullopt, centered,
                                    AiMarkup::conservative, parent);
    view->setObjectName(QStringLiteral("cardText"));
    return view;
}

// The context serves only to find the texts. The label has no parent, so the caller must place it
// in a layout or delete it.
QLabel *noContent(QObject *context)
{
    auto *none = new QLabel(CurrentTexts::of(context).reviewNoContent());
    none->setObjectName(QStringLiteral("noContent"));
    // Keeps a translation containing markup characters from being read as rich text.
    none->setTextFormat(Qt::PlainText);
    none->setAlignment(Qt::AlignCenter);
    QFont f = StudyLook::font(16);
    f.setItalic(true);
    none->setFont(f);
    none->setStyleSheet(QStringLiteral("color:#B0C4DE;background:transparent;"));
    return none;
}

} // namespace CardText
