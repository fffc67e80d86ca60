/*
 * Opens the tutor sheet over a signed-in window and holds the steps that the tests share: opening,
 * clicking and waiting for an answer. open() starts the dialog's task and keeps its state in
 * `closed`, so that a test can wait for the sheet to go. `tutor` is taken from `model`, so the
 * model has to be declared first.
 */
#pragma once

#include "features/ai/ui/ai_tutor_input.h"
#include "features/ai/ui/ai_tutor_message_widget.h"
#include "features/ai/ui/ai_tutor_sheet.h"
#include "features/study/ui/ai_tutor_dialog.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/route.h"

#include <QTest>
#include <QToolButton>

#include <memory>

// The app's window signed in against the server model, a blank page at the bottom of its stack,
// and the tutor opened over it the way a study session opens it.
class AiTutorSheetTest : public AppWindowTest
{
protected:
    AiTutorSheet *open(const QString &top = QStringLiteral(R"({"text":"Photosynthesis","image":null})"),
                       const QString &language = QStringLiteral("en"), bool waitForThread = true)
    {
        closed = RunTask::startTask(AiTutorDialog::show("biology", R"({"text":"Light becomes sugar"})", top, screen, language));
        if (!waitForRoute(QStringLiteral("ai_tutor")))
            return nullptr;
        auto *sheet = qobject_cast<AiTutorSheet *>(current()->content());
        if (sheet && waitForThread)
            TestEnv::waitUntil([&] { return !sheet->chat().isCreatingThread(); });
        TestEnv::pump(50);
        return sheet;
    }
    static void click(QWidget *w)
    {
        // A null widget fails the test but leaves only this helper; the caller runs on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static bool answered(AiTutorSheet *sheet, int messages)
    {
        // Counts the learner's messages too: a question and its answer make 2, a refused question
        // 1.
        return TestEnv::waitUntil([&] { return !sheet->chat().isLoading() && sheet->messageWidgets().size() == messages; });
    }

    ServerModel model{server};
    AiTutorPart &tutor = model.use<AiTutorPart>();
    RecordingToasts toasts;
    std::shared_ptr<RunTask::State<void>> closed;
};
