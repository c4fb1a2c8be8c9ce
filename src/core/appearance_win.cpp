/*
 * Carries out the look decided in core/appearance on a real window. It reads the app theme and the
 * build number from the registry, then feeds each StyleAction of window_style_plan to run_step,
 * which maps it to a window-manager attribute, a style change or the accent policy. Registry reads
 * go through RegKey, which opens a key for one read and closes it on scope exit. The build number
 * is read at most once per process; the theme is read at each is_dark_theme call.
 */
#include "core/appearance_win.h"

#include <dwmapi.h>

#include <array>
#include <span>

#include "base/wide_win.h"
#include "core/appearance.h"

namespace virtak {
namespace {

// Opened read-only and closed again: the values are current at every call.
class RegKey {
 public:
  RegKey(HKEY root, const wchar_t* path) {
    // A failed open leaves the handle null, which callers test through get() and the destructor
    // skips.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::optional<std::uint32_t> read_apps_use_light_theme() {
  RegKey key(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
  if (!key.get()) return std::nullopt;
  std::array<std::uint8_t, 4> data{};
  // The buffer holds exactly four bytes; size comes back as the length actually stored, which
  // registry_dword then checks.
  DWORD type = 0, size = data.size();
  // A longer value (a text, say) fails with ERROR_MORE_DATA.
  if (RegQueryValueExW(key.get(), L"AppsUseLightTheme", nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return registry_dword(type, std::span<const std::uint8_t>(data.data(), size));
}

bool set_dword_attribute(HWND hwnd, std::uint32_t attribute, std::uint32_t value) {
  DWORD v = value;
  return SUCCEEDED(DwmSetWindowAttribute(hwnd, attribute, &v, sizeof v));
}

// Carries out one step; true when the system reported success.
bool run_step(HWND hwnd, const StyleAction& a) {
  switch (a.step) {
    case StyleStep::DarkMode:
      return set_dword_attribute(hwnd, dwm::kUseImmersiveDarkMode, a.value);
    case StyleStep::RoundCorners:
      return set_dword_attribute(hwnd, dwm::kWindowCornerPreference, a.value);
    case StyleStep::ToolWindow: {
      auto ex = static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(tool_window_ex_style(ex)));
      return true;
    }
    case StyleStep::DropCaption:
      drop_caption(hwnd);
      return true;
    case StyleStep::ExtendFrame: {
      // Margins of -1 ask for the whole client area.
      MARGINS margins{-1, -1, -1, -1};
      return SUCCEEDED(DwmExtendFrameIntoClientArea(hwnd, &margins));
    }
    case StyleStep::Backdrop:
      return set_dword_attribute(hwnd, dwm::kSystemBackdropType, a.value);
    case StyleStep::Accent:
      set_accent_policy(hwnd, a.value, a.color);
      return true;
  }
  return false;
}

struct AccentPolicy {
  std::uint32_t state;
  std::uint32_t flags;
  std::uint32_t gradient_color;
  std::uint32_t animation_id;
};
// The policy is handed to the system by pointer and size, so its layout must stay four 32-bit
// fields.
static_assert(sizeof(AccentPolicy) == 16);

struct CompositionAttributeData {
  DWORD attribute;
  PVOID data;
  SIZE_T size;
};
using SetWindowCompositionAttributeFn = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

}  // namespace

bool is_dark_theme(const Config& config) { return theme_is_dark(config.theme, read_apps_use_light_theme); }

std::optional<std::string> read_windows_build_number() {
  RegKey key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  if (!key.get()) return std::nullopt;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), L"CurrentBuildNumber", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // The first query gave the size in bytes; one extra unit leaves room for a zero when the stored
  // text lacks one. If the value grows between the two queries, the second one fails and gives
  // none.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), L"CurrentBuildNumber", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // Keeps only the units the second query reported writing.
  text.resize(size / sizeof(wchar_t));
  // The stored text may or may not carry its terminating zeros.
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  // A build text with an unpaired surrogate gives none rather than a replaced text.
  return from_wide_strict(text);
}

void drop_caption(HWND hwnd) {
  auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  if (std::optional<std::uint32_t> bare = frameless_style(style)) {
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(*bare));
    // SWP_FRAMECHANGED makes the window recompute its frame after the style change, without
    // moving, sizing, reordering or activating it.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void set_accent_policy(HWND hwnd, std::uint32_t state, std::uint32_t gradient_color) {
  // Already loaded in every process with windows; never loaded here.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  auto fn = reinterpret_cast<SetWindowCompositionAttributeFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetWindowCompositionAttribute")));
  if (!fn) return;
  // The flags are always accent::kFlags and the animation id 0; only the state and the color vary.
  AccentPolicy policy{state, accent::kFlags, gradient_color, 0};
  CompositionAttributeData data{accent::kAttribute, &policy, sizeof policy};
  fn(hwnd, &data);
}

void apply_window_style(HWND hwnd, bool blur, bool dark, bool frameless) {
  // The build cannot change while the process runs: read it on first need only.
  auto build = [] {
    // A function-local static is initialised once, even across threads, and copied out at each
    // call.
    static const std::optional<std::string> number = read_windows_build_number();
    return number;
  };
  for (const StyleAction& a : window_style_plan(blur, dark, frameless, build)) {
    // Every step runs in order whatever its result, except that a successful step marked
    // stop_on_success ends the plan.
    if (run_step(hwnd, a) && a.stop_on_success) return;
  }
}

}  // namespace virtak
