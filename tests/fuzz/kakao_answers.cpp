// Kakao's answers through the relay and the user service: a token answer (as
// a first connection and as a refresh of a stored account), an error answer
// and the profile. An account read from a token answer survives its own file
// form unchanged.
#include "fuzz_support.h"
#include "online/account.h"
#include "online/kakao_auth.h"
#include "online/kakao_connect.h"

namespace virtak::fuzz {

void one_input(std::string_view body) {
  std::uint32_t status = 200;
  KakaoIo io;
  io.relay_base = "https://relay.example";
  io.http = [&](std::string_view, std::string_view, const HttpHeaders&, std::string_view) -> HttpResult {
    return HttpResponse{status, std::string(body)};
  };
  const Account previous{"라이언", 9, "old", "old-refresh", 1, 2, 3};
  for (std::uint32_t s : {200u, 401u}) {
    status = s;
    const RelayResult answer = relay_post_json(io, "/auth/token", Json::object({{"code", "c"}}));
    const Json* token = std::get_if<Json>(&answer);
    if (!token) continue;
    for (const std::optional<Account>& before : {std::optional<Account>(), std::optional<Account>(previous)}) {
      if (const std::optional<Account> a = parse_token_response(*token, before, 1700000000)) {
        check(parse_account_json(account_to_json(*a)) == a, "an account from a token answer round-trips");
      }
    }
  }
  read_profile(HttpResponse{200, std::string(body)});
}

}  // namespace virtak::fuzz
