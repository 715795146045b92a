#pragma once
// An HTTP GET on a thread of its own, so that the user-interface thread never waits on the
// network: it starts at once, and its owner asks now and then whether it has ended. The whole
// transfer (name resolution, connecting, sending, waiting for and reading the reply) ends within
// one deadline.
//
//   BackgroundGet get(url, std::chrono::seconds(20));
//   ... on a timer: if (get.Finished()) use get.Reply();
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace dav {

class BackgroundGet {
 public:
  BackgroundGet(std::wstring url, std::chrono::milliseconds deadline);
  // Does not wait: a transfer still running goes on alone and ends within its deadline.
  ~BackgroundGet();
  BackgroundGet(const BackgroundGet&) = delete;
  BackgroundGet& operator=(const BackgroundGet&) = delete;

  // True once the transfer has ended, delivered or failed (also when its thread could not start).
  bool Finished() const;
  // The reply body once the transfer has ended with one; else nothing.
  std::optional<std::string> Reply() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace dav
