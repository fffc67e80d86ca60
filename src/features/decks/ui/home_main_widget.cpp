#include "features/decks/ui/home_main_widget.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/refresh_ticks.h"

HomeMainWidget::HomeMainWidget(std::function<void()> openLibrary, QWidget *parent)
    : StandInPage(QStringLiteral("filled/style"), QString(), false, parent)
    , m_openLibrary(std::move(openLibrary))
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navFlashcards()); };
    Appearance::follow(this, reread);
    reread();
    connect(&RefreshTicks::homeMain(), &IntNotifier::valueChanged, this, [this] { ++m_refetches; });
}
