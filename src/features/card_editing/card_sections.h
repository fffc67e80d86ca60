#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class AppLocalizations;

// The level sections of the card list: a card's section from its position, and each
// section's name, colour and place.
namespace CardSections {

// "section_one", "section_2" … "section_6", lowest level first.
const QStringList &keys();
// Position 1 (also when missing) and every value outside 1 to 6 give "section_one".
QString keyOf(const QJsonObject &card);
QString name(const AppLocalizations &t, const QString &key);
QColor color(const QString &key, bool papercraft);
int order(const QString &key);

} // namespace CardSections
