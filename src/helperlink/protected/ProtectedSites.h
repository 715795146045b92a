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
  // When the file cannot be read, the list starts empty and the file is not written over until
  // it has been read (see Save).
  void Load();

  // Appends the entry to the collection and as the last item of the list box; writes nothing.
  void Append(std::wstring entry);
  // Removes every entry equal to the text from the collection (not from the list box); returns
  // how many were removed.
  std::size_t Remove(std::wstring_view text);
  // Writes the collection to the list file; a failure is reported and the list stays as it is.
  // After a failed load the file is read first: its entries go in front of those added since
  // (without those removed since) and the whole is written. While it still cannot be read, the
  // file is left alone and false is returned.
  bool Save();
  // Whether the list file has been read (at the start or by a later save).
  bool Loaded() const { return loaded_; }

  // What keeps an entry from being saved as one line of the list file.
  EntryProblem CheckEntry(std::wstring_view entry) const { return dav::CheckEntry(entry, files_); }

  bool IsProtectedAddress(std::wstring_view sAddress) const;

  TitleCollection& gProtectedTitles() { return titles_; }
  const TitleCollection& gProtectedTitles() const { return titles_; }
  // The items of lstProtectedWindows, in their order.
  const std::vector<std::wstring>& ListItems() const { return listItems_; }
  void RemoveListItem(std::size_t index);

  const std::wstring& ListFilePath() const { return path_; }

 private:
  bool LoadAgain();

  ListFileStorage& files_;
  ErrorReporter& errors_;
  std::wstring path_;
  TitleCollection titles_;
  std::vector<std::wstring> listItems_;
  bool loaded_ = false;
  std::vector<std::wstring> removedWhileUnloaded_;
};

}  // namespace dav
