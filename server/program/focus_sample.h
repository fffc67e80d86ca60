#pragma once

#include <QString>

class ServerModel;

// The sample learner's focus timers and labels, and twelve weeks of sessions before now (a few a
// day, some days skipped), so the focus screen, its week card and the reports show something
// on a fresh clone. Answers a problem, or nothing.
namespace FocusSample {

QString load(ServerModel &model, const QString &learner, const QString &folder);

} // namespace FocusSample
