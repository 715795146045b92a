#pragma once
// Registry value data and the values the registry wrapper reads and writes, by value type. Data is
// in the form the wide registry functions use: texts as UTF-16 code units, least significant byte
// first, each text ended by a NUL character.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/registry/Variant.h"

namespace dav {

// Value types, numbered as the registry numbers them.
namespace regtype {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kSz = 1;
inline constexpr std::uint32_t kExpandSz = 2;
inline constexpr std::uint32_t kBinary = 3;
inline constexpr std::uint32_t kDword = 4;
inline constexpr std::uint32_t kDwordBigEndian = 5;
inline constexpr std::uint32_t kLink = 6;
inline constexpr std::uint32_t kMultiSz = 7;
inline constexpr std::uint32_t kResourceList = 8;
inline constexpr std::uint32_t kFullResourceDescriptor = 9;
inline constexpr std::uint32_t kResourceRequirementsList = 10;
}  // namespace regtype

// Registry error numbers with a result of their own.
inline constexpr std::int32_t kRegErrorFileNotFound = 2;
inline constexpr std::int32_t kRegErrorAccessDenied = 5;

// What reading a value gives, by its type: texts without their closing NUL (environment
// references left as they are); binary and 32-bit data as two upper-case hexadecimal digits and
// a space per byte, or with `returnBinStr` one character per byte; big-endian 32-bit data always
// one character per byte; a multi-text as an array with one text per NUL-ended piece; the other
// types a fixed description.
Variant ValueFromRegistryData(std::uint32_t type, std::span<const std::uint8_t> data,
                              bool returnBinStr);

// What reading gives when asking for the value's size failed with `error`: empty for a missing
// value, "Access Denied", or "RegQueryValueEx Returned : (n)".
Variant ValueOfFailedQuery(std::int32_t error);

// The types that can be written: texts, expandable texts, 32-bit numbers and multi-texts.
bool IsWritableType(std::uint32_t type);

// The data to write for `value` as `type`: a text and one NUL; a 32-bit number, least significant
// byte first; a multi-text of `value`, then each of `additionalTexts` (missing/empty, one value or
// an array) that is neither null, "" nor a single NUL, each ended by NUL, then one more NUL.
// Nothing for a type that cannot be written or a value without the needed conversion.
std::optional<std::vector<std::uint8_t>> RegistryDataFromValue(std::uint32_t type,
                                                               const Variant& value,
                                                               const Variant& additionalTexts);

// UTF-16 code units, least significant byte first; a trailing odd byte stands for itself.
std::wstring TextFromUtf16Data(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> Utf16DataFromText(std::wstring_view text);

}  // namespace dav
