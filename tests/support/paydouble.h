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
    UnsignedSuccessText,   // a refusal without signature whose words claim the payment went through
    OtherOrder,            // a signed success for another order number
    OtherFee,              // a signed success for another amount
    Reflect,               // the request's own signed text split back into elements, with its sign
    Trickle,               // a success sent a byte at a time, never quiet for long
};

struct PayRequestSeen {
    QByteArray path;
    QByteArray contentType, contentEncoding;
    QByteArray body; // as sent, byte-order mark included
    std::map<QString, QString> fields;
    bool signedOk = false;
};

class TlsIdentity;

// What an endpoint without the key can still answer: the request's signed text cut at each "&"
// into elements, the one named s taking all up to the last pair, and the request's own sign.
// Joined in name order they give the request's text again whenever the payment code carried
// "&name=value" pairs of its own.
QByteArray reflectedReply(const std::map<QString, QString>& requestFields);

class PaymentDouble {
public:
    explicit PaymentDouble(const QString& apiKey, PayScenario scenario = PayScenario::Success, int port = 0);
    ~PaymentDouble();
    PaymentDouble(const PaymentDouble&) = delete;
    PaymentDouble& operator=(const PaymentDouble&) = delete;

    int port() const { return port_; }
    QString url() const;
    QString caFile() const;
    void setScenario(PayScenario s);
    std::vector<PayRequestSeen> requests() const;

private:
    void run();
    void serve(int fd);
    QByteArray answer(const PayRequestSeen& r, bool& close, bool& trickle);

    QString apiKey_;
    PayScenario scenario_;
    std::unique_ptr<TlsIdentity> tls_;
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
