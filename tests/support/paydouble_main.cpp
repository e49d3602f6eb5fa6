// The payment service stand-in by hand: paydouble [port] [key] [scenario], scenario one of
// success, paying, failure, forged, silent, unsigned, otherorder, otherfee, reflect, trickle. It
// prints the CA file to name in data/smsgateway.ini ([wxpay] url and cafile) and every request
// it answers.
#include "tests/support/paydouble.h"

#include <QCoreApplication>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int port = args.value(1, QStringLiteral("8443")).toInt();
    const QString key = args.value(2, QStringLiteral("testkey"));
    const QString name = args.value(3, QStringLiteral("success"));
    using tarv::test::PayScenario;
    const PayScenario scenario = name == u"paying"    ? PayScenario::UserPayingThenSuccess
                                 : name == u"failure" ? PayScenario::Failure
                                 : name == u"forged"  ? PayScenario::WrongSignature
                                 : name == u"silent"  ? PayScenario::NoAnswer
                                 : name == u"unsigned" ? PayScenario::UnsignedSuccessText
                                 : name == u"otherorder" ? PayScenario::OtherOrder
                                 : name == u"otherfee" ? PayScenario::OtherFee
                                 : name == u"reflect" ? PayScenario::Reflect
                                 : name == u"trickle" ? PayScenario::Trickle
                                                      : PayScenario::Success;
    tarv::test::PaymentDouble server(key, scenario, port);
    QTextStream out(stdout);
    out << "url=" << server.url() << "\ncafile=" << server.caFile() << Qt::endl;
    std::size_t seen = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto requests = server.requests();
        for (; seen < requests.size(); ++seen)
            out << requests[seen].path << ' ' << (requests[seen].signedOk ? "signed" : "NOT SIGNED") << ' '
                << QString::fromUtf8(requests[seen].body) << Qt::endl;
    }
}
