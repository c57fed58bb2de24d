/*
 * Registers the bake's jobs, then two checks, all of which run later in Baker::Run. The picture
 * list is read once and handed on to the picture, piece, art and table jobs. The order of the
 * calls matters, since the table jobs take the rows that adding the sound jobs returns.
 */
#include "bake/Content.h"

#include "bake/Art.h"
#include "bake/Hash.h"
#include "bake/Pictures.h"
#include "bake/Pieces.h"
#include "bake/References.h"
#include "bake/Settings.h"
#include "bake/Sounds.h"
#include "bake/Sprites.h"
#include "bake/Tables.h"

#include <set>

namespace tess::bake {

namespace fs = std::filesystem;

void AddContentJobs(Baker& baker)
{
    auto& content = baker.Options().content;
    PictureList pictures = ReadPictureList(content / "pictures.tsv");
    AddPictureJobs(baker, pictures, content / "pictures.tsv");
    AddPieceJobs(baker, pictures);
    AddSpriteJobs(baker, content / "sprites.tsv");
    std::vector<std::string> categories;
    // Takes a category once, in the order the list first shows it; rows of other roles add none.
    for (auto& r : pictures.rows)
        if ((r.role == "library" || r.role == "bonus") &&
            std::find(categories.begin(), categories.end(), r.category) == categories.end())
            categories.push_back(r.category);
    AddArtJobs(baker, pictures, categories);
    std::string music;
    std::vector<SoundRow> sounds = AddSoundJobs(baker, music);
    AddTableJobs(baker, pictures, sounds, music);
    AddSettingJobs(baker);
    AddFormJobs(baker);

    // The checks run after this function has returned, so they hold copies of the paths and keys,
    // not references.
    std::set<std::string> textKeys;
    for (auto& [key, value] : ReadTexts(content / "texts.tsv").entries) textKeys.insert(key);
    baker.AddCheck([content, textKeys](const VersionList& list) { CheckReferences(content, list, textKeys); });
    fs::path out = baker.Options().out;
    baker.AddCheck([out](const VersionList& list) {
        CheckTableReferences(list, [&](const VersionEntryView& e) { return ReadFile(out / e.file); });
    });
}

}  // namespace tess::bake
