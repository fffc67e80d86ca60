#pragma once

#include <QString>

class ServerModel;

// The sample lecture PDF's stored tutor chat and the page the sample learner was reading, so
// the editor opens on it with a conversation already there.
namespace PdfSample {

void load(ServerModel &model, const QString &learner);

} // namespace PdfSample
