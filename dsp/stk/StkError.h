#pragma once

#include <cstdio>
#include <string>

namespace stk
{

/** Exception raised by the building blocks for invalid arguments.
    Kinds below ERROR_KINDS (status, warning, debug print) are only ever printed, never thrown. */
class StkError
{
public:
    enum Type
    {
        STATUS = 0,
        WARNING = 1,
        DEBUG_PRINT = 2,
        MEMORY_ALLOCATION = 3,
        MEMORY_ACCESS = 4,
        FUNCTION_ARGUMENT = 5
    };

    StkError (const std::string& messageToUse, int typeToUse = FUNCTION_ARGUMENT)
        : message (messageToUse), type (typeToUse) {}

    virtual ~StkError() = default;

    /** Writes the message, framed by blank lines, to the standard error stream. */
    virtual void printMessage();

    virtual const int& getType() const noexcept                 { return type; }
    virtual const std::string& getMessage() const noexcept      { return message; }
    virtual const char* getMessageCString() const noexcept      { return message.c_str(); }

protected:
    std::string message;
    int type;
};

inline void StkError::printMessage()
{
    std::fputs (("\n" + message + "\n\n").c_str(), stderr);
}

} // namespace stk
