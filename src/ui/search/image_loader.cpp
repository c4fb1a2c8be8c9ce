#include "ui/search/image_loader.h"

#include <variant>
#include <vector>

#include "base/png_decode.h"
#include "base/threads.h"

namespace virtak {

ImageLoaderIo image_loader_io(std::function<KakaoAuth(const Config&)> kakao_auth) {
  return {std::move(kakao_auth), [](const std::string& address, const HttpHeaders& headers) {
            return http_request("GET", address, headers, {});
          }};
}

ImageAnswer ImageLoader::request_image(const std::string& key) {
  {
    std::lock_guard lock(results_->mutex);
    if (auto it = results_->answers.find(key); it != results_->answers.end()) {
      ImageAnswer answer{ImageAnswer::State::Failed, {}};
      if (it->second) answer = {ImageAnswer::State::Ready, std::move(*it->second)};
      results_->answers.erase(it);
      return answer;
    }
  }
  // A loader that is gone leaves the key not ready.
  if (pending_.insert(key).second) request_tx_.send(key);
  return {};
}

void ImageLoader::forget_image(const std::string& key) { pending_.erase(key); }

void ImageLoader::drop_untaken() {
  std::vector<std::string> dropped;
  {
    std::lock_guard lock(results_->mutex);
    dropped.reserve(results_->answers.size());
    for (const auto& [key, answer] : results_->answers) dropped.push_back(key);
    results_->answers.clear();
  }
  for (const std::string& key : dropped) pending_.erase(key);
}

bool is_kakao_image_key(std::string_view key) { return key.starts_with(kKakaoImagePrefix); }

namespace {

// The Kakao path of a "kakao:" key; none when it does not start at the root,
// where it would run into the host name and carry the key or token elsewhere.
std::optional<std::string_view> kakao_image_path(std::string_view key) {
  const std::string_view path = key.substr(kKakaoImagePrefix.size());
  if (!path.starts_with('/')) return std::nullopt;
  return path;
}

}  // namespace

std::optional<ImageFetch> image_fetch_for(std::string_view key, const KakaoAuth& auth) {
  if (!is_kakao_image_key(key)) return ImageFetch{std::string(key), {}};
  const std::optional<std::string_view> path = kakao_image_path(key);
  if (!has_auth(auth) || !path) return std::nullopt;
  return ImageFetch{kakao_api_url(auth, *path), {{"Authorization", kakao_auth_header(auth)}}};
}

std::optional<RgbaImage> load_image(const std::string& key, const SharedConfig& config, const ImageLoaderIo& io) {
  KakaoAuth auth;
  if (is_kakao_image_key(key)) {
    // The authorisation may send a token refresh: not for a key that cannot
    // be fetched anyway.
    if (!kakao_image_path(key)) return std::nullopt;
    // A copy: the authorisation may refresh a token over the network, and no
    // settings writer should wait for that.
    const Config snapshot = config.snapshot();
    if (io.kakao_auth) auth = io.kakao_auth(snapshot);
  }
  const std::optional<ImageFetch> fetch = image_fetch_for(key, auth);
  if (!fetch) return std::nullopt;
  const HttpResult result = io.fetch(fetch->address, fetch->headers);
  const auto* response = std::get_if<HttpResponse>(&result);
  if (!response || response->status != 200) return std::nullopt;
  return decode_png_rgba(response->body);
}

void image_worker(Receiver<std::string> requests, ImageResults& results, const SharedConfig& config,
                  const ImageLoaderIo& io, const std::function<void()>& repaint) {
  while (std::optional<std::string> key = requests.recv()) {
    std::optional<RgbaImage> image;
    try {
      image = load_image(*key, config, io);
    } catch (...) {
      // Out of memory for one picture, say: it fails like any other.
      image.reset();
    }
    {
      std::lock_guard lock(results.mutex);
      results.answers.insert_or_assign(std::move(*key), std::move(image));
    }
    if (repaint) repaint();
  }
}

ImageLoader start_image_loader(RepaintPtr repaint, SharedConfigPtr config, ImageLoaderIo io) {
  auto channel = make_channel<std::string>();
  Receiver<std::string> rx = std::move(channel.second);
  auto results = std::make_shared<ImageResults>();
  auto shared_io = std::make_shared<const ImageLoaderIo>(std::move(io));
  for (int i = 0; i < kImageLoaderThreads; ++i) {
    // Each thread holds a receiving end of the one channel; a key goes to
    // whichever thread is free.
    spawn_detached([rx, results, config, shared_io, repaint] {
      image_worker(rx, *results, *config, *shared_io, [&] {
        if (repaint) repaint->request();
      });
    });
  }
  return ImageLoader(std::move(channel.first), std::move(results));
}

}  // namespace virtak
