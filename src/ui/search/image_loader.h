#pragma once
// Pictures from the network for the preview (above all the static maps of
// places), asked for by key on the user-interface thread and fetched and
// decoded by four loader threads, which ask for a repaint after each answer.
// A key is "kakao:" and a path of the Kakao service, fetched with the Kakao
// authorisation of the moment, or a complete web address.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/channel.h"
#include "base/http.h"
#include "base/repaint.h"
#include "base/rgba_image.h"
#include "core/config.h"
#include "core/shared_config.h"
#include "online/kakao_auth.h"

namespace virtak {

inline constexpr std::string_view kKakaoImagePrefix = "kakao:";
inline constexpr int kImageLoaderThreads = 4;

// What the loader threads need from outside.
struct ImageLoaderIo {
  // The authorisation of the moment; may refresh a token over the network.
  std::function<KakaoAuth(const Config&)> kakao_auth;
  // One GET request.
  std::function<HttpResult(const std::string& address, const HttpHeaders& headers)> fetch;
};

// The product's: `kakao_auth` as given, fetching with http_request.
ImageLoaderIo image_loader_io(std::function<KakaoAuth(const Config&)> kakao_auth);

// Answers the threads finished and the window has not taken yet; none for a
// key that failed.
struct ImageResults {
  std::mutex mutex;
  std::unordered_map<std::string, std::optional<RgbaImage>> answers;
};
using ImageResultsPtr = std::shared_ptr<ImageResults>;

struct ImageAnswer {
  enum class State { NotReady, Failed, Ready };
  State state = State::NotReady;
  RgbaImage image;  // only when Ready
};

// The window's side; user-interface thread only.
class ImageLoader {
 public:
  // Without threads: every key stays not ready.
  ImageLoader() : results_(std::make_shared<ImageResults>()) {}
  ImageLoader(Sender<std::string> requests, ImageResultsPtr results)
      : request_tx_(std::move(requests)), results_(std::move(results)) {}

  // A finished answer is handed out once; until then, and for ever after
  // unless the key is forgotten, the key is not ready. A key is sent to the
  // threads only once.
  ImageAnswer request_image(const std::string& key);
  // The next request_image of `key` fetches it again.
  void forget_image(const std::string& key);
  // Drops the answers that arrived and were never taken (the window moved
  // on before they came) and forgets their keys.
  void drop_untaken();

  bool is_pending(const std::string& key) const { return pending_.contains(key); }

 private:
  Sender<std::string> request_tx_;
  ImageResultsPtr results_;
  std::unordered_set<std::string> pending_;
};

// Where a key is fetched and with which headers; none when a "kakao:" key
// has no authorisation or no path.
struct ImageFetch {
  std::string address;
  HttpHeaders headers;
  bool operator==(const ImageFetch&) const = default;
};
std::optional<ImageFetch> image_fetch_for(std::string_view key, const KakaoAuth& auth);
bool is_kakao_image_key(std::string_view key);

// Fetches and decodes one key; none when no picture can be had. The settings
// are copied before the authorisation runs, so no lock is held across it.
std::optional<RgbaImage> load_image(const std::string& key, const SharedConfig& config, const ImageLoaderIo& io);

// One loader thread's body: until every sender is gone, loads each key it
// receives, leaves the answer in `results` and asks for a repaint.
void image_worker(Receiver<std::string> requests, ImageResults& results, const SharedConfig& config,
                  const ImageLoaderIo& io, const std::function<void()>& repaint);

// Starts the four detached loader threads.
ImageLoader start_image_loader(RepaintPtr repaint, SharedConfigPtr config, ImageLoaderIo io);

}  // namespace virtak
