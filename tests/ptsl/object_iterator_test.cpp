// The raw reply scan: walks by brace matching, member texts as they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ptsl/object_iterator.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using keywren::ptsl::json::find_string;
using keywren::ptsl::json::ObjectIterator;

// Every object of the walk, and its "name" member ("-" when it has none).
struct Walk {
  std::vector<std::string> objects;
  std::vector<std::string> names;
};

Walk walk(std::string_view json, std::string_view key = "track_list") {
  Walk w;
  auto it = ObjectIterator::init(json, key);
  while (it.next()) {
    w.objects.emplace_back(json.substr(it.obj_start, it.obj_end - it.obj_start));
    auto name = it.getString("name");
    w.names.emplace_back(name ? std::string(*name) : "-");
  }
  return w;
}

struct WalkCase {
  std::string json;
  std::vector<std::string> names;
};

TEST(ObjectIterator, Walks) {
  const WalkCase cases[] = {
      // clang-format off
      {"{\"track_list\" : [{\"name\":\"A\"}], \"name\":\"C\"}", {"A"}},  // blank before ':': not the key
      {R"({"track_list":1,"name":"C"})", {"C"}},
      {"{\"track_list\": \t[{\"name\":\"A\"},\n{\"name\":\"B\"}], \"name\":\"C\"}", {"A", "B"}},
      {R"({"track_list":[]})", {}},
      {R"({"name":"top","other":[{"name":"x"}]})", {"top"}},          // no key: the whole object
      {R"({"track_list": null, "name":"top"})", {"top"}},             // not an array: from the start
      {R"({"track_list":)", {}},                                       // ends among blanks: from 0, never closes
      {R"({"track_list":[{"name":"a{b}c","x":"}"},{"name":"d"}]})", {"a{b}c", "d"}},
      {R"({"track_list":[{"name":"q\"}","n":{"name":"in"}},{"name":"e"}]})", {"q\\", "e"}},
      {R"({"track_list":[{"name":"a"},{"name":"b")", {"a"}},           // the second never closes
      {R"({"track_list":[{"name":"a"},{"name":"b\"})", {"a"}},         // ends inside a string
      {R"({"track_list":[{"name":"a"} x {"name":"b"}]})", {"a"}},        // junk ends the walk
      {R"({"track_list":[ , ,{"name":"a"}]})", {"a"}},
      {R"({"track_list":[{"name":"a\\"},{"name":"b"}]})", {"a\\\\", "b"}},
      {"", {}},
      {"[", {}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(walk(c.json).names, c.names);
  }
}

TEST(ObjectIterator, ObjectsAreExactSlices) {
  const std::string json = "{\"track_list\":[{\"name\":\"A\",\"n\":{}} ,\r\n {\"name\":\"B\"}]}";
  EXPECT_EQ(walk(json).objects, (std::vector<std::string>{R"({"name":"A","n":{}})", R"({"name":"B"})"}));
}

struct MemberCase {
  std::string object;
  std::optional<std::string> name;
};

TEST(ObjectIterator, GetString) {
  const MemberCase cases[] = {
      // clang-format off
      {R"({"name":"A"})", "A"},
      {"{\"name\": \t\r\n\"A\"}", "A"},
      {R"({"name" :"A"})", std::nullopt},  // a blank before the colon: not the key
      {R"({"name":""})", ""},
      {R"({"name":5})", std::nullopt},
      {R"({"name":null})", std::nullopt},
      {R"({"n":{"name":"x"}})", "x"},  // the first occurrence, wherever it is
      {R"({"name":{"name":"x"}})", std::nullopt},  // ... and only the first
      {R"({"\"name":"y"})", "y"},  // even inside another key's text
      {R"({"name":"a\"b"})", "a\\"},
      {R"({"name":"\u00e9"})", "\\u00e9"},
      {R"({"nam":"a","name2":"b"})", std::nullopt},
      {R"({"xname":"a"})", std::nullopt},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    auto it = ObjectIterator::init(c.object, "track_list");
    ASSERT_TRUE(it.next());
    auto got = it.getString("name");
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.name);
  }
}

TEST(ObjectIterator, MemberOfAWholeTextAndValuesThatRunOut) {
  EXPECT_EQ(find_string(R"({"a":{"in_time":"48000"}})", "in_time"), "48000");
  EXPECT_EQ(find_string(R"({"in_time":")", "in_time"), std::nullopt);
  EXPECT_EQ(find_string(R"({"in_time":"12)", "in_time"), std::nullopt);
  EXPECT_EQ(find_string(R"({"in_time":   )", "in_time"), std::nullopt);
  EXPECT_EQ(find_string("", "in_time"), std::nullopt);
  // A value ending at the object's last byte: the quote must be inside the object.
  auto it = ObjectIterator::init(R"({"name":"x"} "y")", "k");
  ASSERT_TRUE(it.next());
  EXPECT_EQ(it.getString("name"), "x");
  EXPECT_FALSE(it.next());
  EXPECT_EQ(ObjectIterator::init("{}", "k").getString("name"), std::nullopt);  // before the first next
  EXPECT_EQ(find_string(R"({"k":"v"})", std::string(126, 'k')), std::nullopt);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
