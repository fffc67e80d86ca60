#include "toolkit/save_copy_dialog.h"

#include "platform/share_sheet.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace SaveCopyDialog {

namespace {

QCoro::Task<std::optional<QString>> ask(QString suggestedName, QRect)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Not deleted on close: the awaited signal resumes this later, and a dialog already gone by
    // then would never resume it.
    QPointer<QFileDialog> dialog(new QFileDialog(QApplication::activeWindow(), ShareSheet::kTitle, folder));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.constFirst();
}

} // namespace

void install()
{
    ShareSheet::setChooser(ask);
}

} // namespace SaveCopyDialog
