// ImGui's vector operators; asked for before imgui.h is first included.
#define IMGUI_DEFINE_MATH_OPERATORS
#include "ui/search/search_window_win.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "core/appearance_win.h"
#include "core/config.h"
#include "core/shared_state.h"
#include "core/window_control_win.h"
#include "ui/common/fonts_win.h"
#include "ui/common/gl_texture_win.h"
#include "ui/search/file_info_win.h"
#include "ui/search/image_textures.h"
#include "ui/search/result_action_win.h"
#include "ui/search/result_list_win.h"
#include "ui/search/search_theme.h"

namespace virtak {
namespace {

constexpr const char* kQueryHint = "Virtak 검색";

// The field's own edits, made while it is active and holds its own copy of
// the text: emptying it when the query was emptied by code, and undoing the
// select-all that ImGui applies when code gives a field the focus (typing
// would otherwise replace the whole query).
int query_field_callback(ImGuiInputTextCallbackData* data) {
  bool* clear = static_cast<bool*>(data->UserData);
  if (*clear) {
    *clear = false;
    data->DeleteChars(0, data->BufTextLen);
  }
  const ImGuiContext& g = *data->Ctx;
  bool all_selected = data->BufTextLen > 0 && std::min(data->SelectionStart, data->SelectionEnd) == 0 &&
                      std::max(data->SelectionStart, data->SelectionEnd) == data->BufTextLen;
  if (g.ActiveIdIsJustActivated && all_selected) {
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
  }
  return 0;
}

// Makes the field about to be drawn the active one in this very frame.
// SetKeyboardFocusHere() would take a frame or two, losing what is typed
// meanwhile, and after a click into the list it never lands: its request
// only looks at items of the focus scope the click moved into the list.
void focus_field_now(ImGuiID id) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  g.NavActivateId = id;
  // Keeps the cursor when the text is unchanged since the field last had it.
  g.NavActivateFlags = ImGuiActivateFlags_PreferInput | ImGuiActivateFlags_TryToPreserveState;
}

}  // namespace

SearchWindowApp::SearchWindowApp(WindowContext& ctx, SearchWindowLinks links)
    : ctx_(&ctx),
      search_(std::move(links.query_tx), std::move(links.output)),
      shared_config_(std::move(links.shared_config)),
      hwnd_(ctx.hwnd()),
      file_info_(read_file_info, [repaint = ctx.repaint_handle()] { repaint->request(); }),
      icons_(std::move(links.icon_store), std::move(links.icon_tx), TextureOps{create_rgba_texture, delete_texture}),
      image_loader_(std::move(links.image_loader)),
      image_textures_(TextureOps{create_rgba_texture, delete_texture}) {
  ImGuiIO& io = ImGui::GetIO();
  // Frames are drawn only on demand, so a blinking caret would stall.
  io.ConfigInputTextCursorBlink = false;
  // Ctrl+Tab would open ImGui's window switcher over the bar.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  g.ConfigNavWindowingKeyNext = ImGuiKey_None;
  g.ConfigNavWindowingKeyPrev = ImGuiKey_None;
  apply_theme();
}

// ---- SearchHost ----

void SearchWindowApp::hide() { hide_search_window(); }
bool SearchWindowApp::visible() { return search_window_visible(); }
void SearchWindowApp::open_settings() { virtak::open_settings(); }
void SearchWindowApp::set_height(float height) { ctx_->set_inner_size(kSearchWidth, height); }
void SearchWindowApp::cancel_close() { ctx_->cancel_close(); }
void SearchWindowApp::hold_input(std::chrono::milliseconds within) {
  ctx_->hold_input();
  ctx_->request_repaint_after(within);
}
void SearchWindowApp::discard_typing() { ctx_->discard_typing(); }
void SearchWindowApp::activate(const ResultItem& item, bool alternative) {
  perform_result_action(ctx_->hwnd(), item, alternative);
}

// ---- frames ----

void SearchWindowApp::pre_frame(WindowContext& ctx) {
  ctx_ = &ctx;
  // The last frame, which may have drawn them, is on screen by now.
  image_textures_.release_retired();
  SearchSignals signals{SUMMON_COUNT.load(), CONFIG_GENERATION.load(), ctx.close_requested()};
  if (search_.poll(signals, *this)) file_info_.clear();
}

void SearchWindowApp::on_exit(WindowContext&) {
  icons_.release_all();
  image_textures_.release_all();
}

void SearchWindowApp::on_dpi_changed(WindowContext& ctx) {
  setup_fonts(ctx);
  apply_theme();
}

void SearchWindowApp::draw_bar(const SearchPalette& palette) {
  const float k = ctx_->dpi_scale();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float left = vp->Pos.x, right = vp->Pos.x + vp->Size.x;
  const float cy = vp->Pos.y + 28 * k;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  const ImVec2 lens(left + 25 * k, cy - 2 * k);
  dl->AddCircle(lens, 6.48f * k, to_imcolor(palette.muted), 0, 2.2f * k);
  dl->AddLine(lens + ImVec2(4.582052f * k, 4.582052f * k), lens + ImVec2(9.532053f * k, 9.532053f * k),
              to_imcolor(palette.muted), 2.6f * k);

  ImFont* font = ui_font(22);
  prepare_field_glyphs(font, search_.query_text, kQueryHint);
  const float field_left = left + 50 * k, field_right = right - 44 * k;
  ImGui::SetCursorScreenPos(ImVec2(field_left, cy - 16 * k));
  ImGui::PushFont(font);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, std::max(0.0f, (32 * k - font->FontSize) / 2)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(palette.text));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_imcolor(palette.weak_text));  // the hint
  ImGui::SetNextItemWidth(field_right - field_left);
  const ImGuiID field_id = ImGui::GetID("##query");
  // Not while the mouse works another item (a row, the scroll bar): ImGui
  // has one active item for the keyboard and the mouse alike.
  if (search_.want_focus || (!field_active_ && !ImGui::IsAnyItemActive())) focus_field_now(field_id);
  search_.want_focus = false;
  if (search_.take_field_clear()) {
    clear_field_ = true;
    // A field that code deactivated writes its last text back into the
    // query when it is next drawn, unless that text is forgotten.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.InputTextDeactivatedState.ID == field_id) g.InputTextDeactivatedState.ClearFreeMemory();
  }
  // Escape never reaches the field (the bar takes it), but were it to, it
  // would empty the text rather than bring the old one back.
  ImGui::InputTextWithHint("##query", kQueryHint, &search_.query_text,
                           ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_EscapeClearsAll,
                           query_field_callback, &clear_field_);
  field_active_ = ImGui::IsItemActive();
  if (field_active_) draw_caret(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  // An inactive field shows the query as it is; nothing is left to clear.
  if (!field_active_) clear_field_ = false;
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
  ImGui::PopFont();
}

// ImGui 1.90 has no caret colour or width. Where it drew its one-pixel
// caret it also left the position for the input method (one pixel to the
// left, at the text top), so the caret is painted there again, wider and in
// the accent, covering the original.
void SearchWindowApp::draw_caret(ImVec2 field_min, ImVec2 field_max) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (!g.PlatformImeData.WantVisible) return;
  const SearchFieldLook look = search_field_look(dark_);
  const ImVec2 at = g.PlatformImeData.InputPos;
  const float x = at.x + 1.0f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(field_min, field_max, true);
  dl->AddRectFilled(ImVec2(x, at.y + 0.5f), ImVec2(x + look.caret_width * ctx_->dpi_scale(), at.y + g.FontSize - 1.5f),
                    to_imcolor(look.caret));
  dl->PopClipRect();
}

void SearchWindowApp::frame(WindowContext& ctx) {
  ctx_ = &ctx;
  const float k = ctx.dpi_scale();
  const SearchPalette palette = search_palette(dark_, backdrop_blur_);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float left = vp->Pos.x, top = vp->Pos.y, right = vp->Pos.x + vp->Size.x, bottom = vp->Pos.y + vp->Size.y;

  begin_client_window("##search");
  struct EndWindow {
    ~EndWindow() { ImGui::End(); }
  } end_window;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom), to_imcolor(palette.background));

  if (!search_.check_focus(ctx.focused(), *this)) return;
  const SearchKeys keys = take_search_keys([&](int vk, unsigned mods) { return ctx.consume_key(vk, mods); });
  draw_bar(palette);
  if (!search_.after_field(keys, *this, ctx.time())) return;

  if (search_.rows_pending) draw_spinner(dl, palette);

  if (search_.rows().empty() || vp->Size.y < 76 * k) return;  // the new size has not arrived yet
  dl->AddLine(ImVec2(left, top + 56.5f * k), ImVec2(right, top + 56.5f * k), to_imcolor(palette.faint), 1 * k);

  const bool show_preview = shared_config_->read([](const Config& c) { return c.show_preview; });
  const float list_top = top + 57 * k;
  const float list_right = show_preview ? left + 304 * k : right;
  std::optional<std::size_t> clicked, double_clicked;
  ImGui::SetCursorScreenPos(ImVec2(left, list_top + 4 * k));
  if (ImGui::BeginChild("##list", ImVec2(list_right - left, std::max(bottom - 4 * k - (list_top + 4 * k), 1.0f)),
                        ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground)) {
    const ResultListView view{search_.selected, search_.scroll_to_selected, show_preview};
    draw_result_list(icons_, search_.rows(), view, palette, clicked, double_clicked);
  }
  ImGui::EndChild();
  if (!search_.after_list(clicked, double_clicked, *this)) return;

  if (show_preview && search_.selected < search_.rows().size()) {
    dl->AddLine(ImVec2(list_right + 0.5f * k, list_top), ImVec2(list_right + 0.5f * k, bottom),
                to_imcolor(palette.faint), 1 * k);
    const ResultItem item = search_.rows()[search_.selected].item;
    PreviewSources sources;
    sources.draw_icon = [&](ImDrawList* list, const ResultItem& it, const IconRect& rect) {
      draw_result_icon(icons_, list, palette, it, rect);
    };
    sources.file_info = [&](const std::string& path) { return file_info_.get(path); };
    sources.image = [&](const std::string& key) {
      const TextureCache::Found found = texture_cache_get(image_textures_, image_loader_, key);
      return PreviewImage{found.state == TextureCache::State::Ready ? found.texture : ImTextureID{},
                          found.state == TextureCache::State::Failed};
    };
    draw_preview_pane(sources, dl, PreviewRect{list_right, list_top, right, bottom}, item, palette);
  }
}

// ---- theme ----

void SearchWindowApp::apply_theme() {
  // Copied under the read lock, which is released before any window call.
  const Config config = shared_config_->snapshot();
  dark_ = is_dark_theme(config);
  backdrop_blur_ = config.blur;
  const SearchFieldLook look = search_field_look(dark_);
  ImGuiStyle style;
  if (dark_) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  const ImVec4 clear(0, 0, 0, 0);
  for (ImGuiCol c :
       {ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_WindowBg, ImGuiCol_ChildBg}) {
    style.Colors[c] = clear;
  }
  style.Colors[ImGuiCol_TextSelectedBg] = ImGui::ColorConvertU32ToFloat4(to_imcolor(look.selection_fill));
  style.ScaleAllSizes(ui_pixels(1));  // the window's DPI scale, as the fonts were baked
  ImGui::GetStyle() = style;
  if (hwnd_) apply_window_style(hwnd_, config.blur, dark_, true);
}

void SearchWindowApp::draw_spinner(ImDrawList* dl, const SearchPalette& palette) {
  const float k = ctx_->dpi_scale();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float right = vp->Pos.x + vp->Size.x, top = vp->Pos.y;
  const ImVec2 centre(right - 24 * k, top + 28 * k);
  const double t = ctx_->time();
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
    const ImVec2 dir(std::cos(angle), std::sin(angle));
    Rgba8 spoke = palette.weak_text;
    spoke.a = static_cast<std::uint8_t>(spinner_alpha(i, t));
    dl->AddLine(centre + ImVec2(dir.x * 3.15f * k, dir.y * 3.15f * k), centre + ImVec2(dir.x * 7 * k, dir.y * 7 * k),
                to_imcolor(premultiply(spoke)), 1.8f * k);
  }
  ctx_->request_repaint_after(std::chrono::milliseconds(33));
}

WindowOptions search_window_options(RepaintPtr repaint) {
  WindowOptions options;
  options.title = "Virtak";
  options.class_name = "VirtakSearchWnd";
  options.position = POINT{-32000, -32000};  // off every screen until it is summoned
  options.inner_size = {kSearchWidth, kBarHeight};
  options.resizable = false;
  options.transparent = true;
  options.decorations = false;
  options.visible = false;
  options.taskbar = false;
  options.always_on_top = true;
  options.repaint = std::move(repaint);
  return options;
}

}  // namespace virtak
