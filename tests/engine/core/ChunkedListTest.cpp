// A chunked list: what was added stays where it was, however far the list grows, and each new
// element starts as a fresh one.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ChunkedList.h"

namespace {

struct Item {
  int value = -1;
  std::string name = "fresh";
};

TEST(ChunkedList, ElementsKeepTheirPlaceAsTheListGrows) {
  engine::ChunkedList<Item, 4> list;
  std::vector<const Item*> places;
  for (int i = 0; i < 37; ++i) {  // past several chunks, ending inside one
    Item& item = list.emplace_back();
    EXPECT_EQ(item.value, -1) << i;
    EXPECT_EQ(item.name, "fresh") << i;
    item.value = i;
    item.name = std::to_string(i);
    places.push_back(&item);
  }
  ASSERT_EQ(list.size(), 37u);
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(&list[i], places[i]) << i;
    EXPECT_EQ(list[i].value, static_cast<int>(i));
    EXPECT_EQ(std::as_const(list)[i].name, std::to_string(i));
  }
}

}  // namespace
