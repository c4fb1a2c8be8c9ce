// The road of a query through the real workers: the bar sends it, the search
// worker answers at once and marks it pending, the online worker answers it
// and sends it back, and the bar shows the online rows without a spinner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "online/fixed_rate.h"
#include "search/search.h"
#include "ui/search/result_action.h"
#include "ui/search/search_controller.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;

struct NoHost : SearchHost {
  void hide() override {}
  bool visible() override { return true; }
  void open_settings() override {}
  void set_height(float) override {}
  void cancel_close() override {}
  void apply_theme() override {}
  void hold_input(std::chrono::milliseconds) override {}
  void discard_typing() override {}
  void activate(const ResultItem&, bool) override {}
};

// Held by the fakes, which the detached workers keep for ever.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::atomic<int> place_searches{0};
  void let_through() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  void wait() {
    std::unique_lock lock(m);
    cv.wait_for(lock, 10s, [&] { return open; });
  }
};

struct Bar {
  explicit Bar(OnlineLookups lookups, Config config = {})
      : config(std::make_shared<SharedConfig>(std::move(config))),
        controller(start_workers(index, this->config, output, std::make_shared<RepaintHandle>(), std::move(lookups)),
                   output) {}

  // Frames until `done` holds; false after ten seconds.
  template <class F>
  bool frames_until(F done) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      controller.check_focus(true, host);
      controller.after_field({}, host, 0);
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  SharedIndexPtr index = std::make_shared<SharedIndex>();
  SharedConfigPtr config;
  std::shared_ptr<SearchOutputSlot> output = std::make_shared<SearchOutputSlot>();
  SearchController controller;
  NoHost host;
};

OnlineLookups place_lookups(std::shared_ptr<Gate> gate) {
  OnlineLookups l;
  l.kakao_auth = [](const Config&) -> KakaoAuth { return kakao::OwnKey{"rest-key"}; };
  l.search_places = [gate](std::string_view text, const KakaoAuth&) -> std::optional<PlaceList> {
    ++gate->place_searches;
    gate->wait();
    return PlaceList{{.place_name = std::string(text)}, {.place_name = std::string(text) + " 1번 출구"}};
  };
  return l;
}

TEST(OnlineWiring, SpinnerUntilTheOnlineAnswerComesBack) {
  auto gate = std::make_shared<Gate>();
  Bar bar(place_lookups(gate));
  bar.controller.query_text = " 서울역 위치";
  ASSERT_TRUE(bar.frames_until([&] { return bar.controller.rows_pending; }));
  gate->let_through();
  ASSERT_TRUE(bar.frames_until([&] { return !bar.controller.rows_pending; }));
  const std::vector<ResultRow>& rows = bar.controller.rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].label, "가장 일치하는 항목");
  EXPECT_EQ(result_title(rows[0].item), "서울역");
  EXPECT_EQ(result_title(rows[1].item), "서울역 1번 출구");
  EXPECT_EQ(gate->place_searches, 1);
}

TEST(OnlineWiring, CurrencyRowAndItsCopy) {
  OnlineLookups lookups;
  lookups.currency_answer = test::answer_at_1350_won;
  Bar bar(std::move(lookups));
  bar.controller.query_text = "100달러";
  ASSERT_TRUE(bar.frames_until([&] {
    return !bar.controller.rows().empty() && std::holds_alternative<item::Currency>(bar.controller.rows()[0].item);
  }));
  EXPECT_FALSE(bar.controller.rows_pending);
  const ResultItem& top = bar.controller.rows()[0].item;
  EXPECT_EQ(result_title(top), "100 달러 = 135,000 원");
  EXPECT_EQ(decide_action(top, false), (ResultAction{ActionKind::Copy, "135000"}));
}

TEST(OnlineWiring, NothingAskedWithOnlineOff) {
  auto gate = std::make_shared<Gate>();
  gate->let_through();
  Config config;
  config.online = false;
  Bar bar(place_lookups(gate), config);
  bar.controller.query_text = "서울역 위치";
  ASSERT_TRUE(bar.frames_until([&] { return !bar.controller.rows().empty(); }));
  EXPECT_FALSE(bar.controller.rows_pending);
  // Only the web-search row: no place, no link.
  EXPECT_EQ(bar.controller.rows().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<item::WebSearch>(bar.controller.rows()[0].item));
  std::this_thread::sleep_for(400ms);  // past the online worker's pause
  EXPECT_EQ(gate->place_searches, 0);
}

}  // namespace
}  // namespace virtak
