#include "engine/history/RequestTextQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace dav {
namespace {

// The queue beside a plain list of what it should hold, with the offsets it gave.
struct Held {
  std::size_t offset;
  std::wstring text;
};

class RequestTextQueueTest : public ::testing::Test {
 protected:
  void Push(std::wstring first, std::wstring second = L"") {
    ASSERT_TRUE(queue.Fits(first.size() + second.size()));
    held.push_back({queue.Push(first, second), first + second});
  }
  void PopOldest() {
    queue.PopOldest(held.front().text.size());
    held.pop_front();
  }
  void Grow(std::size_t length) {
    const auto moved = queue.GrowFor(length);
    ASSERT_TRUE(moved.has_value());
    for (Held& h : held) h.offset = (*moved)(h.offset);
  }
  void ExpectHeld() {
    std::size_t used = 0;
    for (const Held& h : held) {
      EXPECT_EQ(queue.Text(h.offset, h.text.size()), h.text);
      used += h.text.size();
    }
    EXPECT_EQ(queue.Used(), used);
  }

  RequestTextQueue queue{256 * 1024};
  std::deque<Held> held;
};

TEST_F(RequestTextQueueTest, WrapsRoundAndGrowsWithWhatItHoldsInPlace) {
  EXPECT_FALSE(queue.Fits(1)) << "no block before the first text";
  Grow(10);
  const std::size_t first = queue.BlockSize();
  EXPECT_EQ(first, 64u * 1024) << "it starts small";
  const std::size_t quarter = first / 4;
  Push(std::wstring(quarter, L'a'), L"+a");
  Push(std::wstring(quarter, L'b'));
  Push(std::wstring(quarter, L'c'));
  EXPECT_FALSE(queue.Fits(quarter + 10)) << "the end of the block and its start are both too small";
  PopOldest();
  PopOldest();
  ASSERT_TRUE(queue.Fits(quarter + 10));
  Push(std::wstring(quarter + 10, L'd'));  // round to the block's start, before the oldest
  ExpectHeld();
  EXPECT_FALSE(queue.Fits(quarter));

  Grow(quarter);  // wrapped round: the older part first, then the newer
  EXPECT_EQ(queue.BlockSize(), 2 * first);
  ExpectHeld();
  Push(std::wstring(quarter, L'e'));
  ExpectHeld();

  while (!held.empty()) PopOldest();
  EXPECT_EQ(queue.Used(), 0u);
  EXPECT_TRUE(queue.Fits(2 * first)) << "an empty queue has its whole block";

  Grow(3 * first);
  EXPECT_EQ(queue.BlockSize(), 256u * 1024) << "never beyond its capacity";
  EXPECT_FALSE(queue.GrowFor(1).has_value());
  queue.Clear();
  EXPECT_EQ(queue.BlockSize(), 0u);
}

}  // namespace
}  // namespace dav
