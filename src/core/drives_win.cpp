/*
 * Asks Windows for what the portable drive logic needs: which drive letters exist and of what
 * type, volume labels, the remote names of mapped drives, and the shortcuts in the user's Network
 * Shortcuts folder. network_locations lists remote drive letters first, then adds each shortcut's
 * target through add_network_location, so a shortcut to an already mapped share is dropped.
 * Shortcut strings are decoded with the system ANSI code page, taken from the registry first and
 * from the system locale second.
 */
#include <windows.h>

#include <winnetwk.h>

#include "base/platform.h"
#include "base/wide_win.h"
#include "core/drives.h"

namespace virtak {
namespace {

// Shortcut files are a few kilobytes; anything far larger is not one.
constexpr LONGLONG kMaxShortcutBytes = 64LL << 20;

// Stops at the first NUL or at the capacity, so a buffer filled to its end without a terminator is
// not overrun.
std::string from_buffer(const wchar_t* buf, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && buf[n] != L'\0') ++n;
  return from_wide(std::wstring_view(buf, n));
}

UINT drive_type(std::string_view root) { return GetDriveTypeW(to_wide(root).c_str()); }

// Bits 0..25 are the drive letters A..Z.
std::vector<std::string> present_drives() { return logical_drives(GetLogicalDrives(), 0, 25); }

// The code page Windows itself runs in: what GetACP gives a process that
// does not choose its own, as ours does (UTF-8) through its manifest.
unsigned registry_ansi_code_page() {
  wchar_t buf[16] = {};
  // RegGetValueW takes the buffer size in bytes.
  DWORD size = sizeof(buf);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", L"ACP", RRF_RT_REG_SZ,
                   nullptr, buf, &size) != ERROR_SUCCESS) {
    return 0;
  }
  // The value is read as decimal digits; an empty value gives 0.
  unsigned cp = 0;
  for (const wchar_t* p = buf; *p; ++p) {
    // Any non-digit, or a value still growing past 100000, gives 0, so the caller falls back to
    // the locale.
    if (*p < L'0' || *p > L'9' || cp > 100000) return 0;
    cp = cp * 10 + static_cast<unsigned>(*p - L'0');
  }
  return cp;
}

// The default ANSI code page of the system locale; 0 for locales that have
// none. Wine rejects the locale name, so the locale id is asked as well.
unsigned locale_ansi_code_page() {
  // With LOCALE_RETURN_NUMBER the answer is a DWORD, so the DWORD is passed as a wide buffer two
  // characters long.
  constexpr LCTYPE kType = LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER;
  DWORD cp = 0;
  if (GetLocaleInfoEx(LOCALE_NAME_SYSTEM_DEFAULT, kType, reinterpret_cast<LPWSTR>(&cp), sizeof(cp) / sizeof(wchar_t)) &&
      cp != 0) {
    return cp;
  }
  // Reset, so that a value left by the first call is not taken as the answer of the second.
  cp = 0;
  if (!GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, kType, reinterpret_cast<LPWSTR>(&cp), sizeof(cp) / sizeof(wchar_t))) {
    return 0;
  }
  return cp;
}

std::optional<std::string> read_shortcut(const std::wstring& path) {
  // Every share mode is allowed, so a shortcut that is open elsewhere can still be read.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> data;
  LARGE_INTEGER size{};
  // A file over the 64 MiB limit, or whose size cannot be read, gives no data.
  if (GetFileSizeEx(h, &size) && size.QuadPart <= kMaxShortcutBytes) {
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
      DWORD got = 0;
      if (!ReadFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
        ok = false;
        break;
      }
      // A zero-byte read means the file is shorter than its size said; the bytes read so far are
      // kept through the resize below.
      if (got == 0) break;
      done += got;
    }
    // A failed read discards everything.
    if (ok) {
      bytes.resize(done);
      data = std::move(bytes);
    }
  }
  CloseHandle(h);
  return data;
}

// Whether a folder entry is a directory, following symbolic links and
// junctions; false when its kind cannot be read.
bool is_directory(const std::wstring& path, DWORD listed_attributes) {
  // Plain entries use the attributes from the listing; only reparse points are opened to see what
  // they lead to.
  if (!(listed_attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return listed_attributes & FILE_ATTRIBUTE_DIRECTORY;
  // Access 0 with backup semantics can open a folder without reading it, and without
  // FILE_FLAG_OPEN_REPARSE_POINT the open follows the link.
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool dir = GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return dir;
}

std::string decode_ansi(unsigned code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int in = static_cast<int>(bytes.size());
  // Tries the chosen page, then the process's ANSI page; each try sizes first and then fills, and
  // a count mismatch moves on to the next page.
  for (UINT cp : {static_cast<UINT>(code_page), static_cast<UINT>(CP_ACP)}) {
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), in, nullptr, 0);
    if (n <= 0) continue;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(cp, 0, bytes.data(), in, wide.data(), n) == n) return from_wide(wide);
  }
  return {};
}

void add_shortcut_targets(std::vector<DriveItem>& list) {
  const std::optional<std::string> appdata = env_var("APPDATA");
  if (!appdata) return;
  const std::wstring folder = to_wide(join_path(*appdata, "Microsoft\\Windows\\Network Shortcuts"));
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  const unsigned code_page = system_ansi_code_page();
  const AnsiDecoder decode = [code_page](std::string_view b) { return decode_ansi(code_page, b); };
  do {
    const std::wstring_view wname = found.cFileName;
    // The listing also holds the folder's own "." and ".." entries.
    if (wname == L"." || wname == L"..") continue;
    // The path keeps the name's exact UTF-16, so an entry whose name is not
    // valid Unicode is still read; only its label is lossy.
    std::wstring entry = folder + L'\\' + std::wstring(wname);
    // A folder entry is read through the target.lnk inside it; a file entry is read as the
    // shortcut itself.
    if (is_directory(entry, found.dwFileAttributes)) entry += L"\\target.lnk";
    const std::optional<std::string> bytes = read_shortcut(entry);
    if (!bytes) continue;
    std::optional<std::string> target = shell_link_target(*bytes, decode);
    if (!target) continue;
    // The label comes from the listed name, whether a folder or a file.
    add_network_location(list, std::move(*target), from_wide(wname));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

unsigned system_ansi_code_page() {
  unsigned cp = registry_ansi_code_page();
  // A missing or invalid registry value falls back to the locale's page, and failing that to
  // CP_ACP, so the decoder always has a page to try.
  if (cp == 0 || !IsValidCodePage(cp)) cp = locale_ansi_code_page();
  return cp != 0 && IsValidCodePage(cp) ? cp : CP_ACP;
}

std::vector<std::string> fixed_drive_roots() {
  std::vector<std::string> roots;
  for (std::string& root : present_drives()) {
    if (is_fixed_drive(root)) roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<DriveItem> fixed_drives() {
  std::vector<DriveItem> drives;
  for (std::string& root : fixed_drive_roots()) {
    std::string label = local_drive_label(volume_label(root), root);
    drives.push_back({std::move(root), std::move(label)});
  }
  return drives;
}

bool is_fixed_drive(std::string_view root) { return drive_type(root) == DRIVE_FIXED; }

std::string volume_label(std::string_view root) {
  wchar_t name[261] = {};
  if (!GetVolumeInformationW(to_wide(root).c_str(), name, 261, nullptr, nullptr, nullptr, nullptr, 0)) return {};
  return from_buffer(name, 261);
}

namespace {

// The remote name of a mapped drive ("\\server\share"); empty when unknown.
std::string network_drive_target(std::string_view root) {
  wchar_t remote[1024] = {};
  DWORD length = 1024;
  if (WNetGetConnectionW(to_wide(drive_part(root)).c_str(), remote, &length) != NO_ERROR) return {};
  return from_buffer(remote, 1024);
}

}  // namespace

std::string drive_display_name(std::string_view path) {
  // Bare roots such as "C:" or "C:\" get drive labels, with the share name for remote drives and
  // the volume label otherwise; any other path shows its last component.
  if ((path.size() == 2 || path.size() == 3) && path[1] == ':') {
    if (drive_type(path) == DRIVE_REMOTE) return network_drive_label(network_drive_target(path), path);
    return local_drive_label(volume_label(path), path);
  }
  return path_last_component(path);
}

std::vector<DriveItem> network_locations() {
  std::vector<DriveItem> list;
  for (const std::string& root : present_drives()) {
    // Each remote letter is listed even when its target is unknown, under the fallback label.
    if (drive_type(root) == DRIVE_REMOTE) list.push_back({root, network_drive_label(network_drive_target(root), root)});
  }
  add_shortcut_targets(list);
  return list;
}

}  // namespace virtak
