#pragma once
// The process's environment variables.

#include <string>

namespace velmark {

// The value of the environment variable `name`; empty when it is not set (a variable set to the
// empty string reads the same: every reader here treats the two alike).
std::string EnvironmentValue(const char* name);

}  // namespace velmark
