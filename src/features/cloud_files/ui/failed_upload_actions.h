#pragma once

#include "features/cloud_files/cloud_files.h"

#include <QCoroTask>
#include <QString>

class QWidget;

// What the learner can do with an upload the server refused, from its tile: send it again,
// save a copy of it where they choose, or discard it after saying so. The file is the only
// copy when it was a recording or a made text file, so nothing here drops it unasked.
namespace FailedUploadActions {

QCoro::Task<> show(QWidget *context, CloudFilesProvider &provider, QString fileUgid);

} // namespace FailedUploadActions
