#include "helperlink/protected/ProtectedSites.h"

namespace dav {

ProtectedSites::ProtectedSites(ListFileStorage& files, ErrorReporter& errors,
                               std::wstring_view sInfoPath)
    : files_(files), errors_(errors), path_(std::wstring(sInfoPath) + std::wstring(kProtectedTitlesFileName)) {}

void ProtectedSites::Load() {
  titles_ = TitleCollection();
  loaded_ = ReadListFile(path_, titles_, files_, errors_);
  listItems_.assign(titles_.begin(), titles_.end());
  removedWhileUnloaded_.clear();
}

std::size_t ProtectedSites::Remove(std::wstring_view text) {
  if (!loaded_) removedWhileUnloaded_.emplace_back(text);
  return RemoveFromCollection(text, titles_);
}

// A list that could not be read holds only what was added since; writing it would wipe out every
// entry of the file. So the file is read now, and its entries join the list as the load would
// have placed them.
bool ProtectedSites::LoadAgain() {
  TitleCollection fromFile;
  if (!ReadListFile(path_, fromFile, files_, errors_)) return false;
  for (const auto& removed : removedWhileUnloaded_) RemoveFromCollection(removed, fromFile);
  titles_.insert(titles_.begin(), fromFile.begin(), fromFile.end());
  listItems_.insert(listItems_.begin(), fromFile.begin(), fromFile.end());
  removedWhileUnloaded_.clear();
  loaded_ = true;
  return true;
}

void ProtectedSites::Append(std::wstring entry) {
  listItems_.push_back(entry);
  titles_.push_back(std::move(entry));
}

bool ProtectedSites::Save() {
  if (!loaded_ && !LoadAgain()) return false;
  return WriteListFile(titles_, path_, files_, errors_);
}

bool ProtectedSites::IsProtectedAddress(std::wstring_view sAddress) const {
  return dav::IsProtectedAddress(sAddress, listItems_);
}

void ProtectedSites::RemoveListItem(std::size_t index) {
  if (index < listItems_.size()) listItems_.erase(listItems_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace dav
