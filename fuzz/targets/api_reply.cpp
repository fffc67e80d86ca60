// How the REST client reads a reply that arrived: the first two bytes are its status, the
// rest its body. Whatever comes, the verdict is one the client can act on.
#include "fuzz_app.h"

#include "services/api_reply.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const QByteArray body = FuzzApp::bytes(data + 2, size - 2);
    for (const bool nonMapIsFormatError : {false, true}) {
        const ApiReply::Verdict v = ApiReply::judge(status, body, nonMapIsFormatError);
        using K = ApiReply::Verdict::Kind;
        // A refusal only for a refusing status, and never an answer for one.
        if ((v.kind == K::refused) != (status > 399 && v.kind != K::failure))
            std::abort();
        // An answer is the body's own map.
        if (v.kind == K::ok && QJsonDocument::fromJson(body).object() != v.reply)
            std::abort();
        if (v.kind == K::error && v.message && v.message->isEmpty())
            std::abort();
    }
    return 0;
}
