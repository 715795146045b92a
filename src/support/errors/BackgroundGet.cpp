#include "support/errors/BackgroundGet.h"

#include <mutex>

#include "platform/win32/DetachedThread.h"

#include "support/errors/WinHttpTransfer.h"

namespace dav {

// Shared by the owner and the transfer's thread, which keeps it alive after the owner has gone.
struct BackgroundGet::State {
  mutable std::mutex mutex;
  bool finished = false;
  std::optional<std::string> reply;

  void Finish(std::optional<std::string> body) {
    std::lock_guard lock(mutex);
    reply = std::move(body);
    finished = true;
  }
};

BackgroundGet::BackgroundGet(std::wstring url, std::chrono::milliseconds deadline)
    : state_(std::make_shared<State>()) {
  const bool started = StartDetachedThread([state = state_, url = std::move(url), deadline] {
    std::optional<std::string> body;
    try {
      WinHttpTransfer transfer;
      transfer.SetDeadline(deadline);
      body = transfer.Get(url);
    } catch (...) {
      // Nothing leaves the thread: a transfer that failed this way delivered nothing.
    }
    state->Finish(std::move(body));
  });
  if (!started) state_->Finish(std::nullopt);
}

BackgroundGet::~BackgroundGet() = default;

bool BackgroundGet::Finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

std::optional<std::string> BackgroundGet::Reply() const {
  std::lock_guard lock(state_->mutex);
  return state_->reply;
}

}  // namespace dav
