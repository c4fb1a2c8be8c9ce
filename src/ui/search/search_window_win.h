#pragma once
// The search bar: the main process's one window, summoned by the hot key or
// the notification icon and hidden after every action.
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/channel.h"
#include "core/icon_store.h"
#include "core/shared_config.h"
#include "search/rows.h"
#include "ui/common/window_runner_win.h"
#include "ui/search/file_info.h"
#include "ui/search/icon_textures.h"
#include "ui/search/image_loader.h"
#include "ui/search/preview_pane.h"
#include "ui/search/search_controller.h"

namespace virtak {

// What the main process's start-up hands the window: the channels and slots
// of the workers it started for it.
struct SearchWindowLinks {
  Sender<QueryMessage> query_tx;
  std::shared_ptr<SearchOutputSlot> output;
  SharedConfigPtr shared_config;
  IconStorePtr icon_store;
  Sender<IconRequest> icon_tx;
  ImageLoader image_loader;
};

// The window's state for the life of the process; the runner owns it.
class SearchWindowApp : public WindowApp, public SearchHost {
 public:
  SearchWindowApp(WindowContext& ctx, SearchWindowLinks links);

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
  void hold_input(std::chrono::milliseconds within) override;
  void discard_typing() override;
  void activate(const ResultItem& item, bool alternative) override;

 private:
  void draw_bar(const SearchPalette& palette);
  void draw_caret(ImVec2 field_min, ImVec2 field_max);
  void draw_spinner(ImDrawList* dl, const SearchPalette& palette);

  WindowContext* ctx_;
  SearchController search_;
  SharedConfigPtr shared_config_;
  HWND hwnd_ = nullptr;
  bool dark_ = true;
  bool backdrop_blur_ = true;
  // Details of the files the preview shows, read off this thread; emptied
  // on every summon.
  FileInfoStore file_info_;
  IconTextures icons_;
  // The preview's map pictures: fetched by the loader's threads, turned into
  // textures here.
  ImageLoader image_loader_;
  TextureCache image_textures_;
  bool field_active_ = false;
  bool clear_field_ = false;  // handed to the field's callback
};

// How the runner opens the window: hidden, off every screen, frameless and
// always on top. `repaint` is attached to it.
WindowOptions search_window_options(RepaintPtr repaint);

}  // namespace virtak
