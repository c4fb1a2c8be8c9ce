#pragma once
// What the sign-in listener says to the browser: reading the redirect that
// brings the code back, and the small pages and replies it answers with.
// Pure functions; the sockets live in callback_listener_win.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace virtak {

inline constexpr std::string_view CALLBACK_PATH = "/kakao/callback";
inline constexpr std::size_t REQUEST_BUFFER_BYTES = 8192;

// The decoded value of the first `key=` piece of a URL query: "+" is a blank,
// "%" with two hex digits is that byte, any other "%" stays; the bytes read
// as UTF-8 with bad sequences replaced. None when no piece has that name.
std::optional<std::string> query_param(std::string_view query, std::string_view key);

// "알 수 없는 오류": the message of a callback that carries neither a code
// nor an error.
std::string fallback_error_text();

// Enough of the request has come to answer it: its first line is complete,
// or the buffer is full.
bool request_line_complete(std::string_view received);

// The reply to every request that is not the sign-in callback.
std::string not_found_reply();

// The page shown in the browser at the end (HTML only). Every substituted
// text is escaped, so a nickname or an error text from outside cannot add
// markup.
std::string callback_page_html(bool ok, std::string_view message);
// The whole HTTP answer carrying that page.
std::string callback_page_reply(bool ok, std::string_view message);

// How one request to the listener is answered.
struct CallbackAnswer {
  enum class Kind {
    NotCallback,  // answered 404; the wait goes on
    Code,         // signed in: `value` is the code, the connection stays open for the final page
    Error,        // `value` is the user's message; the failure page is in `reply`
  };
  Kind kind = Kind::NotCallback;
  std::string value;
  std::string reply;  // bytes to send before closing; empty for Code
  bool operator==(const CallbackAnswer&) const = default;
};

// Reads the request's target and answers it, given the state this connection
// sent to the sign-in page.
CallbackAnswer answer_callback_request(std::string_view request, std::string_view state);

}  // namespace virtak
