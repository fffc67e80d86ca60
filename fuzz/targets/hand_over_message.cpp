// A later launch's message as the running app reads it: any bytes from the socket.
#include "platform/single_instance.h"
#include "utils/diag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        Diag::setEnabled(false);
        return true;
    }();
    (void)quiet;
    const QByteArray message(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<SingleInstance::Request> request = SingleInstance::decode(message)) {
        for (const QString &path : request->paths)
            if (!SingleInstance::acceptablePath(path))
                __builtin_trap();
    }
    return 0;
}
