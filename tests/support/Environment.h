// Setting environment variables in tests, on POSIX and Windows alike.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

inline void setEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

}  // namespace testsupport
