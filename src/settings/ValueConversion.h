#pragma once
// Turning stored setting texts into the types their readers need, with the Basic runtime's rules:
// surrounding spaces are ignored, fractions round half to even, and text that is not a number
// raises "Type mismatch" (13); a number outside the target range raises "Overflow" (6).
#include <cstdint>
#include <string_view>

namespace dav {

// A whole number (check-box states, list positions, key codes).
std::int32_t ToWholeNumber(std::wstring_view text);

// Any decimal number, a fraction allowed (screen positions in twips).
double ToNumber(std::wstring_view text);

// "True" / "False" in any letter case, or a number: 0 is False, any other number True.
bool ToTruth(std::wstring_view text);

}  // namespace dav
