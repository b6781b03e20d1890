/*
 * Parses the authoring mode's command file line by line into DevCommands. Each line must open with
 * "at SECONDS", never earlier than the line before, then a verb from a fixed table whose argument
 * shape decides what is read into first, second, text or content. The first bad line stops
 * parsing: the error names the file and line, and the commands read so far are dropped, so a
 * script runs whole or not at all.
 */
#include "dev/dev_script.h"

#include <cmath>
#include <sstream>

namespace {

struct Verb {
  const char* name;
  DevCommand::Kind kind;
  // wordAndRest takes one word and then the rest of the line as written, spaces included.
  enum Arguments { none, number, twoNumbers, word, twoWords, wordAndRest } arguments;
};

constexpr Verb kVerbs[] = {
    {"seek", DevCommand::Kind::seek, Verb::number},
    {"pause", DevCommand::Kind::pause, Verb::none},
    {"resume", DevCommand::Kind::resume, Verb::none},
    {"speed", DevCommand::Kind::speed, Verb::number},
    {"loop", DevCommand::Kind::loop, Verb::twoNumbers},
    {"key", DevCommand::Kind::key, Verb::word},
    {"touch", DevCommand::Kind::touch, Verb::word},
    {"write", DevCommand::Kind::write, Verb::wordAndRest},
    {"copy", DevCommand::Kind::copy, Verb::twoWords},
    {"capture", DevCommand::Kind::capture, Verb::word},
    {"time", DevCommand::Kind::time, Verb::none},
    {"quit", DevCommand::Kind::quit, Verb::none},
};

// The whole word must be a number: "12.5s" fails because strtod stops before the 's', and "inf" or
// "nan" are refused by isfinite.
bool readNumber(std::istringstream& in, double& value) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(value);
}

// Only a backslash followed by 'n' becomes a line break; any other backslash is copied unchanged.
std::string unescapeLineBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

DevScript parseDevScript(const std::string& text, const std::string& fileName) {
  DevScript script;
  std::istringstream lines(text);
  std::string lineText;
  int lineNumber = 0;
  // Starts at 0 and times must be non-negative, so the first command may have any time; equal
  // times pass, so several commands may share a moment.
  double previous = 0.0;
  auto fail = [&](const std::string& message) {
    script.error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
    script.commands.clear();
    return script;
  };
  while (std::getline(lines, lineText)) {
    ++lineNumber;
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    std::istringstream in(lineText);
    std::string first;
    // Skips blank and all-space lines, and any line whose first word starts with '#', so an
    // indented "  # note" is skipped too.
    if (!(in >> first) || first[0] == '#') continue;
    DevCommand command;
    command.line = lineNumber;
    if (first != "at" || !readNumber(in, command.at) || command.at < 0.0) {
      return fail("a command line starts with \"at SECONDS\"");
    }
    if (command.at < previous) return fail("the times of the commands must not go back");
    previous = command.at;
    std::string verbName;
    in >> verbName;
    const Verb* verb = nullptr;
    for (const Verb& candidate : kVerbs) {
      if (verbName == candidate.name) verb = &candidate;
    }
    if (!verb) return fail("unknown command \"" + verbName + "\"");
    command.kind = verb->kind;
    bool complete = true;
    switch (verb->arguments) {
      case Verb::none:
        break;
      case Verb::number:
        complete = readNumber(in, command.first);
        break;
      case Verb::twoNumbers:
        complete = readNumber(in, command.first) && readNumber(in, command.second);
        break;
      case Verb::word:
        complete = static_cast<bool>(in >> command.text);
        break;
      case Verb::twoWords:
        complete = static_cast<bool>(in >> command.text >> command.content);
        break;
      case Verb::wordAndRest:
        complete = static_cast<bool>(in >> command.text);
        if (complete) {
          std::string rest;
          std::getline(in, rest);
          // Only the one separating space is dropped: "write a.scr  x" keeps a leading space in
          // the content.
          if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
          command.content = unescapeLineBreaks(rest);
        }
        break;
    }
    std::string extra;
    if (!complete) return fail("\"" + verbName + "\" is missing its value");
    // wordAndRest has already consumed the rest of the line, so only the other shapes look for
    // leftover words: "at 1 pause now" fails.
    if (verb->arguments != Verb::wordAndRest && in >> extra) {
      return fail("\"" + verbName + "\" does not take \"" + extra + "\"");
    }
    script.commands.push_back(command);
  }
  return script;
}
