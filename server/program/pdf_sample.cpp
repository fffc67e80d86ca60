#include "server/program/pdf_sample.h"

#include "server/model/ai_tutor_part.h"
#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"

#include <QJsonArray>
#include <QJsonObject>

namespace PdfSample {

void load(ServerModel &model, const QString &learner)
{
    const std::optional<DrivePart::File> lecture = model.use<DrivePart>().fileNamed(QStringLiteral("Sample lecture.pdf"));
    if (!lecture)
        return;
    const QString question = QStringLiteral("What is the main idea of this page?");
    const QString answer = AiTutorPart::answerFor(question, QStringLiteral("page 1"), QStringLiteral("en"))
                               .replace(QStringLiteral("Quiz me on this card"), QStringLiteral("Quiz me on this page"));
    model.use<AiTutorPart>().addHistory(
        learner, lecture->ugid,
        QJsonArray{QJsonObject{{"role", "user"}, {"content", question}, {"page_number", 1}},
                   QJsonObject{{"role", "model"}, {"content", answer}, {"page_number", 1}}});
    // Recorded long ago, so any page the learner moves to on this device is newer.
    model.use<ReadingPositionPart>().setPosition(
        learner, lecture->ugid,
        QJsonObject{{"page", 2}, {"page_count", 2}, {"client_updated_at_ms", 1767225600000.0}});
}

} // namespace PdfSample
