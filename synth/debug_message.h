#pragma once
// Diagnostic trace lines, on standard error while switched on. Any thread.

#include <functional>
#include <string>

namespace melodrome {

void DebugMessageMBS(const std::string& message);
void DebugMessageEnableMBS(bool activate);
bool DebugMessagesEnabled();

// Where trace lines go instead of standard error (tests); an empty function restores it.
void SetDebugMessageSink(std::function<void(const std::string&)> sink);

}  // namespace melodrome
