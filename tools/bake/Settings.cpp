/*
 * Queues bake jobs that carry hand-written files into the package as their original text, and
 * mirrors the layouts folder on disk. Configs and rigs are parsed inside their jobs purely as a
 * check, and the parsed result is dropped. Form layouts are not parsed here; only their names are
 * compared, while the jobs are being added. Folder listings are sorted first, because directory
 * iteration has no fixed order.
 */
#include "bake/Settings.h"

#include "bake/Hash.h"
#include "engine/anim/Rig.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"

#include <set>

namespace tess::bake {

namespace fs = std::filesystem;

std::string FormKey(const std::string& name) { return "Assets/UI/UIForms/" + name + ".prefab"; }

std::string RigKey(const std::string& name) { return std::string(PackageKeys::Rigs) + name + ".json"; }

void AddSettingJobs(Baker& baker)
{
    const fs::path& content = baker.Options().content;
    fs::path config = content / "config.json";
    baker.Add({"settings/config", {config}, "1", [config] {
                   std::string text = ReadFile(config);
                   if (!Json::Parse(text, "config.json").IsObject())
                       Throw(ErrorKind::Format, "config.json", "the config is a JSON object");
                   // The default config is an empty object, written beside the real one by the
                   // same job.
                   return std::vector<Asset>{{std::string(PackageKeys::Config), "Base", text},
                                             {std::string(PackageKeys::DefaultConfig), "Base", "{}\n"}};
               }});

    fs::path abTests = content / "abtests.json";
    baker.Add({"settings/abtests", {abTests}, "1", [abTests] {
                   std::string text = ReadFile(abTests);
                   if (!Json::Parse(text, "abtests.json").IsArray())
                       Throw(ErrorKind::Format, "abtests.json", "the A/B tests are a JSON array");
                   return std::vector<Asset>{{"Assets/Configs/ABTestConfig.json", "Base", text}};
               }});

    // With an error code passed in, a missing folder gives an empty listing instead of an
    // exception, so a project without rigs adds no rig jobs.
    std::error_code ec;
    std::vector<fs::path> rigs;
    for (auto& e : fs::directory_iterator(content / "rigs", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") rigs.push_back(e.path());
    std::sort(rigs.begin(), rigs.end());
    for (auto& path : rigs) {
        std::string name = path.stem().string();
        baker.Add({"rigs/" + name, {path}, "1", [path, name] {
                       std::string text = ReadFile(path);
                       Rig::Parse(std::string_view(text), "rigs/" + path.filename().string());
                       return std::vector<Asset>{{RigKey(name), "Base", text}};
                   }});
    }
}

void AddFormJobs(Baker& baker)
{
    fs::path forms = baker.Options().content / "layouts" / "forms";
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(forms, ec))
        if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::set<std::string> names;
    for (auto& path : files) {
        std::string name = path.stem().string();
        // The asset key drops the subfolder: "a/Shop.xml" and "b/Shop.xml" would both become the
        // form "Shop", so the second one is refused.
        if (!names.insert(name).second)
            Throw(ErrorKind::Format, path.lexically_relative(baker.Options().content).generic_string(),
                  "a second form layout named \"" + name + "\"");
        baker.Add({"forms/" + name, {path}, "1", [path, name] {
                       return std::vector<Asset>{{FormKey(name), "Base", ReadFile(path)}};
                   }});
    }
}

void MirrorLayouts(const fs::path& layouts, const fs::path& out)
{
    // Paths relative to `layouts`, compared below with paths relative to `out`. If `layouts` has
    // no files the set stays empty, and the second pass clears every file from `out`.
    std::set<fs::path> wanted;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(layouts, ec)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = e.path().lexically_relative(layouts);
        wanted.insert(rel);
        WriteFileIfChanged(out / rel, ReadFile(e.path()));
    }
    // Stale files are gathered first and removed afterwards, so the tree does not change under the
    // iterator. Only files go; a folder left empty stays.
    std::vector<fs::path> stale;
    for (auto& e : fs::recursive_directory_iterator(out, ec))
        if (e.is_regular_file() && !wanted.count(e.path().lexically_relative(out))) stale.push_back(e.path());
    for (auto& p : stale) fs::remove(p, ec);
}

}  // namespace tess::bake
