// The one exception type of the code base: a kind, an origin and a message.
// The frame loop catches it around every hook, handler, task step and message, and logs "Kind: text".
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tess {

enum class ErrorKind {
    IO,                 // "IOException"
    FileNotFound,       // "FileNotFoundException"
    DirectoryNotFound,  // "DirectoryNotFoundException"
    Access,             // "UnauthorizedAccessException"
    Format,             // "FormatException"
    Json,               // "JsonException"
    Framework,          // "FrameworkException"
    Argument,           // "ArgumentException"
    InvalidOperation,   // "InvalidOperationException"
    NotSupported,       // "NotSupportedException"
    Network,            // "NetworkException"
    Database,           // "DatabaseException"
    Render,             // "RenderException"
    Cancelled,          // "OperationCanceledException"; never logged
};

// The stable name a kind is logged under; the crash reporter matches on it.
std::string_view KindName(ErrorKind kind);

class Error : public std::exception {
public:
    Error(ErrorKind kind, std::string origin, std::string message);

    ErrorKind Kind() const { return m_kind; }
    // Who raised it, as "Class::Method" or a file name; the first stack line names it.
    const std::string& Origin() const { return m_origin; }
    const std::string& Message() const { return m_message; }
    // "Kind: message"
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ErrorKind m_kind;
    std::string m_origin;
    std::string m_message;
    std::string m_what;
};

[[noreturn]] void Throw(ErrorKind kind, std::string origin, std::string message);

inline bool IsCancelled(const std::exception& e)
{
    auto* err = dynamic_cast<const Error*>(&e);
    return err && err->Kind() == ErrorKind::Cancelled;
}

}  // namespace tess
