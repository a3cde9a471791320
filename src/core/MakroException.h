#pragma once
// Base of the program's exception classes. Texts are UTF-8 and shown as they stand
// (including a leading message key such as "#130808_1028").

#include <cstdint>
#include <stdexcept>
#include <string>

class EMakroException : public std::runtime_error {
public:
    explicit EMakroException(const std::string& msg, int32_t helpContext = 0)
        : std::runtime_error(msg), FHelpContext(helpContext) {}
    int32_t HelpContext() const noexcept { return FHelpContext; }

private:
    int32_t FHelpContext;
};
