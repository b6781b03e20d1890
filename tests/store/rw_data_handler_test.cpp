// The byte handlers: exact copies and text buffers with their capacity and terminator.
#include "store/rw_data_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The same load call runs through the base pointer twice, once for each handler, so both must
// return a fresh buffer holding all three bytes, the embedded zero included.
TEST(DataHandler, RawAndSoundMakeExactCopies) {
  const std::string bytes("a\0b", 3);
  RwDataHandler_Raw raw;
  RwDataHandler_SoundWav sound;
  for (RwDataHandler* handler : {static_cast<RwDataHandler*>(&raw),
                                 static_cast<RwDataHandler*>(&sound)}) {
    void* object = nullptr;
    std::string error;
    ASSERT_TRUE(handler->load(bytes.data(), 3, object, error));
    // Adopting the object here frees each copy when its pass ends; the address check below shows
    // it is not the input buffer.
    std::unique_ptr<char[]> copy(static_cast<char*>(object));
    EXPECT_NE(copy.get(), bytes.data());
    EXPECT_EQ(std::string(copy.get(), 3), bytes);
    EXPECT_TRUE(error.empty());
    // Only the raw handler's data is checked against the returned buffer; its size reads 3 after
    // the loop, from its one load.
    if (handler == &raw) {
      EXPECT_EQ(raw.data, copy.get());
    }
  }
  EXPECT_EQ(raw.size, 3u);
}

TEST(DataHandler, RawToBytesCopiesAgain) {
  RwDataHandler_Raw raw;
  void* out = nullptr;
  uint32_t outSize = 0;
  std::string error;
  // toBytes also makes a new buffer, and raw.data is left pointing at that latest copy.
  ASSERT_TRUE(raw.toBytes("xyz", 3, out, outSize, error));
  std::unique_ptr<char[]> copy(static_cast<char*>(out));
  EXPECT_EQ(outSize, 3u);
  EXPECT_EQ(std::string(copy.get(), 3), "xyz");
  EXPECT_EQ(raw.data, copy.get());
}

// The last byte of the expected capacity is written: the sanitizer build catches a buffer
// that is too small.
TEST(DataHandler, TextBufferCapacityAndTerminator) {
  // Sizes below 65536 (0, 100, 65535) expect a 65536-byte buffer; from 65536 up they expect twice
  // the size, so 65536 gives 131072 and 70000 gives 140000.
  struct Case {
    uint32_t size;
    size_t capacity;
  };
  for (const Case& c : {Case{0, 65536}, Case{100, 65536}, Case{65535, 65536},
                        Case{65536, 131072}, Case{70000, 140000}}) {
    const std::string text(c.size, 'q');
    RwDataHandler_Text handler;
    void* object = nullptr;
    std::string error;
    ASSERT_TRUE(handler.load(text.data(), c.size, object, error));
    std::unique_ptr<char[]> buffer(static_cast<char*>(object));
    EXPECT_EQ(std::string(buffer.get()), text) << c.size;
    // This writes the last byte the buffer must have, past the text and its terminator.
    buffer[c.capacity - 1] = 'x';
  }
}

TEST(DataHandler, TextToBytesDropsTheTerminator) {
  RwDataHandler_Text handler;
  void* out = nullptr;
  uint32_t outSize = 0;
  std::string error;
  // The size 6 counts the terminator of "hello"; an outSize of 5 shows it is dropped.
  ASSERT_TRUE(handler.toBytes("hello", 6, out, outSize, error));
  std::unique_ptr<char[]> copy(static_cast<char*>(out));
  EXPECT_EQ(outSize, 5u);
  EXPECT_EQ(std::string(copy.get(), 5), "hello");
}

}  // namespace
