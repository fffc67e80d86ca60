#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

class Pdf;

// The PDF editor's page operations on a whole document in memory. Each call makes its own
// engine bridge and disposes it (killing its lanes) before it returns or fails; page indices
// are 0-based and checked by the engine.
class PdfPageOpsService
{
public:
    static QCoro::Task<QByteArray> reorderPages(QByteArray pdf, QList<qint64> order);
    static QCoro::Task<QByteArray> deletePage(QByteArray pdf, int index);
    static QCoro::Task<QByteArray> insertBlankPage(QByteArray pdf, int index, int pageCount, double width,
                                                   double height);
    static QCoro::Task<QByteArray> extractSinglePage(QByteArray pdf, int index);
    // False when the document is encrypted without the right to insert, delete or move pages:
    // changing them would mean writing it again under its own protection.
    static QCoro::Task<bool> allowsPageAssembly(QByteArray pdf);

    // Tests run the operations over a stand-in engine.
    using PdfFactory = std::function<std::shared_ptr<Pdf>()>;
    static void setPdfFactory(PdfFactory factory);
};
