// File names from the server or the learner made safe as one path segment: whatever comes
// in, what comes out is no path of its own.
#include "fuzz_app.h"

#include "utils/file_type_util.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString safe = FileTypeUtil::sanitizeSegment(FuzzApp::text(data, size));
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..") || safe.contains(u'/')
        || safe.contains(u'\\') || safe.contains(u'\0'))
        std::abort();
    return 0;
}
