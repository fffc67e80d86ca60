/*
 * Follows a save from the share call to the file on disk. Once the dialog is installed, a share
 * opens a file dialog, which the test finds among the top-level windows, fills in and accepts from
 * code before comparing the bytes.
 */
#include "toolkit/save_copy_dialog.h"

#include "platform/share_sheet.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Polls until a file dialog is visible and gives null if none came, which the caller has to check.
QFileDialog *openDialog()
{
    QFileDialog *found = nullptr;
    TestEnv::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}

} // namespace

// The save dialog is the app's share panel: what is chosen there must be written.
TEST(SaveCopyDialogTest, SavingWritesTheCopyWhereChosen)
{
    SaveCopyDialog::install();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Study pack.zip"));
    {
        // The inner scope closes the file, so its bytes are on disk before it is shared.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 zip bytes");
    }
    const QString target = dir.filePath(QStringLiteral("copy of pack.zip"));

    // Started and not waited for, since it cannot finish until the dialog is accepted below.
    auto saved = RunTask::startTask(ShareSheet::shareFiles({source}));
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), ShareSheet::kTitle);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(target);
    // QFileDialog::accept is protected, so it is called by name.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(RunTask::waitFor(saved)) << "the dialog closed but its answer never came back";
    EXPECT_EQ(*saved->value, ShareSheet::Outcome::saved);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("PK\x03\x04 zip bytes"));
}
