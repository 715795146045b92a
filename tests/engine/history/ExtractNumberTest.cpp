/*
 * Checks ExtractNumber on label-like texts. Digits are gathered across any other characters, a dot
 * counts as the decimal point only when allowDot is set, and a text without digits gives 0.
 */
#include "engine/history/ExtractNumber.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

struct NumberCase {
  const wchar_t* text;
  bool allowDot;
  double expected;
};

class ExtractNumberCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ExtractNumberCases, ReadsTheDigitsOfTheText) {
  const auto& c = GetParam();
  EXPECT_DOUBLE_EQ(ExtractNumber(c.text, c.allowDot), c.expected) << c.text;
}

// "1.2.3" with dots allowed gives 0. 4294967296 is 2^32, one more than 32 bits hold, so the last
// case expects no wrap.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractNumberCases,
    ::testing::Values(NumberCase{L"Pop Ups Killed: 0", false, 0},
                      NumberCase{L"Pop Ups Killed: 41", false, 41},
                      NumberCase{L"Pop Ups Killed: ", false, 0},
                      NumberCase{L"no digits at all", true, 0},
                      NumberCase{L"", false, 0},
                      NumberCase{L"1,234 windows", false, 1234},
                      NumberCase{L"v2.5", false, 25},
                      NumberCase{L"v2.5", true, 2.5},
                      NumberCase{L"1.2.3", true, 0},
                      NumberCase{L"a1b2c3", false, 123},
                      NumberCase{L"Pop Ups Killed: 4294967296", false, 4294967296.0}));

}  // namespace
}  // namespace dav
