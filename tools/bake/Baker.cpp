/*
 * Runs the added jobs on several threads, stores their assets under the hash of their bytes, and
 * writes a version list that maps keys to those files. Each job gets a fingerprint first; if its
 * cache record carries the same one and the stored files are still there, the job isn't run.
 * Workers write only to their own job's slots, and merging starts after all threads have joined. A
 * failed job, a key conflict or a check that throws ends Run before the list or the server tree is
 * written. Jobs and checks have to be added before Run.
 */
#include "bake/Baker.h"

#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Codec.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace tess::bake {

namespace fs = std::filesystem;

// The outcome of one job. An entry either has its own hash and length, or names another key in
// sameAs and leaves the hash empty. A non-empty error marks the job as failed.
struct Baker::Record {
    struct Entry {
        std::string key, group, sha256;
        int64_t length = 0;
        std::string sameAs;
    };
    std::vector<Entry> entries;
    std::string error;
};

namespace {

// Compares the paths as text, without following links. Under "/a/content", "/a/content/x" gives
// "x" and is inside, while "/a/content2" gives "../content2" and is not, which a plain prefix test
// would get wrong.
bool IsInside(const fs::path& path, const fs::path& root)
{
    auto rel = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

// Job ids contain slashes and spaces, so the file name is taken from their hash.
std::string SafeCacheName(const std::string& id) { return Sha256Hex(id).substr(0, 32) + ".txt"; }

// An existing target is kept, because its name is the hash of its content. Hard links fail across
// file systems, hence the copy. Linked files share their data, so a stored file must not be edited
// in place.
void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (fs::exists(to, ec)) return;
    fs::create_directories(to.parent_path());
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Removes files under `dir` that the list does not name (left from earlier bakes).
void RemoveStale(const fs::path& dir, const std::set<std::string>& keep)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Collected first and removed afterwards, so that the directory doesn't change under the
    // iterator.
    std::vector<fs::path> stale;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && !keep.count(e.path().filename().string())) stale.push_back(e.path());
    for (auto& p : stale) fs::remove(p, ec);
}

}  // namespace

Baker::Baker(BakeOptions options) : m_options(std::move(options))
{
    // An output of "build/out" puts the cache in "build/bake-cache", outside the tree that gets
    // cleaned.
    if (m_options.cache.empty()) m_options.cache = m_options.out.parent_path() / "bake-cache";
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    // Hashing the running executable makes a rebuilt program redo its jobs. Where the link can't
    // be read the digest is constant, and only id, parameters and inputs tell jobs apart.
    m_programDigest = ec ? std::string("unknown") : Sha256Hex(ReadFile(self));
}

void Baker::Add(Job job) { m_jobs.push_back(std::move(job)); }

void Baker::AddCheck(std::function<void(const VersionList&)> check) { m_checks.push_back(std::move(check)); }

// A hash starting with "ab" is stored as "files/ab/ab...", so no single folder holds all the
// files.
std::string Baker::StoredFile(const std::string& sha256) { return "files/" + sha256.substr(0, 2) + "/" + sha256; }

std::string Baker::Fingerprint(const Job& job) const
{
    Hasher h;
    h.AddField(m_programDigest).AddField(job.id).AddField(job.params);
    for (auto& input : job.inputs) {
        h.AddField(input.string());
        std::error_code ec;
        if (!fs::is_regular_file(input, ec)) {
            // A missing input doesn't throw here; the fingerprint changes once the file appears.
            h.AddField("missing");
        } else if (IsInside(input, m_options.content)) {
            // Content files count by their bytes, so a fresh copy with new file times causes no
            // extra work.
            h.AddField(Sha256Hex(ReadFile(input)));
        } else {
            // Inputs elsewhere count by size and time, which avoids reading them, though a new
            // time alone reruns the job.
            auto time = fs::last_write_time(input, ec).time_since_epoch().count();
            h.AddField(fmt::format("{}:{}", fs::file_size(input, ec), time));
        }
    }
    return h.Hex();
}

// Fills the record only when the whole cache file has been accepted; until then it stays untouched
// and false makes Run do the job again.
bool Baker::TryCached(const Job& job, const std::string& fingerprint, Record& record) const
{
    std::error_code ec;
    auto path = m_options.cache / SafeCacheName(job.id);
    if (!fs::is_regular_file(path, ec)) return false;
    std::string text = ReadFile(path);
    size_t pos = text.find('\n');
    if (pos == std::string::npos || text.substr(0, pos) != fingerprint) return false;
    Record cached;
    // pos stands on a line break, so the increment moves to the next line. After the last break it
    // equals the size and the loop ends; a job without assets has only the fingerprint line.
    while (++pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) return false;
        std::string_view line(text.data() + pos, end - pos);
        pos = end;
        // The tabs separate key, group, hash, length and sameAs, in the order RunJob writes them.
        size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1), d = line.find('\t', c + 1);
        if (d == std::string_view::npos) return false;
        Record::Entry e{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                        std::string(line.substr(b + 1, c - b - 1)),
                        std::stoll(std::string(line.substr(c + 1, d - c - 1))), std::string(line.substr(d + 1))};
        // A record is no use once its stored file has been cleaned away. Shared names have no file
        // of their own to look for.
        if (e.sameAs.empty() && !fs::is_regular_file(m_options.out / StoredFile(e.sha256), ec)) return false;
        cached.entries.push_back(std::move(e));
    }
    record = std::move(cached);
    return true;
}

void Baker::RunJob(const Job& job, const std::string& fingerprint, Record& record)
{
    std::vector<Asset> assets = job.run();
    std::string cache = fingerprint + "\n";
    for (auto& a : assets) {
        // A shared name has no bytes here; Run fills in file, hash and length once the other key
        // is known.
        if (!a.sameAs.empty()) {
            cache += fmt::format("{}\t{}\t\t0\t{}\n", a.key, a.group, a.sameAs);
            record.entries.push_back({a.key, a.group, "", 0, a.sameAs});
            continue;
        }
        std::string sha = Sha256Hex(a.bytes);
        fs::path file = m_options.out / StoredFile(sha);
        std::error_code ec;
        // The name is already the content's hash, so a file of the right size is taken as the same
        // and not written again.
        if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != a.bytes.size()) WriteFileAtomic(file, a.bytes);
        cache += fmt::format("{}\t{}\t{}\t{}\t\n", a.key, a.group, sha, a.bytes.size());
        record.entries.push_back({a.key, a.group, sha, static_cast<int64_t>(a.bytes.size()), ""});
    }
    // Written last, so a job that throws leaves no new record and is tried again next time.
    WriteFileAtomic(m_options.cache / SafeCacheName(job.id), cache);
}

VersionList Baker::Run()
{
    fs::create_directories(m_options.out);
    fs::create_directories(m_options.cache);
    // Sized before the threads start and never resized, so each worker can fill slot i without a
    // lock.
    std::vector<Record> records(m_jobs.size());
    std::vector<std::string> prints(m_jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<int> done{0}, ran{0};
    std::mutex printMutex;
    bool tty = isatty(fileno(stderr));
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker; an index past the end stops
        // it.
        for (size_t i; (i = next++) < m_jobs.size();) {
            auto& job = m_jobs[i];
            try {
                prints[i] = Fingerprint(job);
                if (!TryCached(job, prints[i], records[i])) {
                    auto start = std::chrono::steady_clock::now();
                    RunJob(job, prints[i], records[i]);
                    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    ++ran;
                    if (!m_options.quiet) {
                        std::lock_guard lock(printMutex);
                        std::fprintf(stderr, tty ? "\r\033[K[%d/%zu] %s (%.1f s)" : "[%d/%zu] %s (%.1f s)\n", done + 1,
                                     m_jobs.size(), job.id.c_str(), seconds);
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving a pool thread would end the program, so it is kept with the
                // job and the other jobs go on.
                records[i].error = e.what();
                if (auto* err = dynamic_cast<const Error*>(&e))
                    records[i].error = fmt::format("{}: {}", err->Origin(), err->Message());
            }
            ++done;
        }
    };
    // No more threads than jobs, but at least one. The calling thread works too, so a limit of 8
    // starts 7 more.
    int threads = std::max(1, std::min<int>(m_options.threads, static_cast<int>(m_jobs.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    if (tty && !m_options.quiet && ran > 0) std::fprintf(stderr, "\n");
    m_ran = ran;
    m_skipped = static_cast<int>(m_jobs.size()) - ran;

    // All failures are logged, but only the first in job order is thrown. Jobs that succeeded keep
    // their files and cache records, so the next run can skip them.
    std::string firstError;
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        if (records[i].error.empty()) continue;
        Log::Error("bake: {} failed: {}", m_jobs[i].id, records[i].error);
        if (firstError.empty()) firstError = records[i].error;
    }
    if (!firstError.empty()) Throw(ErrorKind::Format, "tessary-bake", firstError);

    // Gathered in a map first: the list keeps its entries sorted, so adding them in key order is cheap.
    std::map<std::string, VersionEntry> entries;
    std::map<std::string, std::string> owner;
    Hasher content;
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        for (auto& e : records[i].entries) {
            if (!e.sameAs.empty()) continue;
            // Two jobs may make the same key as long as hash and group agree; otherwise the result
            // would depend on job order.
            if (auto old = entries.find(e.key);
                old != entries.end() && (old->second.sha256 != e.sha256 || old->second.group != e.group))
                Throw(ErrorKind::Format, "tessary-bake",
                      fmt::format("\"{}\" is made by both {} and {}", e.key, owner[e.key], m_jobs[i].id));
            owner[e.key] = m_jobs[i].id;
            entries[e.key] = {e.key, StoredFile(e.sha256), e.length, e.sha256, e.group};
        }
    }
    // Names that share another key's file, resolved once every stored file is known.
    std::vector<VersionEntry> shared;
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        for (auto& e : records[i].entries) {
            if (e.sameAs.empty()) continue;
            // Shared names wait in their own list and are not in this map yet, so a name can't
            // share another shared name.
            auto target = entries.find(e.sameAs);
            if (target == entries.end())
                Throw(ErrorKind::Format, "tessary-bake",
                      fmt::format("{}: \"{}\" shares \"{}\", which no step makes", m_jobs[i].id, e.key, e.sameAs));
            shared.push_back({e.key, target->second.file, target->second.length, target->second.sha256, e.group});
        }
    }
    // Stricter than above: a shared name that already exists is an error even when it points to
    // the same file.
    for (auto& e : shared)
        if (!entries.emplace(e.key, e).second)
            Throw(ErrorKind::Format, "tessary-bake", fmt::format("\"{}\" is made twice", e.key));
    VersionList list;
    for (auto& [key, e] : entries) list.Set(std::move(e));
    for (auto& e : list.Entries()) content.AddField(e.key).AddField(e.sha256).AddField(e.group);
    // Derived from the content, so that equal content gives an equal version and any change a new one.
    list.internalResourceVersion = static_cast<int>(std::stoul(content.Hex().substr(0, 7), nullptr, 16)) + 1;

    // Checks see the complete list before it is written, so one that throws leaves the previous
    // list in place.
    for (auto& check : m_checks) check(list);
    WriteTrees(list);
    return list;
}

void Baker::WriteTrees(const VersionList& list)
{
    std::string text = list.Write();
    WriteFileIfChanged(m_options.out / std::string(VersionList::FileName), text);
    std::set<std::string> keep;
    // Keys that share a file have the same hash and collapse into one element here.
    for (auto& e : list.Entries()) keep.emplace(e.sha256);
    // A job whose files go here finds them missing if it is added again later, and TryCached then
    // makes it run.
    RemoveStale(m_options.out / "files", keep);
    if (m_options.server.empty()) return;

    fs::path platform = m_options.server / std::string(VersionList::PlatformDirectory);
    std::string compressed = Codec::ZlibCompress(text);
    // Lengths and hash codes come from the same strings that are written below, so change text and
    // compressed only before this point.
    VersionInfo info;
    info.LatestGameVersion = "1.0.0";
    info.InternalGameVersion = 1;
    info.InternalResourceVersion = list.internalResourceVersion;
    info.VersionListLength = static_cast<int>(text.size());
    info.VersionListHashCode = VersionList::HashCode(text);
    info.VersionListCompressedLength = static_cast<int>(compressed.size());
    info.VersionListCompressedHashCode = VersionList::HashCode(compressed);
    WriteFileIfChanged(platform / std::string(VersionList::FileName), text);
    WriteFileIfChanged(platform / std::string(VersionList::CompressedFileName), compressed);
    WriteFileIfChanged(platform / std::string(VersionList::InfoFileName), info.ToJson().Dump(2) + "\n");
    for (auto& sha : keep) LinkOrCopy(m_options.out / StoredFile(sha), platform / StoredFile(sha));
    RemoveStale(platform / "files", keep);
}

}  // namespace tess::bake
