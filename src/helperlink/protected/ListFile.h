#pragma once
// The protected list's file: one entry per line, every line ending in CR LF, written last entry
// first, so that every save and reload reverses the order. Empty lines are never written and are
// skipped when read.
#include <string>
#include <string_view>

#include "helperlink/protected/ListFileStorage.h"
#include "helperlink/protected/ProtectedMatching.h"
#include "support/errors/ErrorReporter.h"

namespace dav {

// The list file's name in the data folder.
inline constexpr std::wstring_view kProtectedTitlesFileName = L"ProtectedTitles.txt";

// Appends every non-empty line of the file to colTarget, in file order; creates an empty file when
// there is none. On failure the entries already in colTarget stay and the failure goes to the
// error reporter as "Error Loading Collection from <path>". True when the file was read.
bool ReadListFile(std::wstring_view sPath, TitleCollection& colTarget, ListFileStorage& files,
                  ErrorReporter& errors);

// Replaces the file by the entries of colSource, last entry first. On failure the file is left as
// the storage left it and the failure goes to the error reporter as "Error Saving Collection to
// <path>". True when the file was written.
bool WriteListFile(const TitleCollection& colSource, std::wstring_view sPath, ListFileStorage& files,
                   ErrorReporter& errors);

}  // namespace dav
