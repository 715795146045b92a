#pragma once
// How much of what a page chose a history entry keeps. The history has no limit on its number of
// entries, so each entry's share is bounded instead, and the post data and headers of all entries
// together: a page that keeps posting large forms into new windows costs the program at most these.
#include <cstddef>

namespace dav {

struct HistoryLimits {
  // The address and every other field but post data and headers keep their first this many
  // characters: Internet Explorer's own longest address, so a web address it can open is kept
  // whole. A longer address (a data: address, say) is cut and marked; only the address is used
  // for reopening, so a cut in another field is not marked.
  std::size_t fieldCharacters = 2083;
  // Post data and headers of one entry together: kept whole up to this many characters (512 KiB),
  // or given up together, never a part of them.
  std::size_t requestCharactersPerEntry = 256 * 1024;
  // Post data and headers of all entries together (8 MiB), the most their shared block
  // (RequestTextQueue) grows to: to keep a new entry's, the oldest entries that still hold theirs
  // give them up, the oldest first, until it fits.
  std::size_t requestCharactersInTotal = 4 * 1024 * 1024;
};

}  // namespace dav
