// The command file of headless runs: what it reads and how it refuses what it cannot.
#include "dev/dev_script.h"

#include <gtest/gtest.h>

namespace {

TEST(DevScript, ReadsEveryCommandWithItsValues) {
  const DevScript script = parseDevScript(
      "# a comment\n\nat 0 pause\nat 0.5 seek 12.25\nat 1 loop 2 4\nat 1 key shift+left\r\n"
      "at 2 write scenes/a.scr void render(float t) {\\n}\nat 3 copy new.png tex/a.png\n"
      "at 3 capture out.png\nat 4 quit\n",
      "cmds");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.commands.size(), 8u);
  // `first` and `second` hold numeric values, `text` the first word argument, and `content` the
  // rest of the line.
  EXPECT_EQ(script.commands[1].kind, DevCommand::Kind::seek);
  EXPECT_DOUBLE_EQ(script.commands[1].first, 12.25);
  EXPECT_DOUBLE_EQ(script.commands[2].second, 4.0);
  EXPECT_EQ(script.commands[3].text, "shift+left");
  EXPECT_EQ(script.commands[4].text, "scenes/a.scr");
  EXPECT_EQ(script.commands[4].content, "void render(float t) {\n}");
  EXPECT_EQ(script.commands[5].content, "tex/a.png");
  EXPECT_EQ(script.commands[7].line, 10);
}

// Each error reads "name:line: message", and any error leaves no commands, even after lines that
// parsed. Equal times are allowed, but going back, a negative time and nan are refused.
TEST(DevScript, RefusesWhatItCannotRunNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"at 1 pause\nseek 3\n", "cmds:2: a command line starts with \"at SECONDS\""},
      {"at x pause\n", "cmds:1: a command line starts with \"at SECONDS\""},
      {"at -1 pause\n", "cmds:1: a command line starts with \"at SECONDS\""},
      {"at 2 pause\nat 1 resume\n", "cmds:2: the times of the commands must not go back"},
      {"at 1 jump 3\n", "cmds:1: unknown command \"jump\""},
      {"at 1 seek\n", "cmds:1: \"seek\" is missing its value"},
      {"at 1 seek nan\n", "cmds:1: \"seek\" is missing its value"},
      {"at 1 pause now\n", "cmds:1: \"pause\" does not take \"now\""},
  };
  for (const auto& c : cases) {
    const DevScript script = parseDevScript(c.text, "cmds");
    EXPECT_EQ(script.error, c.error) << c.text;
    EXPECT_TRUE(script.commands.empty());
  }
}

}  // namespace
