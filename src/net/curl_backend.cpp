// The network module's entry: libcurl behind the app's network face (platform/network_backend.h).
#include "net/curl_manager.h"
#include "net/tls_trust.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

class CurlBackend : public NetworkBackend::Backend
{
public:
    CurlBackend()
    {
        // Before any other thread may use libcurl; loads OpenSSL too.
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    std::unique_ptr<NetworkBackend::Manager> createManager() override { return std::make_unique<CurlManager>(); }
    void prepareTls() override { TlsTrust::prepare(); }
    bool isLoopbackAddress(const QString &host) override
    {
        const QByteArray text = host.toLatin1();
        in_addr v4{};
        if (inet_pton(AF_INET, text.constData(), &v4) == 1)
            return (ntohl(v4.s_addr) >> 24) == 127;
        in6_addr v6{};
        if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
            return false;
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        // An IPv4 address written as IPv6.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT NetworkBackend::Backend *tavora_net_backend()
{
    static CurlBackend backend;
    return &backend;
}
