// The Action tree and the Hotkey records as their descriptors describe them: declared order,
// required flags, defaults, unions, and the generic accessors readers and writers rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "action/action.hpp"
#include "config/hotkey.hpp"
#include "support/render.hpp"

namespace keywren::action {
namespace {

using test::render;
using test::render_default;
using test::walk;

// Builds a map from record name to descriptor by walking both the Action tree and the Hotkey tree;
// a record reached more than once keeps one entry because the key repeats.
std::map<std::string_view, const TypeDesc*> records_by_name() {
  std::map<std::string_view, const TypeDesc*> m;
  auto collect = [&](const TypeDesc& t) {
    if (t.kind == Kind::Record) m[t.record->name] = &t;
  };
  walk(action_type(), collect);
  walk(config::hotkey_type(), collect);
  return m;
}

// Joins field names with commas and marks required ones with "!"; for example, fields id and
// param, both required, give "id!,param!".
std::string shape(const RecordDesc& r) {
  std::string s;
  for (const FieldDesc& f : r.fields) {
    if (!s.empty()) s += ',';
    s += f.name;
    if (f.required) s += '!';
  }
  return s;
}

// Every record: fields in declared order ("!" marks required) and the value it has when
// nothing is written (required fields show their zero value).
struct RecordCase {
  std::string_view name;
  std::string_view shape;
  std::string_view defaults;
};

// Defaults use render's notation: texts quoted, enums by name, null for an empty optional.
// Required fields show their zero value, such as key:a for hover_mode (key code 0) and msg:NoteOff
// for MidiTrigger.
constexpr RecordCase kRecords[] = {
    {"soundminer.send_to_daw", "daw,command,reference_original,original_sample_rate,spot_as_region,launch,selection",
     R"({daw:null,command:"Spot To DAW",reference_original:false,original_sample_rate:false,spot_as_region:true,launch:false,selection:false})"},
    {"soundminer.soundminer.Event", "id!,param!", R"({id:"",param:false})"},
    {"soundminer.select_spotting_folder", "", "{}"},
    {"soundminer.select_daw", "daw", "{daw:None}"},
    {"macos", "app,window,button,checkbox,text,toggle,menu_path,command!",
     R"({app:null,window:"",button:"",checkbox:"",text:"",toggle:true,menu_path:[""],command:press_button})"},
    {"ucs", "language,autocopy,add_underscore,minimal",
     "{language:english,autocopy:false,add_underscore:false,minimal:false}"},
    {"protools.edit.between_markers", "lane,snap_to_grid,adjust_selection,preset,command!",
     R"({lane:"BG",snap_to_grid:true,adjust_selection:1,preset:"BG Default",command:Copy})"},
    {"protools.edit.trim_to_selection", "", "{}"},
    {"protools.edit.clip_reset", "", "{}"},
    {"protools.edit.clear_heal", "", "{}"},
    {"protools.edit.crossfade", "snap_to_grid,adjust_selection,fill_selection,fade_automation,fade_preset",
     R"({snap_to_grid:false,adjust_selection:0,fill_selection:false,fade_automation:true,fade_preset:"JQ Default"})"},
    {"protools.edit.hover_mode", "key!", "{key:a}"},
    {"protools.marker.quickmarker", "number,name,color,action,offset",
     "{number:0,name:null,color:magenta,action:GoTo,offset:31000}"},
    {"protools.markers.Goto", "direction,ruler,select", "{direction:Next,ruler:null,select:false}"},
    {"protools.version_up", "tag", "{tag:null}"},
    {"protools.prefs", "", "{}"},
    {"protools.menus.menubar.File", "item!,state", "{item:New,state:toggle}"},
    {"protools.menus.menubar.Edit", "item!,state", "{item:CanTUndo,state:toggle}"},
    {"protools.menus.menubar.View", "item!,state", "{item:MixWindowViewsMicPreamps,state:toggle}"},
    {"protools.menus.menubar.Track", "item!,state", "{item:New,state:toggle}"},
    {"protools.menus.menubar.Clip", "item!,state", "{item:EditLockUnlock,state:toggle}"},
    {"protools.menus.menubar.Event", "item!,state", "{item:TimeOperationsTimeOperationsWindow,state:toggle}"},
    {"protools.menus.menubar.Options", "item!,state", "{item:DestructiveRecord,state:toggle}"},
    {"protools.menus.menubar.Setup", "item!,state", "{item:Hardware,state:toggle}"},
    {"protools.menus.menubar.Window", "item!,state", "{item:ConfigurationsWindowConfigurationList,state:toggle}"},
    {"protools.menus.menus.TrackList", "item!,state", "{item:ShowAllTracks,state:toggle}"},
    {"protools.menus.menus.GroupList", "item!,state", "{item:NewGroup,state:toggle}"},
    {"protools.menus.menus.ClipList", "item!,state", "{item:SelectParentInSessionBrowser,state:toggle}"},
    {"protools.menus.menus.ClipFilter", "item!,state", "{item:Audio,state:toggle}"},
    {"protools.menus.menus.TrackName", "item!,state", "{item:Hide,state:toggle}"},
    {"protools.menus.menus.NudgeValue", "item!,state", "{item:OneSecond,state:toggle}"},
    {"protools.menu.grid_value", "item!,state", "{item:OneSecond,state:toggle}"},
    {"protools.menu.dump", "max_depth,delay_ms,show_actions,target",
     "{max_depth:-1,delay_ms:0,show_actions:true,target:Protools}"},
    {"protools.menu.dump_popup", "id!,match_value,timeout_ms", R"({id:"",match_value:null,timeout_ms:2000})"},
    {"protools.menu.verify", "", "{}"},
    {"protools.menu.find", "id!,target", R"({id:"",target:Protools})"},
    {"protools.menu.probe", "", "{}"},
    {"protools.menu.popup", "id!,path!,state,timeout_ms,target",
     R"({id:"",path:[],state:toggle,timeout_ms:2000,target:Protools})"},
    // The configuration entry and the records below it.
    {"Hotkey", "name,key,modifiers,midi,apps,multitap,window,command",
     "{name:null,key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:null}"},
    {"Multitap", "items!", "{items:[]}"},
    {"event_tap.multitap.TapItem", "name!,parent_menu,root_menu,analyze,render,close,command",
     R"({name:null,parent_menu:null,root_menu:"AudioSuite",analyze:false,render:false,close:false,command:null})"},
    {"MidiTrigger", "msg!,channel,note!,velocity,device",
     "{msg:NoteOff,channel:null,note:0,velocity:null,device:null}"},
};

// Checks every listed record's shape and defaults, then checks that the trees hold no record the
// table lacks, so a new record must be added here.
TEST(ActionRecords, EveryRecordHasItsDeclaredFieldsRequiredFlagsAndDefaults) {
  const auto records = records_by_name();
  std::set<std::string_view> seen;
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(std::string(c.name));
    auto it = records.find(c.name);
    ASSERT_NE(it, records.end());
    seen.insert(c.name);
    EXPECT_EQ(shape(*it->second->record), c.shape);
    // render_default renders a freshly default-constructed value of the type, so this compares
    // what a reader gets when nothing is written.
    EXPECT_EQ(render_default(*it->second), c.defaults);
  }
  // No record of the trees is left out of the table.
  for (const auto& [name, type] : records) EXPECT_TRUE(seen.contains(name)) << name;
}

// For every record field: required holds exactly when no default exists, nullable exactly when the
// type is Optional; the accessor must agree with the stored offset, and a default-built field
// equals its declared default.
TEST(ActionRecords, RequiredExactlyWhenNoDefaultAndNullableExactlyWhenOptional) {
  auto check = [](const TypeDesc& t) {
    if (t.kind != Kind::Record) return;
    for (const FieldDesc& f : t.record->fields) {
      SCOPED_TRACE(std::string(t.record->name) + "." + std::string(f.name));
      EXPECT_EQ(f.required, f.default_value == nullptr);
      EXPECT_EQ(f.nullable, f.type->kind == Kind::Optional);
      // The offset and the accessor agree.
      alignas(std::max_align_t) unsigned char mem[4096];
      // The 4096-byte buffer, aligned to max_align_t, is assumed large enough for any record in
      // the trees.
      construct_default(t, mem);
      // at() must return the record address plus offset, so code that uses either form reaches the
      // same bytes.
      EXPECT_EQ(static_cast<unsigned char*>(f.at(mem)), mem + f.offset);
      if (!f.required) {
        EXPECT_TRUE(is_default(f, mem));
        EXPECT_TRUE(values_equal(*f.type, f.at_const(mem), f.default_value));
      } else {
        // A required field is never reported as default, even at its zero value, so a writer never
        // leaves it out.
        EXPECT_FALSE(is_default(f, mem));
      }
    }
  };
  walk(action_type(), check);
  walk(config::hotkey_type(), check);
}

// Each descriptor must carry the sub-descriptor for its kind and a constructor; enums and ints
// must have a byte size matching their bit width, so the 16-bit key Code takes 2 bytes.
TEST(ActionRecords, DescriptorsMatchTheStorageOfEveryField) {
  auto check = [](const TypeDesc& t) {
    EXPECT_NE(t.construct, nullptr);
    EXPECT_GT(t.size, 0u);
    switch (t.kind) {
      case Kind::Enum:
        ASSERT_NE(t.enum_desc, nullptr);
        // An enum's TypeDesc and its EnumDesc repeat the width and sign; they must agree, or
        // generic writers would range-check against the wrong limits.
        EXPECT_EQ(t.bits, t.enum_desc->bits) << t.enum_desc->name;
        EXPECT_EQ(t.is_signed, t.enum_desc->is_signed) << t.enum_desc->name;
        EXPECT_EQ(t.size * 8u, t.bits);
        break;
      // clang-format off
      case Kind::Record: ASSERT_NE(t.record, nullptr); break;
      case Kind::Union: ASSERT_NE(t.union_desc, nullptr); break;
      // clang-format on
      case Kind::Optional:
        ASSERT_NE(t.optional, nullptr);
        ASSERT_NE(t.inner, nullptr);
        break;
      case Kind::List:
        ASSERT_NE(t.list, nullptr);
        ASSERT_NE(t.inner, nullptr);
        break;
      // clang-format off
      case Kind::Int: EXPECT_EQ(t.size * 8u, t.bits); break;
      default: break;
        // clang-format on
    }
  };
  walk(action_type(), check);
  walk(config::hotkey_type(), check);
}

// Collects every text field, looking through Optional and List wrappers, with its nul_terminated
// flag; the maps must be equal, so a text field added anywhere must be listed with its flag.
TEST(ActionRecords, TheTextFieldsThatReachTheBridgeAreNulTerminated) {
  // name -> NUL-terminated?, for every text field of the tree.
  const std::map<std::string, bool> expected = {
      // clang-format off
      {"soundminer.send_to_daw.command", true}, {"soundminer.soundminer.Event.id", false},
      {"macos.window", true},                   {"macos.button", true},
      {"macos.checkbox", true},                 {"macos.text", true},
      {"macos.menu_path", true},                {"protools.edit.between_markers.lane", false},
      {"protools.edit.between_markers.preset", false}, {"protools.edit.crossfade.fade_preset", false},
      {"protools.marker.quickmarker.name", false},     {"protools.markers.Goto.ruler", false},
      {"protools.version_up.tag", false},              {"protools.menu.dump_popup.id", true},
      {"protools.menu.dump_popup.match_value", true},  {"protools.menu.find.id", true},
      {"protools.menu.popup.id", true},                {"protools.menu.popup.path", true},
      {"Hotkey.name", false},                          {"Hotkey.window", false},
      {"event_tap.multitap.TapItem.name", true},       {"event_tap.multitap.TapItem.parent_menu", true},
      {"event_tap.multitap.TapItem.root_menu", true},  {"MidiTrigger.device", false},
      // clang-format on
  };
  std::map<std::string, bool> found;
  auto collect = [&](const TypeDesc& t) {
    if (t.kind != Kind::Record) return;
    for (const FieldDesc& f : t.record->fields) {
      const TypeDesc* ft = f.type;
      while (ft->kind == Kind::Optional || ft->kind == Kind::List) ft = ft->inner;
      if (ft->kind == Kind::Text) found[std::string(t.record->name) + "." + std::string(f.name)] = ft->nul_terminated;
    }
  };
  walk(action_type(), collect);
  walk(config::hotkey_type(), collect);
  // Map equality fails both for a missing field and for an extra one.
  EXPECT_EQ(found, expected);
}

struct UnionCase {
  std::string_view name;
  std::string_view variants;
};

// Variant names in declared order; a variant's index is its position in this list.
constexpr UnionCase kUnions[] = {
    {"Action", "protools,soundminer,macos,config,ucs"},
    {"protools", "menu,edit,track,marker,plugin,toggle,version_up,export_selected,prefs"},
    {"protools.menu",
     "menu_bar,track_list,group_list,clip_list,clip_filter,track_name,nudge_value,grid_value,dump,dump_popup,verify,"
     "find,probe,popup"},
    {"protools.menu.menu_bar", "file,edit,view,track,clip,event,options,setup,window"},
    {"protools.edit", "between_markers,conform,trim_to_selection,clip_reset,clear_heal,crossfade,hover_mode"},
    {"protools.track", "solo,minimize"},
    {"protools.marker", "quickmarker,goto"},
    {"soundminer", "send_to_daw,apple_event,select_spotting_folder,select_daw,launch"},
};

// Collects every union in the Action tree, checks its variant order, then switches it through the
// descriptor alone to each variant.
TEST(ActionUnions, EveryUnionListsItsVariantsInDeclaredOrderAndSelectsEachGenerically) {
  std::map<std::string_view, const TypeDesc*> unions;
  walk(action_type(), [&](const TypeDesc& t) {
    if (t.kind == Kind::Union) unions[t.union_desc->name] = &t;
  });
  // Equal counts mean the table lists every union the tree holds.
  EXPECT_EQ(unions.size(), std::size(kUnions));
  for (const UnionCase& c : kUnions) {
    SCOPED_TRACE(std::string(c.name));
    auto it = unions.find(c.name);
    ASSERT_NE(it, unions.end());
    const UnionDesc& u = *it->second->union_desc;
    std::string names;
    for (const VariantDesc& v : u.variants) names += (names.empty() ? "" : ",") + std::string(v.name);
    EXPECT_EQ(names, c.variants);
    // Selecting each variant through the descriptor makes it active with a default payload.
    alignas(std::max_align_t) unsigned char mem[4096];
    construct_default(*it->second, mem);
    // A default-built union has its first variant active.
    EXPECT_EQ(u.active(mem), 0u);
    // The loop counts down, so every emplace replaces the variant left active by the previous step
    // and the last one returns to index 0.
    for (std::size_t i = u.variants.size(); i-- > 0;) {
      void* payload = u.emplace(mem, i);
      ASSERT_NE(payload, nullptr);
      EXPECT_EQ(u.active(mem), i);
      EXPECT_EQ(u.payload(mem), payload);
      EXPECT_EQ(u.payload_mut(mem), payload);
      // The new payload renders the same as a default-built value of the variant's type, so
      // emplace leaves no old bytes behind.
      EXPECT_EQ(render(*u.variants[i].type, payload), render_default(*u.variants[i].type));
      EXPECT_EQ(find_variant(u, u.variants[i].name), static_cast<int>(i));
    }
    // An index equal to the variant count is out of range: emplace returns null, and find_variant
    // returns -1 for an unknown name.
    EXPECT_EQ(u.emplace(mem, u.variants.size()), nullptr);
    EXPECT_EQ(find_variant(u, "nope"), -1);
  }
}

// Counts variants whose type is not itself a union, across every union of the tree; adding or
// removing an action changes this count.
TEST(ActionUnions, FortySixLeafActions) {
  int leaves = 0;
  walk(action_type(), [&](const TypeDesc& t) {
    if (t.kind != Kind::Union) return;
    for (const VariantDesc& v : t.union_desc->variants) leaves += v.type->kind != Kind::Union;
  });
  EXPECT_EQ(leaves, 46);
}

// A reader's road through the descriptors: build {"protools":{"menu":{"popup":{...}}}} with
// only the generic accessors and compare with the typed value.
TEST(ActionWalk, AReaderBuildsAnActionThroughTheDescriptorsAlone) {
  // The arena holds the copied texts and list elements that the action's fields point to, so it
  // must outlive the action.
  base::Arena arena;
  const TypeDesc& root = action_type();
  Action action;
  construct_default(root, &action);

  // Each emplace returns the payload that becomes the container for the next level; variants[0] is
  // the right type because protools is Action's first variant and menu is protools' first.
  void* protools = root.union_desc->emplace(&action, find_variant(*root.union_desc, "protools"));
  const TypeDesc& pt = *root.union_desc->variants[0].type;
  void* menu = pt.union_desc->emplace(protools, find_variant(*pt.union_desc, "menu"));
  const TypeDesc& mt = *pt.union_desc->variants[0].type;
  // popup's index is looked up because it is not first in protools.menu, and the same index picks
  // its payload type.
  const int popup_index = find_variant(*mt.union_desc, "popup");
  void* popup = mt.union_desc->emplace(menu, popup_index);
  const TypeDesc& rt = *mt.union_desc->variants[popup_index].type;
  const RecordDesc& rec = *rt.record;

  const FieldDesc& id = rec.fields[find_field(rec, "id")];
  auto id_text = arena.dup("SHlb");
  ASSERT_TRUE(id_text);
  // write_text stores the arena copy's view in the field; the action then refers to arena memory.
  write_text(*id.type, id.at(popup), *id_text);

  const FieldDesc& path = rec.fields[find_field(rec, "path")];
  // alloc_list reserves room for two elements sized by the list's element type; each element is
  // then written at i times that size.
  auto elems = alloc_list(*path.type, arena, 2);
  ASSERT_TRUE(elems);
  auto* bytes = static_cast<unsigned char*>(*elems);
  const char* titles[] = {"Track", "Delete"};
  for (int i = 0; i < 2; ++i) {
    auto t = arena.dup(titles[i]);
    ASSERT_TRUE(t);
    write_text(*path.type->inner, bytes + i * path.type->inner->size, *t);
  }
  // set_list points the field at the filled array with count 2; the elements must be written
  // before this.
  set_list(*path.type, path.at(popup), *elems, 2);

  const FieldDesc& state = rec.fields[find_field(rec, "state")];
  // write_enum takes the enum value, not its position; 2 reads back below as MenuState::off.
  ASSERT_TRUE(write_enum(*state.type, state.at(popup), 2));
  const FieldDesc& timeout = rec.fields[find_field(rec, "timeout_ms")];
  ASSERT_TRUE(write_int(*timeout.type, timeout.at(popup), -5));
  // find_field matches exact case, so "Path" is not "path".
  EXPECT_EQ(find_field(rec, "Path"), -1);

  // std::get_if returns null for a null pointer, so a wrong variant at any level makes typed null
  // instead of failing the chain.
  const auto* typed = std::get_if<Popup>(std::get_if<Menu>(std::get_if<Protools>(&action)));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->id.view(), "SHlb");
  // id is a NUL-terminated text, so the byte after "SHlb" is NUL.
  EXPECT_EQ(typed->id.c_str()[4], '\0');
  ASSERT_EQ(typed->path.size(), 2u);
  EXPECT_STREQ(typed->path[1].c_str(), "Delete");
  EXPECT_EQ(typed->state, MenuState::off);
  EXPECT_EQ(typed->timeout_ms, -5);
  // target was never written and keeps its default, Protools.
  EXPECT_EQ(typed->target, App::Protools);
  EXPECT_EQ(render(root, &action),
            R"(<protools><menu><popup>{id:"SHlb",path:["Track","Delete"],state:off,timeout_ms:-5,target:Protools})");

  // A copy is the value: it shares the texts.
  Action copy;
  // A bytewise copy shares the texts and the path array with the original, so both depend on the
  // same arena.
  std::memcpy(static_cast<void*>(&copy), &action, sizeof action);
  EXPECT_TRUE(values_equal(root, &copy, &action));
  EXPECT_EQ(std::get<Popup>(std::get<Menu>(std::get<Protools>(copy))).path.data(), typed->path.data());
}

// spot_as_region is an optional whose default is true: the default state, empty, engaged false and
// engaged true again are told apart by is_default.
TEST(ActionWalk, OptionalsHaveThreeStatesWhereTheDefaultIsPresent) {
  SendToDaw s;
  const TypeDesc& t = type_of<SendToDaw>();
  const FieldDesc& f = t.record->fields[find_field(*t.record, "spot_as_region")];
  EXPECT_TRUE(is_default(f, &s));
  f.type->optional->reset(f.at(&s));
  EXPECT_FALSE(s.spot_as_region.has_value());
  EXPECT_FALSE(is_default(f, &s));
  // emplace engages the optional and returns the inner value's address for the bool write.
  void* inner = f.type->optional->emplace(f.at(&s));
  write_bool(*f.type->inner, inner, false);
  EXPECT_EQ(s.spot_as_region, std::optional<bool>(false));
  EXPECT_FALSE(is_default(f, &s));
  write_bool(*f.type->inner, inner, true);
  EXPECT_TRUE(is_default(f, &s));
}

struct IntCase {
  std::string_view record;
  std::string_view field;
  std::int64_t min, max;
};

// Every listed integer field accepts exactly its type's range: values one past either end are
// refused and leave the stored value as it was.
TEST(ActionWalk, IntegerFieldsKeepTheirRanges) {
  const IntCase cases[] = {
      {"protools.menu.dump", "max_depth", INT32_MIN, INT32_MAX},
      {"protools.menu.dump", "delay_ms", INT32_MIN, INT32_MAX},
      {"protools.menu.dump_popup", "timeout_ms", INT32_MIN, INT32_MAX},
      {"protools.menu.popup", "timeout_ms", INT32_MIN, INT32_MAX},
      {"protools.marker.quickmarker", "number", 0, UINT32_MAX},
      {"protools.marker.quickmarker", "offset", 0, UINT32_MAX},
      {"MidiTrigger", "note", 0, 255},
  };
  const auto records = records_by_name();
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string(c.record) + "." + std::string(c.field));
    const TypeDesc& rt = *records.at(c.record);
    const FieldDesc& f = rt.record->fields[find_field(*rt.record, c.field)];
    ASSERT_EQ(f.type->kind, Kind::Int);
    EXPECT_EQ(int_min(*f.type), c.min);
    EXPECT_EQ(int_max(*f.type), c.max);
    alignas(std::max_align_t) unsigned char mem[4096];
    construct_default(rt, mem);
    const std::int64_t before = read_int(*f.type, f.at(mem));
    EXPECT_FALSE(write_int(*f.type, f.at(mem), c.min - 1));
    // The bounds are int64, so UINT32_MAX + 1 is 4294967296 with no overflow.
    EXPECT_FALSE(write_int(*f.type, f.at(mem), c.max + 1));
    EXPECT_EQ(read_int(*f.type, f.at(mem)), before);  // a refused value writes nothing
    EXPECT_TRUE(write_int(*f.type, f.at(mem), c.min));
    EXPECT_EQ(read_int(*f.type, f.at(mem)), c.min);
    EXPECT_TRUE(write_int(*f.type, f.at(mem), c.max));
    EXPECT_EQ(read_int(*f.type, f.at(mem)), c.max);
  }
}

// write_enum accepts only values that some option has: color has no value 0 or 17, so both
// refusals leave the default magenta, while 16 writes black.
TEST(ActionWalk, EnumsAreWrittenByValueNotPosition) {
  Quickmarker q;
  const TypeDesc& t = type_of<Quickmarker>();
  const FieldDesc& color = t.record->fields[find_field(*t.record, "color")];
  EXPECT_FALSE(write_enum(*color.type, color.at(&q), 0));
  EXPECT_FALSE(write_enum(*color.type, color.at(&q), 17));
  EXPECT_EQ(q.color, QuickmarkerColor::magenta);
  EXPECT_TRUE(write_enum(*color.type, color.at(&q), 16));
  EXPECT_EQ(q.color, QuickmarkerColor::black);

  HoverMode h;
  const TypeDesc& ht = type_of<HoverMode>();
  const FieldDesc& key = ht.record->fields[0];
  // Key codes have gaps, so 52 is refused although it lies within 16 bits; 36 stores return_key.
  EXPECT_FALSE(write_enum(*key.type, key.at(&h), 52));  // no key has code 52
  EXPECT_TRUE(write_enum(*key.type, key.at(&h), 36));
  EXPECT_EQ(h.key, event_tap::keys::Code::return_key);
}

// menu_path defaults to a one-element list holding an empty text, so an explicitly empty list is
// not the default.
TEST(ActionWalk, AnEmptyListIsNotTheDefaultMenuPath) {
  Macos m;
  const TypeDesc& t = type_of<Macos>();
  const FieldDesc& f = t.record->fields[find_field(*t.record, "menu_path")];
  base::Arena arena;
  // A zero-element allocation still succeeds, so empty lists go through the same path as others.
  auto data = alloc_list(*f.type, arena, 0);
  ASSERT_TRUE(data);
  set_list(*f.type, f.at(&m), *data, 0);
  EXPECT_EQ(m.menu_path.size(), 0u);
  EXPECT_FALSE(is_default(f, &m));
  EXPECT_EQ(get_list(*f.type, f.at(&m)).count, 0u);
}

TEST(ActionWalk, AListThatCannotBeAllocatedIsOutOfMemory) {
  base::Arena arena(4096, 4096);
  const TypeDesc& t = type_of<Popup>();
  const FieldDesc& f = t.record->fields[find_field(*t.record, "path")];
  // A million-element list cannot come from this limited arena and reports OutOfMemory.
  auto r = alloc_list(*f.type, arena, 1u << 20);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), Error::OutOfMemory);
  // A count near a quarter of size_t's range must also report OutOfMemory rather than succeed.
  auto huge = alloc_list(*f.type, arena, ~std::size_t{0} / 4);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), Error::OutOfMemory);
}

// modifier_flags reduces a modifier list to four flags in the order cmd, option, control, shift;
// aliases set the same flag, repeats collapse, and hyper or hypr sets all four.
TEST(HotkeyRecords, ModifierListsStandForFourFlags) {
  using M = Modifier;
  struct Case {
    std::vector<M> mods;
    ModifierFlags flags;
  };
  const Case cases[] = {
      {{}, {}},
      {{M::cmd}, {true, false, false, false}},
      {{M::cmd, M::command}, {true, false, false, false}},
      {{M::option}, {false, true, false, false}},
      {{M::opt, M::control}, {false, true, true, false}},
      {{M::ctrl, M::shift}, {false, false, true, true}},
      {{M::hyper}, {true, true, true, true}},
      {{M::hypr}, {true, true, true, true}},
      {{M::cmd, M::opt, M::ctrl, M::shift}, {true, true, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(modifier_flags(std::span<const M>(c.mods)), c.flags);
  // A missing modifier list gives all four flags false, the same as an empty list.
  EXPECT_EQ(modifier_flags(std::optional<std::span<const M>>{}), ModifierFlags{});
}

}  // namespace
}  // namespace keywren::action

namespace keywren::action {
namespace {

// is_default compares by value: -0.0 equals the default 0.0, while NaN equals nothing, not even
// itself at the same address.
TEST(ActionWalk, DefaultsCompareByValueAsTheExportLeavesThemOut) {
  const TypeDesc& t = type_of<Crossfade>();
  const FieldDesc& adjust = t.record->fields[find_field(*t.record, "adjust_selection")];
  Crossfade c;
  c.adjust_selection = -0.0f;
  EXPECT_TRUE(is_default(adjust, &c));  // -0.0 equals the default 0.0
  c.adjust_selection = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(is_default(adjust, &c));  // a NaN equals nothing
  EXPECT_FALSE(values_equal(*adjust.type, &c.adjust_selection, &c.adjust_selection));

  // Texts by bytes, not by address.
  const char buf[] = "JQ Default";
  // buf is separate storage with the same bytes as the default, so a match shows texts compare by
  // content.
  c.fade_preset = std::string_view(buf);
  const FieldDesc& preset = t.record->fields[find_field(*t.record, "fade_preset")];
  EXPECT_TRUE(is_default(preset, &c));
  // Emptying the optional fade_preset makes it differ from its default.
  c.fade_preset.reset();
  EXPECT_FALSE(is_default(preset, &c));

  // A menu path equal element by element to the default one is the default.
  const ZText path[1] = {ZText{}};
  Macos m;
  // A one-element path holding an empty text, in separate storage, equals the default element by
  // element.
  m.menu_path = path;
  const TypeDesc& mt = type_of<Macos>();
  EXPECT_TRUE(is_default(mt.record->fields[find_field(*mt.record, "menu_path")], &m));
  EXPECT_FALSE(is_default(mt.record->fields[find_field(*mt.record, "command")], &m));  // required
}

}  // namespace
}  // namespace keywren::action

namespace keywren::action {
namespace {

// The built-in hotkey list is constant data: entries, actions, texts and lists all build at
// compile time.
constexpr Modifier kHypr[] = {Modifier::hypr};
// ZText builds from literals at compile time, so these arrays and spans into them are constant
// data.
constexpr ZText kEditCopy[] = {"Edit", "Copy"};
// Designated initializers leave unnamed fields at their member defaults, which render as null for
// the optionals below.
constexpr config::Hotkey kBuiltIn[] = {
    {.name = "Import Config File",
     .key = event_tap::keys::Code::i,
     .modifiers = std::span<const Modifier>(kHypr),
     .command = Action{Config::Reload}},
    {.name = "Relink Menu",
     .command = Action{Protools{Menu{MenuBar{MenuBarWindow{.item = menubar_items::Window::Item::Relink}}}}}},
    {.name = "Copy in Reaper",
     .command = Action{Macos{.app = App::Reaper, .menu_path = kEditCopy, .command = MacosCommand::click_menu}}},
};
// static_assert proves the action values are readable at compile time.
static_assert(std::get<Config>(*kBuiltIn[0].command) == Config::Reload);
// toggle was not written, yet it is true, the member default.
static_assert(std::get<Macos>(*kBuiltIn[2].command).toggle);

TEST(HotkeyRecords, ConstantEntriesRenderThroughTheirDescriptor) {
  const TypeDesc& t = config::hotkey_type();
  EXPECT_EQ(
      render(t, &kBuiltIn[0]),
      R"({name:"Import Config File",key:i,modifiers:[hypr],midi:null,apps:null,multitap:null,window:null,command:<config>Reload})");
  EXPECT_EQ(
      render(t, &kBuiltIn[1]),
      R"({name:"Relink Menu",key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:<protools><menu><menu_bar><window>{item:Relink,state:toggle}})");
  EXPECT_EQ(
      render(t, &kBuiltIn[2]),
      R"({name:"Copy in Reaper",key:null,modifiers:null,midi:null,apps:null,multitap:null,window:null,command:<macos>{app:Reaper,window:"",button:"",checkbox:"",text:"",toggle:true,menu_path:["Edit","Copy"],command:click_menu}})");
  // menu_path elements keep NUL-terminated storage, so c_str reads them from constant data.
  EXPECT_STREQ(std::get<Macos>(*kBuiltIn[2].command).menu_path[1].c_str(), "Copy");
}

}  // namespace
}  // namespace keywren::action

namespace keywren::action {
namespace {

// The configuration list type is a List whose element type is the Hotkey type itself.
TEST(HotkeyRecords, AConfigurationIsAListOfEntries) {
  const TypeDesc& list = config::hotkey_list_type();
  ASSERT_EQ(list.kind, Kind::List);
  EXPECT_EQ(list.inner, &config::hotkey_type());
  std::span<const config::Hotkey> entries;
  // set_list makes the span refer to kBuiltIn; data() equal to kBuiltIn shows the entries are
  // referenced, not copied.
  set_list(list, &entries, kBuiltIn, std::size(kBuiltIn));
  EXPECT_EQ(entries.data(), kBuiltIn);
  EXPECT_EQ(get_list(list, &entries).count, 3u);
}

}  // namespace
}  // namespace keywren::action
