#include "ui/common/fonts_win.h"

#include <imgui.h>

#include "base/platform.h"

namespace virtak {

void setup_fonts(WindowContext& ctx, std::span<const FontSizeSpec> sizes) {
  // Read whole, once; the atlas keeps pointing into these bytes.
  static const SystemFonts fonts =
      load_system_fonts(fonts_folder(), [](const std::string& path) -> std::optional<std::string> {
        FileRead r = read_file(path);
        if (r.status != ReadStatus::Ok) return std::nullopt;
        return std::move(r.data);
      });
  ImGuiIO& io = ImGui::GetIO();
  install_ui_fonts(add_fonts(*io.Fonts, fonts, ctx.dpi_scale(), sizes));
  io.FontDefault = ui_font(14);
}

void release_uploaded_font_pixels() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (atlas.TexID == ImTextureID{} || (atlas.TexPixelsAlpha8 == nullptr && atlas.TexPixelsRGBA32 == nullptr)) return;
  // ImGui locks the atlas for the frame against changes to its glyphs;
  // dropping the CPU copy of the pixels leaves the glyphs alone.
  atlas.Locked = false;
  atlas.ClearTexData();
  atlas.Locked = true;
}

}  // namespace virtak
