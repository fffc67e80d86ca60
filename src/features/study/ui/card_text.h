#pragma once

#include "config/text_style.h"

#include <QColor>
#include <QString>

#include <optional>

class AiMarkdownText;
class QLabel;
class QObject;
class QWidget;

// Card text in the card's typography, shown through the one markdown display that loads no
// resource and opens no link: papercraft writes in its paper family and colour, the other
// looks keep a given style's colour and family, else white in the card family.
namespace CardText {

// White, 15, weight 300, spacing 0.3, line height 1.5 in the card family, read anew each time
// so it follows the font choice.
TextStyle kStandardCardTextStyle();
TextStyle resolve(const std::optional<TextStyle> &style, QColor papercraftColor, bool papercraft);
QColor accent(bool papercraft);
AiMarkdownText *make(const QString &text, bool centered, QColor papercraftColor, const std::optional<TextStyle> &style = std::nullopt,
                     QWidget *parent = nullptr);
// What a card side with neither text nor picture shows: the no-content line, italic.
QLabel *noContent(QObject *context);

} // namespace CardText
