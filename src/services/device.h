#pragma once

#include <QString>

namespace Device {

// The same on every installation: the MD5 of "macOS", in lower-case hexadecimal.
QString generateStableDeviceId();

// The device identifier a sign-in token assigns ("device_id" of its payload) or, failing
// that, the stable default.
QString deviceIdFromToken(const QString &token);

} // namespace Device
