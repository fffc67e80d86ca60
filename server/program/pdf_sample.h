#pragma once

#include <QString>

class ServerModel;

// The page the sample learner was reading in the sample lecture PDF, so the editor opens on
// it. No tutor chat is made up: a file's chat is what its learner asked.
namespace PdfSample {

void load(ServerModel &model, const QString &learner);

} // namespace PdfSample
