// The upgrade shop: prices by purchase count, refused purchases, the three writes of a
// purchase, the texts, and the single-precision sums of the stored values.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "tests/game/flow/FlowFixture.h"

namespace {

// Purchases are tested by seeding the preferences, loading the scene, pressing an upgrade button
// or calling its handler, and then comparing the store and the texts. The purchase count selects
// the price, while the stored multiplier grows by 0.1 a step. The shown multiplier is one step
// ahead of the stored one: 1.0 stored reads "1.1". Seeds must be written before Load, because the
// scene fills its texts from the store.
constexpr int kIntMax = std::numeric_limits<int>::max();

// For a refused purchase moneyAfter and countAfter are not read and stay 0, while both texts are
// checked in every case.
struct Purchase {
  const char* name;
  bool income;  // which upgrade is bought; the other one must not change
  int count;
  int money;
  float value;
  bool bought;
  int moneyAfter;
  int countAfter;
  const char* valueText;  // after the press
  const char* priceText;  // after the press
  friend void PrintTo(const Purchase& c, std::ostream* os) { *os << c.name; }
};

class PurchaseTest : public FlowFixture, public ::testing::WithParamInterface<Purchase> {};

TEST_P(PurchaseTest, PressBuysOneStepOrChangesNothing) {
  const Purchase& p = GetParam();
  const char* countKey = p.income ? "IncomeLevel" : "HsLevel";
  const char* valueKey = p.income ? "IncomeMultiplier" : "HsMultiplier";
  const char* otherCount = p.income ? "HsLevel" : "IncomeLevel";
  const char* otherValue = p.income ? "HsMultiplier" : "IncomeMultiplier";
  // With the marker present, loading skips the first-play initialisation, which would otherwise
  // overwrite the multipliers seeded below.
  Prefs().SetInt("FirstPlay", 1);
  Prefs().SetInt(countKey, p.count);
  Prefs().SetFloat(valueKey, p.value);
  // The other upgrade gets values unlike the defaults, so a mix-up of keys shows. Count 4 gives
  // the price 950, and 0.7 reads as "0.8".
  Prefs().SetInt(otherCount, 4);
  Prefs().SetFloat(otherValue, 0.7f);
  Prefs().SetInt("TotalMoney", p.money);
  Load();
  CanvasManager& c = Canvas();
  engine::Text& valueText = *(p.income ? c.IncomeMultiplierText : c.HeadStartMultiplierText);
  engine::Text& priceText = *(p.income ? c.IncomePriceText : c.HeadStartPriceText);
  engine::Text& otherValueText = *(p.income ? c.HeadStartMultiplierText : c.IncomeMultiplierText);
  engine::Text& otherPriceText = *(p.income ? c.HeadStartPriceText : c.IncomePriceText);
  // Taken after Load, so the comparison covers just what the press changes.
  const auto before = StoreContents();
  const std::string valueBefore = valueText.text, priceBefore = priceText.text;

  Tap(p.income ? c.IncomeUpgradeButton : c.HeadStartUpgradeButton);

  if (!p.bought) {
    EXPECT_EQ(StoreContents(), before);
    EXPECT_EQ(valueText.text, valueBefore);
    EXPECT_EQ(priceText.text, priceBefore);
  } else {
    EXPECT_EQ(Prefs().GetInt("TotalMoney"), p.moneyAfter);
    EXPECT_EQ(Prefs().GetInt(countKey), p.countAfter);
    // Exact equality works because the expected value comes from the same single-precision
    // addition.
    EXPECT_EQ(Prefs().GetFloat(valueKey), p.value + 0.1f);
  }
  EXPECT_EQ(valueText.text, p.valueText);
  EXPECT_EQ(priceText.text, p.priceText);
  EXPECT_EQ(c.TotalMoneyText->text, std::to_string(p.bought ? p.moneyAfter : p.money));
  // The other upgrade keeps its count, value and texts.
  EXPECT_EQ(Prefs().GetInt(otherCount), 4);
  EXPECT_EQ(Prefs().GetFloat(otherValue), 0.7f);
  EXPECT_EQ(otherValueText.text, "0.8");
  EXPECT_EQ(otherPriceText.text, "950");
}

// The count is held within 0 to 9 to pick one of ten prices, from 150 to 9000. Count 9 with 9500
// pays 9000, keeps 500, and the next price is still 9000. Count -7 pays the first price and rises
// to -6, which again shows 150. The largest int count buys too but cannot rise further.
INSTANTIATE_TEST_SUITE_P(
    Shop, PurchaseTest,
    ::testing::Values(
        Purchase{"OneShortIsRefused", true, 0, 149, 1.0f, false, 0, 0, "1.1", "150"},
        Purchase{"ExactPriceLeavesZero", true, 0, 150, 1.0f, true, 0, 1, "1.2", "240"},
        Purchase{"HeadStartFirstStep", false, 0, 200, 0.0f, true, 50, 1, "0.2", "240"},
        Purchase{"CountEightCostsTheNinthPrice", true, 8, 6400, 1.8f, true, 0, 9, "2.0", "9000"},
        Purchase{"CountNineCostsTheLastPrice", false, 9, 9500, 0.9f, true, 500, 10, "1.1", "9000"},
        Purchase{"FarPastTheListStaysAtTheLastPrice", true, 40, 9000, 5.0f, true, 0, 41, "5.2", "9000"},
        Purchase{"LastPriceRefusedBelowIt", true, 12, 8999, 2.2f, false, 0, 0, "2.3", "9000"},
        Purchase{"NegativeCountPaysTheFirstPrice", true, -7, 150, 1.0f, true, 0, -6, "1.2", "150"},
        Purchase{"LargestCountStaysLargest", false, kIntMax, 9000, 3.0f, true, 0, kIntMax, "3.2", "9000"},
        Purchase{"NegativeBalanceIsRefused", true, 0, -100, 1.0f, false, 0, 0, "1.1", "150"},
        Purchase{"LargestBalanceBuys", true, 2, kIntMax, 1.2f, true, kIntMax - 380, 3, "1.4", "600"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store starts fresh, so first play sets the multiplier to 1.0. The ten prices add up to
// 25720, which leaves 74280.
TEST_F(FlowFixture, TenIncomePurchasesKeepTheSinglePrecisionSum) {
  Prefs().SetInt("TotalMoney", 100000);
  Load();
  float sum = 1.0f;
  for (int i = 0; i < 10; ++i) {
    Canvas().IncomeUpgrade();
    sum += 0.1f;
  }
  const float stored = Prefs().GetFloat("IncomeMultiplier");
  EXPECT_EQ(stored, sum);
  // Ten rounded additions end slightly above 2. A result of exactly 2.0 would mean the value was
  // not summed step by step in single precision.
  EXPECT_GT(stored, 2.0f);
  EXPECT_EQ(Prefs().GetInt("IncomeLevel"), 10);
  EXPECT_EQ(Prefs().GetInt("TotalMoney"),
            100000 - (150 + 240 + 380 + 600 + 950 + 1500 + 2500 + 4000 + 6400 + 9000));
  EXPECT_EQ(Canvas().IncomeMultiplierText->text, "2.1");
  // A reload shows the same texts from the store.
  Load();
  EXPECT_EQ(Canvas().IncomeMultiplierText->text, "2.1");
  EXPECT_EQ(Canvas().IncomePriceText->text, "9000");
}

// An infinite stored value counts as 0, so the purchase stores 0 + 0.1 and the text shows the step
// after it, 0.2. The marker keeps first play from replacing the seeded infinity.
TEST_F(FlowFixture, PurchaseWithAnInfiniteStoredValueStartsFromZero) {
  Prefs().SetInt("FirstPlay", 1);
  Prefs().SetInt("TotalMoney", 150);
  Prefs().SetFloat("HsMultiplier", -std::numeric_limits<float>::infinity());
  Load();
  Canvas().HeadStartUpgrade();
  EXPECT_EQ(Prefs().GetFloat("HsMultiplier"), 0.1f);
  EXPECT_EQ(Canvas().HeadStartMultiplierText->text, "0.2");
}

// Rounding works on the value the float really holds, not on the decimal written in the source. A
// result that rounds to zero loses its minus sign, as with -0.04, and infinity or NaN prints as
// "0.0".
TEST(FormatOneDecimal, RoundsTheExactFloatHalfAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.0"},
      {1.1f, "1.1"},
      {0.25f, "0.3"},  // exactly half: away from zero
      {-0.25f, "-0.3"},
      {0.35f, "0.3"},  // stored just below 0.35
      {0.05f, "0.1"},  // stored just above 0.05
      {1.0f + 0.1f, "1.1"},
      {2.0000002f, "2.0"},
      {9.96f, "10.0"},
      {-0.04f, "0.0"},
      {1e10f, "10000000000.0"},
      {std::numeric_limits<float>::infinity(), "0.0"},
      {std::numeric_limits<float>::quiet_NaN(), "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(CanvasManager::FormatOneDecimal(c.value), c.text) << c.value;
}

// The valid indexes are 0 to 9. Counts outside them, up to both ends of int, go to the nearer end.
TEST(PriceIndex, ClampsToTheList) {
  const std::pair<int, int> cases[] = {{0, 0},  {1, 1},       {8, 8},  {9, 9},
                                       {10, 9}, {kIntMax, 9}, {-1, 0}, {std::numeric_limits<int>::min(), 0}};
  for (auto [count, index] : cases) EXPECT_EQ(CanvasManager::PriceIndex(count), index) << count;
}

}  // namespace
