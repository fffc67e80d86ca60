// The first bytes of a file shared into the app, and whether they look like text.
#include "utils/file_type_util.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray head(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> kind = FileTypeUtil::_sniffHead(head, static_cast<qint64>(size));
    if (kind && kind->isEmpty())
        __builtin_trap();
    FileTypeUtil::_officeKind(head);
    FileTypeUtil::_looksLikeText(head, size % 2 == 0);
    return 0;
}
