#include "services/share_intake.h"

#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QFile>
#include <QMetaMethod>

#include <utility>

namespace {

struct Intake {
    QStringList queue;
    QSet<QString> staged;
};

Intake &intake()
{
    static Intake state;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("ShareIntakeService"), [] { state = Intake(); });
    return state;
}

} // namespace

ShareIntakeService &ShareIntakeService::instance()
{
    static ShareIntakeService service;
    return service;
}

void ShareIntakeService::add(const QStringList &files)
{
    intake().queue.append(files);
    _drain();
}

void ShareIntakeService::_drain()
{
    ShareIntakeService &self = instance();
    if (!self.isSignalConnected(QMetaMethod::fromSignal(&ShareIntakeService::filesShared)) || intake().queue.isEmpty())
        return;
    Q_EMIT self.filesShared(std::exchange(intake().queue, {}));
}

QStringList ShareIntakeService::queued()
{
    return intake().queue;
}

void ShareIntakeService::addStagedCopy(const QString &path)
{
    intake().staged.insert(path);
}

void ShareIntakeService::uploadEnded(const QStringList &files, bool succeeded)
{
    if (!succeeded)
        return;
    for (const QString &file : files) {
        if (!intake().staged.remove(file))
            continue;
        if (!QFile::remove(file))
            Diag::line(QStringLiteral("[ShareIntake] could not delete a staged copy: ") + file);
    }
}
