#pragma once

// The certificates every TLS connection of the module trusts: the system's, as OpenSSL finds
// them (its default file and folder, or what SSL_CERT_FILE and SSL_CERT_DIR name). Read once
// into one store that every connection shares, so no connection reads them on its own thread.
namespace TlsTrust {

// Reads them (again) on the calling thread.
void prepare();
// Gives a new TLS context (an SSL_CTX) the store, read first when prepare() never ran; false
// when none could be made.
bool applyTo(void *context);

} // namespace TlsTrust
