#pragma once

// What the libcurl clients of this folder share: the library's one-time set-up
// and owning handles for easy handles and string lists.

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::net::detail {

inline void ensureGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using SList = std::unique_ptr<curl_slist, ListDeleter>;

} // namespace platform::net::detail
