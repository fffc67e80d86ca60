/*
 * Checks how the error hooks pass on Qt messages and what they do with an exception thrown by an
 * event handler.
 */
#include "app/error_hooks.h"

#include "support/qt_printers.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
QStringList g_received;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_received << message;
}
} // namespace

TEST(ErrorHooksTest, QtMessagesReachTheEarlierHandlerOnlyWhileDiagnosticsAreOn)
{
    // The recorder goes in before the hooks, since they forward to the handler they find.
    qInstallMessageHandler(recordMessage);
    ErrorHooks::install();
    ErrorHooks::install(); // a second install keeps the first chain

    qWarning("QWidget::setLayout: layout already set");
    Diag::setEnabled(false);
    qWarning("dropped in the release app");
    Diag::setEnabled(true);
    // Null brings back Qt's default handler, so later tests are not recorded.
    qInstallMessageHandler(nullptr);

    // A doubled chain would list the message twice.
    EXPECT_EQ(g_received, QStringList{QStringLiteral("QWidget::setLayout: layout already set")});
}

TEST(ErrorHooksTest, ExceptionLeavingAnEventHandlerIsLoggedAndTheLoopGoesOn)
{
    DiagCapture log;
    const bool handled = ErrorHooks::deliver("DeckScreen", []() -> bool { throw std::runtime_error("card list missing"); });
    // A throw counts as not handled; otherwise the handler's own result comes back.
    EXPECT_FALSE(handled);
    EXPECT_TRUE(log.contains(QStringLiteral("[App] unhandled error in DeckScreen: card list missing")));
    EXPECT_TRUE(ErrorHooks::deliver("DeckScreen", [] { return true; }));
}
