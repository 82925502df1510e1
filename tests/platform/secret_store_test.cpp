// The secret store's files: mode 0600 in a 0700 folder, plain names only.
#include "platform/secret_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim.hpp"

namespace secrets = keywren::platform::secrets;
namespace sim = keywren::platform::sim;
using keywren::Error;

namespace {

// Each test gets a new temporary root with the store's folder two levels below it; the folder is
// not created here, so the store must make it, with its own mode, on first write.
class SecretStore : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    // mkdtemp replaces the six X's in place and returns null on failure, so the template has to be
    // a writable array and not a string literal.
    char tmpl[] = "/tmp/keywren-secrets-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    root = tmpl;
    dir = root / "nested" / "secrets";
    sim::set_secret_dir(dir.string());
  }
  void TearDown() override {
    sim::reset();
    // remove_all takes the whole temporary tree, including the folders and files the store made
    // inside it.
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root, dir;
};

TEST_F(SecretStore, WritesPrivateFilesAndReadsThemBack) {
  EXPECT_EQ(secrets::read("typed_text_1").error(), Error::FileNotFound);
  ::umask(0);
  // With the umask at zero, only the store's own modes can produce 0600 and 0700. The value holds
  // a NUL byte and is three bytes long, so it must be kept as bytes and not as a C string.
  ASSERT_TRUE(secrets::write("typed_text_1", std::string("p\0w", 3)));
  ::umask(022);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "typed_text_1").c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits and drops the file-type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(secrets::read("typed_text_1").value(), std::string("p\0w", 3));
  // Writing again replaces the whole value: the shorter "new" leaves none of the old bytes behind.
  ASSERT_TRUE(secrets::write("typed_text_1", "new"));
  EXPECT_EQ(secrets::read("typed_text_1").value(), "new");
  EXPECT_TRUE(secrets::remove("typed_text_1"));
  EXPECT_EQ(secrets::read("typed_text_1").error(), Error::FileNotFound);
}

TEST_F(SecretStore, ReadsBackValuesOfAnyLengthUpToTheBoundWhole) {
  // The sizes sit on both sides of 16, 64 and 4096, and 70000 lies above the read bound. Writing
  // succeeds at every size; only reading refuses a value larger than kMaxValueBytes.
  for (std::size_t size : {1u, 15u, 16u, 62u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 70000u}) {
    std::string value(size, '\0');
    // The characters cycle through 90 printable ones starting at '!', so index 90 wraps back to
    // '!'.
    for (std::size_t i = 0; i < size; ++i) value[i] = static_cast<char>('!' + i % 90);
    ASSERT_TRUE(secrets::write("typed_text_1", value));
    if (size <= secrets::kMaxValueBytes)
      EXPECT_EQ(secrets::read("typed_text_1").value(), value) << size;
    else
      EXPECT_EQ(secrets::read("typed_text_1").error(), Error::FileTooBig) << size;
  }
}

// A huge value is refused by its size alone: none of it is read.
TEST_F(SecretStore, RefusesAHugeValueWithoutReadingIt) {
  ASSERT_TRUE(secrets::write("typed_text_1", "x"));
  ASSERT_EQ(::truncate((dir / "typed_text_1").c_str(), off_t{1} << 30), 0) << "a sparse 1 GiB file";
  EXPECT_EQ(secrets::read("typed_text_1").error(), Error::FileTooBig);
}

TEST_F(SecretStore, RefusesNamesThatAreNotOnePlainFileName) {
  // Empty names, dot entries, names containing a separator and names starting with a dot are all
  // refused, by both write and read.
  for (const char* name : {"", ".", "..", "../escape", "a/b", ".hidden"}) {
    EXPECT_FALSE(secrets::write(name, "x")) << name;
    EXPECT_FALSE(secrets::read(name)) << name;
  }
  // If "../escape" had been joined to the folder, the file would land in the root.
  EXPECT_FALSE(std::filesystem::exists(root / "escape"));
}

TEST_F(SecretStore, DoesNotFollowALinkInPlaceOfTheFile) {
  std::filesystem::create_directories(dir);
  // The link is made before its target exists, so at creation it points at nothing; the read must
  // still fail once the target holds data.
  std::filesystem::create_symlink(root / "target", dir / "typed_text_2");
  { std::ofstream(root / "target") << "elsewhere"; }
  EXPECT_FALSE(secrets::read("typed_text_2"));
}

}  // namespace
