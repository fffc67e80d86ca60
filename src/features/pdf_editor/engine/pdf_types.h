#pragma once

#include "features/pdf_editor/engine/wire_value.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

enum class PdfEncryptionAlgorithm { rc4_40 = 1, rc4_128 = 2, aes128 = 3, aes256 = 4 };
enum class PdfIoMode { native };

struct PdfPermissions {
    bool print = false;
    bool printHighQuality = false;
    bool modify = false;
    bool copy = false;
    bool annotate = false;
    bool fillForms = false;
    bool extractForAccessibility = false;
    bool assemble = false;

    // The standard security handler's P value, as a signed 32-bit integer.
    int toBits() const;
    static PdfPermissions all();
    // From the engine's compact mask, bit 0 print ... bit 7 assemble.
    static PdfPermissions fromCompact(qint64 bits);
    bool operator==(const PdfPermissions &) const = default;
};

struct PdfPageInfo {
    int index = 0;
    double width = 0;
    double height = 0;
    std::optional<int> rotation;
};

struct PdfEncryptionKeep {};
struct PdfEncryptionConfig {
    QString ownerPassword;
    QString userPassword;
    PdfEncryptionAlgorithm algorithm = PdfEncryptionAlgorithm::aes256;
    PdfPermissions permissions;
};
using PdfEncryption = std::variant<PdfEncryptionKeep, PdfEncryptionConfig>;

struct PdfSaveFullRewrite {
    bool compress = true;
    bool garbageCollect = true;
    PdfEncryption encryption = PdfEncryptionKeep{};
};
using PdfSaveOptions = PdfSaveFullRewrite;

// The readers of the open reply and the writer of the save fields. A field of the wrong kind
// throws std::invalid_argument naming it.
namespace PdfWireFields {

qint64 decodeHandleId(const WireMap &reply);
QList<PdfPageInfo> decodePageList(const WireMap &reply);
std::optional<PdfEncryptionAlgorithm> decodeEncryptionAlgorithmFromMap(const WireMap &reply);
std::optional<PdfPermissions> decodePermissionsFromMap(const WireMap &reply);
// Checks every field of the description.
void validateDescription(const WireMap &reply);
WireMap encodeSaveArgs(const PdfSaveOptions &options);

} // namespace PdfWireFields
