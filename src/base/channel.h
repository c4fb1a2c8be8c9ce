#pragma once
// An unbounded multi-producer channel. Senders and receivers are handles to
// one shared queue; copying a handle adds a sender or receiver. Each side
// learns when the other side is gone: send fails once every receiver is
// dropped, and receiving reports Disconnected once every sender is dropped and
// the queue is empty.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace virtak {

namespace channel_detail {

template <typename T>
struct State {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  std::size_t senders = 0;
  std::size_t receivers = 0;
};

}  // namespace channel_detail

enum class RecvStatus { Ok, Timeout, Disconnected };

template <typename T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) { add(); }
  Sender(const Sender& o) : state_(o.state_) { add(); }
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { release(); }

  // False when no receiver is left (the value is dropped) or the handle is empty.
  bool send(T value) const {
    if (!state_) return false;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->receivers == 0) return false;
      state_->queue.push_back(std::move(value));
    }
    state_->ready.notify_one();
    return true;
  }
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  void add() {
    if (!state_) return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->senders;
  }
  void release() {
    if (!state_) return;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      --state_->senders;
    }
    state_->ready.notify_all();
    state_.reset();
  }
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) { add(); }
  Receiver(const Receiver& o) : state_(o.state_) { add(); }
  Receiver(Receiver&& o) noexcept : state_(std::move(o.state_)) {}
  Receiver& operator=(Receiver o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Receiver() { release(); }

  // Blocks for the next value; none once every sender is gone and the queue is empty.
  std::optional<T> recv() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return pop(lock);
  }

  // Waits at most `timeout`. Durations too long for the clock are capped at
  // a year, so a huge interval never overflows into an immediate return.
  template <typename Rep, typename Period>
  RecvStatus recv_timeout(std::chrono::duration<Rep, Period> timeout, T& out) {
    using namespace std::chrono;
    constexpr auto kCap = hours(24 * 365);
    auto wait = timeout > kCap ? duration_cast<nanoseconds>(kCap) : duration_cast<nanoseconds>(timeout);
    if (wait < nanoseconds::zero()) wait = nanoseconds::zero();
    auto deadline = steady_clock::now() + wait;
    std::unique_lock<std::mutex> lock(state_->mutex);
    bool woke =
        state_->ready.wait_until(lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
    if (!woke) return RecvStatus::Timeout;
    std::optional<T> v = pop(lock);
    if (!v) return RecvStatus::Disconnected;
    out = std::move(*v);
    return RecvStatus::Ok;
  }

  // The next value when one is queued, without waiting.
  std::optional<T> try_recv() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return pop(lock);
  }

  // Blocks for a value, then takes everything already queued and returns the
  // newest; none when disconnected.
  std::optional<T> recv_newest() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    if (state_->queue.empty()) return std::nullopt;
    T v = std::move(state_->queue.back());
    state_->queue.clear();
    return v;
  }

  // Drops every queued value; returns how many there were.
  std::size_t drain() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::size_t n = state_->queue.size();
    state_->queue.clear();
    return n;
  }

 private:
  std::optional<T> pop(std::unique_lock<std::mutex>&) {
    if (state_->queue.empty()) return std::nullopt;
    T v = std::move(state_->queue.front());
    state_->queue.pop_front();
    return v;
  }
  void add() {
    if (!state_) return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->receivers;
  }
  void release() {
    if (!state_) return;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      --state_->receivers;
    }
    state_.reset();
  }
  std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<channel_detail::State<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

// The content-less signal of channels such as the re-index request.
struct Signal {};

}  // namespace virtak
