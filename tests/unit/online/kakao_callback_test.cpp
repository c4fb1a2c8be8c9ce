/*
 * Tests the local login callback: query_param's decoding, and answer_callback_request's choice
 * between a bare 404 for other requests, an error page and a code. It also covers the HTML page
 * with its HTTP reply, and the check that a request's first line is complete or the buffer full.
 * Expected texts are written out in full, so any change to wording, markup or length fails a test.
 */
#include "online/kakao_callback.h"

#include <gtest/gtest.h>

namespace virtak {
namespace {

// Only the value is percent-decoded, once, with a plain '+' read as a blank. Names must match byte
// for byte, and malformed escapes stay literal.
TEST(QueryParam, DecodingRules) {
  struct Case {
    const char* query;
    const char* key;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"a=1&a=2", "a", "1"},                 // the first of a key given twice
      {"x=%2B+y", "x", "+ y"},               // an encoded plus stays a plus, a plain one is a blank
      {"state&x=1", "state", std::nullopt},  // a piece without "=" is skipped
      {"x=%4", "x", "%4"},                   // too few digits: a literal percent
      {"x=50%", "x", "50%"},
      {"x=%zz1", "x", "%zz1"},
      {"x=%4g", "x", "%4g"},
      {"x=%e2%82%AC", "x", "€"},            // either case of hex digits
      {"x=%FF", "x", "\xEF\xBF\xBD"},       // not UTF-8: the replacement character
      {"st%61te=1&state=2", "state", "2"},  // names are compared undecoded
      {"X=1", "x", std::nullopt},
      {"x=a=b", "x", "a=b"},
      {"=v&x=", "x", ""},
      {"", "x", std::nullopt},
      {"a=1&&x=%252", "x", "%2"},  // decoded once only
  };
  for (const Case& c : cases) EXPECT_EQ(query_param(c.query, c.key), c.want) << c.query;
}

// Requests must carry this state exactly; the first mismatch case differs in one digit and is
// rejected.
constexpr std::string_view kState = "00112233445566778899aabbccddeeff";
constexpr std::string_view kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Builds a GET to the callback path. The default ending adds the HTTP version and a Host header;
// tests pass other endings to cover LF-only lines, a bare CR LF or no line end at all.
std::string callback(std::string_view query, std::string_view ending = " HTTP/1.1\r\nHost: localhost:53682\r\n\r\n") {
  return "GET /kakao/callback?" + std::string(query) + std::string(ending);
}

// The path must be exactly /kakao/callback with a query after a single space; a missing query, a
// longer path, a double space and an empty request all get the same 404 and NotCallback.
TEST(CallbackRequest, OtherPathsGetTheBare404AndTheWaitGoesOn) {
  for (std::string request :
       {std::string("GET /favicon.ico HTTP/1.1\r\nHost: localhost\r\n\r\n"),
        std::string("GET /kakao/callback HTTP/1.1\r\n\r\n"),
        std::string("GET /kakao/callbackx?state=00112233445566778899aabbccddeeff&code=c HTTP/1.1\r\n"),
        std::string("GET  /kakao/callback?code=c HTTP/1.1\r\n"), std::string("")}) {
    CallbackAnswer a = answer_callback_request(request, kState);
    EXPECT_EQ(a.kind, CallbackAnswer::Kind::NotCallback) << request;
    EXPECT_EQ(a.reply, kNotFound) << request;
  }
}

TEST(CallbackRequest, StateConsentErrorsAndCode) {
  using K = CallbackAnswer::Kind;
  const std::string s = "state=" + std::string(kState);
  struct Case {
    std::string request;
    K kind;
    std::string value;
    std::string page_message;  // in the reply; empty for a code
  };
  const std::string mismatch_page = "요청이 일치하지 않습니다 (state). 설정에서 다시 시도하세요.";
  // The state is checked first, so a wrong or missing state gives the mismatch error even with a
  // code. With the right state, a code wins over any error parameter. Otherwise access_denied maps
  // to a fixed message, then error_description is used if present, then the error name, then a
  // fixed unknown-error text.
  const Case cases[] = {
      {callback("code=c&state=00112233445566778899aabbccddeefe"), K::Error, "로그인 요청이 일치하지 않습니다.",
       mismatch_page},
      {callback("code=c"), K::Error, "로그인 요청이 일치하지 않습니다.", mismatch_page},
      {callback(s + "&error=access_denied&error_description=User+denied"), K::Error,
       "카카오 로그인 동의를 취소했습니다.", "카카오 로그인 동의를 취소했습니다."},
      {callback(s + "&error=server_error"), K::Error, "server_error", "server_error"},
      {callback("error=x&error_description=Bad+thing&" + s), K::Error, "Bad thing", "Bad thing"},
      {callback(s), K::Error, "알 수 없는 오류", "알 수 없는 오류"},
      {callback("code=abc%2Fd&" + s + "&error=access_denied"), K::Code, "abc/d", ""},
      {callback("code=abc&" + s, " HTTP/1.1\nHost: localhost\n\n"), K::Code, "abc", ""},  // LF only
      {callback(s + "&code=abc", "\r\n"), K::Code, "abc", ""},  // no version: the CR is not part of the code
      {callback(s + "&code=abc", ""), K::Code, "abc", ""},      // no line end at all
  };
  for (const Case& c : cases) {
    CallbackAnswer a = answer_callback_request(c.request, kState);
    EXPECT_EQ(a.kind, c.kind) << c.request;
    EXPECT_EQ(a.value, c.value) << c.request;
    // A Code answer carries no reply, while every error carries the failure page built from its
    // message.
    if (c.kind == K::Code) {
      EXPECT_EQ(a.reply, "") << c.request;
    } else {
      EXPECT_EQ(a.reply, callback_page_reply(false, c.page_message)) << c.request;
    }
  }
}

// The decoded description stays raw in value, but on the page &, <, >, " and ' become entities.
TEST(CallbackRequest, OutsideTextIsEscapedOnThePage) {
  CallbackAnswer a = answer_callback_request(
      callback("state=" + std::string(kState) + "&error_description=%3Cscript%3Ealert(%22x%22)%26%27%3C/script%3E"),
      kState);
  EXPECT_EQ(a.value, "<script>alert(\"x\")&'</script>");  // the user's message keeps the text itself
  EXPECT_EQ(a.reply.find("<script>"), std::string::npos);
  EXPECT_NE(a.reply.find("<p style=\"color:#6e6e73\">&lt;script&gt;alert(&quot;x&quot;)&amp;&#39;&lt;/script&gt;</p>"),
            std::string::npos);
}

TEST(CallbackPage, TitlesColoursAndLengths) {
  EXPECT_EQ(callback_page_html(true, "M"),
            "<!doctype html><html lang=\"ko\"><meta charset=\"utf-8\"><title>Virtak</title><body style=\"font-family:"
            "'Malgun Gothic',sans-serif;text-align:center;padding-top:80px;color:#1d1d1f\"><h2>카카오 계정이 "
            "연결되었습니다</h2><p style=\"color:#6e6e73\">M</p><p style=\"color:#6e6e73\">이 창을 닫고 Virtak "
            "설정으로 돌아가세요.</p></body></html>");
  const std::string failed = callback_page_html(false, "M");
  EXPECT_NE(failed.find("color:#c62828\"><h2>연결하지 못했습니다</h2>"), std::string::npos);

  // The fixed messages go on the page unchanged; lengths counted independently.
  struct Case {
    bool ok;
    std::string message;
    std::size_t page_bytes;
  };
  const Case cases[] = {
      {true, "홍길동 님의 계정으로 장소 검색과 지도를 사용할 수 있습니다.", 436},
      {false, "요청이 일치하지 않습니다 (state). 설정에서 다시 시도하세요.", 420},
      {false, "카카오 로그인 동의를 취소했습니다.", 388},
  };
  // Page sizes are counted in UTF-8 bytes, and the reply's Content-Length must equal that size.
  for (const Case& c : cases) {
    const std::string page = callback_page_html(c.ok, c.message);
    EXPECT_EQ(page.size(), c.page_bytes) << c.message;
    EXPECT_NE(page.find("<p style=\"color:#6e6e73\">" + c.message + "</p>"), std::string::npos);
    EXPECT_EQ(callback_page_reply(c.ok, c.message),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  std::to_string(c.page_bytes) + "\r\nConnection: close\r\n\r\n" + page);
  }
  // Escaping lengthens the page; the header follows the bytes sent.
  const std::string escaped = callback_page_reply(false, "a<b");
  EXPECT_NE(escaped.find("Content-Length: " + std::to_string(callback_page_html(false, "a<b").size()) + "\r\n"),
            std::string::npos);
  // "a&lt;b" is six bytes against two for "ab", so escaping one '<' adds four.
  EXPECT_EQ(callback_page_html(false, "a<b").size(), callback_page_html(false, "ab").size() + 4);
}

// The line counts as complete once a newline arrives, or once the buffer holds
// REQUEST_BUFFER_BYTES bytes without one; one byte fewer without a newline keeps waiting.
TEST(CallbackRequest, FirstLineCompleteOrBufferFull) {
  EXPECT_FALSE(request_line_complete("GET /kakao/callback?code"));
  EXPECT_TRUE(request_line_complete("GET / HTTP/1.1\n"));
  EXPECT_TRUE(request_line_complete(std::string(REQUEST_BUFFER_BYTES, 'a')));
  EXPECT_FALSE(request_line_complete(std::string(REQUEST_BUFFER_BYTES - 1, 'a')));
}

}  // namespace
}  // namespace virtak
