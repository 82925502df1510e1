// The action schema text: its exact form, its counts, and that it names every variant,
// field and option of the tree (walked through the descriptors).
#include <gtest/gtest.h>

#include <string>

#include "action/action.hpp"
#include "action/schema.hpp"
#include "support/render.hpp"

namespace keywren::action {
namespace {

// Counts occurrences of `what` in `text`. Each search restarts one past the last hit, so
// overlapping matches count too: "aa" occurs twice in "aaa".
std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A strict little JSON checker for the schema's subset: objects, arrays, strings without
// escapes, true and false. Returns the position after the value, or npos.
std::size_t skip_json(std::string_view s, std::size_t i) {
  // Running off the end, as in an unclosed object, yields npos, and every recursive call below
  // passes it up.
  if (i >= s.size()) return std::string_view::npos;
  if (s[i] == '"') {
    const std::size_t end = s.find('"', i + 1);
    // Any backslash between the quotes is refused, since the schema needs no escapes. The next
    // quote found is therefore always the closing one.
    if (end == std::string_view::npos || s.substr(i + 1, end - i - 1).find('\\') != std::string_view::npos)
      return std::string_view::npos;
    return end + 1;
  }
  if (s.substr(i).starts_with("true")) return i + 4;
  if (s.substr(i).starts_with("false")) return i + 5;
  // Anything that is not a string, literal, object or array fails here, including numbers and
  // whitespace.
  const bool object = s[i] == '{';
  if (!object && s[i] != '[') return std::string_view::npos;
  const char close = object ? '}' : ']';
  ++i;
  // An empty container such as [] or {} closes at once. Otherwise each round needs a value, so a
  // trailing comma before the close fails.
  if (i < s.size() && s[i] == close) return i + 1;
  while (true) {
    if (object) {
      // In an object each key is read as a value and must be followed directly by a colon, with no
      // space.
      i = skip_json(s, i);
      if (i == std::string_view::npos || i >= s.size() || s[i] != ':') return std::string_view::npos;
      ++i;
    }
    i = skip_json(s, i);
    if (i == std::string_view::npos || i >= s.size()) return std::string_view::npos;
    // After an element only the matching close or a comma may follow. Returning the position after
    // the close lets the enclosing level continue from there.
    if (s[i] == close) return i + 1;
    if (s[i] != ',') return std::string_view::npos;
    ++i;
  }
}

TEST(ActionSchema, IsOneCompactJsonValueWithTheDeclaredRoot) {
  const std::string_view s = action_schema();
  // Equality with the size means the whole text is exactly one value with nothing left after it.
  EXPECT_EQ(skip_json(s, 0), s.size());
  // No whitespace anywhere, not even inside strings, so the text is fully compact.
  EXPECT_EQ(s.find_first_of(" \t\r\n"), std::string_view::npos);
  EXPECT_TRUE(s.starts_with(
      R"({"kind":"union","variants":[{"name":"protools","schema":{"kind":"union","variants":[{"name":"menu","schema":{"kind":"union","variants":[{"name":"menu_bar",)"));
  EXPECT_TRUE(s.ends_with(
      R"({"name":"ucs","schema":{"kind":"struct","fields":[{"name":"language","required":false,"schema":{"kind":"enum","options":["english","french","polish","german","portuguese","brazilian","chinese","taiwanese","spanish","japanese","norway","danish","swedish","finnish","russian","ukranian","italian","dutch","turkish","korean"]}},{"name":"autocopy","required":false,"schema":{"kind":"bool"}},{"name":"add_underscore","required":false,"schema":{"kind":"bool"}},{"name":"minimal","required":false,"schema":{"kind":"bool"}}]}}]})"));
  // The root's variants, in order.
  std::size_t at = 0;
  // The root variants must appear in this order. Each search starts after the previous hit, so
  // both presence and order are checked.
  for (std::string_view v : {"protools", "soundminer", "macos", "config", "ucs"}) {
    const std::string key = R"({"name":")" + std::string(v) + R"(","schema":)";
    // Top-level variants are the ones at nesting depth 2 of the root's variant list.
    std::size_t found = s.find(key, at);
    while (found != std::string_view::npos) {
      int depth = 0;
      // Balancing the brackets before the hit gives its depth. For "protools" the prefix
      // {"kind":"union","variants":[ gives 1+1=2, while a variant of the same name nested deeper
      // sits at a higher depth. Names are checked elsewhere in this file to hold only letters,
      // digits and underscores, so no bracket inside a string skews the count.
      for (std::size_t i = 0; i < found; ++i) depth += (s[i] == '{' || s[i] == '[') - (s[i] == '}' || s[i] == ']');
      if (depth == 2) break;
      found = s.find(key, found + 1);
    }
    ASSERT_NE(found, std::string_view::npos) << v;
    // The next root variant is searched for only after this one, which enforces the order.
    at = found + 1;
  }
  // Two calls give views of the same storage, so the schema is one stored constant, not text built
  // anew on each call.
  EXPECT_EQ(action_schema().data(), s.data());  // one constant
}

TEST(ActionSchema, HoldsTheDescribedFragments) {
  const std::string_view s = action_schema();
  // Each fragment is a whole node, so the required flag and type of single fields are pinned. For
  // example, path is required and is an array of strings, and an empty record is written with
  // "fields":[].
  for (
      std::string_view fragment : {
          R"({"name":"config","schema":{"kind":"enum","options":["Export","ExportJson","Open","Reload","ToggleHotkeys"]}})",
          R"({"name":"prefs","schema":{"kind":"struct","fields":[]}})",
          R"({"name":"version_up","schema":{"kind":"struct","fields":[{"name":"tag","required":false,"schema":{"kind":"string"}}]}})",
          R"({"name":"path","required":true,"schema":{"kind":"array","schema":{"kind":"string"}}})",
          R"({"name":"fade_preset","required":false,"schema":{"kind":"string"}})",
          R"({"name":"spot_as_region","required":false,"schema":{"kind":"bool"}})",
          R"({"name":"adjust_selection","required":false,"schema":{"kind":"float"}})",
          R"({"name":"offset","required":false,"schema":{"kind":"int"}})",
          R"({"name":"select_spotting_folder","schema":{"kind":"struct","fields":[]}})",
          R"({"name":"command","required":true,"schema":{"kind":"enum","options":["Copy","Paste","Trim","TrimStart","TrimEnd","Clear"]}})",
      })
    EXPECT_NE(s.find(fragment), std::string_view::npos) << fragment;
}

TEST(ActionSchema, CountsOfTheCurrentTree) {
  const std::string_view s = action_schema();
  // These counts pin the size of the tree. Adding a variant, field, option or type changes one of
  // them, so they move together with the action types.
  EXPECT_EQ(count(s, R"({"kind":"union")"), 8u);
  EXPECT_EQ(count(s, R"({"kind":"struct")"), 38u);
  // Every field carries a required key: 88 fields in all, of which 25 are required.
  EXPECT_EQ(count(s, R"("required":)"), 88u);
  EXPECT_EQ(count(s, R"("required":true)"), 25u);
  EXPECT_EQ(count(s, R"({"kind":"enum")"), 54u);
  EXPECT_EQ(count(s, R"({"kind":"int"})"), 6u);
  EXPECT_EQ(count(s, R"({"kind":"float"})"), 2u);
  EXPECT_EQ(count(s, R"({"kind":"bool"})"), 16u);
  EXPECT_EQ(count(s, R"({"kind":"string"})"), 18u);
  EXPECT_EQ(count(s, R"({"kind":"array")"), 2u);
  // 925 option names across the enum nodes.
  std::size_t options = 0;
  // For each options list, take the text from its key up to the first ']'. Option names hold no
  // ']', so that bracket ends the list.
  for (std::size_t at = s.find(R"("options":[)"); at != std::string_view::npos; at = s.find(R"("options":[)", at + 1)) {
    const std::size_t end = s.find(']', at);
    // The stretch holds two quotes per option plus two for the "options" key. Example:
    // "options":["toggle","on","off" has 8 quotes, and 8/2-1 gives 3 options.
    options += count(s.substr(at, end - at), "\"") / 2 - 1;  // minus the "options" key
  }
  EXPECT_EQ(options, 925u);
  // Types are written out in full at every use.
  EXPECT_EQ(count(s, R"({"kind":"enum","options":["toggle","on","off"]})"), 17u);
  EXPECT_EQ(
      count(
          s,
          R"({"kind":"enum","options":["Protools","Reaper","Soundminer","Rx","Loomtag","Matchbox","Envy","Spectralayers","None"]})"),
      6u);
  // Only the opening of this enum is matched, so its later options can change without touching
  // this count.
  EXPECT_EQ(count(s, R"({"kind":"enum","options":["OneSecond",)"), 2u);
}

TEST(ActionSchema, NamesEveryVariantFieldAndOptionOfTheTree) {
  const std::string_view s = action_schema();
  std::size_t names = 0;
  // walk calls the lambda for each type descriptor reachable from the Action type, so the checks
  // below cover the whole tree.
  test::walk(action_type(), [&](const TypeDesc& t) {
    // A plain name is non-empty and made of ASCII letters, digits and underscores. Such names need
    // no JSON escaping and can be searched for as written.
    auto plain = [](std::string_view n) {
      for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
      return !n.empty();
    };
    switch (t.kind) {
      case Kind::Union:
        for (const VariantDesc& v : t.union_desc->variants) {
          EXPECT_TRUE(plain(v.name)) << v.name;
          // Each union variant must appear as a name/schema pair in the text.
          EXPECT_NE(s.find(R"({"name":")" + std::string(v.name) + R"(","schema":)"), std::string_view::npos) << v.name;
          ++names;
        }
        break;
      case Kind::Record:
        for (const FieldDesc& f : t.record->fields) {
          EXPECT_TRUE(plain(f.name)) << f.name;
          // Each record field must appear with its own required flag, so a field that became
          // optional or required without the schema following it is caught.
          EXPECT_NE(s.find(R"({"name":")" + std::string(f.name) + R"(","required":)" + (f.required ? "true" : "false")),
                    std::string_view::npos)
              << t.record->name << "." << f.name;
          ++names;
        }
        break;
      case Kind::Enum: {
        // The enum's whole options list is rebuilt in declaration order and must appear verbatim
        // in the text.
        std::string options = R"({"kind":"enum","options":[)";
        for (std::size_t i = 0; i < t.enum_desc->values.size(); ++i) {
          EXPECT_TRUE(plain(t.enum_desc->values[i].name)) << t.enum_desc->name;
          options += (i ? ",\"" : "\"") + std::string(t.enum_desc->values[i].name) + "\"";
        }
        options += "]}";
        EXPECT_NE(s.find(options), std::string_view::npos) << t.enum_desc->name;
        ++names;
        break;
      }
      // Int, float, bool, string and array nodes carry no names to look up.
      default:
        break;
    }
  });
  // A floor on the number of names visited guards against a walk that stops early and so passes
  // trivially.
  EXPECT_GT(names, 100u);
}

TEST(ActionSchema, FollowsTheTreeItDescribes) {
  // Writing the node of one record alone gives exactly its stretch of the whole text.
  std::string node;
  // write_schema_node appends the text of one type's node to `node`, which starts empty here.
  write_schema_node(type_of<Dump>(), node);
  EXPECT_EQ(
      node,
      R"({"kind":"struct","fields":[{"name":"max_depth","required":false,"schema":{"kind":"int"}},{"name":"delay_ms","required":false,"schema":{"kind":"int"}},{"name":"show_actions","required":false,"schema":{"kind":"bool"}},{"name":"target","required":false,"schema":{"kind":"enum","options":["Protools","Reaper","Soundminer","Rx","Loomtag","Matchbox","Envy","Spectralayers","None"]}}]})");
  // The node written alone, wrapped in the dump variant's key and closing brace, is found in the
  // whole schema. This shows the full text is made of the same per-node output.
  EXPECT_NE(action_schema().find(R"({"name":"dump","schema":)" + node + "}"), std::string_view::npos);
}

}  // namespace
}  // namespace keywren::action
