// Reading a file's annotations and text from the server.
#include "features/cloud_files/file_folder_service.h"

QCoro::Task<QList<PdfAnnotation>> FileFolderService::getAnnotations(QString) { co_return QList<PdfAnnotation>(); }
QCoro::Task<std::optional<QString>> FileFolderService::getFileContent(QString) { co_return std::nullopt; }
QString FileFolderService::_decodeText(const QByteArray &body, const QByteArray &) { return QString::fromUtf8(body); }
