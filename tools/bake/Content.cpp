#include "bake/Content.h"

#include "bake/Pictures.h"
#include "bake/Pieces.h"

namespace tess::bake {

void AddContentJobs(Baker& baker)
{
    auto& content = baker.Options().content;
    PictureList pictures = ReadPictureList(content / "pictures.tsv");
    AddPictureJobs(baker, pictures, content / "pictures.tsv");
    AddPieceJobs(baker, pictures);
}

}  // namespace tess::bake
