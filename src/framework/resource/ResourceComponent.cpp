/*
 * Resolves asset keys to files through three lists: the package's, the one last fetched from the
 * server, and the record of what is installed in the read-write folder. LoadLists fills them on
 * demand. The fetched list, if there is one, is the target, and Resolve compares it with the
 * installed lists by stored file and SHA-256. Updates replace a list in memory only on the main
 * thread, while hashing, file reading and decoding run on a pool thread over copies. Long work
 * runs as detached coroutines that end in a callback, and the cache holds assets weakly.
 */
#include "framework/resource/ResourceComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/io/Http.h"
#include "framework/config/ConfigComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceEvents.h"

#include <algorithm>
#include <mutex>
#include <zlib.h>

namespace tess {

namespace fs = std::filesystem;

namespace {
// Guards the decoder table: registration writes it, and LoadAssetAsync takes the lock for its
// lookup. Decoders() itself takes no lock, so its callers must hold this one.
std::mutex g_decodersMutex;
std::map<std::string, ResourceComponent::Decoder>& Decoders()
{
    // Built on first call, so a decoder registered during static initialisation finds the table
    // ready.
    static std::map<std::string, ResourceComponent::Decoder> decoders;
    return decoders;
}

// The part from the last dot on, dot included, in lower case: "UI/Icon.PNG" gives ".png". A dot in
// a folder name does not count, so "a.b/c" (dot at 1, slash at 3) gives an empty string.
std::string Extension(const std::string& key)
{
    size_t slash = key.find_last_of('/');
    size_t dot = key.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = key.substr(dot);
    for (auto& c : ext) c = static_cast<char>(std::tolower(c));
    return ext;
}

// A zlib stream of the list; `expected` (when above 0) is its inflated length.
std::optional<std::string> Inflate(const std::string& compressed, int expected)
{
    // With no known length the first guess is four times the input plus 64: 1000 compressed bytes
    // start with a buffer of 4064. The 64 keeps tiny inputs from getting a uselessly small buffer.
    uLongf size = expected > 0 ? static_cast<uLongf>(expected) : static_cast<uLongf>(compressed.size() * 4 + 64);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string out(size, '\0');
        // uncompress takes the buffer's size in `got` and leaves the bytes written there, so it is
        // set anew for each attempt.
        uLongf got = size;
        int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                            reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size()));
        if (rc == Z_OK) {
            out.resize(got);
            return out;
        }
        // Only a full buffer is worth another attempt, and only when the size was a guess. With a
        // known length, a stream that does not fit is already wrong.
        if (rc != Z_BUF_ERROR || expected > 0) return std::nullopt;
        // Eight attempts bound the memory: from 4064 bytes the last buffer is 4064 * 4^7, about 66
        // million bytes, after which the stream is refused.
        size *= 4;
    }
    return std::nullopt;
}

bool IsStoredFileSafe(const std::string& file) { return VersionList::IsSafeRelativePath(file); }

// Whether the installed lists hold an entry's stored file, for every entry of a check: under the
// entry's own key mostly, which is looked up first; else among all their entries by file, sorted
// at the first look that needs them, so that a check of every entry is not a walk of every list
// for each.
class HeldFiles {
public:
    // Keeps pointers to both lists and, once indexed, views into their entries. Neither list may
    // change or go while this object is in use, so it must not live across a co_await.
    HeldFiles(const VersionList& local, const VersionList& package) : m_lists{&local, &package} {}

    // A key renamed in a new list still counts as held when its file and hash are installed under
    // the old key, so nothing is fetched again for it.
    bool Holds(const VersionEntryView& e)
    {
        for (auto* list : m_lists)
            if (auto* l = list->Find(e.key); l && l->file == e.file && l->sha256 == e.sha256) return true;
        if (!m_indexed) {
            // The index mixes both lists, since a check only asks whether the file is held, not
            // where.
            for (auto* list : m_lists)
                for (auto& l : list->Entries()) m_files.emplace_back(l.file, l.sha256);
            std::sort(m_files.begin(), m_files.end());
            m_indexed = true;
        }
        // The pair is compared in the order it was sorted, file first and then hash; both must
        // match.
        return std::binary_search(m_files.begin(), m_files.end(), std::pair(e.file, e.sha256));
    }

private:
    const VersionList* m_lists[2];
    std::vector<std::pair<std::string_view, std::string_view>> m_files;
    bool m_indexed = false;
};
}  // namespace

ResourceComponent::ResourceComponent() { m_readWrite = fs::path(Framework::PersistentDataPath()) / "resources"; }

// An absent or empty first server leaves mode and prefix as they were. The retry count and timeout
// fall back to their present values, so a config without them changes nothing.
void ResourceComponent::Configure(const ConfigComponent& config)
{
    auto servers = config.GetStrings("ResourceServers");
    if (!servers.empty() && !servers.front().empty()) {
        m_mode = ResourceMode::Updatable;
        std::string prefix = servers.front();
        // Only the first "{0}" is replaced.
        if (auto at = prefix.find("{0}"); at != std::string::npos)
            prefix.replace(at, 3, std::string(VersionList::PlatformDirectory));
        SetUpdatePrefixUri(prefix);
        // LoadLists reads the read-write lists only in updatable mode, so lists loaded before the
        // switch must be read again.
        m_listsLoaded = false;
    }
    m_retryCount = config.GetInt("Resource.UpdateRetryCount", m_retryCount);
    m_timeout = config.GetFloat("Resource.Timeout", static_cast<float>(m_timeout));
}

void ResourceComponent::SetUpdatePrefixUri(std::string uri)
{
    // Stored file names are appended directly to the prefix, so "base/v1" must become "base/v1/".
    // An empty prefix stays empty.
    if (!uri.empty() && uri.back() != '/') uri += '/';
    m_updatePrefix = std::move(uri);
}

// The extension is stored as given, while lookups use a lower-case one with its dot, so register
// ".png" rather than "PNG". A second decoder for the same extension replaces the first.
void ResourceComponent::RegisterDecoder(const std::string& extension, Decoder decoder)
{
    std::lock_guard lock(g_decodersMutex);
    Decoders()[extension] = std::move(decoder);
}

// Takes ownership of the arguments. Without an event component nobody would consume them, so they
// go back to the pool they were acquired from.
void ResourceComponent::FireEvent(std::unique_ptr<GameEventArgs> e)
{
    if (auto* events = Framework::Get<EventComponent>()) {
        events->Fire(this, std::move(e));
    } else {
        ReferencePool::Release(std::move(e));
    }
}

// Waiting a frame means that a caller's callback does not run inside the call that asked for it.
// `work` is a by-value parameter, so it lives in the coroutine's frame until then.
Task<> ResourceComponent::After(std::function<void()> work)
{
    co_await NextFrame();
    work();
}

// -- lists --

void ResourceComponent::LoadLists() const
{
    if (m_listsLoaded) return;
    // Set before reading, so a list that fails is not tried again, with its warning, on each
    // lookup. InitResources and the setters clear the flag to force a new read.
    m_listsLoaded = true;
    // The package's list is read once a process and never moved. A list of the read-write folder
    // that cannot be read is set aside, so that the next update writes a new one beside it instead
    // of over it.
    try {
        // m_package begins as an empty list and is replaced only by a non-null one, so the rest of
        // the class may dereference it without a check.
        if (auto p = VersionList::ReadPackage(m_readOnly / std::string(VersionList::FileName)))
            m_package = std::move(p);
    } catch (const std::exception& e) {
        Log::Warn("Velmo Version list '{}' can not be read: {}",
                  (m_readOnly / std::string(VersionList::FileName)).string(), e.what());
    }
    // Reading and parsing fail differently: a file that can not be read stays where it is, while
    // one that reads but does not parse is set aside. Either way the result is empty.
    auto read = [](const fs::path& path) -> std::optional<VersionList> {
        if (!File::Exists(path)) return std::nullopt;
        std::string text;
        try {
            text = File::ReadText(path);
        } catch (const std::exception& e) {
            Log::Warn("Velmo Version list '{}' can not be read: {}", path.string(), e.what());
            return std::nullopt;
        }
        try {
            return VersionList::Parse(text, path.string());
        } catch (const std::exception& e) {
            Log::Warn("Velmo Version list '{}' can not be read: {}; it was kept as {}", path.string(), e.what(),
                      File::SetAside(path).filename().string());
            return std::nullopt;
        }
    };
    if (m_mode == ResourceMode::Updatable) {
        // A list that is absent or refused leaves the member as it was.
        if (auto r = read(m_readWrite / std::string(VersionList::FileName))) m_remote = std::move(*r);
        if (auto l = read(m_readWrite / kReadWriteListName)) m_local = std::move(*l);
    }
}

// Writes m_local as it stands; what a failed write throws is handled by the callers, each in its
// own way.
void ResourceComponent::SaveLocalList()
{
    File::CreateDirectories(m_readWrite);
    File::WriteAtomic(m_readWrite / kReadWriteListName, m_local.Write(), 0644);
}

int ResourceComponent::InternalResourceVersion() const
{
    LoadLists();
    return Target().internalResourceVersion;
}

// Tries the target list's entry first, in the read-write folder and then in the package, and falls
// back to an older copy under the same key. If the fetched list gives a key file B but only file A
// is installed, the result is A with `current` false. The entry pointer leads into a list, so it
// must not be kept once that list may be replaced.
std::optional<ResourceComponent::Resolved> ResourceComponent::Resolve(const std::string& key) const
{
    // Whether `list` holds the file of `e`: mostly under the same key, so that is looked up first.
    auto holds = [](const VersionList& list, const VersionEntryView& e) {
        auto same = [&e](const VersionEntryView& l) { return l.file == e.file && l.sha256 == e.sha256; };
        if (auto* l = list.Find(e.key); l && same(*l)) return true;
        return std::any_of(list.Entries().begin(), list.Entries().end(), same);
    };
    auto locate = [&](const VersionEntryView& e) -> std::optional<Resolved> {
        if (holds(m_local, e)) return Resolved{&e, m_readWrite / e.file, true};
        if (holds(*m_package, e)) return Resolved{&e, m_readOnly / e.file, true};
        return std::nullopt;
    };
    if (auto* e = Target().Find(key))
        if (auto r = locate(*e)) return r;
    // The update for this key has not come yet: what is installed still serves.
    if (auto* l = m_local.Find(key)) return Resolved{l, m_readWrite / l->file};
    // Without a fetched list the package's list is the target and was searched above, so looking
    // again would find nothing new.
    if (m_remote)
        if (auto* p = m_package->Find(key)) return Resolved{p, m_readOnly / p->file};
    return std::nullopt;
}

void ResourceComponent::InitResources(std::function<void(bool)> done)
{
    m_listsLoaded = false;
    LoadLists();
    // An empty list is a success if its file exists; only no entries and no file together mean
    // that the package is missing.
    bool ok = !m_package->Entries().empty() || File::Exists(m_readOnly / std::string(VersionList::FileName));
    if (!ok)
        Log::Error("Velmo Package version list '{}' is missing.",
                   (m_readOnly / std::string(VersionList::FileName)).string());
    After([done = std::move(done), ok] {
        if (done) done(ok);
    }).Detach();
}

CheckVersionListResult ResourceComponent::CheckVersionList(int latestInternalResourceVersion)
{
    LoadLists();
    // A matching number is not enough: with no fetched list and an empty package list there is
    // nothing to serve from, so the answer is NeedUpdate.
    return Target().internalResourceVersion == latestInternalResourceVersion &&
                   (m_remote || !m_package->Entries().empty())
               ? CheckVersionListResult::Updated
               : CheckVersionListResult::NeedUpdate;
}

void ResourceComponent::UpdateVersionList(int length, int hashCode, int compressedLength, int compressedHashCode,
                                          UpdateVersionListCallbacks callbacks)
{
    // One list update at a time, since each writes the same file and replaces m_remote. The
    // refusal calls back at once, with the prefix in place of the full address.
    if (m_updatingList) {
        if (callbacks.failure) callbacks.failure(m_updatePrefix, "There is already a version list being updated.");
        return;
    }
    RunUpdateVersionList(length, hashCode, compressedLength, compressedHashCode, std::move(callbacks)).Detach();
}

Task<> ResourceComponent::RunUpdateVersionList(int length, int hashCode, int compressedLength, int compressedHashCode,
                                               UpdateVersionListCallbacks callbacks)
{
    LoadLists();
    m_updatingList = true;
    std::string uri = m_updatePrefix + std::string(VersionList::CompressedFileName);
    std::string error;
    std::optional<VersionList> list;
    // The count is of retries after the first try: the default of 3 gives up to 4 requests. Failed
    // downloads and failed checks both use up a try, as either may be a transfer fault.
    for (int attempt = 0; attempt <= m_retryCount && !list; ++attempt) {
        HttpRequest request;
        request.url = uri;
        request.timeoutSeconds = m_timeout;
        HttpResponse response = co_await Http::Send(request);
        if (!response.Ok()) {
            error = "Download '" + uri + "' failed: " + response.Describe();
            continue;
        }
        const std::string& body = response.body;
        // The compressed length and hash are checked on the bytes as received, before any work is
        // spent on inflating them.
        if (compressedLength > 0 && static_cast<int64_t>(body.size()) != compressedLength) {
            error = "The version list is " + std::to_string(body.size()) + " bytes, not " +
                    std::to_string(compressedLength) + ".";
            continue;
        }
        if (compressedHashCode != 0 && VersionList::HashCode(body) != compressedHashCode) {
            error = "The version list's hash does not match.";
            continue;
        }
        auto text = Inflate(body, length);
        if (!text) {
            error = "The version list can not be inflated.";
            continue;
        }
        // The length needs checking even though Inflate was given it: a stream that ends early
        // inflates without error and comes back shorter.
        if ((length > 0 && static_cast<int64_t>(text->size()) != length) ||
            (hashCode != 0 && VersionList::HashCode(*text) != hashCode)) {
            error = "The inflated version list does not match its record.";
            continue;
        }
        try {
            list = VersionList::Parse(*text, uri);
        } catch (const std::exception& e) {
            // A bad list stays bad however often it is fetched.
            error = e.what();
            break;
        }
        try {
            File::CreateDirectories(m_readWrite);
            // Written only after parsing, so a list that does not parse never replaces the one on
            // disk.
            File::WriteAtomic(m_readWrite / std::string(VersionList::FileName), *text, 0644);
        } catch (const std::exception& e) {
            error = e.what();
            // A list that could not be stored is dropped, so that this ends as a failure and
            // m_remote keeps the earlier list.
            list.reset();
            break;
        }
    }
    // Cleared before the callbacks, so that either of them may start another list update.
    m_updatingList = false;
    if (!list) {
        Log::Warn("Velmo Update version list failure: {}", error);
        if (callbacks.failure) callbacks.failure(uri, error);
        co_return;
    }
    // From here Target() is the new list, and entry pointers taken from the old one are no longer
    // valid.
    m_remote = std::move(list);
    if (callbacks.success) callbacks.success((m_readWrite / std::string(VersionList::FileName)).string(), uri);
}

void ResourceComponent::CheckResources(std::function<void(const CheckResourcesResult&)> done)
{
    LoadLists();
    CheckResourcesResult result;
    std::set<std::string> counted;
    HeldFiles held(m_local, *m_package);
    for (auto& e : Target().Entries()) {
        // Files are counted, not keys: two keys sharing one missing file of 500 bytes add 1 to the
        // count and 500 to the length.
        if (held.Holds(e) || !counted.insert(std::string(e.file)).second) continue;
        ++result.updateCount;
        result.updateTotalLength += e.length;
        result.updateTotalCompressedLength += e.length;
    }
    // Installed entries the list no longer names.
    if (m_remote)
        for (auto& l : m_local.Entries())
            if (!m_remote->Find(l.key)) ++result.removedCount;
    After([done = std::move(done), result] {
        if (done) done(result);
    }).Detach();
}

// Answers through `done` with whether the list could be saved, not whether all files were good:
// bad files alone still give true.
void ResourceComponent::VerifyResources(std::function<void(bool)> done) { RunVerify(std::move(done)).Detach(); }

Task<> ResourceComponent::RunVerify(std::function<void(bool)> done)
{
    LoadLists();
    auto start = ResourceVerifyStartEventArgs::Acquire();
    start->Count = static_cast<int>(m_local.Entries().size());
    for (auto& e : m_local.Entries()) start->TotalLength += e.length;
    FireEvent(std::move(start));

    // Owned copies, with the folder copied below, because the pool thread must not read m_local
    // while the main thread may change it.
    std::vector<VersionEntry> entries;
    entries.reserve(m_local.Entries().size());
    for (auto& e : m_local.Entries()) entries.push_back(e.Owned());
    fs::path folder = m_readWrite;
    std::vector<bool> good(entries.size());
    co_await ToPoolThread();
    // The application's end stops the check: nothing of it is kept then.
    for (size_t i = 0; i < entries.size() && !PoolWorkEnding(); ++i) {
        try {
            fs::path path = folder / entries[i].file;
            // Cheapest test first: a missing file or a wrong size is settled without reading and
            // hashing the contents.
            good[i] = File::Exists(path) && File::Size(path) == entries[i].length &&
                      Codec::Sha256Hex(File::ReadBytes(path)) == entries[i].sha256;
        } catch (const std::exception&) {
            good[i] = false;
        }
    }
    // m_local and the events belong to the main thread, so the results are applied only after the
    // return to it.
    co_await ToMainThread();
    VersionList kept;
    kept.internalResourceVersion = m_local.internalResourceVersion;
    bool changed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (good[i]) {
            kept.Set(entries[i]);
            auto ok = ResourceVerifySuccessEventArgs::Acquire();
            ok->Name = entries[i].key;
            ok->Length = entries[i].length;
            FireEvent(std::move(ok));
        } else {
            // Only the entry is dropped; the file stays on disk. Unless the package or another
            // entry holds the same contents, a later CheckResources counts it for update again.
            changed = true;
            auto bad = ResourceVerifyFailureEventArgs::Acquire();
            bad->Name = entries[i].key;
            FireEvent(std::move(bad));
        }
    }
    bool saved = true;
    if (changed) {
        // The list in memory is replaced before saving, so bad files stop being served in this run
        // even if the write fails.
        m_local = std::move(kept);
        try {
            SaveLocalList();
        } catch (const std::exception& e) {
            Log::Exception(e, "ResourceComponent.VerifyResources");
            saved = false;
        }
    }
    if (done) done(saved);
}

// -- groups --

std::optional<ResourceGroupInfo> ResourceComponent::GetResourceGroup(const std::string& name) const
{
    LoadLists();
    auto entries = Target().EntriesOfGroup(name);
    // A group without entries is unknown, which is not the same as a group that is ready with
    // nothing to fetch.
    if (entries.empty()) return std::nullopt;
    ResourceGroupInfo info;
    info.name = name;
    std::set<std::string> files;
    HeldFiles held(m_local, *m_package);
    for (auto* e : entries) {
        // Keys sharing a stored file count once, so the totals match what UpdateResources would
        // download.
        if (!files.emplace(e->file).second) continue;
        ++info.totalCount;
        info.totalLength += e->length;
        if (m_mode == ResourceMode::Package || held.Holds(*e)) {
            ++info.readyCount;
            info.readyLength += e->length;
        }
    }
    info.totalCompressedLength = info.totalLength;
    info.readyCompressedLength = info.readyLength;
    // Compares counts rather than lengths, so that a missing file of zero length still makes the
    // group not ready.
    info.ready = info.readyCount == info.totalCount;
    return info;
}

void ResourceComponent::UpdateResources(const std::string& groupName,
                                        std::function<void(const ResourceGroupInfo&, bool)> done)
{
    LoadLists();
    if (m_mode != ResourceMode::Updatable) {
        Throw(ErrorKind::Framework, "ResourceComponent::UpdateResources",
              "You can not update resources in package mode.");
    }
    // The name is recorded before the work starts. Different groups may update side by side, but a
    // second request for the same one throws and its `done` is not called.
    if (!m_updatingGroups.insert(groupName).second) {
        Throw(ErrorKind::Framework, "ResourceComponent::UpdateResources",
              "Resource group '" + groupName + "' is being updated.");
    }
    RunUpdateResources(groupName, std::move(done)).Detach();
}

Task<> ResourceComponent::RunUpdateResources(std::string groupName,
                                             std::function<void(const ResourceGroupInfo&, bool)> done)
{
    // What the group lacks, once per stored file.
    std::vector<VersionEntry> needed;
    {
        std::set<std::string> files;
        // Scoped with the loop so that its views are gone before the first co_await; the needed
        // entries are copied with Owned() for the same reason.
        HeldFiles held(m_local, *m_package);
        for (auto* e : Target().EntriesOfGroup(groupName))
            if (!held.Holds(*e) && files.emplace(e->file).second) needed.push_back(e->Owned());
    }

    // Bodies stay in memory until the whole group is in, so a group needs about as much memory as
    // the files it lacks.
    std::vector<std::pair<VersionEntry, std::string>> fetched;  // checked, not yet installed
    std::string failure;
    for (auto& e : needed) {
        // The name comes from the fetched list and is joined to the read-write folder below, so it
        // is checked before anything is requested. One refused name fails the whole group.
        if (!IsStoredFileSafe(e.file)) {
            failure = "Unsafe file name '" + e.file + "'.";
            break;
        }
        std::string uri = m_updatePrefix + e.file;
        bool ok = false;
        for (int attempt = 0; attempt <= m_retryCount && !ok; ++attempt) {
            auto start = ResourceUpdateStartEventArgs::Acquire();
            start->Name = e.file;
            start->DownloadUri = uri;
            start->CompressedLength = e.length;
            start->RetryCount = attempt;
            FireEvent(std::move(start));

            HttpRequest request;
            request.url = uri;
            request.timeoutSeconds = m_timeout;
            HttpResponse response = co_await Http::Send(request);
            std::string error;
            if (!response.Ok()) {
                error = response.Describe();
            } else if (static_cast<int64_t>(response.body.size()) != e.length) {
                error = "Got " + std::to_string(response.body.size()) + " bytes, expected " + std::to_string(e.length) +
                        ".";
            } else if (Codec::Sha256Hex(AsBytes(response.body)) != e.sha256) {
                error = "The SHA-256 does not match.";
            }
            if (error.empty()) {
                ok = true;
                auto changed = ResourceUpdateChangedEventArgs::Acquire();
                changed->Name = e.file;
                changed->DownloadUri = uri;
                // Sent once for each file, when its whole body has arrived and passed the checks,
                // not as bytes come in.
                changed->CurrentLength = changed->CompressedLength = e.length;
                FireEvent(std::move(changed));
                fetched.emplace_back(e, std::move(response.body));
                break;
            }
            auto fail = ResourceUpdateFailureEventArgs::Acquire();
            fail->Name = e.file;
            fail->DownloadUri = uri;
            fail->RetryCount = attempt;
            fail->TotalRetryCount = m_retryCount;
            fail->ErrorMessage = error;
            FireEvent(std::move(fail));
            Log::Warn("Velmo Update resource '{}' failure: {} (try {} of {})", e.file, error, attempt + 1,
                      m_retryCount + 1);
            failure = error;
        }
        // One file out of tries ends the group; the remaining files are not requested, as nothing
        // would be installed anyway.
        if (!ok) break;
        // A failed try leaves its message even if the next one succeeds. Without this, a file that
        // came on the second try would make the group count as failed.
        failure.clear();
    }

    bool success = failure.empty();
    if (success) {
        // Every file checked out: install them, then record the group's entries.
        try {
            // Files go first and the list last, so the saved list does not name a file before it
            // is written. If a write fails midway, the files already written are simply not
            // recorded.
            for (auto& [e, body] : fetched) {
                fs::path path = m_readWrite / e.file;
                File::CreateDirectories(path.parent_path());
                File::WriteAtomic(path, body, 0644);
                auto ok = ResourceUpdateSuccessEventArgs::Acquire();
                ok->Name = e.file;
                ok->DownloadPath = path.string();
                ok->DownloadUri = m_updatePrefix + e.file;
                ok->Length = ok->CompressedLength = e.length;
                FireEvent(std::move(ok));
            }
            // The changes are made on a copy, so m_local stays whole until every entry is set.
            VersionList local = m_local;
            local.internalResourceVersion = Target().internalResourceVersion;
            // Covers all the group's entries, not just the fetched ones, so each key sharing a
            // stored file gets its own record.
            for (auto* e : Target().EntriesOfGroup(groupName)) {
                bool inPackage = false;
                for (auto& p : m_package->Entries())
                    if (p.file == e->file && p.sha256 == e->sha256) inPackage = true;
                // Entries of the local list are read from the read-write folder, so a file that
                // exists only in the package must not be recorded there; Resolve finds it in the
                // package.
                if (!inPackage) local.Set(*e);
            }
            // After the swap `local` holds the old list, so swapping again in the handler restores
            // it when saving fails. Memory and disk then still agree.
            std::swap(m_local, local);
            try {
                SaveLocalList();
            } catch (...) {
                std::swap(m_local, local);
                throw;
            }
        } catch (const std::exception& e) {
            Log::Exception(e, "ResourceComponent.UpdateResources");
            success = false;
        }
    }
    // Erased before `done`, so that the callback sees the group as idle and may start it again.
    m_updatingGroups.erase(groupName);
    // A name with no entries gets an info holding just that name, with zero counts and `ready`
    // false.
    auto info = GetResourceGroup(groupName).value_or(ResourceGroupInfo{groupName});
    if (done) done(info, success);
}

// -- assets --

HasAssetResult ResourceComponent::HasAsset(const std::string& assetName) const
{
    LoadLists();
    // An older copy counts as on disk too; NotReady is for a listed key with no installed copy at
    // all.
    if (Resolve(assetName)) return HasAssetResult::AssetOnDisk;
    return Target().Find(assetName) ? HasAssetResult::NotReady : HasAssetResult::NotExist;
}

// Answers from the lists alone; whether the file still exists is not looked at.
fs::path ResourceComponent::AssetPath(const std::string& assetName) const
{
    LoadLists();
    auto r = Resolve(assetName);
    return r ? r->path : fs::path();
}

fs::path ResourceComponent::CurrentAssetPath(const std::string& assetName) const
{
    LoadLists();
    auto r = Resolve(assetName);
    return r && r->current ? r->path : fs::path();
}

void ResourceComponent::LoadAsset(const std::string& assetName, int, LoadAssetCallbacks callbacks,
                                  const UserData& userData)
{
    RunLoad(assetName, std::move(callbacks), userData).Detach();
}

// The parameters are taken by value because the coroutine outlives the call that started it.
Task<> ResourceComponent::RunLoad(std::string assetName, LoadAssetCallbacks callbacks, UserData userData)
{
    double started = Time::RealTime();
    AssetRef asset;
    LoadResourceStatus status = LoadResourceStatus::Success;
    std::string error;
    try {
        asset = co_await LoadAssetAsync(assetName);
    } catch (const Error& e) {
        // A cancelled load passes on as it is and no callback is made.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        // A key that no list knows is NotExist whatever the error was; after that a Format error
        // means AssetError, and other kinds give NotReady.
        status = HasAsset(assetName) == HasAssetResult::NotExist ? LoadResourceStatus::NotExist
                 : e.Kind() == ErrorKind::Format                 ? LoadResourceStatus::AssetError
                                                                 : LoadResourceStatus::NotReady;
        error = e.Message();
    } catch (const std::exception& e) {
        // A decoder that fails in its own way still answers the waiter, as damaged contents.
        status = LoadResourceStatus::AssetError;
        error = e.what();
    }
    if (asset) {
        // Progress is reported once, as complete, just before success.
        if (callbacks.update) callbacks.update(assetName, 1.0f, userData);
        if (callbacks.success)
            callbacks.success(assetName, asset, static_cast<float>(Time::RealTime() - started), userData);
    } else if (callbacks.failure) {
        callbacks.failure(assetName, status, error, userData);
    } else {
        Log::Error("Velmo Can not load asset '{}': {}", assetName, error);
    }
}

Task<AssetRef> ResourceComponent::LoadAssetAsync(std::string assetName)
{
    LoadLists();
    // The cache does not keep assets alive: once the last user lets go, lock() gives null and the
    // file is read again.
    if (auto it = m_cache.find(assetName); it != m_cache.end())
        if (auto cached = it->second.lock()) co_return cached;
    auto resolved = Resolve(assetName);
    if (!resolved) {
        // Only a key absent from the target list is logged as missing; one that is listed but not
        // installed yet is an expected state.
        if (!Target().Find(assetName)) Log::Missing("asset", assetName);
        Throw(ErrorKind::FileNotFound, "ResourceComponent::LoadAsset",
              Target().Find(assetName) ? "Asset '" + assetName + "' is not ready."
                                       : "Can not find asset '" + assetName + "'.");
    }
    // Path and length are copied now, because `resolved->entry` points into a list that may be
    // replaced while the pool thread works.
    fs::path path = resolved->path;
    int64_t length = resolved->entry->length;
    Decoder decoder;
    {
        std::lock_guard lock(g_decodersMutex);
        // The decoder is copied out under the lock and run without it, so slow decoding does not
        // hold up other loads or registrations.
        if (auto it = Decoders().find(Extension(assetName)); it != Decoders().end()) decoder = it->second;
    }
    AssetRef asset;
    // Carries an error from the pool thread to the main one. co_await is not allowed inside a
    // catch block, so the handler only stores it and it is thrown again after the switch.
    std::exception_ptr failure;
    co_await ToPoolThread();
    try {
        Bytes bytes = File::ReadBytes(path);
        // Only the length is compared on each load; the hash is checked at download and by
        // VerifyResources.
        if (static_cast<int64_t>(bytes.size()) != length)
            Throw(ErrorKind::IO, "ResourceComponent::LoadAsset", "Asset '" + assetName + "' is damaged.");
        // Without a decoder for the extension, the asset is the raw bytes.
        asset = decoder ? decoder(assetName, std::move(bytes)) : std::make_shared<Asset>(assetName, std::move(bytes));
    } catch (...) {
        failure = std::current_exception();
    }
    // m_cache has no lock, so it is touched only after returning to the main thread.
    co_await ToMainThread();
    if (failure) std::rethrow_exception(failure);
    m_cache[assetName] = asset;
    co_return asset;
}

void ResourceComponent::UnloadAsset(const AssetRef& asset)
{
    if (!asset) return;
    auto it = m_cache.find(asset->Key());
    // The limit of 2 is the caller's reference plus the temporary from lock(), which lives to the
    // end of the condition. One more holder makes 3 and the cache entry stays, so later loads
    // still share that asset instead of reading a second copy.
    if (it != m_cache.end() && it->second.lock() == asset && asset.use_count() <= 2) m_cache.erase(it);
}

}  // namespace tess
