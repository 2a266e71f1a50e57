// Facts about the machine and the process, and the debugger output.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::string GetUserName();      // login name of the effective user; empty on failure
std::string GetComputerName();  // the host name; empty on failure
// The first IPv4 address of a host name, dotted; empty when the look-up fails.
std::string GetHostIPAddress(const std::string& hostName);
// Every argument of the process; the first is the program's full path, whatever argument 0 was.
std::vector<std::string> CommandLineArguments();

// True while a debugger (a tracer) is attached to the process.
bool IsDebuggerPresent();
// Sends a text to the attached debugger's console (standard error); nothing without a debugger.
void OutputDebugString(const std::string& text);

}  // namespace platform
