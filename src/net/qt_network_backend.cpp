// The network module's entry: Qt Network behind the app's network face (platform/network_backend.h).
#include "net/qt_connection.h"
#include "net/qt_network_reply.h"

#include <QHostAddress>
#include <QSslConfiguration>

namespace {

class QtNetworkBackend : public NetworkBackend::Backend
{
public:
    std::unique_ptr<NetworkBackend::Manager> createManager() override { return std::make_unique<QtNetworkManager>(); }
    std::unique_ptr<NetworkBackend::Connection> createConnection() override { return std::make_unique<QtConnection>(); }
    // The result is dropped; asking for it makes Qt set up its TLS support ahead of the first
    // connection.
    void prepareTls() override { QSslConfiguration::defaultConfiguration(); }
    bool isLoopbackAddress(const QString &host) override
    {
        const QHostAddress address(host);
        return !address.isNull() && address.isLoopback();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT NetworkBackend::Backend *tavora_net_backend()
{
    // Built on the first call and kept by this function; callers must not delete it.
    static QtNetworkBackend backend;
    return &backend;
}
