#include "utils/file_type_util.h"

namespace FileTypeUtil {

QString sanitizeSegment(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            c = u'_';
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

} // namespace FileTypeUtil
