#include "bake/Hash.h"

#include "engine/core/Error.h"

#include <fstream>
#include <openssl/evp.h>
#include <sstream>
#include <thread>

namespace tess::bake {

namespace fs = std::filesystem;

std::string Sha256Hex(std::string_view bytes)
{
    Hasher h;
    h.Add(bytes);
    return h.Hex();
}

Hasher::Hasher() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_ctx), EVP_sha256(), nullptr);
}

Hasher::~Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_ctx)); }

Hasher& Hasher::Add(std::string_view bytes)
{
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_ctx), bytes.data(), bytes.size());
    return *this;
}

Hasher& Hasher::AddField(std::string_view bytes)
{
    std::string length = std::to_string(bytes.size()) + ":";
    Add(length);
    return Add(bytes);
}

std::string Hasher::Hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_ctx), digest, &size);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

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
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) Throw(ErrorKind::IO, temp.string(), "cannot write the file");
    }
    fs::rename(temp, path);
}

void WriteFileIfChanged(const fs::path& path, std::string_view bytes)
{
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size() && ReadFile(path) == bytes) return;
    WriteFileAtomic(path, bytes);
}

}  // namespace tess::bake
