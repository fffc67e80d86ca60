#pragma once

#include <QCoroTask>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// A file that could not be handed out: the text says what went wrong.
class ShareError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Handing files out of the app. The desktop has no share sheet, so each file is offered as
// "Save a copy as…": the window side asks where the copy goes, and the copy is written
// under a temporary name beside it and renamed into place, so a failed copy leaves nothing
// half written. Failures reach the caller as ShareError.
namespace ShareSheet {

inline const QString kTitle = QStringLiteral("Save a copy as…");

// Asks where the copy of a file named `suggestedName` goes, near `origin` (global
// coordinates); none when the user cancels.
using Chooser = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, QRect origin)>;
void setChooser(Chooser chooser);
bool hasChooser();

enum class Outcome { saved, dismissed };

// Offers each file in turn; dismissed when the user cancelled one (the ones before it are
// saved). `text` goes with the files where a share target takes text; a copy takes none.
QCoro::Task<Outcome> shareFiles(QStringList files, QString text = QString(), QRect origin = QRect());
// Offers one file under a name of the caller's choosing (the file's own may be a private one).
QCoro::Task<Outcome> saveCopyAs(QString file, QString suggestedName, QRect origin = QRect());

// Copies `from` to `to`, replacing what is there only once the copy is complete.
void saveCopy(const QString &from, const QString &to);

} // namespace ShareSheet
