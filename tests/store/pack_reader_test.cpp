// Reading packs: scrambling, plain and gzip input, LZMA entries, and packs that break the
// format, each of which must keep the entries before the fault and read nothing out of bounds.
#include "store/pack_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "tests/store/pack_test_support.h"
#include "tests/store/store_test_support.h"

using namespace store_test;

namespace {

std::set<std::string> namesWithContent(const PackContents& pack) {
  std::set<std::string> names;
  for (const auto& [name, content] : pack.content) names.insert(name);
  return names;
}

std::string contentOf(const PackContents& pack, const std::string& name) {
  const PackBuffer& buffer = pack.content.at(name);
  return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size);
}

// Byte i of a block is restored as ((b ^ key) - i - offset) mod 256; the expected bytes are
// worked out by hand from that rule with key 0xA7 and offset 0x3D.
TEST(PackScrambling, RestoresEachByteByItsPositionInTheBlock) {
  std::vector<uint8_t> block(301, 0);
  block[0] = 0xD9;    // 'A': (0x41 + 0 + 0x3D) ^ 0xA7
  block[300] = 0x0D;  // 'A': (0x41 + 300 + 0x3D) mod 256 = 0xAA, ^ 0xA7
  unscrambleBlock(block.data(), block.size());
  EXPECT_EQ(block[0], 'A');
  EXPECT_EQ(block[300], 'A');
  std::vector<uint8_t> round = block;
  scrambleBlock(round.data(), round.size());
  unscrambleBlock(round.data(), round.size());
  EXPECT_EQ(round, block);
}

class PackReaderTest : public ::testing::Test {
 protected:
  bool read(const std::string& bytes) {
    writeFile("demo.dat", bytes);
    pack = PackContents();
    return readPack("demo.dat", pack);
  }
  TempFolder folder;
  PackContents pack;
};

TEST_F(PackReaderTest, PlainAndGzipPacksReadTheSame) {
  const std::string text = compressibleText(5000);
  const std::string bytes = packBytes({{"a.txt", "plain"},
                                       {"tex\\b.txt.7ztmp", lzmaBlock(text)},
                                       {"c.bin", std::string("\0\1\2", 3)}});
  for (const std::string& file : {bytes, gzipped(bytes)}) {
    ASSERT_TRUE(read(file));
    EXPECT_EQ(pack.names, (std::vector<std::string>{"a.txt", "tex\\b.txt", "c.bin"}));
    EXPECT_EQ(pack.method["tex\\b.txt"], PACK_METHOD_LZMA);
    EXPECT_EQ(pack.method["a.txt"], PACK_METHOD_STORED);
    EXPECT_EQ(contentOf(pack, "a.txt"), "plain");
    EXPECT_EQ(contentOf(pack, "tex\\b.txt"), text);
    EXPECT_EQ(contentOf(pack, "c.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(pack.content.count("tex\\b.txt.7ztmp"), 0u);
  }
}

TEST_F(PackReaderTest, NamesUpToTheLimitAndEmptyPacksAreFine) {
  const std::string longest(PACK_MAX_NAME_LENGTH, 'n');
  ASSERT_TRUE(read(packBytes({{longest, "x"}})));
  EXPECT_EQ(contentOf(pack, longest), "x");
  EXPECT_TRUE(read(packBytes({})));
  EXPECT_TRUE(pack.content.empty());
}

// Each case: the bytes of a broken pack and the entries that must still have content.
TEST_F(PackReaderTest, BrokenPacksKeepTheEntriesBeforeTheFault) {
  const std::string text = compressibleText(3000);
  const std::string good = lzmaBlock(text);
  std::string corrupt = good;
  for (size_t i = PACK_LZMA_HEADER_SIZE + 8; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  const std::string a = "a-bytes";
  const std::string aRecord = std::string("a\0", 2) + uint32Bytes(7);

  struct Case {
    const char* what;
    std::string bytes;
    std::set<std::string> kept;
  };
  const Case cases[] = {
      {"wrong magic", uint32Bytes(0x12345678) + packBytes({{"a", a}}).substr(4), {}},
      {"header ends early", packBytes({}).substr(0, 10), {}},
      {"negative directory size",
       uint32Bytes(PACK_MAGIC) + uint32Bytes(1) + uint32Bytes(0xFFFFFFF0), {}},
      {"directory ends early", packBytes({{"a", a}}).substr(0, 14), {}},
      {"record size runs past the directory",
       packBytes(2, aRecord + std::string("b\0\1\2", 4), scrambled(a) + "zz"), {"a"}},
      {"name without terminator", packBytes(2, aRecord + "bbbb", scrambled(a)), {"a"}},
      {"name longer than 2047",
       packBytes(2, aRecord + std::string(2048, 'n') + std::string(1, '\0') + uint32Bytes(1),
                 scrambled(a) + "x"),
       {"a"}},
      {"more records than the directory holds", packBytes(3, aRecord, scrambled(a)), {"a"}},
      {"stored size beyond the file",
       packBytes(2, aRecord + std::string("b\0", 2) + uint32Bytes(100000),
                 scrambled(a) + scrambled("short")),
       {"a"}},
      {"LZMA block shorter than its header",
       packBytes({{"a", a}, {"b.7ztmp", "tiny"}, {"c", "c"}}), {"a"}},
      {"LZMA packed size beyond its block",
       packBytes({{"a", a}, {"b.7ztmp", lzmaHeader(500, 10, 3, 0, 2) + "abc"}, {"c", "c"}}),
       {"a"}},
      {"LZMA unpacked size absurd for its input",
       packBytes({{"a", a}, {"b.7ztmp", lzmaHeader(3, 0xFFFFFFFF, 3, 0, 2) + "abc"}, {"c", "c"}}),
       {"a"}},
      {"LZMA stream that does not decode",
       packBytes({{"a", a}, {"b.7ztmp", corrupt}, {"c", "c"}}), {"a", "c"}},
      {"LZMA properties out of range",
       packBytes({{"a", a}, {"b.7ztmp", lzmaHeader(3, 10, 9, 4, 4) + "abc"}, {"c", "c"}}),
       {"a", "c"}},
      {"empty entry", packBytes({{"a", a}, {"b", ""}, {"c", "c"}}), {"a", "c"}},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read(c.bytes)) << c.what;
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesWithContent(pack), c.kept) << c.what;
    if (c.kept.count("a")) {
      EXPECT_EQ(contentOf(pack, "a"), a) << c.what;
    }
    EXPECT_NE(diagnostics.find("demo.dat"), std::string::npos) << c.what;
  }
}

TEST_F(PackReaderTest, ADecodingFailureIsReportedWithTheEntryName) {
  std::string corrupt = lzmaBlock(compressibleText(3000));
  corrupt.resize(PACK_LZMA_HEADER_SIZE + 6);
  corrupt.replace(0, 4, uint32Bytes(6));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(read(packBytes({{"scene.as.7ztmp", corrupt}})));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("scene.as"), std::string::npos);
  EXPECT_TRUE(pack.content.empty());
}

// Decodes `block` with the process's data size limited to what it is now plus 256 MiB (the
// sanitizers' shadow counts in it too); ends the process with 0 when decoding failed as a
// stream that ran dry, never as a header fault.
[[noreturn]] void decodeRunningDryWithLimitedMemory(const std::string& block) {
  std::ifstream status("/proc/self/status");
  std::string field;
  rlim_t kilobytes = 0;
  while (status >> field && field != "VmData:") {}
  status >> kilobytes;
  const rlim_t limit = (kilobytes << 10) + (rlim_t{256} << 20);
  const rlimit data{limit, limit};
  setrlimit(RLIMIT_DATA, &data);
  PackBuffer content;
  bool malformed = true;
  std::string error;
  const bool decoded = decodeLzmaEntry(reinterpret_cast<const uint8_t*>(block.data()),
                                       block.size(), content, malformed, error);
  std::exit(!decoded && !malformed && error.find("bytes") != std::string::npos ? 0 : 1);
}

// An entry's unpacked size is the header's claim.  A stream of zeros is valid LZMA that decodes
// to a few megabytes and then runs dry; its header may claim 4 GiB, the most its packed size
// allows, and decoding it must then cost what it decodes to, not what it claims.
TEST(LzmaEntry, AClaimedSizeTheStreamDoesNotReachCostsOnlyWhatItDecodes) {
  const uint32_t packedSize = 0xFFFFFFFFu / 16384;
  EXPECT_EXIT(decodeRunningDryWithLimitedMemory(lzmaHeader(packedSize, 0xFFFFFFFFu, 3, 0, 2) +
                                                std::string(packedSize, '\0')),
              testing::ExitedWithCode(0), "");
}

// An encoder's dictionary may be as large as the content; here a match reaches back past 16 MiB.
TEST(LzmaEntry, MatchesReachAsFarBackAsTheContentIsLong) {
  std::string far(1 << 16, '\0');
  uint32_t noise = 1;
  for (char& c : far) c = static_cast<char>((noise = noise * 1664525u + 1013904223u) >> 24);
  const std::string content = far + std::string(1 << 24, '\0') + far;
  PackWriteOptions options;
  options.preset = 8;
  std::vector<uint8_t> block;
  ASSERT_TRUE(encodeLzmaEntry(reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                              options, block));
  PackBuffer decoded;
  bool malformed = true;
  std::string error;
  ASSERT_TRUE(decodeLzmaEntry(block.data(), block.size(), decoded, malformed, error)) << error;
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(decoded.data()), decoded.size) == content);
}

TEST_F(PackReaderTest, AGzipStreamThatEndsEarlyKeepsTheEntriesBeforeTheCut) {
  const std::string last = compressibleText(200000) + std::string(1, '\xff');
  std::string bytes = gzipped(packBytes({{"first", "first"}, {"last", last}}));
  bytes.resize(bytes.size() / 2);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(read(bytes));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(namesWithContent(pack), std::set<std::string>{"first"});
}

TEST_F(PackReaderTest, MagicCheck) {
  writeFile("plain.dat", packBytes({}));
  writeFile("zipped.dat", gzipped(packBytes({})));
  writeFile("other.dat", "PK\3\4 not a pack");
  EXPECT_TRUE(hasPackMagic("plain.dat"));
  EXPECT_TRUE(hasPackMagic("zipped.dat"));
  EXPECT_FALSE(hasPackMagic("other.dat"));
  EXPECT_FALSE(hasPackMagic("absent.dat"));
}

}  // namespace
