/*
 * Finds a module's library in a fixed list of folders, loads it and looks up one exported
 * function, which the face template turns into an object pointer.
 */
#include "platform/modules.h"

#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace Modules {

const QStringList &directories()
{
    static const QStringList dirs = [] {
        const QString program = QCoreApplication::applicationDirPath();
        QStringList found{program, QDir::cleanPath(program + u'/' + QStringLiteral(TAVORA_INSTALLED_MODULE_DIR))};
        // The build tree's folder may be one already listed; a second entry would only repeat the
        // same failure.
        if (!found.contains(QStringLiteral(TAVORA_MODULE_DIR)))
            found << QStringLiteral(TAVORA_MODULE_DIR);
        return found;
    }();
    return dirs;
}

QFunctionPointer resolve(const QString &module, const char *symbol)
{
    QStringList failures;
    for (const QString &dir : directories()) {
        // Never unloaded: what the module made lives until the process ends.
        QLibrary library(QDir(dir).filePath(module));
        if (library.load()) {
            if (QFunctionPointer function = library.resolve(symbol))
                return function;
        }
        // Reached both when the load failed and when the symbol is missing; either way the next
        // folder is tried.
        failures << library.errorString();
    }
    Diag::line(QStringLiteral("[Modules] %1 did not load: %2").arg(module, failures.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace Modules
