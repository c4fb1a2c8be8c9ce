#include "search/dir_source_win.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <utility>

#include "base/wide_win.h"
#include "core/drives.h"

namespace virtak {

namespace {

// No "insert a disk" or similar dialog for a drive that is not ready.
class QuietErrors {
 public:
  QuietErrors() { ok_ = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_) != 0; }
  ~QuietErrors() {
    if (ok_) SetThreadErrorMode(old_, nullptr);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  DWORD old_ = 0;
  bool ok_ = false;
};

bool is_ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool is_drive_absolute(std::wstring_view w) {
  return w.size() >= 3 && is_ascii_letter(w[0]) && w[1] == L':' && w[2] == L'\\';
}

bool is_unc(std::wstring_view w) { return w.size() > 2 && w[0] == L'\\' && w[1] == L'\\' && w[2] != L'\\'; }

// "X:" or "\\server\share", with no trailing separator.
bool is_volume_root(std::wstring_view w) {
  if (w.size() == 2 && is_ascii_letter(w[0]) && w[1] == L':') return true;
  if (!is_unc(w)) return false;
  std::size_t server_end = w.find(L'\\', 2);
  return server_end != std::wstring_view::npos && server_end + 1 < w.size() &&
         w.find(L'\\', server_end + 1) == std::wstring_view::npos;
}

// The \\?\ prefix turns off the system's own clean-up of a path, so it may
// only be put in front of a path that needs none: absolute, backslashes only,
// no empty, "." or ".." component (a trailing separator is fine).
bool needs_no_cleanup(std::wstring_view w) {
  std::size_t start;
  if (is_drive_absolute(w)) {
    start = 3;
  } else if (is_unc(w)) {
    start = 2;
  } else {
    return false;
  }
  if (w.find(L'/') != std::wstring_view::npos) return false;
  while (start < w.size()) {
    std::size_t end = w.find(L'\\', start);
    if (end == std::wstring_view::npos) end = w.size();
    std::wstring_view part = w.substr(start, end - start);
    if (part.empty() || part == L"." || part == L"..") return false;
    start = end + 1;
  }
  return true;
}

std::wstring full_path(const std::wstring& w) {
  DWORD need = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (need == 0) return w;
  std::wstring out(need, L'\0');
  DWORD got = GetFullPathNameW(w.c_str(), need, out.data(), nullptr);
  if (got == 0 || got >= need) return w;
  out.resize(got);
  return out;
}

// File name of a path as the walk reports it: empty for a drive or share root.
std::string name_of(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  if (is_volume_root(to_wide(path))) return {};
  std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool is_name_surrogate(DWORD attributes, DWORD reparse_tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
}

}  // namespace

std::wstring long_path_form(const std::string& path) {
  std::wstring w = to_wide(path);
  if (w.rfind(L"\\\\?\\", 0) == 0 || w.rfind(L"\\\\.\\", 0) == 0) return w;
  if (!needs_no_cleanup(w)) w = full_path(w);
  while (!w.empty() && w.back() == L'\\') w.pop_back();
  // Roots keep their separator: "C:" alone would mean the current folder of C.
  if (is_volume_root(w)) w += L'\\';
  if (is_drive_absolute(w)) return L"\\\\?\\" + w;
  if (is_unc(w)) return L"\\\\?\\UNC\\" + w.substr(2);
  return w;
}

std::optional<DirItem> WinDirectorySource::stat(const std::string& path) {
  QuietErrors quiet;
  std::wstring wide = long_path_form(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  DirItem item;
  item.name = wtf8_to_utf8_lossy(name_of(path));
  item.path = path;
  item.attributes = data.dwFileAttributes;
  item.is_dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Only the directory entry carries the reparse tag.
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      item.is_symlink = is_name_surrogate(found.dwFileAttributes, found.dwReserved0);
    } else {
      item.is_symlink = true;  // unknown: rather not follow it
    }
  }
  return item;
}

namespace {

// A folder's entries through one find handle, fetched as the walk asks.
class WinDirListing : public DirListing {
 public:
  WinDirListing(std::string dir, HANDLE find, const WIN32_FIND_DATAW& first)
      : dir_(std::move(dir)), find_(find), found_(first) {}
  ~WinDirListing() override {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }
  WinDirListing(const WinDirListing&) = delete;
  WinDirListing& operator=(const WinDirListing&) = delete;

  Step next(DirItem& item) override {
    for (;;) {
      if (find_ == INVALID_HANDLE_VALUE) return Step::End;
      if (!have_found_) {
        QuietErrors quiet;
        if (!FindNextFileW(find_, &found_)) {
          // A listing cut short keeps what it read; the rest counts as one unreadable entry.
          const DWORD err = GetLastError();
          FindClose(find_);
          find_ = INVALID_HANDLE_VALUE;
          return err == ERROR_NO_MORE_FILES ? Step::End : Step::Unreadable;
        }
      }
      have_found_ = false;
      const std::u16string_view name(reinterpret_cast<const char16_t*>(found_.cFileName));
      if (name == u"." || name == u"..") continue;
      item = child_item(dir_, name, found_.dwFileAttributes,
                        is_name_surrogate(found_.dwFileAttributes, found_.dwReserved0));
      return Step::Item;
    }
  }

 private:
  std::string dir_;
  HANDLE find_;
  WIN32_FIND_DATAW found_;
  bool have_found_ = true;  // the entry FindFirstFileExW gave is not taken yet
};

}  // namespace

std::unique_ptr<DirListing> WinDirectorySource::list(const std::string& dir) {
  QuietErrors quiet;
  std::wstring pattern = long_path_form(dir);
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  // An empty drive root has not even "." and "..".
  if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  return std::make_unique<WinDirListing>(dir, h, found);
}

std::string WinDirectorySource::display_name(const std::string& root) { return drive_display_name(root); }

}  // namespace virtak
