#include "server/program/pdf_sample.h"

#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"

#include <QJsonObject>

namespace PdfSample {

void load(ServerModel &model, const QString &learner)
{
    const std::optional<DrivePart::File> lecture = model.use<DrivePart>().fileNamed(QStringLiteral("Sample lecture.pdf"));
    if (!lecture)
        return;
    // Recorded long ago, so any page the learner moves to on this device is newer.
    model.use<ReadingPositionPart>().setPosition(
        learner, lecture->ugid,
        QJsonObject{{"page", 2}, {"page_count", 2}, {"client_updated_at_ms", 1767225600000.0}});
}

} // namespace PdfSample
