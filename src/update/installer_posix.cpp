// Native builds never download or start an installer: every step that would
// touch the system fails.
#include "update/installer.h"

namespace virtak {

InstallerIo system_installer_io() {
  InstallerIo io;
  io.fetch = [](std::string_view) -> HttpResult { return std::string("not available"); };
  io.sha256 = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  io.temp_dir = [] { return std::string(); };
  io.create_directories = [](const std::string&) { return false; };
  io.write = [](const std::string&, std::string_view) -> std::uint32_t { return 1; };
  io.hold = [](const std::string&, std::uint32_t& error) -> std::unique_ptr<HeldFile> {
    error = 1;
    return nullptr;
  };
  io.start = [](const std::string&, const std::string&) -> std::uint32_t { return 1; };
  return io;
}

}  // namespace virtak
