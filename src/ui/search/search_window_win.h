#pragma once
// The search bar: the main process's one window, summoned by the hot key or
// the notification icon and hidden after every action.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <imgui.h>

#include "base/channel.h"
#include "core/icon_store.h"
#include "core/shared_config.h"
#include "search/rows.h"
#include "ui/search/file_info.h"
#include "ui/search/preview_pane_win.h"
#include "ui/search/search_controller.h"
#include "ui/search/search_palette.h"
#include "ui/common/window_runner_win.h"

namespace virtak {

// The window's state for the life of the process; the runner owns it.
class SearchWindowApp : public WindowApp, public SearchHost {
 public:
  SearchWindowApp(WindowContext& ctx, Sender<std::string> query_tx, std::shared_ptr<SearchOutputSlot> output,
                  SharedConfigPtr shared_config, IconStorePtr icon_store, Sender<IconRequest> icon_tx);

  void pre_frame(WindowContext& ctx) override;
  void frame(WindowContext& ctx) override;
  Rgba8 clear_color() const override { return {0, 0, 0, 0}; }
  void on_dpi_changed(WindowContext& ctx) override;
  void on_exit(WindowContext& ctx) override;

  // SearchHost
  void hide() override;
  bool visible() override;
  void open_settings() override;
  void set_height(float height) override;
  void cancel_close() override;
  void apply_theme() override;
  void activate(const ResultItem& item, bool alternative) override;

  SearchController search;
  SharedConfigPtr shared_config;
  HWND hwnd = nullptr;
  bool dark = true;
  bool backdrop_blur = true;
  // Details of the files the preview shows, read off this thread; emptied
  // on every summon.
  FileInfoStore file_info;
  // The preview's map images by key; unset until a texture cache provides
  // them (the map then shows that it is loading).
  std::function<PreviewImage(const std::string& key)> preview_image;
  // File icons: requests to the loader thread, what it loaded, the keys
  // already asked for and the textures made from them. None is ever
  // dropped; the textures are freed when the window goes.
  Sender<IconRequest> icon_tx;
  IconStorePtr icon_store;
  std::unordered_set<std::string> icon_requested;
  std::unordered_map<std::string, ImTextureID> icon_textures;

 private:
  void draw_bar(const SearchPalette& palette);
  void draw_caret(ImVec2 field_min, ImVec2 field_max);

  WindowContext* ctx_;
  bool field_active_ = false;
  bool clear_field_ = false;  // handed to the field's callback
};

// Palette flags and ImGui's look from the configuration.
void apply_search_window_theme(SearchWindowApp& app);
// What a result row stands for; the search is reset and the window hidden.
void activate_result(SearchWindowApp& app, WindowContext& ctx, const ResultItem& item, bool alternative);

// Runs the main process: every background thread and the search window.
// Returns when the window's loop ends; false when the window could not be
// made (the user has been told).
bool run_search_window();

}  // namespace virtak
