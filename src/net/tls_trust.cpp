#include "net/tls_trust.h"

#include <QDir>
#include <QString>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
X509_STORE *g_store = nullptr;

// Whether the folder holds certificates under the hashed names OpenSSL looks them up by.
bool hasHashedNames(const char *folder)
{
    return !QDir(QString::fromLocal8Bit(folder)).entryList({QStringLiteral("????????.0")}, QDir::Files).isEmpty();
}

X509_STORE *readStore()
{
    X509_STORE *store = X509_STORE_new();
    if (!store)
        return nullptr;
    const char *file = std::getenv(X509_get_default_cert_file_env());
    const char *folder = std::getenv(X509_get_default_cert_dir_env());
    if (!folder)
        folder = X509_get_default_cert_dir();
    // Read certificate by certificate as chains need them: the whole bundle parsed takes some
    // megabytes for as long as the app runs.
    X509_STORE_load_path(store, folder);
    if (file)
        X509_STORE_load_file(store, file);
    else if (!hasHashedNames(folder))
        X509_STORE_load_file(store, X509_get_default_cert_file());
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
