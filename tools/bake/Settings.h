// The game's own files that the bake passes on nearly as they are: the config file (hosts, app
// ids and keys), the rigs, the forms' layouts (opened as assets of the form's name), and the
// layouts folder, which is copied beside the package as plain files because shared layouts and the
// theme are read by path.
#pragma once

#include "bake/Baker.h"
#include "framework/resource/PackageKeys.h"

namespace tess::bake {

// The package key of a rig by name.
std::string RigKey(const std::string& name);

// "config.json" (a JSON object), "abtests.json" (the A/B tests, a JSON array) and "rigs/*.json"
// (each must parse as a rig).
void AddSettingJobs(Baker& baker);

// The asset a form opens from: "layouts/forms/**/<name>.xml" as it is.
std::string FormKey(const std::string& name);
// One job a form layout; two of one name fail the bake.
void AddFormJobs(Baker& baker);

// Makes `out` an exact copy of the files under `layouts` (unchanged files keep their time).
void MirrorLayouts(const std::filesystem::path& layouts, const std::filesystem::path& out);

}  // namespace tess::bake
