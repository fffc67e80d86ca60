// Every parameterised message of every language filled with any values: the input picks the
// message, the language and the arguments, and every text argument comes out in the text.
#include "fuzz_app.h"

#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const std::vector<std::shared_ptr<const AppLocalizations>> &catalogues()
{
    static const std::vector<std::shared_ptr<const AppLocalizations>> all = [] {
        std::vector<std::shared_ptr<const AppLocalizations>> out;
        for (const AppLocale &locale : AppLocalizations::supportedLocales())
            out.push_back(std::shared_ptr<const AppLocalizations>(lookupAppLocalizations(locale).release()));
        return out;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    catalogues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const std::vector<CatalogueMessage> &messages = catalogueMessages();
    const CatalogueMessage &message = messages[(data[0] << 8 | data[1]) % messages.size()];
    const AppLocalizations &catalogue = *catalogues()[data[2] % catalogues().size()];
    // The rest is split at NUL bytes into the arguments, in order.
    const QList<QByteArray> parts = FuzzApp::bytes(data + 3, size - 3).split('\0');
    QVariantList args;
    for (size_t i = 0; i < message.args.size(); ++i) {
        const QByteArray part = qsizetype(i) < parts.size() ? parts.at(qsizetype(i)) : QByteArray();
        switch (message.args[i]) {
        case CatalogueMessage::ArgType::Int: {
            qint64 n = 0;
            for (char c : part.left(8))
                n = (n << 8) | static_cast<unsigned char>(c);
            args.append(static_cast<int>(n));
            break;
        }
        case CatalogueMessage::ArgType::String:
        case CatalogueMessage::ArgType::Object:
            args.append(QString::fromUtf8(part));
            break;
        }
    }
    const QString text = message.call(catalogue, args);
    // Each text argument stands in the message, whatever it holds (a plural's forms may leave
    // out the count, never the others).
    for (size_t i = 0; i < message.args.size(); ++i)
        if (message.args[i] != CatalogueMessage::ArgType::Int && !text.contains(args.at(qsizetype(i)).toString()))
            std::abort();
    return 0;
}
