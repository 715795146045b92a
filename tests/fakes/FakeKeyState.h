#pragma once
#include <set>

#include "platform/KeyState.h"

namespace dav::testing {

class FakeKeyState final : public KeyState {
 public:
  bool IsKeyDown(int virtualKey) const override { return down.count(virtualKey) != 0; }
  std::set<int> down;
};

}  // namespace dav::testing
