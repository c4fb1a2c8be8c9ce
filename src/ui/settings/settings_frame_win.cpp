/*
 * Runs one frame of the settings window. It reloads state, asks once for the drive lists, builds
 * the SettingsUi the widgets draw with, and asks the folder probe about the paths of the page on
 * screen. It then draws the sidebar and the page panel inside one client window. The sidebar only
 * returns a click, and the page changes after both panels are drawn. Saving and reapplying the
 * theme come last, so they see every change the widgets made in this frame.
 */
#include "ui/settings/settings_frame_win.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/settings/settings_fonts.h"
#include "ui/settings/settings_info_win.h"
#include "ui/settings/settings_pages_win.h"
#include "ui/settings/settings_style.h"

namespace virtak {
namespace {

// The sidebar's width in points, including its 12-point margins.
constexpr float kSidebarWidth = 214;

// The white glyph of a page on its tile of width w centred on c.
void draw_page_glyph(ImDrawList* dl, SettingsPage page, ImVec2 c, float w, float k) {
  const ImU32 white = to_imcolor(kWhite);
  switch (page) {
    case SettingsPage::General: {
      dl->AddCircle(c, 0.24f * w, white, 0, 1.6f * k);
      // Eight spokes 45° apart, from 0.27w to 0.36w out from a ring of radius 0.24w.
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        const ImVec2 d(std::cos(a), std::sin(a));
        dl->AddLine(ImVec2(c.x + d.x * 0.27f * w, c.y + d.y * 0.27f * w),
                    ImVec2(c.x + d.x * 0.36f * w, c.y + d.y * 0.36f * w), white, 2.2f * k);
      }
      break;
    }
    case SettingsPage::Results: {
      // A ring moved up and left, with a handle running diagonally down and right from it.
      const ImVec2 ring(c.x - 0.06f * w, c.y - 0.06f * w);
      dl->AddCircle(ring, 0.2f * w, white, 0, 1.6f * k);
      dl->AddLine(ImVec2(ring.x + 0.14f * w, ring.y + 0.14f * w), ImVec2(ring.x + 0.30f * w, ring.y + 0.30f * w), white,
                  2.0f * k);
      break;
    }
    case SettingsPage::Locations: {
      // A body 0.62w wide and 0.42w tall, set 0.04w below centre, with a smaller tab overlapping
      // its top-left corner.
      const ImVec2 body_min(c.x - 0.31f * w, c.y + 0.04f * w - 0.21f * w);
      dl->AddRectFilled(body_min, ImVec2(c.x + 0.31f * w, c.y + 0.04f * w + 0.21f * w), white, 2 * k);
      const ImVec2 tab_min(body_min.x, body_min.y - 0.08f * w);
      dl->AddRectFilled(tab_min, ImVec2(tab_min.x + 0.26f * w, tab_min.y + 0.12f * w), white, 2 * k);
      break;
    }
    case SettingsPage::Privacy: {
      // A lowered body with a ring above it.
      const float cy = c.y + 0.08f * w;
      dl->AddRectFilled(ImVec2(c.x - 0.25f * w, cy - 0.18f * w), ImVec2(c.x + 0.25f * w, cy + 0.18f * w), white, 2 * k);
      dl->AddCircle(ImVec2(c.x, c.y - 0.1f * w), 0.15f * w, white, 0, 1.8f * k);
      break;
    }
    case SettingsPage::About: {
      // A dot above a short vertical bar.
      dl->AddCircleFilled(ImVec2(c.x, c.y - 0.2f * w), 0.06f * w, white);
      dl->AddLine(ImVec2(c.x, c.y - 0.06f * w), ImVec2(c.x, c.y + 0.26f * w), white, 2.4f * k);
      break;
    }
  }
}

// A child region without padding, background or a scroll bar of its own
// unless `scroll`.
bool begin_region(const char* id, ImVec2 size, bool scroll) {
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoBackground;
  if (!scroll) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  const bool open =
      ImGui::BeginChild(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)), ImGuiChildFlags_None, flags);
  ImGui::PopStyleVar();
  // Callers call EndChild whether or not this returns true, as BeginChild requires.
  return open;
}

}  // namespace

// Returns the page clicked this frame, if any. The highlight follows app.page, so it moves on the
// next frame.
std::optional<SettingsPage> draw_sidebar(const SettingsApp& app, const SettingsUi& ui, float width) {
  sidebar_header(ui, app.config.hotkey);
  add_space(ui, 14);
  std::optional<SettingsPage> clicked;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (SettingsPage page : kSettingsPages) {
    const std::string_view title = page_title(page);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushID(static_cast<int>(page));
    // The whole 32-point line is one button, so a click on the tile or the title selects the page.
    if (ImGui::InvisibleButton("##page", ImVec2(width, ui.px(32)))) clicked = page;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const ImVec2 max(min.x + width, min.y + ui.px(32));
    const bool selected = page == app.page;
    // The selected page gets the accent fill, and a hovered page the border colour.
    if (selected) {
      dl->AddRectFilled(min, max, to_imcolor(ui.palette.accent), ui.px(7));
    } else if (hovered) {
      dl->AddRectFilled(min, max, to_imcolor(ui.palette.card_border), ui.px(7));
    }
    // A 20-point tile centred 18 points in from the left, with the title 38 points in.
    const ImVec2 centre(min.x + ui.px(18), (min.y + max.y) / 2);
    const float w = ui.px(20);
    dl->AddRectFilled(ImVec2(centre.x - w / 2, centre.y - w / 2), ImVec2(centre.x + w / 2, centre.y + w / 2),
                      to_imcolor(page_tile(page)), ui.px(5));
    draw_page_glyph(dl, page, centre, w, ui.k);
    const float h = text_size(kBodySize, false, title).y;
    draw_text(dl, kBodySize, false, selected ? kWhite : ui.palette.text, title,
              ImVec2(min.x + ui.px(38), centre.y - h / 2));
    add_space(ui, 2);
  }
  return clicked;
}

void draw_settings_page(SettingsApp& app, const SettingsUi& ui, float width) {
  switch (app.page) {
    case SettingsPage::General:
      draw_general_page(app, ui, width);
      break;
    case SettingsPage::Locations:
      draw_locations_page(app, ui, width);
      break;
    case SettingsPage::Privacy:
      draw_privacy_page(app, ui, width);
      break;
    case SettingsPage::Results:
      draw_results_page(app, ui, width);
      break;
    case SettingsPage::About:
      draw_about_page(app, ui, width);
      break;
  }
  // 16 points of space below the last card inside the scroll region.
  add_space(ui, 16);
}

void draw_page_panel(SettingsApp& app, const SettingsUi& ui, ImVec2 min, ImVec2 max) {
  ImGui::SetCursorScreenPos(min);
  // Lines start at the panel's inner left edge, not the window's.
  ImGui::BeginGroup();
  // The heading uses the 20-point bold size.
  label(ui, page_title(app.page), 20, ui.palette.text, 0, true);
  // The warning appears only while settings_unsaved reports changes that are not yet on disk.
  if (settings_unsaved(app)) {
    add_space(ui, 6);
    label(ui, kSettingsUnsavedWarning, 12, kWarningOrange, max.x - min.x);
  }
  add_space(ui, 14);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  // Only the page body scrolls. It fills from below the heading to the panel's bottom edge.
  if (begin_region("##page", ImVec2(max.x - min.x, max.y - top.y), true)) {
    // 4 pixels less than the region's width, and at least 1.
    draw_settings_page(app, ui, std::max(ImGui::GetContentRegionAvail().x - ui.px(4), 1.0f));
  }
  // Called even when the region was not shown, to match begin_region.
  ImGui::EndChild();
  ImGui::EndGroup();
}

void run_settings_frame(SettingsWindow& window, WindowContext& ctx) {
  SettingsApp& app = window.app;
  const double now = ctx.time();
  // Reloading comes before drawing, so this frame shows the latest state that could be read.
  refresh_settings(app, window.io, now);
  // The status refresh runs about once a second even without input.
  ctx.request_repaint_after(std::chrono::seconds(1));
  // Asked every frame until an answer holds a value, then never again while the window is open.
  if (!app.fixed_drives) app.fixed_drives = window.drives.fixed_drives();
  if (!app.network_locations) app.network_locations = window.drives.network_locations();

  SettingsUi ui;
  ui.palette = settings_palette(app.dark);
  ui.link = settings_visuals(app.dark).hyperlink;
  ui.k = ctx.dpi_scale();
  ui.ctx = &ctx;
  ui.folders = &window.folders;
  // Only the list of the page on screen is sent to the folder probe.
  if (app.page == SettingsPage::Locations) window.folders.ask(app.config.index_folders, now);
  if (app.page == SettingsPage::Privacy) window.folders.ask(app.config.excluded_folders, now);

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 origin = vp->Pos;
  const ImVec2 end(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y);
  begin_client_window("##settings");
  // Every vertical space of the layout is an explicit one.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float split = origin.x + ui.px(kSidebarWidth);
  dl->AddRectFilled(origin, ImVec2(split, end.y), to_imcolor(ui.palette.sidebar));
  dl->AddRectFilled(ImVec2(split, origin.y), end, to_imcolor(ui.palette.panel));
  // The panel's edge, as a side panel draws it.
  dl->AddLine(ImVec2(split - 0.5f, origin.y), ImVec2(split - 0.5f, end.y), to_imcolor(ui.palette.card_border),
              ui.px(1));

  std::optional<SettingsPage> chosen;
  ImGui::SetCursorScreenPos(ImVec2(origin.x + ui.px(12), origin.y + ui.px(16)));
  // The sidebar sits 12 points in on each side, 16 from the top and 12 from the bottom.
  const ImVec2 sidebar_size(ui.px(kSidebarWidth - 24), end.y - origin.y - ui.px(28));
  if (begin_region("##sidebar", sidebar_size, false)) chosen = draw_sidebar(app, ui, sidebar_size.x);
  ImGui::EndChild();

  // The panel starts 28 points right of the split and ends 28 from the right edge, with 20 points
  // at the top and 16 at the bottom.
  draw_page_panel(app, ui, ImVec2(split + ui.px(28), origin.y + ui.px(20)),
                  ImVec2(end.x - ui.px(28), end.y - ui.px(16)));
  ImGui::PopStyleVar();
  ImGui::End();

  // A click on the sidebar shows its page from the next frame on.
  if (chosen) app.page = *chosen;
  // After both panels, so a change a widget made in this frame is saved in it.
  save_settings(app, window.io, now);
  // Also true on the first frame, while no theme has been applied yet. The repaint lets the new
  // look show at once.
  if (app.applied_theme != app.config.theme) {
    apply_settings_theme(window, ctx);
    ctx.request_repaint();
  }
}

}  // namespace virtak
