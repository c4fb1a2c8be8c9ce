/*
 * Sets or removes a process environment variable with POSIX setenv and unsetenv, overwriting any
 * existing value.
 */
#include <cstdlib>

#include "support/test_support.h"

namespace virtak::test {

void set_env(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace virtak::test
