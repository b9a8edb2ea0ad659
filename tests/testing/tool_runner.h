#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace quorvale::tests {

// The quorvale-tool of the same build tree (tests/tests_* beside tools/quorvale-tool); QUORVALE_TOOL names another.
inline std::filesystem::path ToolPath() {
  if (const char* env = std::getenv("QUORVALE_TOOL"); env != nullptr && env[0] != '\0') {
    return env;
  }
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "quorvale-tool";
}

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

// Runs the tool as a player would from a shell, with `arguments` as typed there (quote paths); its standard output
// is kept, its log lines are not.
inline ToolRun RunTool(const std::string& arguments) {
  const std::filesystem::path tool = ToolPath();
  EXPECT_TRUE(std::filesystem::exists(tool)) << "build quorvale-tool first: " << tool;
  const std::string command = "'" + tool.string() + "' " + arguments + " 2>/dev/null";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
    run.out.append(buffer, read);
  }
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace quorvale::tests
