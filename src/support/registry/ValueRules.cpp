#include "support/registry/ValueRules.h"

#include <utility>

namespace dav {

bool IsNothingValue(const Variant& value) {
  switch (value.GetKind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
    case Variant::Kind::Nothing:
      return true;
    case Variant::Kind::Text:
      if (value.AsText().empty()) return true;
      break;
    case Variant::Kind::Array:
      for (const auto& element : value.Elements()) {
        if (!IsNothingValue(element)) return false;
      }
      return true;
    default:
      break;
  }
  const auto number = NumericValueOf(value);
  return number && *number == 0;
}

Variant SortedAscending(const Variant& valueList) {
  if (!valueList.IsArray()) return valueList;
  std::vector<Variant> items = valueList.Elements();
  for (std::size_t i = 1; i < items.size(); ++i) {
    Variant moving = std::move(items[i]);
    std::size_t j = i;
    for (; j > 0; --j) {
      const auto order = CompareValues(items[j - 1], moving);
      if (!order || *order < 0) break;
      items[j] = std::move(items[j - 1]);
    }
    items[j] = std::move(moving);
  }
  return Variant::FromArray(std::move(items));
}

}  // namespace dav
