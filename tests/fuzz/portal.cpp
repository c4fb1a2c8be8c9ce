// The data portal's answers: one body as the answer to every status that
// maps it, and as the answer to every request of a stock and an index
// look-up. A list of items comes only from an answer in the portal's own
// JSON form.
#include "base/json_answer.h"
#include "base/unicode.h"
#include "fuzz_support.h"
#include "online/portal.h"
#include "online/quotes.h"

namespace virtak::fuzz {
namespace {

bool has_response_member(std::string_view body) {
  const std::optional<nlohmann::json> doc = parse_json_answer(body);
  return doc && doc->is_object() && doc->contains("response");
}

}  // namespace

void one_input(std::string_view body) {
  const std::string text = utf8_lossy(body);
  for (std::uint32_t status : {200u, 403u, 500u}) {
    const PortalAnswer answer = portal_answer(status, text);
    if (std::holds_alternative<PortalItems>(answer)) check(has_response_member(text), "items only from a response");
  }
  PortalIo io;
  io.fetch = [&](const std::string&) -> HttpResult { return HttpResponse{200, std::string(body)}; };
  io.unix_now = [] { return std::int64_t{1704412800}; };
  for (std::string_view query : {"삼성전자", "코스피"}) {
    EndpointMemo memo;
    lookup_quote(io, memo, query, "key");
  }
}

}  // namespace virtak::fuzz
