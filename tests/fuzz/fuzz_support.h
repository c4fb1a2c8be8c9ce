#pragma once
// What every fuzz target shares. A target defines one_input(), called with
// each input libFuzzer makes; this header, included once per program, holds
// the entry point. A promise of the code under test that fails ends the run
// like a crash, so libFuzzer keeps the input that showed it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace virtak::fuzz {

void one_input(std::string_view input);

inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace virtak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  virtak::fuzz::one_input({reinterpret_cast<const char*>(data), size});
  return 0;
}
