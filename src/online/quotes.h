#pragma once
// Quotes of Korean stocks and market indexes from the public data portal,
// with the user's own service key.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/portal.h"
#include "online/results.h"

namespace virtak {

struct IndexAlias {
  std::string_view alias;     // as normalize_name gives it
  std::string_view idx_name;  // idxNm in requests
  std::string_view code;      // the finance site's index code
};
inline constexpr std::array<IndexAlias, 5> kIndexAliases = {{
    {"코스피", "코스피", "KOSPI"},
    {"코스닥", "코스닥", "KOSDAQ"},
    {"코스피200", "코스피 200", "KPI200"},
    {"kospi", "코스피", "KOSPI"},
    {"kosdaq", "코스닥", "KOSDAQ"},
}};
// The row of a normalised name, or null when it names no index.
const IndexAlias* find_index_alias(std::string_view normalized);

// The latest quote for a query such as 삼성전자, 카카오 주가, NAVER or 코스피;
// none when nothing matches or the portal fails (the failure is left in
// last_online_error). `service_key` is the trimmed datagokr_key.
std::optional<QuoteResult> lookup_quote(std::string_view query, std::string_view service_key);
// The same with the portal's IO and endpoint memo given.
std::optional<QuoteResult> lookup_quote(const PortalIo& io, EndpointMemo& memo, std::string_view query,
                                        std::string_view service_key);

// The quote of items of one index or stock; none only for no items.
std::optional<QuoteResult> build_quote(PortalItems items, std::string_view name_key, bool is_index,
                                       std::string_view market, std::string_view code, std::string_view link);

// The non-empty idxNm texts, in item order.
std::vector<std::string> index_names(const PortalItems& items);
// The items whose normalized itmsNm starts with `wanted` (normalized).
PortalItems stock_candidates(const PortalItems& items, std::string_view wanted);
// The clpr values that read as finite decimal numbers, in item order.
std::vector<double> closing_prices(const PortalItems& items);
// The items whose srtnCd is `code`, in item order.
PortalItems items_with_code(const PortalItems& items, std::string_view code);

// Pages of the finance site.
std::string index_page_url(std::string_view index_code);
std::string stock_page_url(std::string_view stock_code);

}  // namespace virtak
