#pragma once
// One running copy per session: a named marker in the session's namespace, held for the life of
// the process. A second copy surfaces the first one's main window and ends.
#include <windows.h>

#include <string_view>

namespace dav {

class SingleInstanceMarker {
 public:
  explicit SingleInstanceMarker(std::wstring_view name);
  ~SingleInstanceMarker();
  SingleInstanceMarker(const SingleInstanceMarker&) = delete;
  SingleInstanceMarker& operator=(const SingleInstanceMarker&) = delete;

  // True when another process held the marker when this one was created, also when that
  // process's marker could not be opened for want of rights.
  bool AnotherInstanceRunning() const { return anotherRunning_; }

 private:
  HANDLE mutex_ = nullptr;
  bool anotherRunning_ = false;
};

// Finds the top-level window captioned `caption` (hidden or not), shows it in its normal state,
// brings it to the top and activates it. Does nothing when there is no such window.
void SurfaceRunningInstance(std::wstring_view caption);

}  // namespace dav
