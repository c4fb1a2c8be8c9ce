/*
 * Tests parse_place_documents, which turns a place-search JSON body into a PlaceList, and
 * search_places, which builds the keyword request, sends it through an injected HTTP call and
 * parses the reply. The parse cases pin which documents are kept, where both coordinates must be
 * finite and given as JSON numbers or as strings holding nothing but a number. They also pin how
 * category and phone are read and how place_url becomes a link, falling back to the map-site
 * search for the query. search_places is checked with both kinds of authorization, with each kind
 * of failure, and with no authorization, when it sends nothing.
 */
#include "online/place_search.h"

#include <gtest/gtest.h>

#include "endpoints.h"

namespace virtak {
namespace {

// The link every rejected place_url turns into, for the query that parse passes.
const std::string kMapFallback = std::string(endpoints::kMapSite) + "/?q=%EA%B0%95%EB%82%A8%EC%97%AD";

// Wraps the documents in the expected envelope with a fixed query; a body that fails to parse
// fails the test and gives an empty list.
PlaceList parse(const std::string& documents) {
  std::optional<PlaceList> list = parse_place_documents("{\"documents\":[" + documents + "]}", "강남역");
  EXPECT_TRUE(list);
  return list.value_or(PlaceList{});
}

TEST(PlaceDocuments, ReadsEveryField) {
  PlaceList list = parse(R"({"place_name":"스타벅스 강남역점","road_address_name":"서울 강남구 강남대로 390",
      "address_name":"서울 강남구 역삼동 825","phone":"1522-3232","category_name":"음식점 > 카페 > 커피전문점",
      "place_url":"http://place.map.kakao.com/123","x":"127.0276","y":"37.4979","id":"1"})");
  ASSERT_EQ(list.size(), 1u);
  const PlaceResult& p = list[0];
  EXPECT_EQ(p.place_name, "스타벅스 강남역점");
  EXPECT_EQ(p.road_address_name, "서울 강남구 강남대로 390");
  EXPECT_EQ(p.address_name, "서울 강남구 역삼동 825");
  EXPECT_EQ(p.phone, "1522-3232");
  // Only the last part of the '>'-separated category is kept.
  EXPECT_EQ(p.category, "커피전문점");
  // An http place link is rewritten to https.
  EXPECT_EQ(p.link, "https://place.map.kakao.com/123");
  EXPECT_DOUBLE_EQ(p.x, 127.0276);
  EXPECT_DOUBLE_EQ(p.y, 37.4979);
}

TEST(PlaceDocuments, Coordinates) {
  struct Case {
    const char* xy;
    bool kept;
  };
  const Case cases[] = {
      {R"("x":"127.5","y":37.25)", true},                                  // text and number mixed
      {R"("x":127,"y":"-3.5e1")", true},       {R"("x":"127.5")", false},  // no y
      {R"("x":"127.5","y":null)", false},      {R"("x":"127.5","y":true)", false},
      {R"("x":"127.5","y":"")", false},        {R"("x":"127.5","y":"nan")", false},
      {R"("x":"inf","y":"37")", false},        {R"("x":"127.5","y":"1e999")", false},  // beyond a double
      {R"("x":"127.5","y":"37.1abc")", false},                                         // trailing text
      {R"("x":"127.5","y":" 37.1")", false},   {R"("x":"0x1p3","y":"37")", false},
      {R"("x":"127.5","y":["37"])", false},
  };
  for (const Case& c : cases) {
    // A bad document is dropped on its own; the parse as a whole still succeeds.
    EXPECT_EQ(parse("{" + std::string(c.xy) + "}").size(), c.kept ? 1u : 0u) << c.xy;
  }
  // The middle document has no y and is dropped; the other two keep their order.
  PlaceList mixed = parse(R"({"x":"127.5","y":37.25},{"x":1},{"x":"126","y":"35"})");
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_DOUBLE_EQ(mixed[0].y, 37.25);
  EXPECT_DOUBLE_EQ(mixed[1].x, 126.0);
}

TEST(PlaceDocuments, CategoryAndTexts) {
  struct Case {
    const char* fields;
    const char* category;
    const char* phone;
  };
  // The category is the last '>' part, trimmed, so "a>b > " gives empty text and a non-string
  // category gives empty; a numeric phone is kept as its text and a null phone is empty.
  const Case cases[] = {
      {R"("category_name":"음식점 > 카페 > 커피전문점")", "커피전문점", ""},
      {R"("category_name":"카페")", "카페", ""},
      {R"("category_name":"a>b > ")", "", ""},
      {R"("phone":null)", "", ""},
      {R"("phone":212345678)", "", "212345678"},
      {R"("phone":2.5,"category_name":["카페"])", "", "2.5"},
  };
  for (const Case& c : cases) {
    // x and y are given so that every document is kept and only the fields under test vary.
    std::string doc = "{\"x\":1,\"y\":2," + std::string(c.fields) + "}";
    std::optional<PlaceList> list = parse_place_documents("{\"documents\":[" + doc + "]}", "q");
    ASSERT_TRUE(list && list->size() == 1u) << c.fields;
    EXPECT_EQ((*list)[0].category, c.category) << c.fields;
    EXPECT_EQ((*list)[0].phone, c.phone) << c.fields;
  }
}

TEST(PlaceDocuments, LinkRule) {
  struct Case {
    const char* place_url;  // JSON value
    std::string link;
  };
  const Case cases[] = {
      {R"("https://place.map.kakao.com/1")", "https://place.map.kakao.com/1"},
      {R"("http://place.map.kakao.com/2")", "https://place.map.kakao.com/2"},
      {R"("")", kMapFallback},
      {"null", kMapFallback},
      {R"j("javascript:alert(1)")j", kMapFallback},
      {R"("file:///C:/Windows/System32/calc.exe")", kMapFallback},
      {R"("ftp://example.com/")", kMapFallback},
      {R"("HTTP://place.map.kakao.com/3")", kMapFallback},
      {R"("https://")", kMapFallback},
      {R"("https://place.map.kakao.com/4\n")", kMapFallback},
      {R"(" https://place.map.kakao.com/5")", kMapFallback},
  };
  for (const Case& c : cases) {
    PlaceList list = parse("{\"x\":1,\"y\":2,\"place_url\":" + std::string(c.place_url) + "}");
    ASSERT_EQ(list.size(), 1u) << c.place_url;
    EXPECT_EQ(list[0].link, c.link) << c.place_url;
  }
}

TEST(PlaceDocuments, AnswerShape) {
  // An empty documents array, or one whose entries are not objects, is a successful parse with no
  // places.
  for (const char* body : {R"({"documents":[]})", R"({"documents":[1,"a",null]})"}) {
    std::optional<PlaceList> list = parse_place_documents(body, "q");
    ASSERT_TRUE(list) << body;
    EXPECT_TRUE(list->empty()) << body;
  }
  // A body that is not an object with a documents array, or that has text after the JSON, is a
  // failed parse.
  for (const char* body :
       {"", "[]", "{}", R"({"documents":{}})", R"({"documents":null})", "<html>", R"({"documents":[]} trailing)"}) {
    EXPECT_FALSE(parse_place_documents(body, "q")) << body;
  }
}

struct Sent {
  std::string method, address, body;
  HttpHeaders headers;
};

TEST(PlaceSearch, RequestFormsAndFailures) {
  std::vector<Sent> sent;
  // The fake hands back whatever reply holds at call time, so the loop below can swap it for
  // failures.
  HttpResult reply = HttpResponse{200, R"({"documents":[{"x":"1","y":"2","place_name":"a"}],"meta":{}})"};
  HttpCall http = [&](std::string_view m, std::string_view a, const HttpHeaders& h, std::string_view b) {
    sent.push_back({std::string(m), std::string(a), std::string(b), h});
    return reply;
  };
  // The query is percent-encoded with its space as %20, and at most 15 results are asked for.
  const std::string path =
      "/v2/local/search/keyword.json?query=%EA%B0%95%EB%82%A8%EC%97%AD%20%EB%A7%9B%EC%A7%91&size=15";

  std::optional<PlaceList> own = search_places("강남역 맛집", kakao::OwnKey{"rest"}, http);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->size(), 1u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].address, std::string(endpoints::kKakaoApiBase) + path);
  EXPECT_EQ(sent[0].headers, (HttpHeaders{{"Authorization", "KakaoAK rest"}}));
  EXPECT_EQ(sent[0].body, "");

  // Through a relay the same path follows the relay address and a fixed prefix, and the token goes
  // as a Bearer header.
  ASSERT_TRUE(search_places("강남역 맛집", kakao::Relay{"https://relay.example", "tok"}, http));
  EXPECT_EQ(sent[1].address, "https://relay.example/kakao" + path);
  EXPECT_EQ(sent[1].headers, (HttpHeaders{{"Authorization", "Bearer tok"}}));

  // A network error, a non-200 status and an unparsable body each fail the search after one
  // request.
  for (HttpResult failure : {HttpResult(std::string("timed out")), HttpResult(HttpResponse{401, "{}"}),
                             HttpResult(HttpResponse{200, "<html>"})}) {
    reply = failure;
    EXPECT_FALSE(search_places("서울역", kakao::OwnKey{"rest"}, http));
  }
  EXPECT_FALSE(search_places("서울역", kakao::NoAuth{}, http));
  // Two successful requests plus three failed ones make five; the NoAuth call adds none.
  EXPECT_EQ(sent.size(), 5u);  // NoAuth sends nothing
}

}  // namespace
}  // namespace virtak
