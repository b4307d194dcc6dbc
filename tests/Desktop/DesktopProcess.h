#pragma once

// Starting, running and stopping the desktop's processes (fork/exec, never a shell).

#include <string>
#include <vector>

#include <sys/types.h>

#include "Desktop/Desktop.h"

namespace qv::test::detail {

// The full path of a program found on PATH; empty when absent.
std::string findProgram(const std::string& name);

// Starts `argv` in a process group of its own that is killed when this process dies. Its
// output goes to `log` (appended); `keepFd` (if >= 0) stays open in the child. -1 on failure.
pid_t startProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int keepFd, const std::string& log);

// Runs `argv` to its end (or `timeoutMs`) and collects its output.
ToolOutput runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      int timeoutMs);

// Reads one line from `fd` within `timeoutMs` (e.g. a display number or a bus address).
std::string readLine(int fd, int timeoutMs);

// Terminates the process group of `pid`, kills it if it lingers, and reaps the process.
void stopProcess(pid_t pid);

}  // namespace qv::test::detail
