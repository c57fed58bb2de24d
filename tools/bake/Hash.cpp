/*
 * Reads and writes whole files for the bake and computes SHA-256 digests. Hasher just gathers its
 * parts and digests them in Hex, so the order of the Add calls changes the result.
 */
#include "bake/Hash.h"

#include "engine/core/Error.h"
#include "engine/io/Codec.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace tess::bake {

namespace fs = std::filesystem;

std::string Sha256Hex(std::string_view bytes) { return Codec::Sha256Hex(bytes); }

Hasher& Hasher::Add(std::string_view bytes)
{
    m_parts += bytes;
    return *this;
}

Hasher& Hasher::AddField(std::string_view bytes)
{
    // "ab", "c" becomes "2:ab1:c" and "a", "bc" becomes "1:a2:bc"; plain Add would make both
    // "abc".
    m_parts += std::to_string(bytes.size()) + ":";
    return Add(bytes);
}

std::string Hasher::Hex() const { return Codec::Sha256Hex(m_parts); }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(ErrorKind::FileNotFound, path.string(), "cannot open the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::move(ss).str();
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    // One temporary name a thread: two jobs may store the same content at once.
    fs::path temp = path;
    temp += fmt::format(".part{}", std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // This block closes the stream before the rename puts the file in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) Throw(ErrorKind::IO, temp.string(), "cannot write the file");
    }
    fs::rename(temp, path);
}

void WriteFileIfChanged(const fs::path& path, std::string_view bytes)
{
    std::error_code ec;
    // The cheap size test comes first, so the old file is read only when the lengths agree.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size() && ReadFile(path) == bytes) return;
    WriteFileAtomic(path, bytes);
}

}  // namespace tess::bake
