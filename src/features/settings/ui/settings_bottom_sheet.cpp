#include "features/settings/ui/settings_bottom_sheet.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Route *settingsBottomSheetRoute(QWidget *context)
{
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(24, 24, 24, 24);
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *title = new QLabel(t.commonSettings());
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    layout->addWidget(title);
    layout->addSpacing(120);
    auto *close = new QPushButton(t.commonClose());
    QObject::connect(close, &QPushButton::clicked, sheet, [sheet] {
        if (Navigator *nav = Navigator::of(sheet))
            nav->pop();
    });
    layout->addWidget(close);
    SheetOptions options;
    options.name = QStringLiteral("settings_sheet");
    return new BottomSheetRoute(sheet, options);
}
