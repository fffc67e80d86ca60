/*
 * Sets up the window, the local store and the server parts for the wizard's tests, with helpers to
 * open the wizard, find what is on show and answer the file picker. beforeWindow() stores deck d1,
 * which openWizard() then names in its route arguments. The picker is set for the whole process,
 * so afterWindow() takes it out and no later test inherits a choice.
 */
#pragma once

#include "features/ai/ai_wizard_state.h"
#include "features/ai/fake_recorder.h"
#include "features/ai/ui/ai_file_pickers.h"
#include "features/ai/ui/ai_file_processor_module.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "server/model/decks_part.h"
#include "server/model/drive_part.h"
#include "server/model/media_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <memory>

// The app's window signed in against the server model, a blank page at the bottom of its
// stack, one deck in the local store and a fake recorder.
class AiWizardScreensTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model.use<MediaPart>();
        runTask(DatabaseService::instance().saveBoxes({QJsonObject{{"box_ugid", "d1"}, {"box_title", "Genetics"}, {"box_theme", "biology"},
                                                                    {"time_created", "2026-01-05T09:00:00.000Z"}, {"total_cards_count", 3}}}));
    }
    void afterWindow() override { AiFilePickers::setPicker({}); }

    AiFileProcessorModule *openWizard()
    {
        NamedRoutes::open(screen, QStringLiteral("deck_module_host"),
                          {{"type", "ai_pdf"}, {"boxUgid", "d1"}, {"boxTheme", "biology"}});
        // EXPECT, because ASSERT cannot be used in a method that returns a value; callers check
        // the result for null.
        EXPECT_TRUE(waitForRoute(QStringLiteral("deck_module_host")));
        auto *wizard = current() ? current()->content()->findChild<AiFileProcessorModule *>() : nullptr;
        EXPECT_NE(wizard, nullptr);
        TestEnv::pump(50);
        return wizard;
    }
    // Several widgets can share a name, so hidden ones and those marked `gone` are passed over.
    // Visibility is asked relative to `in`. Null if none is left.
    template<typename W = QWidget>
    W *shown(QWidget *in, const QString &name) const
    {
        for (W *w : in->findChildren<W *>(name))
            if (w->isVisibleTo(in) && !w->property("gone").toBool())
                return w;
        return nullptr;
    }
    // A missing label and an empty one both give an empty string.
    QString shownText(QWidget *in, const QString &name) const
    {
        auto *l = shown<QLabel>(in, name);
        return l ? l->text() : QString();
    }
    void click(QWidget *w) const
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        TestEnv::pump();
    }
    // Picks `path` (none: cancels) through the system picker.
    void pickerGives(std::optional<QString> path)
    {
        // The path is captured by value, so the picker stays usable after this call. No value is a
        // cancel, while a null string is an entry without a path.
        AiFilePickers::setPicker([path](QWidget *, AiFilePickers::Filter) { return path; });
    }

    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    DrivePart &drive = model.use<DrivePart>();
    FakeRecorderScope recorder;
    RecordingToasts toasts;
};
