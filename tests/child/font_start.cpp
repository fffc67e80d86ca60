// Starts as the app does as far as its fonts go: the system's configuration read before the
// application object, with the folders the app's start names. Then prints, a line each,
// whether the default look's family is in the font database, the weights its faces give, and
// how many faces came in as application fonts when the app named it.
#include "config/app_fonts.h"
#include "platform/font_config.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    FontConfig::loadInBackground(AppFonts::startFolders());
    QGuiApplication app(argc, argv);
    const QString family = AppFonts::_pick(QStringLiteral("LexendDeca")).value_or(QString());
    std::printf("family %s %d\n", qPrintable(family), int(QFontDatabase::hasFamily(family)));
    QStringList weights;
    for (int weight = 100; weight <= 900; weight += 100) {
        QFont font(family);
        font.setPixelSize(20);
        font.setWeight(QFont::Weight(weight));
        const QFontInfo info(font);
        weights << (info.family() == family ? QString::number(info.weight()) : info.family());
    }
    std::printf("weights %s\n", qPrintable(weights.join(u',')));
    int applicationFaces = 0;
    for (int id = 0; id < 64; ++id)
        applicationFaces += int(!QFontDatabase::applicationFontFamilies(id).isEmpty());
    std::printf("application %d\n", applicationFaces);
    return 0;
}
