/*
 * Maps shop policies to their names and back through one table, so both directions agree.
 */
#include "app/ShopPolicy.h"

namespace {
constexpr struct {
  ShopPolicy policy;
  const char* name;
} kShopPolicies[] = {{ShopPolicy::None, "none"},
                     {ShopPolicy::Income, "income"},
                     {ShopPolicy::HeadStart, "headstart"},
                     {ShopPolicy::Cheapest, "cheapest"}};
}  // namespace

// The match is exact and case-sensitive; on failure `out` keeps its old value.
bool ParseShopPolicy(const std::string& text, ShopPolicy& out) {
  for (const auto& p : kShopPolicies) {
    if (text == p.name) {
      out = p.policy;
      return true;
    }
  }
  return false;
}

const char* ShopPolicyName(ShopPolicy policy) {
  for (const auto& p : kShopPolicies) {
    if (p.policy == policy) return p.name;
  }
  return "none";
}
