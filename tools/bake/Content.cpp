#include "bake/Content.h"

#include "bake/Art.h"
#include "bake/Pictures.h"
#include "bake/Pieces.h"
#include "bake/Sprites.h"
#include "bake/Tables.h"

namespace tess::bake {

void AddContentJobs(Baker& baker)
{
    auto& content = baker.Options().content;
    PictureList pictures = ReadPictureList(content / "pictures.tsv");
    AddPictureJobs(baker, pictures, content / "pictures.tsv");
    AddPieceJobs(baker, pictures);
    AddSpriteJobs(baker, content / "sprites.tsv");
    std::vector<std::string> categories;
    for (auto& r : pictures.rows)
        if ((r.role == "library" || r.role == "bonus") &&
            std::find(categories.begin(), categories.end(), r.category) == categories.end())
            categories.push_back(r.category);
    AddArtJobs(baker, pictures, categories);
    AddTableJobs(baker, pictures, {}, "calm-loop");
}

}  // namespace tess::bake
