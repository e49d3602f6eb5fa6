// The SMS gateway stand-in by hand: listens on 127.0.0.1, port 8500 or the one given, fails the
// phone numbers given after the port, and prints every post it receives.

#include "tests/support/smsgateway.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    tarv::test::FakeSmsGateway gateway(args.isEmpty() ? 8500 : args.first().toInt());
    for (const QString& phone : args.mid(1)) gateway.failPhone(phone);
    gateway.onPost([](const tarv::test::GatewayPost& p, bool accepted) {
        std::printf("%s %s\n%s\n", accepted ? "200" : "500", p.requestLine.constData(), p.body.constData());
        for (const auto& [name, value] : p.fields) std::printf("  %s = %s\n", qPrintable(name), qPrintable(value));
        std::fflush(stdout);
    });
    std::printf("SMS gateway on 127.0.0.1:%d\n", gateway.port());
    std::fflush(stdout);
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGINT);
    sigaddset(&wanted, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &wanted, nullptr);
    int sig = 0;
    sigwait(&wanted, &sig);
    return 0;
}
