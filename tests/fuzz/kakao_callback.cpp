// The browser's request to the sign-in listener on the loopback address. A
// code or message taken from it is valid UTF-8, and the failure page says
// what the request carried without adding markup of its own.
#include <algorithm>

#include "base/unicode.h"
#include "fuzz_support.h"
#include "online/kakao_callback.h"

namespace virtak::fuzz {

void one_input(std::string_view request) {
  constexpr std::string_view kState = "00112233445566778899aabbccddeeff";
  request_line_complete(request);
  const CallbackAnswer answer = answer_callback_request(request, kState);
  check(is_valid_utf8(answer.value), "texts from the request are UTF-8");
  switch (answer.kind) {
    case CallbackAnswer::Kind::NotCallback:
      check(answer.reply == not_found_reply(), "anything but the callback is not found");
      break;
    case CallbackAnswer::Kind::Code:
      check(answer.reply.empty(), "a code is answered by the final page later");
      break;
    case CallbackAnswer::Kind::Error: {
      static const auto markup = std::ranges::count(callback_page_reply(false, "-"), '<');
      check(std::ranges::count(answer.reply, '<') == markup, "the failure page adds no markup");
      break;
    }
  }
}

}  // namespace virtak::fuzz
