#pragma once
// The protected list's file: one entry per line, every line ending in CR LF, written last entry
// first, so that every save and reload reverses the order. Empty lines are never written and are
// skipped when read.
#include <string>
#include <string_view>

#include "helperlink/protected/ListFileStorage.h"
#include "helperlink/protected/ProtectedMatching.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

// The list file's name in the data folder.
inline constexpr std::wstring_view kProtectedTitlesFileName = L"ProtectedTitles.txt";

// What keeps an entry from being saved as one line of the list file and read back unchanged.
enum class EntryProblem {
  None,
  LineBreak,  // a CR, LF or NUL: one entry would come back as several, or cut short
  CodePage,   // a character the file's code page lacks
};
EntryProblem CheckEntry(std::wstring_view entry, const ListFileStorage& files);

// Appends every non-empty line of the file to colTarget, in file order; creates an empty file when
// there is none. Lines end in CR LF, LF or CR; a byte-order mark in front of the first line and
// lines holding a NUL character are left out. On failure the entries already in colTarget stay
// and the failure goes to the error reporter as "Error Loading Collection from <path>". True when
// the file was read.
bool ReadListFile(std::wstring_view sPath, TitleCollection& colTarget, ListFileStorage& files,
                  ErrorReporter& errors);

// Replaces the file by the entries of colSource, last entry first; entries that could not be read
// back as they are (CheckEntry) are left out. On failure the file is left as it was and the
// failure goes to the error reporter as "Error Saving Collection to <path>". True when the file
// was written.
bool WriteListFile(const TitleCollection& colSource, std::wstring_view sPath, ListFileStorage& files,
                   ErrorReporter& errors);

}  // namespace dav
