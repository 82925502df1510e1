#pragma once
// A process-wide map from (process id, text key) to an Accessibility element, with its own
// lock. Keying by process keeps an element of one application from ever being returned for
// another that happens to use the same key. Internal to the bridge.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/accessibility.hpp"

namespace keywren::bridge {

class ElementCache {
 public:
  // Held by the caller while it reads or updates the map (the trigger lookup also holds it
  // for its search on a miss).
  std::mutex& mutex() noexcept { return mu_; }

  // The following run with the lock held.
  platform::ax::Element find(std::int32_t pid, const std::string& key) const {
    auto it = map_.find({pid, key});
    return it == map_.end() ? nullptr : it->second;
  }
  void erase(std::int32_t pid, const std::string& key) { map_.erase({pid, key}); }
  void store(std::int32_t pid, const std::string& key, platform::ax::Element element) {
    map_[{pid, key}] = std::move(element);
  }
  // Drops the entries of processes that no longer run, so quit applications leave nothing behind.
  void drop_gone_processes() {
    for (auto it = map_.begin(); it != map_.end();) {
      if (!platform::ax::application_element(it->first.first))
        it = map_.erase(it);
      else
        ++it;
    }
  }
  std::size_t size() const noexcept { return map_.size(); }
  void clear() noexcept { map_.clear(); }

 private:
  std::mutex mu_;
  std::map<std::pair<std::int32_t, std::string>, platform::ax::Element> map_;
};

}  // namespace keywren::bridge
