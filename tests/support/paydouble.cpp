/*
 * Plays the payment service over TLS on the loopback address, answering each request as the chosen
 * scenario says. A thread started by the constructor takes connections one at a time: serve()
 * reads the request and checks its signature, answer() records it and builds the reply. The test's
 * thread shares scenario_ and requests_ with it under mutex_. orders_ and fees_ carry an order
 * from /pay/micropay to a later /pay/orderquery.
 */
#include "tests/support/paydouble.h"

#include "foundation/services/payment.h"
#include "tests/support/loopback.h"
#include "tests/support/tlspeer.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <unistd.h>

namespace tarv::test {

namespace {

// Collects the elements directly below the root; of two with the same name the last one wins.
// Broken XML ends the loop, and the fields read so far are kept.
std::map<QString, QString> xmlFields(QByteArray body)
{
    if (body.startsWith("\xEF\xBB\xBF")) body = body.mid(3);
    std::map<QString, QString> out;
    QXmlStreamReader r(body);
    int depth = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        // Each start element raises the depth, so <xml> is 1 and its children are 2.
        // readElementText() also consumes the child's end tag, which is why the depth is lowered
        // by hand inside this branch.
        if (t == QXmlStreamReader::StartElement && ++depth == 2) {
            const QString name = r.name().toString();
            out[name] = r.readElementText();
            --depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

// The sign field can't be part of what it signs, and empty fields are left out as well. The list
// comes out in name order because the map is sorted.
QString signOf(const std::map<QString, QString>& fields, const QString& key)
{
    QStringList list;
    for (const auto& [n, v] : fields)
        if (n != QLatin1String("sign") && !v.isEmpty()) list << n + QLatin1Char('=') + v;
    return foundation::paySignature(list, key);
}

QByteArray replyXml(const std::map<QString, QString>& fields)
{
    QString xml = QStringLiteral("<xml>");
    // CDATA lets a value hold '<' or '&' without escaping.
    for (const auto& [n, v] : fields) xml += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(n, v);
    return (xml + QStringLiteral("</xml>")).toUtf8();
}

QByteArray replyXml(std::map<QString, QString> fields, const QString& key)
{
    if (!key.isEmpty()) fields[QStringLiteral("sign")] = signOf(fields, key);
    return replyXml(fields);
}

} // namespace

// Cuts the request's joined text into elements again, but in a different way where a field is
// named s: it takes everything up to the last pair. From a=1&s=x&t=2&z=3 come a = 1, s = x&t=2 and
// z = 3. Joined in the same order, these elements give the request's text again, which is why its
// sign is copied over unchanged.
QByteArray reflectedReply(const std::map<QString, QString>& requestFields)
{
    QStringList signedFields;
    for (const auto& [n, v] : requestFields)
        if (n != QLatin1String("sign") && !v.isEmpty()) signedFields << n + QLatin1Char('=') + v;
    const QString text = foundation::joinParams(signedFields);
    const qsizetype lastPair = text.lastIndexOf(QLatin1Char('&'));
    std::map<QString, QString> elements;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), pos);
        const QString piece = text.mid(pos, amp < 0 ? -1 : amp - pos);
        const QString name = piece.section(QLatin1Char('='), 0, 0);
        // If s is itself the last pair, lastPair lies before pos and the plain cut below applies.
        if (name == u"s" && lastPair > pos) {
            elements[name] = text.mid(pos + 2, lastPair - pos - 2);
            pos = lastPair + 1;
            continue;
        }
        // Only the first '=' ends the name, so a value may contain more of them.
        elements[name] = piece.mid(name.size() + 1);
        if (amp < 0) break;
        pos = amp + 1;
    }
    const auto sign = requestFields.find(QStringLiteral("sign"));
    if (sign != requestFields.end()) elements[QStringLiteral("sign")] = sign->second;
    return replyXml(elements);
}

PaymentDouble::PaymentDouble(const QString& apiKey, PayScenario scenario, int port)
    : apiKey_(apiKey), scenario_(scenario), tls_(std::make_unique<TlsIdentity>(QStringLiteral("paydouble")))
{
    const Loopback l = listenOnLoopback(port, 16);
    listener_ = l.listener;
    port_ = l.port;
    stop_[0] = l.stop[0];
    stop_[1] = l.stop[1];
    // Started last, because run() reads the listener and the stop pipe from the new thread.
    thread_ = std::thread([this] { run(); });
}

PaymentDouble::~PaymentDouble()
{
    (void)!::write(stop_[1], "x", 1);
    // The thread polls these descriptors until it ends, so they may be closed only after the join.
    thread_.join();
    Loopback l{listener_, port_, {stop_[0], stop_[1]}};
    closeLoopback(l);
}

QString PaymentDouble::caFile() const
{
    return tls_->caFile();
}

QString PaymentDouble::url() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

void PaymentDouble::setScenario(PayScenario s)
{
    std::lock_guard lock(mutex_);
    scenario_ = s;
}

// Returns a copy taken under the lock, so the caller can walk it while further requests arrive.
std::vector<PayRequestSeen> PaymentDouble::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void PaymentDouble::run()
{
    acceptUntilStopped(listener_, stop_[0], [this](int fd) { serve(fd); });
}

void PaymentDouble::serve(int fd)
{
    PeerLink link(fd, stop_[0]);
    // A failed handshake or an incomplete request ends here, before answer(), and so never appears
    // in requests().
    if (!link.startTls(*tls_)) return;
    const HttpRequestBytes request = readHttpRequest(link);
    if (!request.complete) return;
    PayRequestSeen r;
    // From "POST /pay/micropay HTTP/1.1" this takes the middle part; value(1) gives an empty path
    // when there is none.
    r.path = request.head.left(request.head.indexOf('\r')).split(' ').value(1);
    r.contentType = request.header("content-type:");
    r.contentEncoding = request.header("content-encoding:");
    r.body = request.body;
    r.fields = xmlFields(r.body);
    // The count() comes first because indexing would add an empty sign field to the recorded
    // request.
    r.signedOk = r.fields.count(QStringLiteral("sign")) && r.fields[QStringLiteral("sign")] == signOf(r.fields, apiKey_);
    bool close = false;
    bool trickle = false;
    // The lock is held only inside answer(), so a slow reply below doesn't block setScenario() or
    // requests().
    const QByteArray body = answer(r, close, trickle);
    if (close) return;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size())
                            + "\r\nConnection: close\r\n\r\n";
    if (!trickle) {
        link.write(head + body);
        return;
    }
    // The body a byte now and then, never slow enough for a read limit, until the client hangs up.
    if (!link.write(head)) return;
    for (const char byte : body)
        if (link.wait(100) != PeerWait::Quiet || !link.write(QByteArray(1, byte))) return;
}

// Records the request before anything else, so that unanswered ones are seen too. The order of the
// tests matters: the first three scenarios apply whatever the signature, while a bad signature
// overrides all the others.
QByteArray PaymentDouble::answer(const PayRequestSeen& r, bool& close, bool& trickle)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    const QString order = r.fields.count(QStringLiteral("out_trade_no")) ? r.fields.at(QStringLiteral("out_trade_no")) : QString();
    const auto field = [&](const char* n) {
        const auto it = r.fields.find(QLatin1String(n));
        return it == r.fields.end() ? QString() : it->second;
    };
    if (scenario_ == PayScenario::NoAnswer) {
        close = true;
        return {};
    }
    if (scenario_ == PayScenario::UnsignedSuccessText)
        return replyXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")}, {QStringLiteral("return_msg"), QStringLiteral("支付成功")}}, {});
    if (scenario_ == PayScenario::Reflect) return reflectedReply(r.fields);
    trickle = scenario_ == PayScenario::Trickle;
    if (!r.signedOk)
        return replyXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")}, {QStringLiteral("return_msg"), QStringLiteral("签名错误")}}, {});
    std::map<QString, QString> f{{QStringLiteral("return_code"), QStringLiteral("SUCCESS")},
                                 {QStringLiteral("return_msg"), QStringLiteral("OK")},
                                 {QStringLiteral("appid"), field("appid")},
                                 {QStringLiteral("mch_id"), field("mch_id")},
                                 {QStringLiteral("nonce_str"), QStringLiteral("d0ub1e")},
                                 {QStringLiteral("out_trade_no"), order}};
    // The content stays the same and only the key differs, so the signature is the one thing wrong
    // with the reply.
    const QString key = scenario_ == PayScenario::WrongSignature ? QStringLiteral("not-the-key") : apiKey_;
    const auto paid = [&] {
        f[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
        f[QStringLiteral("trade_type")] = QStringLiteral("MICROPAY");
        f[QStringLiteral("transaction_id")] = QStringLiteral("4200") + order;
        // Takes the fee kept for the order, so fees_ has to be filled before paid() is called.
        f[QStringLiteral("total_fee")] = fees_[order];
        f[QStringLiteral("time_end")] = QStringLiteral("20261215100000");
    };
    if (r.path == "/pay/micropay") {
        fees_[order] = field("total_fee");
        switch (scenario_) {
        case PayScenario::Success:
        case PayScenario::WrongSignature:
        case PayScenario::Trickle:
            orders_[order] = QStringLiteral("SUCCESS");
            paid();
            break;
        // paid() fills in the right values first and one is then replaced: order A1 is answered as
        // A19, correctly signed. The order is not entered in orders_, so a later query says it
        // doesn't exist.
        case PayScenario::OtherOrder:
            paid();
            f[QStringLiteral("out_trade_no")] = order + QStringLiteral("9");
            break;
        case PayScenario::OtherFee:
            paid();
            f[QStringLiteral("total_fee")] = QStringLiteral("1");
            break;
        case PayScenario::UserPayingThenSuccess:
            orders_[order] = QStringLiteral("USERPAYING");
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("USERPAYING");
            f[QStringLiteral("err_code_des")] = QStringLiteral("需要用户输入支付密码");
            break;
        // Scenarios not named above are declined, and the order is remembered as failed for later
        // queries.
        default:
            orders_[order] = QStringLiteral("PAYERROR");
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("AUTHCODEEXPIRE");
            f[QStringLiteral("err_code_des")] = QStringLiteral("二维码已过期，请用户在微信上刷新后再试");
        }
        return replyXml(f, key);
    }
    if (r.path == "/pay/orderquery") {
        const auto it = orders_.find(order);
        if (it == orders_.end()) {
            f[QStringLiteral("result_code")] = QStringLiteral("FAIL");
            f[QStringLiteral("err_code")] = QStringLiteral("ORDERNOTEXIST");
            f[QStringLiteral("err_code_des")] = QStringLiteral("此交易订单号不存在");
            return replyXml(f, key);
        }
        // The customer has confirmed by the time anybody asks.
        if (it->second == u"USERPAYING") it->second = QStringLiteral("SUCCESS");
        // Here result_code tells only that the query worked; the payment's outcome is in
        // trade_state. A declined order thus answers SUCCESS with trade_state PAYERROR.
        if (it->second == u"SUCCESS") paid();
        else f[QStringLiteral("result_code")] = QStringLiteral("SUCCESS");
        f[QStringLiteral("trade_state")] = it->second;
        f[QStringLiteral("total_fee")] = fees_[order];
        return replyXml(f, key);
    }
    return replyXml({{QStringLiteral("return_code"), QStringLiteral("FAIL")}, {QStringLiteral("return_msg"), QStringLiteral("未知接口")}}, {});
}

} // namespace tarv::test
