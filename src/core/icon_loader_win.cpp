/*
 * Turns a path into a straight-RGBA icon through the shell, and runs the loader thread that feeds
 * these images into the shared icon store. shell_icon takes the icon from the extra-large system
 * image list and otherwise from SHGetFileInfo's own icon. file_icon_rgba splits that icon into
 * colour and mask bitmaps, reads their pixels, converts them with icon_bgra_to_rgba, and releases
 * every handle on each path.
 */
#include "core/icon_loader_win.h"

#include <windows.h>

#include <commctrl.h>
#include <commoncontrols.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "base/threads.h"
#include "base/wide_win.h"

namespace virtak {
namespace {

// The pixels of a bitmap as top-down 32-bit BGRA; zeros where it cannot be read.
std::vector<std::uint8_t> read_bitmap(HDC dc, HBITMAP bitmap, LONG width, LONG height) {
  // A negative height asks GetDIBits for top-down rows; the buffer is zeroed before the call, so a
  // failed read leaves zeros.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

HICON shell_icon(const std::wstring& path) {
  SHFILEINFOW info{};
  // Asked about the file itself, not its type: a missing file has no icon.
  if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX) == 0) return nullptr;
  HICON icon = nullptr;
  IImageList* list = nullptr;
  if (SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, __uuidof(IImageList), reinterpret_cast<void**>(&list))) &&
      list != nullptr) {
    // A failed GetIcon leaves the icon null, so the SHGFI_ICON query below is tried.
    if (FAILED(list->GetIcon(info.iIcon, ILD_TRANSPARENT, &icon))) icon = nullptr;
    list->Release();
  }
  if (icon == nullptr) {
    SHFILEINFOW large{};
    if (SHGetFileInfoW(path.c_str(), 0, &large, sizeof(large), SHGFI_ICON) != 0) icon = large.hIcon;
  }
  return icon;
}

}  // namespace

std::optional<RgbaImage> file_icon_rgba(std::string_view path) {
  HICON icon = shell_icon(to_wide(path));
  if (icon == nullptr) return std::nullopt;
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) {
    DestroyIcon(icon);
    return std::nullopt;
  }
  BITMAP colour{};
  // Only a colour bitmap of positive size is converted; the mask is read only when the colour
  // pixels carry no alpha.
  const bool usable = parts.hbmColor != nullptr && GetObjectW(parts.hbmColor, sizeof(colour), &colour) != 0 &&
                      colour.bmWidth > 0 && colour.bmHeight > 0;
  std::optional<RgbaImage> image;
  if (usable) {
    HDC dc = GetDC(nullptr);
    const LONG w = colour.bmWidth, h = colour.bmHeight;
    RgbaImage out;
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);
    out.pixels = read_bitmap(dc, parts.hbmColor, w, h);
    icon_bgra_to_rgba(out.pixels, [&] { return read_bitmap(dc, parts.hbmMask, w, h); });
    ReleaseDC(nullptr, dc);
    image = std::move(out);
  }
  // Monochrome icons have no colour bitmap and give nothing.
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  DestroyIcon(icon);
  return image;
}

Sender<IconRequest> spawn_icon_loader(IconStorePtr store, RepaintPtr repaint) {
  auto [tx, rx] = make_channel<IconRequest>();
  // The receiver, the store and the repaint handle are moved into the thread and live until the
  // loop ends.
  spawn_detached([rx = std::move(rx), store = std::move(store), repaint = std::move(repaint)]() mutable {
    // The shell's icon calls need an apartment; this thread keeps its own.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    run_icon_loader(
        rx, *store, [](const std::string& path) { return file_icon_rgba(path); },
        [&] {
          // A null repaint handle only skips the redraw request.
          if (repaint) repaint->request();
        });
    CoUninitialize();
  });
  return std::move(tx);
}

}  // namespace virtak
