#pragma once
// The registry wrapper's two rules on plain values: the emptiness test and the ascending sort.
#include "support/registry/Variant.h"

namespace dav {

// True for empty, null, "", any numeric value equal to 0 (False and the text "0" included) and an
// object reference to nothing; an array is nothing when every element is (so an array without
// elements is nothing). Everything else is not.
bool IsNothingValue(const Variant& value);

// A copy of an array sorted by insertion: each element moves left past every earlier element
// that is greater than or equal to it, so equal elements end in reverse order of appearance.
// Elements that cannot be compared with each other stay where they are relative to each other.
// A value that is not an array comes back unchanged.
Variant SortedAscending(const Variant& valueList);

}  // namespace dav
