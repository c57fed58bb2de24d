// Runs the bake's jobs and writes the package and the server tree.
//
// A job turns some inputs into assets (key, group, bytes). Its fingerprint covers the bake program,
// its id and parameters and its inputs: files under the content folder by their bytes, installed files
// by size and modification time. A job whose fingerprint matches the cache is not run; its assets are
// taken from the cache record, whose files are still in the store. Jobs run on a small thread pool.
//
// The package is `out/VersionList.txt` and `out/files/ab/<sha256>`; the server tree is
// `server/Android/` with "AssetsVersion.txt", the list, the compressed list and the same files.
#pragma once

#include "framework/resource/VersionList.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tess::bake {

struct Asset {
    std::string key;
    std::string group;
    std::string bytes;
    // When set, the asset is the stored file of that other key (a name that shares a picture); `bytes`
    // is unused.
    std::string sameAs;
};

struct Job {
    std::string id;
    std::vector<std::filesystem::path> inputs;
    std::string params;
    std::function<std::vector<Asset>()> run;
};

struct BakeOptions {
    std::filesystem::path content;
    std::filesystem::path out;
    std::filesystem::path server;  // empty: no server tree
    std::filesystem::path cache;   // empty: next to `out`
    int threads = 4;
    bool quiet = false;
};

class Baker {
public:
    explicit Baker(BakeOptions options);

    void Add(Job job);
    // Runs after every job, with the finished list; throws to fail the bake.
    void AddCheck(std::function<void(const VersionList&)> check);

    // Runs the jobs, checks and writes. Throws Error naming the first failed job; every failure is
    // logged first.
    VersionList Run();

    int RanCount() const { return m_ran; }
    int SkippedCount() const { return m_skipped; }
    const BakeOptions& Options() const { return m_options; }

    // "files/ab/<sha256>", the store path of a content digest.
    static std::string StoredFile(const std::string& sha256);

private:
    struct Record;
    std::string Fingerprint(const Job& job) const;
    bool TryCached(const Job& job, const std::string& fingerprint, Record& record) const;
    void RunJob(const Job& job, const std::string& fingerprint, Record& record);
    void WriteTrees(const VersionList& list);

    BakeOptions m_options;
    std::string m_programDigest;
    std::vector<Job> m_jobs;
    std::vector<std::function<void(const VersionList&)>> m_checks;
    int m_ran = 0;
    int m_skipped = 0;
};

}  // namespace tess::bake
