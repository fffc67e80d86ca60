/*
 * Translates between the engine's key-value maps and typed PDF values. The decoders read an open
 * reply through two small helpers, one for fields that may be absent and one for numbers that must
 * be there, and both fail with the same exception naming the field. In the other direction, save
 * options become a flat map of fields. Permissions have two unrelated layouts here: the compact
 * mask that is read and the wider signed integer that is written.
 */
#include "features/pdf_editor/engine/pdf_types.h"

#include <stdexcept>

int PdfPermissions::toBits() const
{
    // The base has the eight flag bits clear and bits 6, 7 and 12 upward set, so each addition
    // sets exactly one bit and cannot carry. No permission gives -3904; all eight add 3900 and
    // give -4.
    int p = -3904;
    p += print ? 4 : 0;
    p += modify ? 8 : 0;
    p += copy ? 16 : 0;
    p += annotate ? 32 : 0;
    p += fillForms ? 256 : 0;
    p += extractForAccessibility ? 512 : 0;
    p += assemble ? 1024 : 0;
    p += printHighQuality ? 2048 : 0;
    return p;
}

PdfPermissions PdfPermissions::all()
{
    return {true, true, true, true, true, true, true, true};
}

PdfPermissions PdfPermissions::fromCompact(qint64 b)
{
    auto bit = [b](int i) { return (b >> i) & 1; };
    // The braces fill the struct in declaration order, so the fields and the mask bits must stay
    // in step. A mask of 5 has bits 0 and 2 set, which means print and modify. Bits above 7 are
    // ignored.
    return {bool(bit(0)), bool(bit(1)), bool(bit(2)), bool(bit(3)), bool(bit(4)), bool(bit(5)), bool(bit(6)), bool(bit(7))};
}

namespace PdfWireFields {

namespace {

[[noreturn]] void wrongKind(const QString &key)
{
    throw std::invalid_argument(QStringLiteral("open reply field %1 has the wrong kind").arg(key).toStdString());
}

// Absent and null fields both give nullptr; a value of another kind throws, so callers can treat
// nullptr as "not given".
template<typename T>
const T *optional(const WireMap &map, const QString &key)
{
    const WireValue *v = map.find(key);
    if (!v || v->isNull())
        return nullptr;
    if (const T *t = v->as<T>())
        return t;
    wrongKind(key);
}

// Accepts a whole number as well as a double, so 612 and 612.0 read the same. Unlike optional, a
// missing field throws.
double number(const WireMap &map, const QString &key)
{
    const WireValue *v = map.find(key);
    if (v) {
        if (const double *d = v->as<double>())
            return *d;
        if (const qint64 *i = v->as<qint64>())
            return double(*i);
    }
    wrongKind(key);
}

} // namespace

qint64 decodeHandleId(const WireMap &reply)
{
    const WireValue *v = reply.find(QStringLiteral("handleId"));
    if (!v || !v->as<qint64>())
        wrongKind(QStringLiteral("handleId"));
    return *v->as<qint64>();
}

QList<PdfPageInfo> decodePageList(const WireMap &reply)
{
    QList<PdfPageInfo> pages;
    const auto *list = optional<WireValue::MapList>(reply, QStringLiteral("pages"));
    if (!list)
        return pages;
    for (const WireMap &item : *list) {
        PdfPageInfo page;
        const qint64 *index = optional<qint64>(item, QStringLiteral("index"));
        if (!index)
            wrongKind(QStringLiteral("index"));
        page.index = int(*index);
        page.width = number(item, QStringLiteral("width"));
        page.height = number(item, QStringLiteral("height"));
        // Rotation stays unset when the field is absent or null, which differs from a rotation of
        // 0. A double is cut toward zero.
        if (const WireValue *r = item.find(QStringLiteral("rotation")); r && !r->isNull()) {
            if (const qint64 *i = r->as<qint64>())
                page.rotation = int(*i);
            else if (const double *d = r->as<double>())
                page.rotation = int(*d);
            else
                wrongKind(QStringLiteral("rotation"));
        }
        pages.append(page);
    }
    return pages;
}

std::optional<PdfEncryptionAlgorithm> decodeEncryptionAlgorithmFromMap(const WireMap &reply)
{
    const qint64 *code = optional<qint64>(reply, QStringLiteral("encryptionAlgorithm"));
    // The range check keeps the cast inside the enum: 3 becomes aes128, while 0 or 5 yields
    // nothing.
    if (!code || *code < 1 || *code > 4)
        return std::nullopt;
    return PdfEncryptionAlgorithm(*code);
}

std::optional<PdfPermissions> decodePermissionsFromMap(const WireMap &reply)
{
    const bool *encrypted = optional<bool>(reply, QStringLiteral("isEncrypted"));
    if (!encrypted || !*encrypted)
        return std::nullopt;
    const qint64 *bits = optional<qint64>(reply, QStringLiteral("permissionBits"));
    // Without a mask, 255 sets all eight bits, so an encrypted document then reads as permitting
    // everything.
    return PdfPermissions::fromCompact(bits ? *bits : 255);
}

// Runs the decoders only for their exceptions and drops the results. Absent fields pass, except
// the handle id and each page's index, width and height.
void validateDescription(const WireMap &reply)
{
    decodeHandleId(reply);
    optional<qint64>(reply, QStringLiteral("pageCount"));
    for (const char *key : {"version", "title", "author", "subject", "keywords", "producer", "creator", "creationDate"})
        optional<QString>(reply, QString::fromLatin1(key));
    for (const char *key : {"isEncrypted", "requiresPassword", "isTagged"})
        optional<bool>(reply, QString::fromLatin1(key));
    optional<qint64>(reply, QStringLiteral("encryptionAlgorithm"));
    optional<qint64>(reply, QStringLiteral("permissionBits"));
    decodePageList(reply);
}

WireMap encodeSaveArgs(const PdfSaveOptions &options)
{
    WireMap fields{{QStringLiteral("saveMode"), 0},
                   {QStringLiteral("compress"), options.compress},
                   {QStringLiteral("garbageCollect"), options.garbageCollect}};
    // Both branches write the same five keys, so the map has one shape whichever variant is held.
    // A default config sends algorithm 4 and permissions -3904.
    if (const auto *config = std::get_if<PdfEncryptionConfig>(&options.encryption)) {
        fields.set(QStringLiteral("encryptMode"), 2);
        fields.set(QStringLiteral("encryptAlgo"), int(config->algorithm));
        fields.set(QStringLiteral("encryptUserPw"), config->userPassword);
        fields.set(QStringLiteral("encryptOwnerPw"), config->ownerPassword);
        fields.set(QStringLiteral("encryptPermissions"), config->permissions.toBits());
    } else {
        fields.set(QStringLiteral("encryptMode"), 0);
        fields.set(QStringLiteral("encryptAlgo"), 0);
        fields.set(QStringLiteral("encryptUserPw"), QString());
        fields.set(QStringLiteral("encryptOwnerPw"), QString());
        fields.set(QStringLiteral("encryptPermissions"), -1);
    }
    return fields;
}

} // namespace PdfWireFields
