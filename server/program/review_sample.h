#pragma once

#include <QString>

class ServerModel;

// The sample learner's reviewed weeks: last week with notes and a coach answer (so locked),
// the week before with notes only. Weeks start on Sunday, as English sets the planner's week.
// Answers a problem, or nothing.
namespace ReviewSample {

QString load(ServerModel &model, const QString &learner, const QString &folder);

} // namespace ReviewSample
