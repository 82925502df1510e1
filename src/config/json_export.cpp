// The indented JSON export: the JSON writer's one descriptor walk (action/json/writer.hpp),
// laid out indented and handed to the output piece by piece.
#include "action/json/writer.hpp"
#include "config/export_writer.hpp"

namespace keywren::config {

Error write_json_value(const action::TypeDesc& type, const void* value, const Output& out) noexcept {
  // Texts reach the writer as UTF-8 (the walk writes the others as byte values) and names
  // are ours, so bytes from 0x80 up go out as they are.
  json::Writer w(json::Sink{out.context, out.write}, json::NonUtf8::Copy, json::Layout::Indented);
  json::write_value(w, type, value, json::ValueForm::ReadBack);
  return w.error();
}

Error write_json_export(std::span<const Hotkey> entries, const Output& out) noexcept {
  return write_json_value(hotkey_list_type(), &entries, out);
}

}  // namespace keywren::config
