#include "net/tls_trust.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <mutex>

namespace {

std::mutex g_mutex;
X509_STORE *g_store = nullptr;

X509_STORE *readStore()
{
    X509_STORE *store = X509_STORE_new();
    if (store && X509_STORE_set_default_paths(store) != 1) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

} // namespace

namespace TlsTrust {

void prepare()
{
    X509_STORE *fresh = readStore();
    std::lock_guard lock(g_mutex);
    // Contexts made with the old one keep their own reference.
    if (g_store)
        X509_STORE_free(g_store);
    g_store = fresh;
}

bool applyTo(void *context)
{
    std::lock_guard lock(g_mutex);
    if (!g_store)
        g_store = readStore();
    if (!g_store)
        return false;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(context), g_store);
    return true;
}

} // namespace TlsTrust
