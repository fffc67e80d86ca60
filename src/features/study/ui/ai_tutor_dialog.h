#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// The AI tutor's chat about one card, as a bottom sheet over the session. Until the tutor's
// own sheet is added (`setOpener`), a sheet that names it stands in; either way the sides go
// as stored and the call completes when the sheet closes.
namespace AiTutorDialog {

struct Request {
    QString boxTheme;
    QString cardBottom;
    QString cardTop;
    QString languageCode;
};
using Opener = std::function<QCoro::Task<>(QWidget *context, Request request)>;

QCoro::Task<> show(QString boxTheme, QString cardBottom, QString cardTop, QWidget *context, QString languageCode);
// The tutor's real sheet (and tests' recorder); an empty one brings the stand-in back.
void setOpener(Opener opener);

} // namespace AiTutorDialog
