#include "helperlink/protected/ProtectedSites.h"

namespace dav {

ProtectedSites::ProtectedSites(ListFileStorage& files, ErrorReporter& errors,
                               std::wstring_view sInfoPath)
    : files_(files), errors_(errors), path_(std::wstring(sInfoPath) + std::wstring(kProtectedTitlesFileName)) {}

void ProtectedSites::Load() {
  titles_ = TitleCollection();
  ReadListFile(path_, titles_, files_, errors_);
  listItems_.assign(titles_.begin(), titles_.end());
}

void ProtectedSites::Append(std::wstring entry) {
  listItems_.push_back(entry);
  titles_.push_back(std::move(entry));
}

bool ProtectedSites::Save() { return WriteListFile(titles_, path_, files_, errors_); }

bool ProtectedSites::IsProtectedAddress(std::wstring_view sAddress) const {
  return dav::IsProtectedAddress(sAddress, listItems_);
}

void ProtectedSites::RemoveListItem(std::size_t index) {
  if (index < listItems_.size()) listItems_.erase(listItems_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace dav
