#pragma once

#include "config/text_style.h"

#include <QRegularExpression>
#include <QString>

// Small text checks for direction, TeX and markup, and the card editor's input style. The
// patterns are ECMAScript, built once.
class TextService
{
public:
    // Right to left when Arabic-script letters outnumber Latin ones; any TeX keeps it left to right.
    static Qt::LayoutDirection getTextDirection(const QString &text);
    static bool hasLatex(const QString &text);
    static bool hasHtml(const QString &text);
    // Holds any Arabic-script character.
    static bool isRTL(const QString &text);
    static TextStyle getCardInputStyle(const QString &text);

    static const QRegularExpression &latexRegex();
    static const QRegularExpression &rtlRegex();
    static const QRegularExpression &ltrRegex();
    static const QRegularExpression &htmlRegex();
};
