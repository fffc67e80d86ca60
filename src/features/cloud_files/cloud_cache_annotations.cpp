// The cache's annotations and replaced content.
#include "features/cloud_files/cloud_file_cache_service.h"

QCoro::Task<> CloudFileCacheService::writeAnnotations(QString, QList<PdfAnnotation>) { co_return; }
QCoro::Task<std::optional<QList<PdfAnnotation>>> CloudFileCacheService::readAnnotations(QString) { co_return std::nullopt; }
QCoro::Task<> CloudFileCacheService::replaceCached(CloudFile, QString, bool) { co_return; }
