#include "features/cloud_files/ui/my_cloud_widget.h"

#include "features/cloud_files/cloud_files.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"

#include <QPointer>

MyCloudWidget::MyCloudWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/cloud"), QString(), false, parent)
{
    auto reread = [this] {
        const AppLocalizations &t = CurrentTexts::of(this);
        setTitle(t.navMyCloud());
        const CloudFilesProvider *drive = AppState::find<CloudFilesProvider>();
        setNote(drive && drive->isUploading() ? t.cloudUploading() : QString());
    };
    Appearance::follow(this, reread);
    // The drive's state may be made after this page; the page may go first.
    QPointer<MyCloudWidget> self(this);
    AppState::whenMade<CloudFilesProvider>([self, reread](CloudFilesProvider &drive) {
        if (self)
            connect(&drive, &CloudFilesProvider::changed, self, reread);
    });
    reread();
}
