/*
 * Tests the online worker, which reads query texts from one channel, waits for them to settle,
 * evaluates only the newest, caches the result and sends the trimmed text back as a refresh on a
 * second channel. The fixture runs the worker on its own thread with a settle hook the test can
 * hold and an evaluate hook that records each query and the key from the config it was handed.
 * Dropping the request sender ends the worker, and finish() joins it. The cache reads the
 * fixture's now_ as its clock, so a test expires entries by moving now_ forward.
 */
#include "online/online_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace virtak {
namespace {

using namespace std::chrono_literals;

// The table pins the rule by example: a trimmed text with at least two characters and a letter
// among them ("a1", "é1", "ㅋㅋ"), or one that names a currency ("$100", "€5"), is a candidate; a
// lone character, bare digits, arithmetic, "½1" and blank text, including the ideographic space,
// are not.
TEST(OnlineCandidate, LettersOrACurrencyQuestion) {
  const struct {
    std::string query;
    bool want;
  } cases[] = {
      {"ab", true},   {"a", false},  {"  a  ", false},    {"12+3", false}, {"$100", true},   {"100달러", true},
      {"123", false}, {"삼", false}, {"삼성", true},      {"ㅋㅋ", true},  {"é1", true},     {"½1", false},
      {"€5", true},   {"", false},   {" \u3000 ", false}, {"3*4", false},  {"1,000", false}, {"a1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_online_candidate(c.query), c.want) << c.query;
}

// The worker on a thread of its own, with a settle step the test can hold
// (each pass then waits until the test lets it go on) and an evaluation that
// records what it was asked.
class OnlineWorkerTest : public ::testing::Test {
 protected:
  void start(bool held = false) {
    auto [req_tx, req_rx] = make_channel<std::string>();
    auto [q_tx, q_rx] = make_channel<QueryMessage>();
    requests_ = std::move(req_tx);
    answered_ = std::move(q_rx);
    // held starts released_ at 0, so the first pass blocks in settle until release(); kFree lets
    // every pass straight through.
    released_ = held ? 0 : kFree;
    OnlineWorkerIo io;
    io.settle = [this] {
      std::unique_lock lock(m_);
      ++settles_;
      cv_.notify_all();
      // A pass waits while the passes begun outnumber those released: with released_ at 0 the
      // first pass makes settles_ 1 and waits; the ten-second limit keeps a missed release from
      // hanging the run.
      cv_.wait_for(lock, 10s, [&] { return released_ >= settles_; });
    };
    io.evaluate = [this](std::string_view query, const Config& config) {
      std::lock_guard lock(m_);
      evaluated_.emplace_back(query);
      keys_.push_back(config.datagokr_key);
      cv_.notify_all();
      // A throwing lookup, so tests can see how the worker caches and answers a failed evaluation.
      if (query == "boom") throw std::runtime_error("lookup failed");
      OnlineResults r;
      r.links.push_back({std::string(query), "https://example.com", "", link_kind::kStock});
      return r;
    };
    thread_ = std::thread(online_worker, std::move(req_rx), std::move(q_tx), cache_, config_, std::move(io));
  }
  // Waits until the worker has begun its n-th pass.
  void wait_for_settle(int n) {
    std::unique_lock lock(m_);
    ASSERT_TRUE(cv_.wait_for(lock, 10s, [&] { return settles_ >= n; }));
  }
  void wait_for_evaluated(std::size_t n) {
    std::unique_lock lock(m_);
    ASSERT_TRUE(cv_.wait_for(lock, 10s, [&] { return evaluated_.size() >= n; }));
  }
  void release(int passes = kFree) {
    std::lock_guard lock(m_);
    released_ = passes;
    cv_.notify_all();
  }
  // Closes the request channel and waits for the worker to end.
  void finish() {
    // Releasing first keeps a held pass from blocking the join below.
    release();
    requests_ = Sender<std::string>();
    thread_.join();
  }
  std::vector<std::string> sent_back() {
    std::vector<std::string> out;
    while (std::optional<QueryMessage> q = answered_.try_recv()) out.push_back(q->text);
    return out;
  }
  // The text sent back, which goes as a refresh.
  std::string take_answer() {
    QueryMessage out;
    EXPECT_EQ(answered_.recv_timeout(10s, out), RecvStatus::Ok);
    EXPECT_TRUE(out.refresh);
    return out.text;
  }
  ~OnlineWorkerTest() override {
    // Joins a worker a failed assertion left running, so the std::thread is never destroyed while
    // joinable.
    if (thread_.joinable()) finish();
  }

  // Larger than any count of passes a test makes, so it stands for no hold at all.
  static constexpr int kFree = 1 << 30;
  MonoTime now_{};
  OnlineCachePtr cache_ = std::make_shared<OnlineCache>([this] { return now_; });
  SharedConfigPtr config_ = std::make_shared<SharedConfig>(Config{});
  Sender<std::string> requests_;
  Receiver<QueryMessage> answered_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  int released_ = kFree;
  int settles_ = 0;
  std::vector<std::string> evaluated_;
  std::vector<std::string> keys_;
};

TEST_F(OnlineWorkerTest, OnlyTheNewestOfABurstIsEvaluatedAndSentBack) {
  config_->write([](Config& c) { c.datagokr_key = "portal-key"; });
  start(/*held=*/true);
  requests_.send("삼성");
  wait_for_settle(1);
  // Sent while the first pass is held, so all three texts are queued when it settles and only the
  // last one is evaluated, in trimmed form.
  requests_.send("삼성전");
  requests_.send(" 삼성전자 ");
  release();
  EXPECT_EQ(take_answer(), "삼성전자");  // trimmed
  finish();
  EXPECT_EQ(evaluated_, std::vector<std::string>{"삼성전자"});
  EXPECT_EQ(keys_, std::vector<std::string>{"portal-key"});  // the settings of the moment
  EXPECT_TRUE(sent_back().empty());
  ASSERT_TRUE(cache_->get("삼성전자"));
  EXPECT_EQ(cache_->get("삼성전자")->links.at(0).title, "삼성전자");
  // The earlier texts were never evaluated, so nothing of them was cached.
  EXPECT_FALSE(cache_->get("삼성"));
}

TEST_F(OnlineWorkerTest, BlankTextsAndLiveAnswersAreNotEvaluated) {
  // Each alone, so that neither is merely coalesced away.
  start();
  requests_.send(" \t ");
  finish();
  EXPECT_TRUE(evaluated_.empty());
  EXPECT_TRUE(sent_back().empty());

  cache_->insert("서울역", OnlineResults{});
  start();
  // A live cached answer is neither evaluated again nor sent back.
  requests_.send("서울역");
  finish();
  EXPECT_TRUE(evaluated_.empty());
  EXPECT_TRUE(sent_back().empty());
}

TEST_F(OnlineWorkerTest, ExpiredAnswerIsEvaluatedAgainAndReplaced) {
  cache_->insert("서울역", OnlineResults{});
  cache_->insert("부산역", OnlineResults{});
  // Moves the cache clock a minute on, past the life of both entries: the asked text is evaluated
  // and replaced, the other entry still counts toward size 2.
  now_ += 60s;
  start();
  requests_.send("서울역");
  EXPECT_EQ(take_answer(), "서울역");
  finish();
  EXPECT_EQ(evaluated_, std::vector<std::string>{"서울역"});
  EXPECT_EQ(cache_->size(), 2u);
  ASSERT_TRUE(cache_->get("서울역"));
  EXPECT_EQ(cache_->get("서울역")->links.size(), 1u);
}

TEST_F(OnlineWorkerTest, AFailedEvaluationIsCachedEmpty) {
  start();
  requests_.send("boom");
  EXPECT_EQ(take_answer(), "boom");
  requests_.send("boom");  // not asked again while the empty answer lives
  requests_.send("next");
  EXPECT_EQ(take_answer(), "next");
  finish();
  EXPECT_EQ(evaluated_, (std::vector<std::string>{"boom", "next"}));
  ASSERT_TRUE(cache_->get("boom"));
  // The exception is stored as an empty answer, and the text still goes back as a refresh.
  EXPECT_TRUE(cache_->get("boom")->links.empty());
}

TEST_F(OnlineWorkerTest, GoesOnWhenTheSearchWorkerIsGone) {
  start();
  // Drops the only receiver: the worker must keep evaluating and caching though its answers can no
  // longer be delivered.
  answered_ = Receiver<QueryMessage>();  // nobody takes the answers any more
  requests_.send("서울역");
  wait_for_evaluated(1);
  requests_.send("부산역");
  finish();
  EXPECT_EQ(evaluated_, (std::vector<std::string>{"서울역", "부산역"}));
  EXPECT_TRUE(cache_->get("부산역"));
}

}  // namespace
}  // namespace virtak
