/*
 * Sets a process environment variable through the wide Windows call, where a null value removes it
 * instead.
 */
#include <windows.h>

#include "base/wide_win.h"
#include "support/test_support.h"

namespace virtak::test {

void set_env(const std::string& name, const std::optional<std::string>& value) {
  SetEnvironmentVariableW(to_wide(name).c_str(), value ? to_wide(*value).c_str() : nullptr);
}

}  // namespace virtak::test
