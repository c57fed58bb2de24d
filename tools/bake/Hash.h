// Digests for the bake: SHA-256 of bytes and files, and a cheap fingerprint of a file outside the
// content folder (size and modification time; installed packages are large and rarely change).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tess::bake {

std::string Sha256Hex(std::string_view bytes);

// SHA-256 over several parts (each part is small: names, digests, sizes).
class Hasher {
public:
    Hasher& Add(std::string_view bytes);
    // Adds the length first, so that consecutive parts cannot run into each other.
    Hasher& AddField(std::string_view bytes);
    std::string Hex() const;

private:
    std::string m_parts;
};

std::string ReadFile(const std::filesystem::path& path);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
// Writes only when the content differs, keeping the modification time of unchanged files.
void WriteFileIfChanged(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tess::bake
