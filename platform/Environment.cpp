/*
 * Reads one environment variable, giving an empty string when it is unset.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace velmark {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace velmark
