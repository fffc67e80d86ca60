#pragma once

// The certificates every TLS connection of the module trusts: the system's, as OpenSSL finds
// them (its folder of certificates under hashed names, each read when a chain needs it, or what
// SSL_CERT_FILE and SSL_CERT_DIR name). One store that every connection shares, so none reads a
// bundle of its own on its thread, and no bundle is held in memory whole.
namespace TlsTrust {

// Makes the store (again) on the calling thread.
void prepare();
// Gives a new TLS context (an SSL_CTX) the store, made first when prepare() never ran; false
// when none could be made.
bool applyTo(void *context);

} // namespace TlsTrust
