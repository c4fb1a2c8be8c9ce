/*
 * Checks the image loader from the window's side and through its worker threads. request_image
 * sends each key once over a channel and hands a finished answer out once, and forget_image or
 * drop_untaken make keys fetchable again. image_fetch_for turns a key into an address and headers,
 * and load_image fetches and decodes through an injected ImageLoaderIo. image_worker threads and
 * start_image_loader run against a FakeService that counts authorisation calls and requests. The
 * fixture plays the worker threads: it writes into the shared ImageResults under its mutex and
 * reads sent keys off the receiving end of the channel.
 */
#include "ui/search/image_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "endpoints.h"
#include "support/png_builder.h"

namespace virtak {
namespace {

using namespace std::chrono_literals;
using State = ImageAnswer::State;

// A 1×1 image whose first byte is `red`, so a test can tell answers apart by pixels[0].
RgbaImage pixel(std::uint8_t red) { return RgbaImage{{red, 0, 0, 255}, 1, 1}; }

// The window's side alone; the test plays the loader threads.
struct ImageLoaderState : ::testing::Test {
  ImageLoaderState() {
    // The loader gets the sending end and the test keeps the receiving end, so drain_sent shows
    // exactly which keys the loader asked to fetch.
    auto channel = make_channel<std::string>();
    sent = std::move(channel.second);
    // `results` is declared first and so is already built here; the loader and the test share it
    // as the place where answers land.
    loader = ImageLoader(std::move(channel.first), results);
  }
  // Writes what a worker would write; insert_or_assign lets a later answer for the same key
  // replace an earlier one, and nullopt stands for a failed fetch.
  void answer(const std::string& key, std::optional<RgbaImage> image) {
    std::lock_guard lock(results->mutex);
    results->answers.insert_or_assign(key, std::move(image));
  }
  // try_recv does not block, so this returns every key sent since the last drain, in sending
  // order, and stops once the channel is empty.
  std::vector<std::string> drain_sent() {
    std::vector<std::string> out;
    while (std::optional<std::string> key = sent.try_recv()) out.push_back(*key);
    return out;
  }

  // The answers map the loader reads; tests write into it under its mutex, as worker threads
  // would.
  ImageResultsPtr results = std::make_shared<ImageResults>();
  Receiver<std::string> sent;
  // Default-built, then replaced in the constructor once the channel exists.
  ImageLoader loader;
};

TEST_F(ImageLoaderState, SendsAKeyOnceAndHandsItsAnswerOutOnce) {
  const std::string key = "kakao:/v2/maps/staticmap?center=1,2";
  // Three frames asking before any answer must give one send, not three: the key is marked pending
  // on the first request.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(loader.request_image(key).state, State::NotReady);
  EXPECT_EQ(drain_sent(), std::vector<std::string>{key});

  answer(key, pixel(7));
  // The first request after the answer arrives takes it out of the shared map.
  const ImageAnswer first = loader.request_image(key);
  ASSERT_EQ(first.state, State::Ready);
  EXPECT_EQ(first.image.pixels[0], 7);
  // Taken: not ready for ever after, with no new fetch.
  EXPECT_EQ(loader.request_image(key).state, State::NotReady);
  EXPECT_TRUE(drain_sent().empty());
  // The key stays marked after its answer is taken, which is why no second fetch is sent.
  EXPECT_TRUE(loader.is_pending(key));

  // Clearing the mark is the only way shown here to make a taken key fetchable again.
  loader.forget_image(key);
  EXPECT_EQ(loader.request_image(key).state, State::NotReady);
  EXPECT_EQ(drain_sent(), std::vector<std::string>{key});

  // Keys that differ only in their query are different pictures.
  loader.request_image(key + "&lv=5");
  EXPECT_EQ(drain_sent(), std::vector<std::string>{key + "&lv=5"});
  answer(key + "&lv=5", std::nullopt);
  // The nullopt answer fails only the key with the extra query; the plain key, sent again above,
  // is still waiting.
  EXPECT_EQ(loader.request_image(key + "&lv=5").state, State::Failed);
  EXPECT_EQ(loader.request_image(key).state, State::NotReady);
}

TEST_F(ImageLoaderState, DropsUntakenAnswersAndForgetsTheirKeysOnly) {
  // drop_untaken should remove a's answer and its mark, keep b's mark because its fetch is still
  // out, and keep c's because its answer was taken.
  loader.request_image("a");  // answered, never taken
  loader.request_image("b");  // still being fetched
  loader.request_image("c");  // answered and taken
  answer("c", pixel(3));
  ASSERT_EQ(loader.request_image("c").state, State::Ready);
  answer("a", pixel(1));
  // Discards the three first sends so that the check at the end sees only new ones.
  drain_sent();

  loader.drop_untaken();
  EXPECT_TRUE(results->answers.empty());
  EXPECT_FALSE(loader.is_pending("a"));
  EXPECT_TRUE(loader.is_pending("b"));
  EXPECT_TRUE(loader.is_pending("c"));
  loader.request_image("a");
  loader.request_image("b");
  // Only "a" is sent again; "b" is still pending, so asking for it again sends nothing.
  EXPECT_EQ(drain_sent(), std::vector<std::string>{"a"});
}

TEST(ImageLoader, FetchAddressesAndHeaders) {
  const std::string base(endpoints::kKakaoApiBase);
  const KakaoAuth own = kakao::OwnKey{"rest-key"};
  const KakaoAuth relay = kakao::Relay{"https://relay.example", "token"};
  const std::string map = "kakao:/v2/maps/staticmap?center=127.5,37.5";
  // An own key gives the API base plus the key's path, with a KakaoAK header.
  EXPECT_EQ(image_fetch_for(map, own),
            (ImageFetch{base + "/v2/maps/staticmap?center=127.5,37.5", {{"Authorization", "KakaoAK rest-key"}}}));
  // A relay gives the relay's base, then "/kakao", then the path, with a Bearer token.
  EXPECT_EQ(image_fetch_for(map, relay), (ImageFetch{"https://relay.example/kakao/v2/maps/staticmap?center=127.5,37.5",
                                                     {{"Authorization", "Bearer token"}}}));
  // Without authorisation a "kakao:" key has no fetch at all.
  EXPECT_EQ(image_fetch_for(map, kakao::NoAuth{}), std::nullopt);
  // A path that does not start at the root would run into the host name.
  EXPECT_EQ(image_fetch_for("kakao:@elsewhere.example/x", own), std::nullopt);
  // Any other key is the address itself, sent without the Kakao credentials.
  EXPECT_EQ(image_fetch_for("https://img.example/logo.png", own), (ImageFetch{"https://img.example/logo.png", {}}));
}

// Fakes of the service: answers by address, counts requests.
struct FakeService {
  // Guards asked, answers' lookups and auth_calls, since worker threads call the fake at the same
  // time.
  std::mutex mutex;
  // Requests made per address, used to prove each address is fetched once.
  std::map<std::string, int> asked;
  std::map<std::string, HttpResult> answers;
  KakaoAuth auth;
  int auth_calls = 0;

  // The first function is the authoriser, given the current Config; the second is the HTTP getter.
  // With a config, the authoriser checks that a write to the settings can finish while it runs.
  ImageLoaderIo io(SharedConfig* config = nullptr) {
    return {[this, config](const Config& c) {
              if (config) {
                // A settings writer on another thread gets through while the
                // authorisation runs (it may wait on the network).
                // Detached, so that a writer kept waiting cannot hang the test.
                auto written = std::make_shared<std::promise<void>>();
                std::future<void> done = written->get_future();
                std::thread([config, written] {
                  config->write([](Config& w) { w.blur = !w.blur; });
                  written->set_value();
                }).detach();
                // A writer still blocked after 10 seconds fails the test; being detached, it
                // cannot block the test's exit.
                EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
              }
              std::lock_guard lock(mutex);
              ++auth_calls;
              // Every authorisation must see the key from settings(), not a copy made elsewhere.
              EXPECT_EQ(c.kakao_key, "from-settings");
              return auth;
            },
            [this](const std::string& address, const HttpHeaders&) -> HttpResult {
              std::lock_guard lock(mutex);
              ++asked[address];
              auto it = answers.find(address);
              return it == answers.end() ? HttpResult(std::string("no such host")) : it->second;
            }};
  }
};

// Settings carrying the key that the fake authoriser expects.
Config settings() {
  Config c;
  c.kakao_key = "from-settings";
  return c;
}

TEST(ImageLoader, LoadsOnlyPngAnswersWithStatus200) {
  SharedConfig config(settings());
  FakeService service;
  const std::string png = test::solid_png(2, 1, 200, 100, 50);
  service.answers = {{"https://img.example/ok.png", HttpResponse{200, png}},
                     {"https://img.example/404.png", HttpResponse{404, png}},
                     {"https://img.example/photo.jpg", HttpResponse{200, "\xFF\xD8\xFF\xE0 jpeg"}}};
  const ImageLoaderIo io = service.io(&config);

  const std::optional<RgbaImage> ok = load_image("https://img.example/ok.png", config, io);
  ASSERT_TRUE(ok.has_value());
  // A 2×1 PNG of colour (200, 100, 50) decodes to two RGBA pixels, each with alpha 255.
  EXPECT_EQ(ok->pixels, (std::vector<std::uint8_t>{200, 100, 50, 255, 200, 100, 50, 255}));
  // A valid PNG body still fails when the status is 404.
  EXPECT_FALSE(load_image("https://img.example/404.png", config, io).has_value());
  // Status 200 with a body that does not decode as PNG fails too.
  EXPECT_FALSE(load_image("https://img.example/photo.jpg", config, io).has_value());
  EXPECT_FALSE(load_image("https://img.example/gone.png", config, io).has_value());  // transport error
  // Keys that are already addresses never reach the authoriser.
  EXPECT_EQ(service.auth_calls, 0) << "plain addresses need no authorisation";

  // No authorisation: the key fails without any request.
  service.asked.clear();
  // With the fake's default authorisation, the authoriser runs once and no request is sent.
  EXPECT_FALSE(load_image("kakao:/v2/maps/staticmap?x=1", config, io).has_value());
  EXPECT_EQ(service.auth_calls, 1);
  EXPECT_TRUE(service.asked.empty());

  const std::string address = std::string(endpoints::kKakaoApiBase) + "/v2/maps/staticmap?x=1";
  service.auth = kakao::OwnKey{"k"};
  service.answers.emplace(address, HttpResponse{200, png});
  // With an own key, the same key resolves to the API base plus its path and is fetched once.
  EXPECT_TRUE(load_image("kakao:/v2/maps/staticmap?x=1", config, io).has_value());
  EXPECT_EQ(service.asked[address], 1);
}

TEST(ImageLoader, AMalformedKakaoKeyIsRefusedBeforeAuthorising) {
  SharedConfig config(settings());
  FakeService service;
  service.auth = kakao::Relay{"https://relay.example", "token"};
  // No leading slash, an empty path, and a path that would turn into a host: each fails before the
  // authoriser is called.
  for (const char* key : {"kakao:v2/maps/staticmap?x=1", "kakao:", "kakao:@elsewhere.example/x"}) {
    // io() without a config, so no writer thread is started.
    EXPECT_FALSE(load_image(key, config, service.io()).has_value()) << key;
  }
  // The authorisation may send a token refresh: none for a key that cannot be fetched.
  EXPECT_EQ(service.auth_calls, 0);
  EXPECT_TRUE(service.asked.empty());
}

// Counts repaints and lets the test wait for them.
struct Repaints {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  // Counts under the lock, then wakes waiters after releasing it.
  std::function<void()> callback() {
    return [this] {
      {
        std::lock_guard lock(mutex);
        ++count;
      }
      changed.notify_all();
    };
  }
  // Returns false if n repaints have not come within 20 seconds, so a lost repaint fails instead
  // of hanging.
  bool wait_for(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, [&] { return count >= n; });
  }
};

TEST(ImageLoader, FourThreadsFetchEachKeyOnceAndRepaintPerAnswer) {
  SharedConfig config(settings());
  FakeService service;
  service.auth = kakao::OwnKey{"k"};
  std::vector<std::string> keys;
  for (int i = 0; i < 12; ++i) {
    const std::string path = "/v2/maps/staticmap?center=" + std::to_string(i);
    keys.push_back("kakao:" + path);
    // Key i maps to a 1×1 PNG whose red is i, so shown[key] must come out as i.
    service.answers.emplace(std::string(endpoints::kKakaoApiBase) + path,
                            HttpResponse{200, test::solid_png(1, 1, static_cast<std::uint8_t>(i), 0, 0)});
  }
  const ImageLoaderIo io = service.io(&config);
  Repaints repaints;
  const std::function<void()> repaint = repaints.callback();

  auto channel = make_channel<std::string>();
  auto results = std::make_shared<ImageResults>();
  std::vector<std::thread> threads;
  for (int i = 0; i < kImageLoaderThreads; ++i) {
    // std::thread copies channel.second, so each worker holds its own receiver; results, config,
    // io and repaint are shared by reference.
    threads.emplace_back(image_worker, channel.second, std::ref(*results), std::cref(config), std::cref(io),
                         std::cref(repaint));
  }
  {
    // The loader holds the only sender; when it goes at the end of this block, the workers'
    // receivers close and the threads return.
    ImageLoader loader(std::move(channel.first), results);
    // Drops the test's own receiver so that only the workers hold one.
    channel.second = Receiver<std::string>();
    std::map<std::string, int> shown;
    // Frames drawn until every picture arrived, each asking for every key.
    for (int frame = 0; shown.size() < keys.size() && frame < 1000; ++frame) {
      for (const std::string& key : keys) {
        const ImageAnswer a = loader.request_image(key);
        if (a.state == State::Ready) shown[key] = a.image.pixels[0];
        EXPECT_NE(a.state, State::Failed);
      }
      // Waits for one repaint more than the pictures shown. If several answers came during one
      // frame, the count is already high, the wait returns at once, and the next frame takes them
      // all.
      if (shown.size() < keys.size()) repaints.wait_for(static_cast<int>(shown.size()) + 1);
    }
    ASSERT_EQ(shown.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(shown[keys[i]], static_cast<int>(i));
  }  // the last sender goes: the threads end
  // Joins only after the loader is gone, since the workers end only when the channel closes.
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(repaints.count, 12);
  // One authorisation per key, twelve in all.
  EXPECT_EQ(service.auth_calls, 12);
  // Each address was requested once, although several threads pulled from the same channel.
  for (const auto& [address, n] : service.asked) EXPECT_EQ(n, 1) << address;
  EXPECT_EQ(service.asked.size(), 12u);
}

TEST(ImageLoader, StartedLoaderAnswersThroughTheRepaintHandle) {
  auto config = std::make_shared<SharedConfig>(settings());
  auto service = std::make_shared<FakeService>();
  service->answers.emplace("https://img.example/a.png", HttpResponse{200, test::solid_png(1, 1, 1, 2, 3)});
  auto repaint = std::make_shared<RepaintHandle>();
  Repaints repaints;
  // The delay argument is ignored; each repaint request just counts.
  repaint->attach([cb = repaints.callback()](std::chrono::milliseconds) { cb(); });

  // The loader starts its own threads, which share the config and service through their shared
  // pointers.
  ImageLoader loader = start_image_loader(repaint, config, service->io());
  EXPECT_EQ(loader.request_image("https://img.example/a.png").state, State::NotReady);
  // This key needs authorisation that the fake never grants, so it fails after starting as not
  // ready.
  EXPECT_EQ(loader.request_image("kakao:/no/authorisation").state, State::NotReady);
  // Two repaints: one for the picture, one for the failure.
  ASSERT_TRUE(repaints.wait_for(2));
  EXPECT_EQ(loader.request_image("https://img.example/a.png").image.pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));
  // The key's failure is reported to the window as Failed, not as a key still loading.
  EXPECT_EQ(loader.request_image("kakao:/no/authorisation").state, State::Failed);
  // The detached threads outlive the test's objects; they hold their own references.
  repaint->attach(nullptr);
}

}  // namespace
}  // namespace virtak
