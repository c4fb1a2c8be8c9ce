/*
 * Reads the system fonts once per process, then installs the atlas for the window's DPI scale and
 * texture limits, reloading the font texture only when use_ui_fonts reports a change.
 */
#include "ui/common/fonts_win.h"

#include <imgui.h>

#include "base/platform.h"

namespace virtak {

void setup_fonts(WindowContext& ctx, std::span<const FontSizeSpec> sizes) {
  // Read whole, once; the atlases keep pointing into these bytes.
  static const SystemFonts fonts =
      load_system_fonts(fonts_folder(), [](const std::string& path) -> std::optional<std::string> {
        FileRead r = read_file(path);
        if (r.status != ReadStatus::Ok) return std::nullopt;
        return std::move(r.data);
      });
  if (use_ui_fonts(fonts, sizes, ctx.dpi_scale(), ctx.texture_limits())) ctx.reload_fonts();
  ImGui::GetIO().FontDefault = ui_font(14);
}

}  // namespace virtak
