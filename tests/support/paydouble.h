#pragma once
// A stand-in for the WeChat Pay merchant service: HTTPS on 127.0.0.1 with a certificate made at
// start (its CA file is written beside it, so the client verifies it as it would the real one).
// It answers /pay/micropay and /pay/orderquery with replies signed by the merchant key, as the
// scenario says, and records every request. tests/support/paydouble_main.cpp runs it by hand.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarv::test {

enum class PayScenario {
    Success,               // paid at once
    UserPayingThenSuccess, // the customer still confirming; an order query afterwards finds it paid
    Failure,               // refused by the service (an expired code)
    WrongSignature,        // a success reply signed with another key
    NoAnswer,              // the connection is closed without a reply
};

struct PayRequestSeen {
    QByteArray path;
    QByteArray contentType, contentEncoding;
    QByteArray body; // as sent, byte-order mark included
    std::map<QString, QString> fields;
    bool signedOk = false;
};

class PaymentDouble {
public:
    explicit PaymentDouble(const QString& apiKey, PayScenario scenario = PayScenario::Success, int port = 0);
    ~PaymentDouble();
    PaymentDouble(const PaymentDouble&) = delete;
    PaymentDouble& operator=(const PaymentDouble&) = delete;

    int port() const { return port_; }
    QString url() const;
    QString caFile() const { return caFile_; }
    void setScenario(PayScenario s);
    std::vector<PayRequestSeen> requests() const;

private:
    struct Tls;
    void run();
    void serve(int fd);
    QByteArray answer(const PayRequestSeen& r, bool& close);

    QString apiKey_;
    PayScenario scenario_;
    std::unique_ptr<Tls> tls_;
    QString caFile_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<PayRequestSeen> requests_;
    std::map<QString, QString> orders_; // out_trade_no → trade state
    std::map<QString, QString> fees_;   // out_trade_no → total_fee
};

} // namespace tarv::test
