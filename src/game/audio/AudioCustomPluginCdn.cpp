// The CDN's copies of the sound tables: download, upload, and the authoring tool's save.
#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/io/Http.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

// Uploads and downloads both use these two names. A save goes to the config base path plus "/" and
// the name, and a load reads the base address plus that same path, so the next load finds what the
// last save stored.
constexpr const char* kSoundGroupFile = "SoundGroupConfigs.json";
constexpr const char* kSoundAssetFile = "SoundAssetConfigs.json";

// Length in 16-bit text units, as the service counts it.
size_t Utf16Length(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned because a four-byte lead such as 0xF0 would be negative in a signed char and
        // fail the comparison below.
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character that its lead byte has already
        // counted. A two-byte letter therefore adds 1, and a four-byte character adds 2, its
        // surrogate pair in UTF-16.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// What each file kind needs from the generic loader.
template <class Collection> struct FileKind;
// The primary template has no body, so LoadLatest with any other collection type fails to compile.
// The CDN name carries ".json"; the resource name goes without it, as the reader expects.
template <> struct FileKind<SoundConfigCollection> {
    static constexpr const char* file = kSoundGroupFile;
    static constexpr const char* resource = "SoundGroupConfigs";
};
template <> struct FileKind<SoundAssetConfigCollection> {
    static constexpr const char* file = kSoundAssetFile;
    static constexpr const char* resource = "SoundAssetConfigs";
};

}  // namespace

void AudioCustomPlugin::SetCdnTimeouts(double download, double upload)
{
    // The limits are read when a request is built, so a transfer already under way here keeps its
    // old ones.
    s_downloadTimeout = download;
    s_uploadTimeout = upload;
}

tess::Task<std::optional<std::string>> AudioCustomPlugin::DownloadJsonFromCDN(std::string fileName)
{
    std::optional<std::string> result;
    std::exception_ptr failure;
    try {
        const std::string url = cdnBaseUrl() + "/" + fileName;
        AudioPluginLogger::Log("从CDN下载配置文件: " + url);
        tess::HttpRequest request;
        request.url = url;
        request.timeoutSeconds = s_downloadTimeout;
        // Connecting may not take longer than the whole transfer: with a download limit of 2 s a
        // longer connect limit comes down to 2, while a shorter one stays.
        request.connectTimeoutSeconds = std::min(s_downloadTimeout, request.connectTimeoutSeconds);
        tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
        if (response.Ok()) {
            AudioPluginLogger::Log("CDN下载成功: " + fileName);
            result = std::move(response.body);
        } else {
            AudioPluginLogger::LogWarning("CDN下载失败: " + fileName + ", " + response.Describe());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only a cancelled wait leaves as an exception. Were it turned into none like other
        // failures, LoadLatest would carry on with the built-in file for a caller that has given
        // up.
        if (AudioPluginLogger::IsCancelled(failure)) std::rethrow_exception(failure);
        AudioPluginLogger::LogError("CDN下载异常: " + fileName + ", " + AudioPluginLogger::FailureText(failure));
        result.reset();
    }
    co_return result;
}

// The CDN's copy; else, when the CDN gave nothing, the built-in one; else a new empty collection.
// A CDN copy that does not parse gives the empty collection too, not the built-in one.
template <class Collection> tess::Task<std::shared_ptr<Collection>> AudioCustomPlugin::LoadLatest()
{
    using Kind = FileKind<Collection>;
    // The branch is chosen at compile time, so the lambda's return type comes from one parser
    // alone; with a plain if, the two pointer types would clash.
    auto parse = [](const std::string& text, const std::string& label) {
        if constexpr (std::is_same_v<Collection, SoundConfigCollection>)
            return ParseSoundConfigs(text, label);
        else
            return ParseSoundAssetConfigs(text, label);
    };
    std::optional<std::string> text = co_await DownloadJsonFromCDN(Kind::file);
    std::string label = "CDN";
    // A successful answer with an empty body counts as no copy and also leads to the built-in
    // file.
    if (!text || text->empty()) {
        text = ReadResource(Kind::resource);
        if (!text) {
            AudioPluginLogger::LogError(std::string(Kind::resource) + " not found in Resources/" + Kind::resource);
            co_return std::make_shared<Collection>();
        }
        label = "Resources";
    }
    auto collection = parse(*text, label);
    // Parsers return null for text they cannot read. It is replaced here because
    // ExportAllConfigsAsync dereferences the result without a check.
    co_return collection ? collection : std::make_shared<Collection>();
}

tess::Task<std::shared_ptr<SoundConfigCollection>> AudioCustomPlugin::LoadSoundConfigsAsync()
{
    // LoadLatest is a private template defined here rather than in the header, so other files
    // reach it through this function and the next.
    co_return co_await LoadLatest<SoundConfigCollection>();
}

tess::Task<std::shared_ptr<SoundAssetConfigCollection>> AudioCustomPlugin::LoadSoundAssetConfigsAsync()
{
    co_return co_await LoadLatest<SoundAssetConfigCollection>();
}

tess::Task<SoundGroupLists> AudioCustomPlugin::LoadSoundsFromJsonAsync()
{
    // The second download starts only after the first has ended, so two that run into a 10 s limit
    // take about 20 s together.
    auto assets = co_await LoadSoundAssetConfigsAsync();
    auto groups = co_await LoadSoundConfigsAsync();
    co_return LinkSounds(std::move(assets), std::move(groups));
}

tess::Task<void> AudioCustomPlugin::RefreshCfgDataAsync()
{
    // The lists stay local until both waits are over. A cancellation or format error thrown here
    // leaves the old tables as they were.
    SoundGroupLists lists = co_await LoadSoundsFromJsonAsync();
    SetDefines(lists);
}

tess::Json AudioCustomPlugin::SoundConfigsToJson(const SoundConfigCollection& collection)
{
    tess::Json out = tess::Json::Object();
    for (auto& [group, sounds] : collection) {
        tess::Json byId = tess::Json::Object();
        // Ids nest under their group, as in {"Music": {"12": {...}}}. A null sound keeps its id
        // with a default Json value instead of being dropped.
        for (auto& [id, sound] : sounds) byId[id] = sound ? sound->ToJson() : tess::Json();
        out[group] = std::move(byId);
    }
    return out;
}

tess::Json AudioCustomPlugin::AssetConfigsToJson(const SoundAssetConfigMap& assets)
{
    tess::Json out = tess::Json::Object();
    // Asset names stand at the top level of the file, with no "Assets" member around them.
    for (auto& [name, asset] : assets) out[name] = asset ? asset->ToJson() : tess::Json();
    return out;
}

tess::Task<bool> AudioCustomPlugin::UploadJsonToCDN(std::string fileName, tess::Json dataObject)
{
    bool ok = false;
    std::exception_ptr failure;
    try {
        // Path and address are computed before the switch to the pool thread, so the shared
        // configuration is read on the main thread only.
        const std::string path = cdnConfigBasePath() + "/" + fileName;
        const std::string url = uploadCdnFileUrl();
        AudioPluginLogger::Log("[UploadJsonToCDN] 开始上传: " + path);
        std::string body;
        co_await tess::ToPoolThread();
        {
            // Off the main thread: the logger only writes, and the data is not touched meanwhile.
            const std::string content = dataObject.Dump(2);
            AudioPluginLogger::Log("[UploadJsonToCDN] 序列化完成，JSON长度: " + std::to_string(Utf16Length(content)) +
                                   " 字符");
            // The file travels as a string inside the request's JSON, so its quotes and line
            // breaks are escaped once more and the second logged size exceeds the first. The
            // indentation of Dump(2) is what the stored file keeps.
            body = tess::Json{{"path", path}, {"content", content}}.Dump();
            AudioPluginLogger::Log("[UploadJsonToCDN] 请求体大小: " + std::to_string(Utf16Length(body)) + " 字符");
        }
        // Back before the time-outs are read and before the caller resumes, since callers go on to
        // change the caches and tables.
        co_await tess::ToMainThread();
        tess::HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::move(body);
        request.timeoutSeconds = s_uploadTimeout;
        request.connectTimeoutSeconds = std::min(s_uploadTimeout, request.connectTimeoutSeconds);
        tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
        if (response.Ok()) {
            AudioPluginLogger::Log("[UploadJsonToCDN] CDN上传成功: " + fileName);
            ok = true;
        } else {
            AudioPluginLogger::LogError("[UploadJsonToCDN] CDN上传失败: " + fileName + ", " + response.Describe());
            AudioPluginLogger::LogError("[UploadJsonToCDN] 响应内容: " + response.body);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A throw during serialisation arrives here on the pool thread. The switch back stands
        // outside the handler because C++ forbids co_await inside a catch block, which is why the
        // exception is kept in a variable first.
        if (!tess::IsMainThread()) co_await tess::ToMainThread();
        if (AudioPluginLogger::IsCancelled(failure)) std::rethrow_exception(failure);
        AudioPluginLogger::LogError("[UploadJsonToCDN] CDN上传异常: " + fileName + ", " +
                                    AudioPluginLogger::FailureText(failure));
        ok = false;
    }
    co_return ok;
}

tess::Task<bool> AudioCustomPlugin::ExportSoundConfigsAsync(std::shared_ptr<SoundConfigCollection> soundConfigs)
{
    // Only null is refused; an empty collection goes through and is stored as an empty object.
    if (!soundConfigs) {
        AudioPluginLogger::LogWarning("SoundConfigs为空，无法导出！");
        co_return false;
    }
    bool ok = false;
    std::exception_ptr failure;
    try {
        // The JSON is built before the upload first waits, so edits made to the sounds meanwhile
        // are not part of this save.
        ok = co_await UploadJsonToCDN(kSoundGroupFile, SoundConfigsToJson(*soundConfigs));
        if (ok) {
            AudioPluginLogger::Log("SoundConfigs已上传到CDN");
            // The cache changes only after a successful store and then shares the caller's
            // objects. The tables are not rebuilt here; in a full save the asset export does that.
            _cachedSoundConfigs = soundConfigs;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (AudioPluginLogger::IsCancelled(failure)) std::rethrow_exception(failure);
        AudioPluginLogger::LogError("导出SoundConfigs失败: " + AudioPluginLogger::FailureText(failure));
        ok = false;
    }
    co_return ok;
}

tess::Task<bool>
AudioCustomPlugin::ExportSoundAssetConfigsAsync(std::shared_ptr<SoundAssetConfigCollection> assetConfigs)
{
    if (!assetConfigs) {
        AudioPluginLogger::LogWarning("没有加载任何配置，无法导出！");
        co_return false;
    }
    bool ok = false;
    std::exception_ptr failure;
    try {
        // A refused upload is logged by UploadJsonToCDN and comes back as false, leaving cache and
        // tables alone.
        if (co_await UploadJsonToCDN(kSoundAssetFile, AssetConfigsToJson(assetConfigs->Assets))) {
            AudioPluginLogger::Log("SoundAssetConfigs已上传到CDN");
            AudioPluginLogger::Log("导出了 " + std::to_string(assetConfigs->Assets.size()) + " 个音效资源配置");
            _cachedAssetConfigs = assetConfigs;
            // This downloads both files again, so the group file must already be stored for its
            // changes to show in the tables. Success is set only afterwards, so true means stored
            // and rebuilt.
            co_await RefreshCfgDataAsync();
            AudioPluginLogger::Log("已刷新AudioCustomPlugin配置数据");
            ok = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (AudioPluginLogger::IsCancelled(failure)) std::rethrow_exception(failure);
        AudioPluginLogger::LogError("导出JSON失败: " + AudioPluginLogger::FailureText(failure));
        ok = false;
    }
    co_return ok;
}

tess::Task<bool> AudioCustomPlugin::ExportAllConfigsAsync(std::shared_ptr<SoundConfigCollection> soundConfigs,
                                                          std::shared_ptr<SoundAssetConfigCollection> assetConfigs)
{
    static constexpr const char* kSaved = "[ExportAllConfigsAsync] 配置保存成功";
    static constexpr const char* kFailed = "[ExportAllConfigsAsync] 配置保存失败";
    AudioPluginLogger::Log("[ExportAllConfigsAsync] 开始保存配置到CDN");
    AudioPluginLogger::Log("[ExportAllConfigsAsync] 从CDN读取最新配置...");

    // Each from the CDN, else from the built-in files, else empty: the save goes on either way.
    auto latestAssets = co_await LoadSoundAssetConfigsAsync();
    auto latestSounds = co_await LoadSoundConfigsAsync();

    AudioPluginLogger::Log("[ExportAllConfigsAsync] 合并修改到CDN数据...");
    if (assetConfigs) {
        for (auto& [name, asset] : assetConfigs->Assets) {
            // Entries are added or replaced but never removed: an asset missing from the tool's
            // collection stays in the file.
            latestAssets->Assets[name] = asset;
            AudioPluginLogger::Log("[ExportAllConfigsAsync] 合并资源配置: " + name);
        }
    }
    if (soundConfigs) {
        for (auto& [group, sounds] : *soundConfigs) {
            // Creates the group when the latest file lacks it, even if the tool's group is empty.
            // With sounds 1 and 2 stored and 2 and 3 edited, the result holds the stored 1 and the
            // tool's 2 and 3.
            auto& target = (*latestSounds)[group];
            for (auto& [id, sound] : sounds) {
                target[id] = sound;
                AudioPluginLogger::Log("[ExportAllConfigsAsync] 合并音效配置: Group=" + group + ", ID=" + id);
            }
        }
    }

    AudioPluginLogger::Log("[ExportAllConfigsAsync] 上传合并后的数据到CDN...");
    // Sounds go first because the asset export ends by rebuilding the tables from the CDN, which
    // should by then hold the new groups. Both results are taken before the test, so a failed
    // first upload does not skip the second.
    const bool soundsStored = co_await ExportSoundConfigsAsync(latestSounds);
    const bool assetsStored = co_await ExportSoundAssetConfigsAsync(latestAssets);
    if (soundsStored && assetsStored) {
        AudioPluginLogger::Log(kSaved);
        UIAudioCustomPlugin::FloatingGreen(kSaved);
        co_return true;
    }
    AudioPluginLogger::LogError(kFailed);
    UIAudioCustomPlugin::FloatingRed(kFailed);
    co_return false;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
