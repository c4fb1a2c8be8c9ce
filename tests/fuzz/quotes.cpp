// A whole quote look-up: the query, then the portal's answer to each request
// in turn (status and body, or a network error), so the endpoint walk and the
// later requests of an index or stock see different answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>

#include "fuzz_support.h"
#include "online/portal.h"
#include "online/quotes.h"

namespace virtak::fuzz {

void one_input(std::string_view input) {
  FuzzedDataProvider data(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const std::string query = data.ConsumeRandomLengthString(64);
  EndpointMemo memo;
  if (data.ConsumeBool()) memo.set_stock(data.ConsumeIntegralInRange(0, 2));
  PortalIo io;
  io.fetch = [&](const std::string&) -> HttpResult {
    if (data.remaining_bytes() == 0) return std::string("timed out");
    constexpr std::array<std::uint32_t, 6> kStatuses = {200, 200, 403, 404, 500, 0};
    const std::uint32_t status = data.PickValueInArray(kStatuses);
    return HttpResponse{status, data.ConsumeRandomLengthString()};
  };
  io.unix_now = [] { return std::int64_t{1704412800}; };
  lookup_quote(io, memo, query, "key");
}

}  // namespace virtak::fuzz
