#pragma once
// Which upgrades the autopilot buys on the main screen before a run.

#include <string>

enum class ShopPolicy {
  None,       // buys nothing
  Income,     // only the income upgrade
  HeadStart,  // only the head start
  Cheapest,   // whichever costs less now (income on a tie)
};

// "none", "income", "headstart", "cheapest"; false for any other text.
bool ParseShopPolicy(const std::string& text, ShopPolicy& out);
const char* ShopPolicyName(ShopPolicy policy);
