// Holds the one-instance lock and socket in the folder it is given until it is killed; prints
// "primary" once it holds them, then "received N" for each request, N its paths.
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (instance.becomePrimary() != SingleInstance::Claim::primary)
        return 1;
    QObject::connect(&instance, &SingleInstance::received, &app, [](const SingleInstance::Request &request) {
        std::printf("received %lld\n", static_cast<long long>(request.paths.size()));
        std::fflush(stdout);
    });
    std::printf("primary\n");
    std::fflush(stdout);
    return app.exec();
}
