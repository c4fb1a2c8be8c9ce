#include "base/channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace virtak {
namespace {

TEST(Channel, ManyProducersOneConsumer) {
  auto [tx, rx] = make_channel<int>();
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([tx = tx, p] {
      for (int i = 0; i < 1000; ++i) tx.send(p * 1000 + i);
    });
  }
  tx = Sender<int>();  // only the producers' copies remain
  long sum = 0;
  int count = 0;
  while (std::optional<int> v = rx.recv()) {
    sum += *v;
    ++count;
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(count, 4000);
  EXPECT_EQ(sum, 3999L * 4000 / 2);
}

TEST(Channel, EachSideSeesTheOtherGo) {
  auto [tx, rx] = make_channel<int>();
  tx.send(1);
  { Sender<int> gone = std::move(tx); }
  int v = 0;
  // Queued values are still delivered after the last sender left.
  EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(10), v), RecvStatus::Ok);
  EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(10), v), RecvStatus::Disconnected);

  auto [tx2, rx2] = make_channel<int>();
  { Receiver<int> gone = std::move(rx2); }
  EXPECT_FALSE(tx2.send(1));
}

TEST(Channel, NewestAndDrain) {
  auto [tx, rx] = make_channel<std::string>();
  tx.send("a");
  tx.send("ab");
  tx.send("abc");
  EXPECT_EQ(rx.recv_newest(), "abc");
  EXPECT_FALSE(rx.try_recv());
  tx.send("x");
  tx.send("y");
  EXPECT_EQ(rx.drain(), 2u);
}

TEST(Channel, HugeTimeoutStillWaitsForTheSignal) {
  auto [tx, rx] = make_channel<Signal>();
  std::thread later([tx = tx] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tx.send(Signal{});
  });
  Signal s;
  // Far beyond what the clock can add: must neither overflow nor time out at once.
  EXPECT_EQ(rx.recv_timeout(std::chrono::minutes(4294967295LL), s), RecvStatus::Ok);
  later.join();
}

}  // namespace
}  // namespace virtak
