#pragma once
// A temporary HOME with the configuration paths built on it, removed after each test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/arena.hpp"
#include "config/config_files.hpp"

namespace keywren::config::test {

namespace fs = std::filesystem;

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override { make_home("keywren-config-XXXXXX"); }

  // `name_pattern` ends in XXXXXX; the home lies directly under the system's temp folder.
  void make_home(const std::string& name_pattern) {
    std::string tmpl = (fs::temp_directory_path() / name_pattern).string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    auto p = make_config_paths(arena_, home_.string());
    ASSERT_TRUE(p.has_value());
    paths_ = *p;
    dir_ = std::string(paths_.dir);
  }

  void TearDown() override {
    std::error_code ec;
    // Give back any permission a test took away, so the tree can be removed.
    for (auto it = fs::recursive_directory_iterator(home_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, ec);
    fs::remove_all(home_, ec);
  }

  // HOME/Library/Application Support, the parent of the configuration folder.
  void make_parent() { fs::create_directories(dir_.parent_path()); }
  void make_config_dir() { fs::create_directories(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }

  void write(const std::string& name, std::string_view text) {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(out.good());
  }

  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool exists(const std::string& name) const {
    std::error_code ec;
    return fs::symlink_status(file(name), ec).type() != fs::file_type::not_found;
  }

  base::Arena arena_;
  fs::path home_;
  fs::path dir_;
  ConfigPaths paths_;
};

}  // namespace keywren::config::test
