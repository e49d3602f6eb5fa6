#pragma once
// What the libcurl clients of platform/net share: the one global set-up, handle owners and the
// cancel poll of a running transfer.

#include <curl/curl.h>

#include <functional>
#include <mutex>

namespace tarv::platform::net_detail {

inline void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Cancel {
    const std::function<bool()>* cancelled;
};

// The transfer's progress callback: a non-zero answer makes curl end it.
inline int checkCancel(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* c = static_cast<Cancel*>(userdata);
    return (*c->cancelled && (*c->cancelled)()) ? 1 : 0;
}

// Polls `cancelled` while the transfer runs; `cancel` must outlive it.
inline void watchCancel(CURL* c, Cancel& cancel)
{
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancel);
}

} // namespace tarv::platform::net_detail
