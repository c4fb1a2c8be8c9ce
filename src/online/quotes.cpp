/*
 * Answers a quote query from the data portal. lookup_quote strips a trailing stock word and
 * normalises the rest. A name in kIndexAliases takes QuoteLookup's index road, and any other name
 * takes the stock road. QuoteLookup binds the IO, the endpoint memo and the encoded key for one
 * look-up, and records failures through set_last_online_error. Both roads end in build_quote,
 * which sorts the portal items by basDt and reads the newest one into a QuoteResult.
 */
#include "online/quotes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "base/encoding.h"
#include "base/number_format.h"
#include "base/unicode.h"
#include "endpoints.h"
#include "online/last_error.h"
#include "online/normalize_name.h"
#include "online/portal_text.h"
#include "online/query_words.h"

namespace virtak {
namespace {

// Length of the price history requested for the chosen item, counted back from today in Korea.
constexpr int kHistoryDays = 190;
// Shorter window for name searches, which only need recent items to learn names and codes.
constexpr int kSearchDays = 14;

// Counts code points as next_code_point yields them, so a Hangul name counts one per syllable
// rather than per byte.
std::size_t char_count(std::string_view s) {
  std::size_t pos = 0, n = 0;
  char32_t cp = 0;
  while (next_code_point(s, pos, cp)) ++n;
  return n;
}

// Only bytes a to z change, and multi-byte characters pass untouched; the stock road uses this to
// retry a search such as "naver" as "NAVER".
std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Replaces each "{}" with the next value in order. A "{}" left without a value is copied
// literally, and values beyond the placeholders are ignored.
std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> values) {
  std::string out;
  auto value = values.begin();
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl.compare(i, 2, "{}") == 0 && value != values.end()) {
      out += *value++;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

// Drops every leading sign, so "-1.5" gives "1.5"; the direction of a change is kept in
// QuoteResult::direction instead.
std::string_view strip_signs(std::string_view s) {
  while (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  return s;
}

std::string_view market_text(std::string_view market) {
  if (market == "KOSPI") return "코스피";
  if (market == "KOSDAQ") return "코스닥";
  if (market == "KONEX") return "코넥스";
  return market;
}

std::string date_text(std::string_view bas_dt) {
  // The ASCII test keeps substr from cutting a multi-byte character. Only an eight-byte ASCII text
  // is split, so "12345678" becomes "1234.56.78 기준", and anything else is shown as sent.
  const bool ascii = std::all_of(bas_dt.begin(), bas_dt.end(), [](char c) { return (c & 0x80) == 0; });
  std::string date;
  if (bas_dt.size() == 8 && ascii) {
    date = fill("{}.{}.{}", {bas_dt.substr(0, 4), bas_dt.substr(4, 2), bas_dt.substr(6, 2)});
  } else {
    date = std::string(bas_dt);
  }
  return date + " 기준";
}

// Stable sorts; the newest item ends last.
void sort_by_base_date(PortalItems& items) {
  std::stable_sort(items.begin(), items.end(), [](const PortalItem& a, const PortalItem& b) {
    // Compares basDt as text, which orders same-width YYYYMMDD dates by date; items without basDt
    // read as empty and sort first.
    return json_field_text(a, "basDt") < json_field_text(b, "basDt");
  });
}

void sort_by_query_match(std::vector<std::string>& names, std::string_view wanted) {
  // The key puts exact normalised matches first (false sorts before true), then names with fewer
  // code points; the stable sort keeps portal order among ties.
  auto key = [&](const std::string& name) { return std::pair(normalize_name(name) != wanted, char_count(name)); };
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
}

void sort_by_item_name_length(PortalItems& items) {
  std::stable_sort(items.begin(), items.end(), [](const PortalItem& a, const PortalItem& b) {
    return char_count(json_field_text(a, "itmsNm")) < char_count(json_field_text(b, "itmsNm"));
  });
}

bool has_items(const PortalAnswer& a) {
  // A NotFound or Failed answer, or an empty list, counts as no items.
  const auto* items = std::get_if<PortalItems>(&a);
  return items && !items->empty();
}

// One look-up's context: io_ and memo_ are references, so both must outlive the object, and key_
// is already in the form portal_key_text gives.
class QuoteLookup {
 public:
  QuoteLookup(const PortalIo& io, EndpointMemo& memo, std::string key_text)
      : io_(io), memo_(memo), key_(std::move(key_text)) {}

  std::optional<QuoteResult> index_road(const IndexAlias& row) {
    // The remembered endpoint is tried first and the rest keep their order; with 2 remembered the
    // order is 2, 0, 1.
    std::vector<int> order{0, 1, 2};
    if (std::optional<int> remembered = memo_.index()) {
      order.erase(std::find(order.begin(), order.end(), *remembered));
      order.insert(order.begin(), *remembered);
    }
    // Chooses between the two final errors: some endpoint served the operation but had no data, or
    // no endpoint served it at all.
    bool answered_without_data = false;
    for (int endpoint : order) {
      std::optional<PortalItems> items;
      switch (walk_index_endpoint(endpoint, row, items)) {
        case Walk::Failed:
          // failed() has already stored the portal's text; no later endpoint is tried.
          return std::nullopt;
        case Walk::NoData:
          answered_without_data = true;
          continue;
        case Walk::NotFound:
          continue;
        case Walk::Found:
          // Only a full success updates the memo and clears any error text left by earlier
          // endpoints.
          memo_.set_index(endpoint);
          clear_last_online_error();
          return build_quote(std::move(*items), "idxNm", true, "국내 지수", row.code, index_page_url(row.code));
      }
    }
    set_last_online_error(answered_without_data ? "지수 데이터를 찾지 못했습니다 (설정 폴더의 online.log 확인)"
                                                : "지수시세 API 주소를 찾지 못했습니다 (설정 폴더의 online.log 확인)");
    return std::nullopt;
  }

  std::optional<QuoteResult> stock_road(const std::string& name, const std::string& wanted, bool stock_explicit) {
    std::optional<PortalItems> found = search_stocks(name);
    // An empty or failed first search is retried with the name in upper case; when both fail,
    // items is empty and no quote is returned.
    if (!found || found->empty()) found = search_stocks(ascii_upper(name));
    const PortalItems items = found.value_or(PortalItems{});

    const PortalItem* chosen = nullptr;
    for (const PortalItem& item : items) {
      // An item whose normalised name equals the query wins, the first one in portal order.
      if (normalize_name(json_field_text(item, "itmsNm")) == wanted) {
        chosen = &item;
        break;
      }
    }
    PortalItems candidates;
    // Prefix matching is a fallback used only when the query ended in a stock word or has at least
    // three code points. A bare two-character name therefore needs an exact match.
    if (!chosen && (stock_explicit || char_count(wanted) >= 3)) {
      candidates = stock_candidates(items, wanted);
      sort_by_item_name_length(candidates);
      // chosen now points into candidates, which is not changed again before the function returns.
      if (!candidates.empty()) chosen = &candidates.front();
    }
    if (!chosen) return std::nullopt;

    const std::string item_name = json_field_text(*chosen, "itmsNm");
    const std::string code = json_field_text(*chosen, "srtnCd");
    const std::string market = json_field_text(*chosen, "mrktCtg");

    std::optional<PortalItems> history =
        stock_api_call(io_, memo_, key_,
                       fill("numOfRows=200&itmsNm={}&beginBasDt={}", {url_encode(item_name), days_ago(kHistoryDays)}));
    PortalItems kept = history ? items_with_code(*history, code) : PortalItems{};
    // A history without the chosen code (another item of the same name)
    // would show a stranger's prices: the chosen item alone is the truth.
    if (kept.empty()) kept.push_back(*chosen);
    return build_quote(std::move(kept), "itmsNm", false, market_text(market), code, stock_page_url(code));
  }

 private:
  enum class Walk { Found, NotFound, NoData, Failed };

  // Without a clock, dates are counted from Unix time 0.
  std::string days_ago(int days) const { return kst_date_days_ago(days, io_.unix_now ? io_.unix_now() : 0); }

  // An error answer ends the look-up at once, its text kept for the note.
  bool failed(const PortalAnswer& a) const {
    if (const auto* f = std::get_if<portal::Failed>(&a)) {
      set_last_online_error(f->text);
      return true;
    }
    return false;
  }

  PortalAnswer index_history(int endpoint, std::string_view idx_name) const {
    // At most 200 rows over kHistoryDays, enough for one row per trading day in that window.
    return index_api_call(io_, endpoint, key_,
                          fill("numOfRows=200&idxNm={}&beginBasDt={}", {url_encode(idx_name), days_ago(kHistoryDays)}));
  }

  // Tries up to four requests on one endpoint: history, latest rows without a start date, a name
  // search, and then history under the portal's own spelling. Only the first request's NotFound
  // skips the endpoint; later NotFound answers fall through as no data.
  Walk walk_index_endpoint(int endpoint, const IndexAlias& row, std::optional<PortalItems>& out) const {
    PortalAnswer history = index_history(endpoint, row.idx_name);
    if (failed(history)) return Walk::Failed;
    if (std::holds_alternative<portal::NotFound>(history)) return Walk::NotFound;
    if (has_items(history)) {
      out = std::move(std::get<PortalItems>(history));
      return Walk::Found;
    }

    PortalAnswer latest =
        index_api_call(io_, endpoint, key_, fill("numOfRows=60&idxNm={}", {url_encode(row.idx_name)}));
    if (failed(latest)) return Walk::Failed;
    if (has_items(latest)) {
      out = std::move(std::get<PortalItems>(latest));
      return Walk::Found;
    }

    // The portal may spell the name differently ("코스피 200" or "코스피200").
    PortalAnswer search = index_api_call(
        io_, endpoint, key_,
        fill("numOfRows=300&likeIdxNm={}&beginBasDt={}", {url_encode(row.idx_name), days_ago(kSearchDays)}));
    if (failed(search)) return Walk::Failed;
    const auto* found = std::get_if<PortalItems>(&search);
    // A NotFound search answer leaves names empty, so the endpoint reports NoData.
    std::vector<std::string> names = found ? index_names(*found) : std::vector<std::string>{};
    sort_by_query_match(names, normalize_name(row.idx_name));
    if (names.empty()) return Walk::NoData;

    // After the sort, the first name is an exact normalised match if there is one, else the
    // shortest name found.
    PortalAnswer renamed = index_history(endpoint, names.front());
    if (failed(renamed)) return Walk::Failed;
    if (has_items(renamed)) {
      out = std::move(std::get<PortalItems>(renamed));
      return Walk::Found;
    }
    return Walk::NoData;
  }

  std::optional<PortalItems> search_stocks(std::string_view name) const {
    // Goes through stock_api_call, so the stock endpoint walk, the memo and the last error are
    // handled there.
    return stock_api_call(io_, memo_, key_,
                          fill("numOfRows=100&likeItmsNm={}&beginBasDt={}", {url_encode(name), days_ago(kSearchDays)}));
  }

  const PortalIo& io_;
  EndpointMemo& memo_;
  std::string key_;
};

}  // namespace

std::optional<QuoteResult> lookup_quote(std::string_view query, std::string_view service_key) {
  try {
    // Any exception, from the system IO or elsewhere, becomes no quote and never leaves the worker
    // thread.
    return lookup_quote(system_portal_io(), process_endpoint_memo(), query, service_key);
  } catch (...) {
    // Runs on a worker thread: a look-up that cannot finish is no quote.
    return std::nullopt;
  }
}

std::optional<QuoteResult> lookup_quote(const PortalIo& io, EndpointMemo& memo, std::string_view query,
                                        std::string_view service_key) {
  // A note must never show the failure of an earlier query.
  clear_last_online_error();
  // "카카오 주가" gives rest "카카오" with stripped true; "주가" alone stays whole and unstripped.
  const Stripped q = strip_end_word(query, STOCK_SUFFIXES);
  const std::string wanted = normalize_name(q.rest);
  // Fewer than two code points is no quote and leaves no error text.
  if (char_count(wanted) < 2) return std::nullopt;

  QuoteLookup lookup(io, memo, portal_key_text(service_key));
  // Index aliases are checked before any stock search, so an alias never reaches the stock road.
  if (const IndexAlias* row = find_index_alias(wanted)) return lookup.index_road(*row);
  return lookup.stock_road(std::string(q.rest), wanted, q.stripped);
}

const IndexAlias* find_index_alias(std::string_view normalized) {
  // Linear scan for an exact match, in table order.
  for (const IndexAlias& row : kIndexAliases) {
    if (normalized == row.alias) return &row;
  }
  return nullptr;
}

std::optional<QuoteResult> build_quote(PortalItems items, std::string_view name_key, bool is_index,
                                       std::string_view market, std::string_view code, std::string_view link) {
  if (items.empty()) return std::nullopt;
  // After this sort, items.back() is the latest day and the history below runs oldest to newest.
  sort_by_base_date(items);
  const PortalItem& newest = items.back();
  auto field = [&](std::string_view key) { return json_field_text(newest, key); };

  QuoteResult q;
  const std::optional<double> vs = read_decimal(field("vs"));
  // An unreadable or zero vs gives direction 0; otherwise the direction follows its sign.
  q.direction = !vs || *vs == 0 ? 0 : *vs > 0 ? 1 : -1;

  std::string rate(strip_signs(field("fltRt")));
  // A rate such as ".5" is shown as "0.5".
  if (!rate.empty() && rate.front() == '.') rate.insert(0, "0");
  q.change_rate = std::move(rate);

  q.details = {
      {"시가", group_thousands(field("mkp"))},
      {"고가", group_thousands(field("hipr"))},
      {"저가", group_thousands(field("lopr"))},
      {"거래량", group_thousands(field("trqu"))},
  };
  // Trade value and market cap are shown only for stocks, written in 조 and 억.
  if (!is_index) {
    q.details.emplace_back("거래대금", format_korean_amount(field("trPrc")));
    q.details.emplace_back("시가총액", format_korean_amount(field("mrktTotAmt")));
  }
  // Only clpr values that read as numbers are kept, so the history can be shorter than items.
  q.history = closing_prices(items);
  q.name = field(name_key);
  q.code = std::string(code);
  q.market = std::string(market);
  q.link = std::string(link);
  q.price = group_thousands(field("clpr"));
  q.unit = is_index ? "" : "원";
  // Signs go before grouping: "+123" must not become ",123".
  q.change = group_thousands(strip_signs(field("vs")));
  q.prev_close_label = "전 영업일 종가";
  q.date = date_text(field("basDt"));
  q.is_index = is_index;
  return q;
}

std::vector<std::string> index_names(const PortalItems& items) {
  std::vector<std::string> names;
  for (const PortalItem& item : items) {
    std::string name = json_field_text(item, "idxNm");
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

PortalItems stock_candidates(const PortalItems& items, std::string_view wanted) {
  PortalItems out;
  for (const PortalItem& item : items) {
    // The normalised name must begin with wanted; an exact match also passes this test.
    if (normalize_name(json_field_text(item, "itmsNm")).starts_with(wanted)) out.push_back(item);
  }
  return out;
}

std::vector<double> closing_prices(const PortalItems& items) {
  std::vector<double> prices;
  for (const PortalItem& item : items) {
    if (std::optional<double> v = read_decimal(json_field_text(item, "clpr"))) prices.push_back(*v);
  }
  return prices;
}

PortalItems items_with_code(const PortalItems& items, std::string_view code) {
  PortalItems out;
  for (const PortalItem& item : items) {
    if (json_field_text(item, "srtnCd") == code) out.push_back(item);
  }
  return out;
}

std::string index_page_url(std::string_view index_code) {
  // The code is URL-encoded before it is appended to the finance site's index page.
  return std::string(endpoints::kFinanceSite) + "/sise/sise_index.naver?code=" + url_encode(index_code);
}

std::string stock_page_url(std::string_view stock_code) {
  // Same as index_page_url, but for a stock code on the item page.
  return std::string(endpoints::kFinanceSite) + "/item/main.naver?code=" + url_encode(stock_code);
}

}  // namespace virtak
