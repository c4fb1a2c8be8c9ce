/*
 * Reads the clipboard's Unicode text and shows the shell's folder picker, both through the Win32
 * and COM APIs on the calling thread. Each returns nullopt when any step fails or nothing is
 * chosen, and releases what it acquired before returning.
 */
#include "ui/settings/settings_system_win.h"

#include <objbase.h>
#include <shobjidl.h>

#include "base/unicode.h"
#include "base/wide_win.h"

namespace virtak {

std::optional<std::string> read_clipboard_text() {
  // Fails while another window holds the clipboard open; the function then returns nothing.
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> text;
  // Null when the clipboard holds no Unicode text, which leaves the result empty.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      // Another program may have left out the terminating zero: never read
      // past the block.
      text = utf16_to_utf8_lossy(utf16_in_block(units, GlobalSize(data) / sizeof(char16_t)));
      GlobalUnlock(data);
    }
  }
  // Closed on every path that opened it, whether text was found or not.
  CloseClipboard();
  return text;
}

std::optional<std::string> pick_folder(HWND owner) {
  // The dialog needs an apartment; a thread that has one keeps it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::string> chosen;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The folder options are added to the dialog's existing ones, so none of those are lost.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(L"폴더 선택");
    IShellItem* item = nullptr;
    // Show fails when the user cancels, which leaves the result empty.
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr) {
        chosen = from_wide(path);
        // The shell allocates the path with the COM allocator, so it is freed with CoTaskMemFree
        // after conversion.
        CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

}  // namespace virtak
