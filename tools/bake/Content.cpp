#include "bake/Content.h"

#include "bake/Pictures.h"

namespace tess::bake {

void AddContentJobs(Baker& baker)
{
    auto& content = baker.Options().content;
    PictureList pictures = ReadPictureList(content / "pictures.tsv");
    AddPictureJobs(baker, pictures, content / "pictures.tsv");
}

}  // namespace tess::bake
