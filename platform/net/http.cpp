/*
 * Encodes form fields and posts a body over HTTP or HTTPS with libcurl, blocking until the
 * exchange ends. httpPost checks the address and header lines before it touches the network, then
 * sets up one handle for one transfer and turns curl's code and the HTTP status into an
 * HttpResult. While curl runs, it calls back into keepReply for the body and into checkCancel for
 * the caller's wish to stop, both working on locals of httpPost.
 */
#include "platform/net/http.h"

#include "platform/net/curl_p.h"

#include <QUrl>

#include <memory>

namespace tarv::platform {

using namespace net_detail;

namespace {

constexpr qsizetype replyLimit = 64 * 1024;

size_t keepReply(char* data, size_t size, size_t count, void* userdata)
{
    auto* reply = static_cast<QByteArray*>(userdata);
    const qsizetype n = qsizetype(size * count);
    // With 65000 bytes held and 1000 arriving, 536 are kept. The full 1000 is still reported as
    // taken, since curl ends a transfer with a write error when the callback returns less than it
    // was given.
    if (reply->size() < replyLimit) reply->append(data, std::min(n, replyLimit - reply->size()));
    return size * count;
}

HttpResult failedRequest(HttpFailure kind, const QString& error, long status = 0)
{
    return {false, status, kind, error, {}};
}

} // namespace

QByteArray formEncode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QByteArray bytes = text.toUtf8();
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a plain char may be negative for bytes above 0x7F and would then index
        // outside the hex table. "a b&中" comes out as "a+b%26%E4%B8%AD".
        const auto c = static_cast<unsigned char>(ch);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
                          c == '.' || c == '_';
        if (kept) out += char(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

QByteArray formBody(const std::vector<std::pair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // Even a pair with empty name and value adds "=", so an empty body does mean that this is
        // the first pair.
        if (!body.isEmpty()) body += '&';
        body += formEncode(name) + '=' + formEncode(value);
    }
    return body;
}

HttpResult httpPost(const HttpPost& request, const std::function<bool()>& cancelled)
{
    const QUrl url(request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return failedRequest(HttpFailure::InvalidInput, QStringLiteral("地址无效"));
    // A line break in the content type or in a header would start a header line of its own in the
    // request.
    if (request.contentType.contains('\r') || request.contentType.contains('\n'))
        return failedRequest(HttpFailure::InvalidInput, QStringLiteral("内容类型无效"));
    for (const QByteArray& h : request.headers)
        if (h.contains('\r') || h.contains('\n') || !h.contains(':')) return failedRequest(HttpFailure::InvalidInput, QStringLiteral("请求头无效"));
    if (cancelled && cancelled()) return failedRequest(HttpFailure::Cancelled, QStringLiteral("已取消"));

    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return failedRequest(HttpFailure::Network, QStringLiteral("无法初始化网络连接"));
    CURL* c = curl.get();
    const QByteArray target = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, target.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // At least 1, because curl reads 0 as "use the default" for connecting and as "no limit" for
    // the whole transfer.
    const long timeout = std::max(1, request.timeoutSeconds);
    const long read = std::max(0, request.readTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // The exchange fails when less than 1 byte per second arrives for `read` seconds. With
    // timeoutSeconds 30 and readTimeoutSeconds 10 the overall limit below is 40 seconds, unless
    // totalSeconds sets its own.
    if (read > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, read);
    }
    // A peer that sends a byte now and then never trips the read limit; this one ends it anyway.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.totalSeconds > 0 ? long(request.totalSeconds) : timeout + read);
    // Redirects are not followed, so a 3xx answer ends up as Refused below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    const QByteArray caFile = request.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps this pointer and does not copy the body, so request.body must stay unchanged
    // until the transfer is over.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, ("Content-Type: " + request.contentType).constData()));
    for (const QByteArray& h : request.headers) headers.reset(curl_slist_append(headers.release(), h.constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    QByteArray reply;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keepReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    Cancel cancel{&cancelled};
    watchCancel(c, cancel);
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode code = curl_easy_perform(c);
    // Asked for before the handle is freed. It can be set even when the transfer failed, for
    // instance when time ran out in the middle of a reply body.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The handle goes before the buffers and callbacks it points at.
    curl.reset();
    if (code != CURLE_OK) {
        const QString error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
        const HttpFailure kind = code == CURLE_OPERATION_TIMEDOUT    ? HttpFailure::Timeout
                                 : code == CURLE_ABORTED_BY_CALLBACK ? HttpFailure::Cancelled
                                                                     : HttpFailure::Network;
        return failedRequest(kind, error, status);
    }
    // The reply body is handed on here too, so the caller can read what the server said with its
    // refusal.
    if (status < 200 || status > 299)
        return {false, status, HttpFailure::Refused, QStringLiteral("服务器答复：") + QString::number(status), reply};
    return {true, status, HttpFailure::None, {}, reply};
}

} // namespace tarv::platform
