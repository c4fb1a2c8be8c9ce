// Quote look-ups against a scripted portal: the index and stock roads, the
// choice of item and the quote built from the items.
#include "online/quotes.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "endpoints.h"
#include "online/fake_portal.h"
#include "online/last_error.h"

namespace virtak {
namespace {

using nlohmann::json;
using test::FakePortal;
using test::PortalRequest;

// Decodes %XX escapes only where two characters follow the percent sign and leaves '+' as it is.
// That is enough to read back the percent-encoded Korean names the lookup sends.
std::string url_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string param(const PortalRequest& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? "" : url_decode(it->second);
}

// "I0:H 코스피" (history), "I0:L" (latest rows), "I0:N" (name search),
// "S1:N naver" (stock name search), "S1:H 삼성전자" (stock history).
std::string describe(const PortalRequest& r) {
  // The kind is read from the query. For indexes, likeIdxNm marks a name search, a missing
  // beginBasDt marks the latest rows, and otherwise it is a history by idxNm. For stocks,
  // likeItmsNm marks a name search, and otherwise it is a history by itmsNm. The number is the
  // endpoint's position in its list.
  std::string out = (r.op == test::Op::Index ? "I" : "S") + std::to_string(r.endpoint) + ":";
  if (r.op == test::Op::Index) {
    if (r.query.count("likeIdxNm")) return out + "N";
    if (!r.query.count("beginBasDt")) return out + "L";
    return out + "H " + param(r, "idxNm");
  }
  if (r.query.count("likeItmsNm")) return out + "N " + param(r, "likeItmsNm");
  return out + "H " + param(r, "itmsNm");
}

// A portal answering from a table of described requests; 404 otherwise.
struct ScriptedPortal {
  std::map<std::string, HttpResult> script;
  FakePortal fake;
  EndpointMemo memo;

  ScriptedPortal(std::map<std::string, HttpResult> s) : script(std::move(s)) {
    // The lambda captures this, so a ScriptedPortal must stay where it was built; a copy would
    // keep answering from the original's script.
    fake.answer = [this](const PortalRequest& r) {
      auto it = script.find(describe(r));
      // An unscripted request gets the not-found answer, which the lookup treats as a missing
      // endpoint, unlike an empty item list.
      return it == script.end() ? test::not_found_answer() : it->second;
    };
  }
  std::optional<QuoteResult> lookup(std::string_view query) { return lookup_quote(fake.io(), memo, query, "KEY"); }
  std::vector<std::string> walk() const {
    std::vector<std::string> out;
    for (const PortalRequest& r : fake.requests) out.push_back(describe(r));
    return out;
  }
};

json index_item(const char* date, const char* name, const char* close) {
  return {{"basDt", date},   {"idxNm", name},    {"clpr", close},    {"vs", "-12.5"},      {"fltRt", "-.47"},
          {"mkp", "2660.1"}, {"hipr", "2670.3"}, {"lopr", "2640.8"}, {"trqu", "412345678"}};
}

// The dates are out of order on purpose: the quote must price from the 2024-01-05 item and sort
// the history oldest first, giving 2587.02, 2607.31, 2578.08.
HttpResult kospi_history() {
  return test::items_answer({index_item("20240104", "코스피", "2607.31"), index_item("20240105", "코스피", "2578.08"),
                             index_item("20240103", "코스피", "2587.02")});
}

json stock_item(const char* date, const char* name, const char* code, const char* market = "KOSPI",
                const char* close = "71000") {
  return {{"basDt", date},
          {"itmsNm", name},
          {"srtnCd", code},
          {"mrktCtg", market},
          {"clpr", close},
          {"vs", "+1200"},
          {"fltRt", "1.72"},
          {"mkp", "70000"},
          {"hipr", "71500"},
          {"lopr", "69800"},
          {"trqu", "15234567"},
          {"trPrc", "1083123456789"},
          {"mrktTotAmt", "423851234567890"}};
}

const HttpResult kEmpty = test::no_items_answer();
// kNoIndexApi is the error when every index endpoint was not found. kNoIndexData is the error when
// at least one answered but none gave a quote, as in "some empty", where only endpoint 1 answers.
const std::string kNoIndexApi = "지수시세 API 주소를 찾지 못했습니다 (설정 폴더의 online.log 확인)";
const std::string kNoIndexData = "지수 데이터를 찾지 못했습니다 (설정 폴더의 online.log 확인)";

// Each test starts with a stale error so it can see whether the lookup clears or replaces it;
// TearDown clears the shared error for later tests.
class Quotes : public ::testing::Test {
 protected:
  void SetUp() override { set_last_online_error("an earlier query's failure"); }
  void TearDown() override { clear_last_online_error(); }
};

// Per endpoint, the index road asks for the history by name. If that answers empty, it tries the
// latest rows, then a name search and the history under the name found. A not-found history skips
// to the next endpoint, while a not-found latest-rows request or name search counts as empty. The
// memo's endpoint goes first and the rest follow in order. Success stores the endpoint and clears
// the error, and a failed call stops the walk with its message.
TEST_F(Quotes, IndexRoadWalks) {
  // Of the three names the search finds, 코스피200 is chosen, the exact match once blanks are
  // dropped, over the longer name starting with it. Its history is then asked under that spelling.
  const HttpResult kpi200_names =
      test::items_answer({index_item("20240105", "코스피", "1"), index_item("20240105", "코스피 200 선물지수", "1"),
                          index_item("20240105", "코스피200", "1")});
  const HttpResult kpi200_history = test::items_answer({index_item("20240105", "코스피200", "351.2")});
  struct Case {
    const char* name;
    const char* query;
    std::optional<int> memo_before;
    std::map<std::string, HttpResult> script;
    std::vector<std::string> walk;
    bool quote;
    std::optional<int> memo_after;
    std::optional<std::string> error;
  } cases[] = {
      {"first history answers", "코스피", {}, {{"I0:H 코스피", kospi_history()}}, {"I0:H 코스피"}, true, 0, {}},
      {"memo goes first", "코스피", 2, {{"I2:H 코스피", kospi_history()}}, {"I2:H 코스피"}, true, 2, {}},
      {"memo then the others in order",
       "kospi",
       1,
       {{"I0:H 코스피", kospi_history()}},
       {"I1:H 코스피", "I0:H 코스피"},
       true,
       0,
       {}},
      {"latest rows rescue",
       "코스피",
       {},
       {{"I0:H 코스피", kEmpty}, {"I0:L", kospi_history()}},
       {"I0:H 코스피", "I0:L"},
       true,
       0,
       {}},
      {"name search rescue",
       "코스피200",
       {},
       {{"I0:H 코스피 200", kEmpty},
        {"I0:L", test::not_found_answer()},
        {"I0:N", kpi200_names},
        {"I0:H 코스피200", kpi200_history}},
       {"I0:H 코스피 200", "I0:L", "I0:N", "I0:H 코스피200"},
       true,
       0,
       {}},
      {"renamed history empty, the others not found",
       "코스피 200",
       {},
       {{"I0:H 코스피 200", kEmpty}, {"I0:L", kEmpty}, {"I0:N", kpi200_names}, {"I0:H 코스피200", kEmpty}},
       {"I0:H 코스피 200", "I0:L", "I0:N", "I0:H 코스피200", "I1:H 코스피 200", "I2:H 코스피 200"},
       false,
       {},
       kNoIndexData},
      {"name search not found counts as empty, next endpoint answers",
       "코스닥",
       {},
       {{"I0:H 코스닥", kEmpty}, {"I0:L", kEmpty}, {"I1:H 코스닥", kospi_history()}},
       {"I0:H 코스닥", "I0:L", "I0:N", "I1:H 코스닥"},
       true,
       1,
       {}},
      {"all not found", "코스피", {}, {}, {"I0:H 코스피", "I1:H 코스피", "I2:H 코스피"}, false, {}, kNoIndexApi},
      {"some empty",
       "코스피",
       {},
       {{"I1:H 코스피", kEmpty}, {"I1:L", kEmpty}, {"I1:N", kEmpty}},
       {"I0:H 코스피", "I1:H 코스피", "I1:L", "I1:N", "I2:H 코스피"},
       false,
       {},
       kNoIndexData},
      {"a failure on the first endpoint stops the walk",
       "코스피",
       {},
       {{"I0:H 코스피", test::xml_error_answer("22")}, {"I1:H 코스피", kospi_history()}},
       {"I0:H 코스피"},
       false,
       {},
       "오늘 호출 한도를 넘었습니다"},
      {"the gateway's key error in JSON stops the walk",
       "코스피",
       {},
       {{"I0:H 코스피", test::json_error_answer("30", "SERVICE_KEY_IS_NOT_REGISTERED_ERROR", 403)},
        {"I1:H 코스피", kospi_history()}},
       {"I0:H 코스피"},
       false,
       {},
       "인증키가 아직 등록되지 않았습니다 (발급 직후라면 1~2시간 뒤 다시 시도)"},
      {"a failure in the name search stops the walk",
       "코스피",
       {},
       {{"I0:H 코스피", kEmpty},
        {"I0:L", kEmpty},
        {"I0:N", std::string("connection reset")},
        {"I1:H 코스피", kospi_history()}},
       {"I0:H 코스피", "I0:L", "I0:N"},
       false,
       {},
       "네트워크 오류 (connection reset)"},
  };
  // Each case gets a fresh portal and a reset error, so a passing lookup must clear "earlier" and
  // a failing one must replace it.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_last_online_error("earlier");
    ScriptedPortal portal(c.script);
    if (c.memo_before) portal.memo.set_index(*c.memo_before);
    const std::optional<QuoteResult> q = portal.lookup(c.query);
    EXPECT_EQ(portal.walk(), c.walk);
    EXPECT_EQ(q.has_value(), c.quote);
    EXPECT_EQ(portal.memo.index(), c.memo_after);
    EXPECT_EQ(portal.memo.stock(), std::nullopt);
    EXPECT_EQ(last_online_error(), c.error);
  }
}

// The stock word in "코스피 주가" is dropped and the index road taken. History asks for 200 rows from
// 20230629, latest rows for 60 with no start date, and the name search for 300 rows from 20231222.
// These dates are 190 and 14 days before 2024-01-05, as in the KstDate cases.
TEST_F(Quotes, IndexRequestsAndQuote) {
  ScriptedPortal portal({{"I0:H 코스피", kEmpty}, {"I0:L", kEmpty}, {"I0:N", kEmpty}});
  EXPECT_FALSE(portal.lookup("코스피 주가"));
  const std::vector<PortalRequest>& r = portal.fake.requests;
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0].query.at("serviceKey"), "KEY");
  EXPECT_EQ(r[0].query.at("resultType"), "json");
  EXPECT_EQ(r[0].query.at("pageNo"), "1");
  EXPECT_EQ(r[0].query.at("numOfRows"), "200");
  EXPECT_EQ(r[0].query.at("idxNm"), "%EC%BD%94%EC%8A%A4%ED%94%BC");
  EXPECT_EQ(r[0].query.at("beginBasDt"), "20230629");
  EXPECT_EQ(r[1].query.at("numOfRows"), "60");
  EXPECT_EQ(r[1].query.count("beginBasDt"), 0u);
  EXPECT_EQ(r[2].query.at("numOfRows"), "300");
  EXPECT_EQ(param(r[2], "likeIdxNm"), "코스피");
  EXPECT_EQ(r[2].query.at("beginBasDt"), "20231222");
  EXPECT_TRUE(r[0].url.starts_with(std::string(endpoints::kDataPortalApi) + std::string(kIndexEndpoints[0]) + "?"));

  ScriptedPortal found({{"I0:H 코스피", kospi_history()}});
  const std::optional<QuoteResult> q = found.lookup("KOSPI");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->name, "코스피");
  EXPECT_EQ(q->code, "KOSPI");
  EXPECT_EQ(q->market, "국내 지수");
  EXPECT_EQ(q->price, "2,578.08");
  EXPECT_EQ(q->unit, "");
  EXPECT_EQ(q->change, "12.5");
  // Change and rate lose their sign, which moves into direction: vs "-12.5" gives 12.5 and -1, and
  // fltRt "-.47" gives 0.47 with a leading zero.
  EXPECT_EQ(q->change_rate, "0.47");
  EXPECT_EQ(q->direction, -1);
  EXPECT_EQ(q->date, "2024.01.05 기준");
  EXPECT_EQ(q->history, (std::vector<double>{2587.02, 2607.31, 2578.08}));
  EXPECT_EQ(q->link, std::string(endpoints::kFinanceSite) + "/sise/sise_index.naver?code=KOSPI");
  EXPECT_TRUE(q->is_index);
  EXPECT_EQ(q->details.size(), 4u);
}

// Index names in Korean or English, in any case, with or without a stock word, take the index road
// under the Korean name, and 코스피200 is asked as "코스피 200". Anything else, 코스피지수 included, goes to
// the stock search with the stock word removed unless it is the whole query. One character or none
// left means no request.
TEST_F(Quotes, WhichRoad) {
  struct Case {
    const char* query;
    const char* first_request;  // none: no request at all
  } cases[] = {
      {"코스피", "I0:H 코스피"},
      {"kospi", "I0:H 코스피"},
      {"KOSPI", "I0:H 코스피"},
      {" 코스피 주가 ", "I0:H 코스피"},
      {"코스피 200", "I0:H 코스피 200"},
      {"코스피200", "I0:H 코스피 200"},
      {"KOSDAQ stock", "I0:H 코스닥"},
      {"코스피지수", "S0:N 코스피지수"},
      {"삼성전자 주가", "S0:N 삼성전자"},
      {"카카오주식", "S0:N 카카오"},
      {"주가", "S0:N 주가"},
      {"NAVER 시세", "S0:N NAVER"},
      {"가", nullptr},
      {"  ", nullptr},
      {"a 주가", nullptr},
  };
  for (const Case& c : cases) {
    ScriptedPortal portal({});
    portal.lookup(c.query);
    if (c.first_request) {
      ASSERT_FALSE(portal.walk().empty()) << c.query;
      EXPECT_EQ(portal.walk().front(), c.first_request) << c.query;
    } else {
      EXPECT_TRUE(portal.walk().empty()) << c.query;
    }
  }
}

// An exact name wins. Otherwise the shortest name starting with the query wins, first of equals,
// counted in characters. For 삼성 주가, 삼성전자 and 삼성물산 tie at four and 삼성전자 comes first, though 삼성SDI
// has fewer bytes. A two-character query without the stock word takes exact names only. Blanks are
// dropped before comparing, so 삼 성 is exact for 삼성, and the history is asked under the portal's
// spelling.
TEST_F(Quotes, StockChoice) {
  const HttpResult samsung =
      test::items_answer({stock_item("20240105", "삼성전자우", "005935"), stock_item("20240105", "삼성SDI", "006400"),
                          stock_item("20240105", "삼성전자", "005930"), stock_item("20240105", "삼성물산", "028260")});
  // An empty answer ends that spelling's search at its endpoint, and the search starts over in
  // ASCII capitals from endpoint 0, while not found moves on to the next endpoint. The second
  // round runs even when capitals change nothing, as the 카카오 and 없는회사 walks show.
  struct Case {
    const char* query;
    std::map<std::string, HttpResult> script;
    std::vector<std::string> walk;
    const char* code;  // none: no quote
  } cases[] = {
      // The exact name wins over the shorter or earlier ones.
      {"삼성전자", {{"S0:N 삼성전자", samsung}}, {"S0:N 삼성전자", "S0:H 삼성전자"}, "005930"},
      // Two characters, no stock word: only an exact name will do.
      {"삼성", {{"S0:N 삼성", samsung}}, {"S0:N 삼성"}, nullptr},
      // With the stock word: the shortest name starting with it, first of equals.
      {"삼성 주가", {{"S0:N 삼성", samsung}}, {"S0:N 삼성", "S0:H 삼성전자"}, "005930"},
      // Three characters are enough without it.
      {"삼성물", {{"S0:N 삼성물", samsung}}, {"S0:N 삼성물", "S0:H 삼성물산"}, "028260"},
      {"삼성",
       {{"S0:N 삼성", test::items_answer({stock_item("20240105", "삼 성", "000001")})}},
       {"S0:N 삼성", "S0:H 삼 성"},
       "000001"},
      // Nothing under the typed name: the search again in ASCII capitals.
      {"naver",
       {{"S0:N naver", kEmpty}, {"S0:N NAVER", test::items_answer({stock_item("20240105", "NAVER", "035420")})}},
       {"S0:N naver", "S0:N NAVER", "S0:H NAVER"},
       "035420"},
      {"카카오",
       {},
       {"S0:N 카카오", "S1:N 카카오", "S2:N 카카오", "S0:N 카카오", "S1:N 카카오", "S2:N 카카오"},
       nullptr},
      {"없는회사", {{"S0:N 없는회사", kEmpty}}, {"S0:N 없는회사", "S0:N 없는회사"}, nullptr},
  };
  for (Case& c : cases) {
    ScriptedPortal portal(c.script);
    const std::optional<QuoteResult> q = portal.lookup(c.query);
    EXPECT_EQ(portal.walk(), c.walk) << c.query;
    EXPECT_EQ(q ? std::optional<std::string>(q->code) : std::nullopt,
              c.code ? std::optional<std::string>(c.code) : std::nullopt)
        << c.query;
  }
}

// The history is asked by name, so same-named items of other codes come back; only those with the
// chosen srtnCd stay, oldest first, dropping the 999999 item. requests[0] is the search, 100 rows
// from 20231222, and requests[1] is the history, 200 rows from 20230629.
TEST_F(Quotes, StockHistoryKeptByCode) {
  const HttpResult search = test::items_answer({stock_item("20240105", "삼성전자", "005930", "KOSPI", "71000")});
  const HttpResult history =
      test::items_answer({stock_item("20240104", "삼성전자", "005930", "KOSPI", "70000"),
                          stock_item("20240105", "삼성전자", "999999", "KOSPI", "1"),  // another item of the same name
                          stock_item("20240103", "삼성전자", "005930", "KOSPI", "69000"),
                          stock_item("20240105", "삼성전자", "005930", "KOSPI", "71000")});
  ScriptedPortal portal({{"S0:N 삼성전자", search}, {"S0:H 삼성전자", history}});
  const std::optional<QuoteResult> q = portal.lookup("삼성전자 주가");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->history, (std::vector<double>{69000, 70000, 71000}));
  EXPECT_EQ(portal.fake.requests[1].query.at("numOfRows"), "200");
  EXPECT_EQ(portal.fake.requests[1].query.at("beginBasDt"), "20230629");
  EXPECT_EQ(portal.fake.requests[0].query.at("numOfRows"), "100");
  EXPECT_EQ(portal.fake.requests[0].query.at("beginBasDt"), "20231222");
  EXPECT_EQ(portal.memo.stock(), 0);
  EXPECT_EQ(last_online_error(), std::nullopt);

  // A history without the chosen code, or none at all: the chosen item alone.
  const HttpResult strangers = test::items_answer({stock_item("20240105", "삼성전자", "999999", "KOSPI", "1"),
                                                   stock_item("20240104", "삼성전자", "999999", "KOSPI", "2")});
  // Unlike a failed call on the index road, a history that fails, is empty or holds only other
  // codes does not cancel the quote: the searched item alone becomes a one-point history.
  for (const HttpResult& h : {strangers, kEmpty, test::xml_error_answer("22")}) {
    ScriptedPortal alone({{"S0:N 삼성전자", search}, {"S0:H 삼성전자", h}});
    const std::optional<QuoteResult> one = alone.lookup("삼성전자");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->history, std::vector<double>{71000});
    EXPECT_EQ(one->price, "71,000");
    EXPECT_EQ(one->code, "005930");
  }
}

// Search and history answer with the same item. Amounts are converted: trPrc 1083123456789 is 1조
// plus 831.2억, shown as 1조 831억, and mrktTotAmt 423851234567890 is 423조 plus 8512.3억, shown as
// 423조 8,512억. The other details only gain commas.
TEST_F(Quotes, StockQuoteFields) {
  const HttpResult search = test::items_answer({stock_item("20240105", "삼성전자", "005930", "KOSPI", "71000")});
  ScriptedPortal portal({{"S0:N 삼성전자", search}, {"S0:H 삼성전자", search}});
  const std::optional<QuoteResult> q = portal.lookup("삼성전자");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->name, "삼성전자");
  EXPECT_EQ(q->code, "005930");
  EXPECT_EQ(q->market, "코스피");
  EXPECT_EQ(q->price, "71,000");
  EXPECT_EQ(q->unit, "원");
  EXPECT_EQ(q->change, "1,200");
  EXPECT_EQ(q->change_rate, "1.72");
  EXPECT_EQ(q->prev_close_label, "전 영업일 종가");
  EXPECT_EQ(q->date, "2024.01.05 기준");
  const std::vector<std::pair<std::string, std::string>> details = {
      {"시가", "70,000"},       {"고가", "71,500"},        {"저가", "69,800"},
      {"거래량", "15,234,567"}, {"거래대금", "1조 831억"}, {"시가총액", "423조 8,512억"}};
  EXPECT_EQ(q->details, details);
  EXPECT_EQ(q->link, std::string(endpoints::kFinanceSite) + "/item/main.naver?code=005930");
  EXPECT_EQ(q->logo, std::nullopt);
  EXPECT_FALSE(q->is_index);
  EXPECT_EQ(q->direction, 1);
}

TEST_F(Quotes, MarketTexts) {
  struct Case {
    const char* market;
    const char* shown;
  } cases[] = {{"KOSPI", "코스피"}, {"KOSDAQ", "코스닥"}, {"KONEX", "코넥스"}, {"ETF", "ETF"}, {"", ""}};
  for (const Case& c : cases) {
    const HttpResult search = test::items_answer({stock_item("20240105", "테스트", "1", c.market)});
    ScriptedPortal portal({{"S0:N 테스트", search}});
    const std::optional<QuoteResult> q = portal.lookup("테스트");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->market, c.shown);
  }
}

TEST_F(Quotes, ErrorsOfEarlierQueriesAreForgotten) {
  // Too short for a look-up: nothing is asked, and nothing stale remains.
  ScriptedPortal portal({});
  EXPECT_FALSE(portal.lookup("가"));
  EXPECT_EQ(last_online_error(), std::nullopt);

  // The stock search answered, but nothing matched: no new error either.
  set_last_online_error("earlier");
  ScriptedPortal empty({{"S0:N 없는회사", kEmpty}});
  EXPECT_FALSE(empty.lookup("없는회사"));
  EXPECT_EQ(last_online_error(), std::nullopt);
}

// Each thread runs 20 lookups with fresh portals but one memo. The index always succeeds at
// endpoint 1 and the stock search at endpoint 2, so the memo must end holding 1 and 2, each kind
// writing only its own slot.
TEST_F(Quotes, ConcurrentLookupsShareTheMemo) {
  // The quote job of one query may still run while the next one starts:
  // the memo and the last error are shared between them.
  EndpointMemo memo;
  auto run = [&memo](const char* query, std::map<std::string, HttpResult> script) {
    for (int i = 0; i < 20; ++i) {
      ScriptedPortal portal(script);
      lookup_quote(portal.fake.io(), memo, query, "KEY");
    }
  };
  std::thread index([&] { run("코스피", {{"I1:H 코스피", kospi_history()}}); });
  std::thread stock([&] {
    run("삼성전자", {{"S2:N 삼성전자", test::items_answer({stock_item("20240105", "삼성전자", "1")})}});
  });
  index.join();
  stock.join();
  EXPECT_EQ(memo.index(), 1);
  EXPECT_EQ(memo.stock(), 2);
}

// Direction follows the sign of the values as read_decimal reads them, while the shown change and
// rate drop leading signs and the change groups thousands. "--5" does not read, so direction is 0
// yet the text is 5; "+-.25" shows 0.25; and a numeric -2500.5 prints as 2,500.5. Text that is no
// number, such as nan, stays, and a rate of only "-" becomes empty.
TEST(BuildQuote, Fields) {
  EXPECT_FALSE(build_quote({}, "itmsNm", false, "코스피", "1", "l"));

  auto with = [](json fields) {
    json item = {{"basDt", "20240105"}, {"itmsNm", "X"}, {"clpr", "1000"}};
    for (auto& [k, v] : fields.items()) item[k] = v;
    return *build_quote({item}, "itmsNm", false, "m", "c", "l");
  };
  struct Case {
    json fields;
    int direction;
    const char* change;
    const char* rate;
  } cases[] = {
      {{{"vs", "-350"}, {"fltRt", "-.5"}}, -1, "350", "0.5"},
      {{{"vs", "+1234"}, {"fltRt", "+1.25"}}, 1, "1,234", "1.25"},  // never ",234"
      {{{"vs", "-123"}, {"fltRt", "-0.12"}}, -1, "123", "0.12"},
      {{{"vs", "0"}, {"fltRt", "0.00"}}, 0, "0", "0.00"},
      {{}, 0, "", ""},
      {{{"vs", "nan"}, {"fltRt", "-"}}, 0, "nan", ""},
      {{{"vs", -2500.5}, {"fltRt", -1.5}}, -1, "2,500.5", "1.5"},
      {{{"vs", "--5"}, {"fltRt", "+-.25"}}, 0, "5", "0.25"},
  };
  for (const Case& c : cases) {
    const QuoteResult q = with(c.fields);
    EXPECT_EQ(q.direction, c.direction) << c.fields.dump();
    EXPECT_EQ(q.change, c.change) << c.fields.dump();
    EXPECT_EQ(q.change_rate, c.rate) << c.fields.dump();
  }

  EXPECT_EQ(with({{"basDt", "20240105"}}).date, "2024.01.05 기준");
  EXPECT_EQ(with({{"basDt", "2024-01-05"}}).date, "2024-01-05 기준");
  EXPECT_EQ(with({{"basDt", 20240105}}).date, "2024.01.05 기준");
  EXPECT_EQ(with({{"basDt", ""}}).date, " 기준");
}

// The history keeps only prices that read as finite numbers, text or JSON number, sorted by date
// oldest first; nan, inf, hex, 1e999 and trailing letters drop out. The name comes from the newest
// item, and an index has no unit.
TEST(BuildQuote, NewestLastAndOnlyFiniteClosingPrices) {
  PortalItems items = {
      {{"basDt", "20240105"}, {"idxNm", "newest"}, {"clpr", "5"}},
      {{"basDt", "2024010"}, {"idxNm", "prefix"}, {"clpr", "nan"}},
      {{"basDt", "20240103"}, {"idxNm", "a"}, {"clpr", "inf"}},
      {{"basDt", "20240103"}, {"idxNm", "b"}, {"clpr", "3"}},
      {{"basDt", "20240104"}, {"idxNm", "c"}, {"clpr", "0x10"}},
      {{"basDt", "20240104"}, {"idxNm", "d"}, {"clpr", 4}},
      {{"basDt", "20240102"}, {"idxNm", "e"}, {"clpr", "1e999"}},
      {{"basDt", "20240102"}, {"idxNm", "f"}, {"clpr", "2abc"}},
  };
  const std::optional<QuoteResult> q = build_quote(items, "idxNm", true, "국내 지수", "KOSPI", "l");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->name, "newest");
  EXPECT_EQ(q->history, (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(q->unit, "");
  EXPECT_EQ(q->details.size(), 4u);
}

// stock_candidates compares names by prefix with blanks dropped and case folded: 삼성 matches three
// names, 삼성s matches only 삼성 SDI, and lg matches LG전자. index_names skips absent or empty idxNm,
// and items_with_code reads a numeric srtnCd as text. The stock link percent-encodes space, & and
// = in the code.
TEST(QuoteHelpers, NamesCandidatesCodes) {
  const PortalItems items = {{{"idxNm", "코스피"}, {"itmsNm", "삼성전자"}, {"srtnCd", "005930"}},
                             {{"idxNm", ""}, {"itmsNm", "삼성 SDI"}, {"srtnCd", 6400}},
                             {{"itmsNm", "LG전자"}, {"srtnCd", "066570"}},
                             {{"idxNm", "코스닥"}, {"itmsNm", "삼성전자우"}, {"srtnCd", "005930"}}};
  EXPECT_EQ(index_names(items), (std::vector<std::string>{"코스피", "코스닥"}));
  EXPECT_EQ(stock_candidates(items, "삼성").size(), 3u);
  EXPECT_EQ(stock_candidates(items, "삼성s").size(), 1u);
  EXPECT_EQ(stock_candidates(items, "lg").size(), 1u);
  EXPECT_EQ(items_with_code(items, "005930").size(), 2u);
  EXPECT_EQ(items_with_code(items, "6400").size(), 1u);
  EXPECT_EQ(stock_page_url("00 5&x=1"), std::string(endpoints::kFinanceSite) + "/item/main.naver?code=00%205%26x%3D1");
  EXPECT_EQ(index_page_url("KPI200"), std::string(endpoints::kFinanceSite) + "/sise/sise_index.naver?code=KPI200");
}

}  // namespace
}  // namespace virtak
