/*
 * Copies files to places that a registered chooser picks. shareFiles passes its list one by one to
 * saveCopyAs, which awaits the chooser for a target and gives that to saveCopy for the blocking
 * copy. The chooser is one shared slot: setChooser must fill it before either coroutine runs, and
 * a registered reset empties it again.
 */
#include "platform/share_sheet.h"

#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ShareSheet {

namespace {

const QString kTag = QStringLiteral("[Share] ");
constexpr qint64 kChunk = qint64(1) << 20;

// Both statics are made on the first call, so the reset is registered once, together with the slot
// it clears.
Chooser &chooser()
{
    static Chooser value;
    static const bool registered = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("ShareSheet"),
                                                      [] { chooser() = nullptr; });
    (void)registered;
    return value;
}

} // namespace

void setChooser(Chooser value)
{
    chooser() = std::move(value);
}

bool hasChooser()
{
    return static_cast<bool>(chooser());
}

void saveCopy(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (!source.isFile())
        throw ShareError("there is no file to share at " + from.toStdString());
    if (to.isEmpty() || QFileInfo(to).isRelative())
        throw ShareError("a copy needs a whole path, not \"" + to.toStdString() + "\"");
    // Copying a file onto itself does nothing. The canonical path resolves links, and it is empty
    // for a target that does not exist yet, so a new target never equals the source.
    if (QFileInfo(to).canonicalFilePath() == source.canonicalFilePath())
        return;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw ShareError("cannot read " + from.toStdString() + ": " + in.errorString().toStdString());
    // A throw further down destroys `out` uncommitted, which discards the temporary file and keeps
    // the old target.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw ShareError("cannot write " + to.toStdString() + ": " + out.errorString().toStdString());
    // Pieces of 1 MiB bound the memory used: a 2.5 MiB file takes three reads.
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kChunk);
        if (piece.isEmpty() && in.error() != QFile::NoError)
            throw ShareError("cannot read " + from.toStdString() + ": " + in.errorString().toStdString());
        if (out.write(piece) != piece.size())
            throw ShareError("cannot write " + to.toStdString() + ": " + out.errorString().toStdString());
    }
    if (!out.commit())
        throw ShareError("cannot write " + to.toStdString() + ": " + out.errorString().toStdString());
}

QCoro::Task<Outcome> saveCopyAs(QString file, QString suggestedName, QRect origin)
{
    // A copy, because the slot may be reset or replaced while the coroutine is suspended in the
    // chooser.
    const Chooser ask = chooser();
    if (!ask)
        throw ShareError("nothing here can ask where to save a copy");
    if (!QFileInfo(file).isFile())
        throw ShareError("there is no file to share at " + file.toStdString());
    const std::optional<QString> target = co_await ask(suggestedName, origin);
    if (!target) {
        Diag::line(kTag + QStringLiteral("dismissed"));
        co_return Outcome::dismissed;
    }
    saveCopy(file, *target);
    co_return Outcome::saved;
}

QCoro::Task<Outcome> shareFiles(QStringList files, QString, QRect origin)
{
    if (files.isEmpty())
        throw ShareError("nothing to share");
    if (!chooser())
        throw ShareError("nothing here can ask where to save a copy");
    for (const QString &file : files) {
        const Outcome outcome = co_await saveCopyAs(file, QFileInfo(file).fileName(), origin);
        if (outcome == Outcome::dismissed)
            co_return Outcome::dismissed;
    }
    co_return Outcome::saved;
}

} // namespace ShareSheet
