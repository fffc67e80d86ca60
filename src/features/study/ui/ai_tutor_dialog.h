#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// The AI tutor's chat about one card, as a bottom sheet over the session: the AI room's route
// "ai_tutor" (args cardTop, cardBottom, noteTheme, languageCode), opened by name; without it
// a sheet that names the tutor stands in. The sides go as stored and the call completes when
// the sheet closes. Tests replace the whole opening with `setOpener`.
namespace AiTutorDialog {

struct Request {
    QString boxTheme;
    QString cardBottom;
    QString cardTop;
    QString languageCode;
};
using Opener = std::function<QCoro::Task<>(QWidget *context, Request request)>;

QCoro::Task<> show(QString boxTheme, QString cardBottom, QString cardTop, QWidget *context, QString languageCode);
// Tests' recorder; an empty one opens the route again.
void setOpener(Opener opener);

} // namespace AiTutorDialog
