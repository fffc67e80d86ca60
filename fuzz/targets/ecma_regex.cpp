// The ECMAScript regex helper on the fixed patterns the app uses, over any subject.
#include "fuzz_app.h"

#include "utils/ecma_regex.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The cap bounds the time one input can take, since each accepted input runs through every
    // pattern three times.
    if (size > 64 * 1024)
        return 0;
    // Static, so the patterns are compiled on the first accepted input and reused by later ones.
    static const QRegularExpression patterns[] = {
        EcmaRegex::compile(u"(\\d+)/(\\d+)"),
        EcmaRegex::compile(u"^\\s*(\\d+)\\.$", u"m"),
        EcmaRegex::compile(u"\\s+$"),
        EcmaRegex::compile(u"\\b\\w+\\b", u"g"),
        EcmaRegex::compile(u"\\$\\$([\\s\\S]*?)\\$\\$"),
        EcmaRegex::compile(u"[^\\S\\n]+"),
        EcmaRegex::compile(u"^#{1,6}\\s", u"gm"),
    };
    const QString subject = FuzzApp::text(data, size);
    // Patterns without a group, such as \s+$, also get the $1 template, so a reference to a
    // missing group is exercised too.
    for (const QRegularExpression &re : patterns) {
        (void)re.match(subject).hasMatch();
        (void)EcmaRegex::replaceAll(subject, re, u"<$1>");
        (void)EcmaRegex::replaceFirst(subject, re, u"$&$&");
    }
    return 0;
}
