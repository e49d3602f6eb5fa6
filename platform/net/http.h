#pragma once
// HTTP(S) requests on libcurl, beside the SMTP client: a form post with an overall time limit and
// a cancel callback polled while it runs. Blocking; callers keep it off the user-interface thread.
// TLS certificates and host names are always verified; only http and https are spoken.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace tarv::platform {

// A form field's name or value as the gateways expect it: its UTF-8 bytes with letters, digits
// and *-._ kept, a blank as +, every other byte as %XX in upper case.
QByteArray formEncode(const QString& text);
// name=value pairs, each encoded, in the order given, joined by &.
QByteArray formBody(const std::vector<std::pair<QString, QString>>& fields);

struct HttpPost {
    QString url{};
    QByteArray contentType = "application/x-www-form-urlencoded";
    QByteArray body{};
    int timeoutSeconds = 30; // for connecting, and for the whole exchange without a read limit
    // With a read limit the exchange also fails when nothing arrived for that long.
    int readTimeoutSeconds = 0;
    // The whole exchange, however slowly the peer keeps sending; 0: timeoutSeconds plus
    // readTimeoutSeconds.
    int totalSeconds = 0;
    std::vector<QByteArray> headers{}; // further header lines, "Name: value"
    QString caFile{}; // the certificates the peer is verified against; empty: the system's
};

enum class HttpFailure { None, InvalidInput, Network, Refused, Timeout, Cancelled };

struct HttpResult {
    bool ok = false;   // a 2xx reply
    long status = 0;   // the reply's status, 0 without one
    HttpFailure failure = HttpFailure::None;
    QString error;     // curl's or the status line's words; empty on success
    QByteArray reply;  // at most 64 KiB of the body
};

HttpResult httpPost(const HttpPost& request, const std::function<bool()>& cancelled = {});

} // namespace tarv::platform
