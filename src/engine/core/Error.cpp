/*
 * Builds the engine's exceptions: Throw moves its arguments into an Error, whose constructor
 * prefixes the message with the name KindName gives for the kind.
 */
#include "engine/core/Error.h"

namespace tess {

std::string_view KindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::IO: return "IOException";
    case ErrorKind::FileNotFound: return "FileNotFoundException";
    case ErrorKind::DirectoryNotFound: return "DirectoryNotFoundException";
    case ErrorKind::Access: return "UnauthorizedAccessException";
    case ErrorKind::Format: return "FormatException";
    case ErrorKind::Json: return "JsonException";
    case ErrorKind::Framework: return "FrameworkException";
    case ErrorKind::Argument: return "ArgumentException";
    case ErrorKind::InvalidOperation: return "InvalidOperationException";
    case ErrorKind::NotSupported: return "NotSupportedException";
    case ErrorKind::Network: return "NetworkException";
    case ErrorKind::Database: return "DatabaseException";
    case ErrorKind::Render: return "RenderException";
    case ErrorKind::Cancelled: return "OperationCanceledException";
    }
    // Reached only for a value outside the cases above. With no default label, compilers can warn
    // when a new kind is not handled.
    return "Exception";
}

Error::Error(ErrorKind kind, std::string origin, std::string message)
    : m_kind(kind), m_origin(std::move(origin)), m_message(std::move(message))
{
    // Reads m_message because `message` has already been moved from. The origin is kept separately
    // and does not appear in this text.
    m_what = std::string(KindName(kind)) + ": " + m_message;
}

void Throw(ErrorKind kind, std::string origin, std::string message)
{
    throw Error(kind, std::move(origin), std::move(message));
}

}  // namespace tess
