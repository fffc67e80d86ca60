// Writes a file's cached annotations again and again, a long list of marker "a" and then one
// of marker "b", so the caller can kill it in the middle of a write. Prints "annotations
// <file>", then, once the first write is done, "took <ms>" (how long it took) and "started".
//   annotation_writer <base url> <real start ms> <count> <file id>
#include "child_kit.h"

#include "features/cloud_files/cloud_file_cache_service.h"

#include <QElapsedTimer>

namespace {

QList<PdfAnnotation> listOf(int count, const QString &marker)
{
    QList<PdfAnnotation> out;
    for (int i = 0; i < count; ++i)
        out.append(PdfAnnotation(QStringLiteral("n%1").arg(i), 1 + i % 40, PdfAnnotation::kText, PdfAnnotation::kDefaultColor,
                                 QJsonObject{{QStringLiteral("marker"), marker},
                                             // Long, so most of a write's time is the write itself.
                                             {QStringLiteral("text"), QString(4096, marker.at(0))}}));
    return out;
}

QCoro::Task<int> run(int count, QString fileUgid)
{
    const QList<PdfAnnotation> a = listOf(count, QStringLiteral("a"));
    const QList<PdfAnnotation> b = listOf(count, QStringLiteral("b"));
    ChildKit::say(QStringLiteral("annotations ") + CloudFileCacheService::_annotationsFile(fileUgid));
    QElapsedTimer first;
    first.start();
    co_await CloudFileCacheService::writeAnnotations(fileUgid, b);
    ChildKit::say(QStringLiteral("took ") + QString::number(first.elapsed()));
    ChildKit::say(QStringLiteral("started"));
    for (int i = 0; i < 400; ++i)
        co_await CloudFileCacheService::writeAnnotations(fileUgid, i % 2 ? b : a);
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return run(QByteArray(argv[3]).toInt(), QString::fromUtf8(argv[4])); });
}
