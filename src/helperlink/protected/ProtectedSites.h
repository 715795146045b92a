#pragma once
// The protected list as the program holds it: the collection (gProtectedTitles) and the copy the
// main window's list box shows (lstProtectedWindows), which can differ until the next start after
// a remove of duplicate entries. Addresses are tested against the list box's copy.
#include <string>
#include <string_view>
#include <vector>

#include "helperlink/protected/ListFile.h"

namespace dav {

class ProtectedSites {
 public:
  // sInfoPath: the data folder with its trailing backslash; the list file lies there.
  ProtectedSites(ListFileStorage& files, ErrorReporter& errors, std::wstring_view sInfoPath);

  // A new, empty collection filled from the list file; the list box shows it in collection order.
  void Load();

  // Appends the entry to the collection and as the last item of the list box; writes nothing.
  void Append(std::wstring entry);
  // Writes the collection to the list file; a failure is reported and the list stays as it is.
  bool Save();

  bool IsProtectedAddress(std::wstring_view sAddress) const;

  TitleCollection& gProtectedTitles() { return titles_; }
  const TitleCollection& gProtectedTitles() const { return titles_; }
  // The items of lstProtectedWindows, in their order.
  const std::vector<std::wstring>& ListItems() const { return listItems_; }
  void RemoveListItem(std::size_t index);

  const std::wstring& ListFilePath() const { return path_; }

 private:
  ListFileStorage& files_;
  ErrorReporter& errors_;
  std::wstring path_;
  TitleCollection titles_;
  std::vector<std::wstring> listItems_;
};

}  // namespace dav
