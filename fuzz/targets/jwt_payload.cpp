// The session token's payload reader: any text, never a crash, and a payload only from a
// token of three parts.
#include "fuzz_app.h"

#include "services/session.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString token = FuzzApp::text(data, size);
    const std::optional<QJsonObject> payload = Session::tokenPayload(token);
    if (payload && token.count(QLatin1Char('.')) < 2)
        std::abort();
    return 0;
}
