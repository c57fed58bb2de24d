/*
 * Reads the tab-separated picture list into rows and turns each row into a job that bakes a square
 * picture and its icon, plus one job for the credits text. ReadPictureList does the checking: a
 * malformed line throws, while a picture that is not installed is dropped, so the jobs get only
 * rows whose source was there. The asset keys are built from the row's name, which is why its form
 * is checked on reading.
 */
#include "bake/Pictures.h"

#include "bake/Hash.h"
#include "bake/Image.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <map>
#include <set>

namespace tess::bake {

namespace fs = std::filesystem;

namespace {

// Keeps empty pieces, so a blank cell still counts as a cell and an empty line gives one empty
// piece.
std::vector<std::string> Split(std::string_view line, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = line.find(sep, start);
        out.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// Returns the reason a name is refused, or an empty string for a good one. The "-" is required
// because PictureFolder cuts the name there.
std::string CheckName(std::string_view name)
{
    if (name.find('-') == std::string_view::npos) return "a name needs a \"-\"";
    if (name.find_first_of("_&|;,:. \t") != std::string_view::npos) return "a name has none of _ & | ; , : . or blanks";
    if (name.find("icon-") != std::string_view::npos) return "a name never holds \"icon-\"";
    return {};
}

}  // namespace

// The pointer leads into `rows`, so it holds only while the list lives and its rows stay put; the
// same goes for WithRole.
const PictureRow* PictureList::Find(std::string_view name) const
{
    for (auto& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

std::vector<const PictureRow*> PictureList::WithRole(std::string_view role) const
{
    std::vector<const PictureRow*> out;
    for (auto& r : rows)
        if (r.role == role) out.push_back(&r);
    return out;
}

PictureList ReadPictureList(const fs::path& path, const fs::path& share)
{
    PictureList list;
    list.share = share;
    std::string text = ReadFile(path);
    std::string file = path.filename().string();
    std::set<std::string> names;
    std::map<std::string, std::string> files;  // the rows' files, each with the name that shows it
    int lineNumber = 0;
    for (auto& raw : Split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNumber;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            Throw(ErrorKind::Format, fmt::format("{}:{}", file, lineNumber), why);
        };
        auto cells = Split(line, '\t');
        if (cells.size() != 6) fail(fmt::format("expected 6 tab-separated cells, found {}", cells.size()));
        PictureRow row;
        row.line = lineNumber;
        row.name = cells[0];
        row.package = cells[1];
        row.file = cells[2];
        row.category = cells[4];
        if (auto why = CheckName(row.name); !why.empty()) fail(fmt::format("\"{}\": {}", row.name, why));
        if (!names.insert(row.name).second) fail(fmt::format("\"{}\" is listed twice", row.name));
        if (row.package.empty()) fail("no package");
        if (!VersionList::IsSafeRelativePath(row.file))
            fail(fmt::format("\"{}\" is not a plain relative path", row.file));
        // A player who met a picture once never meets it again under another name.
        if (auto [at, added] = files.emplace(row.file, row.name); !added)
            fail(fmt::format("\"{}\" shows {}, the picture of \"{}\"", row.name, row.file, at->second));
        try {
            // stod stops at the first character it cannot use: "0.5x" yields 0.5 with `used` 3 of
            // 4. The exception thrown for that lands in the catch below, as stod's own do.
            size_t used = 0;
            row.focus = std::stod(cells[3], &used);
            if (used != cells[3].size()) throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
            fail(fmt::format("focus \"{}\" is not a number", cells[3]));
        }
        // Written as a negated range because stod accepts "nan", which fails both comparisons and
        // so is refused here.
        if (!(row.focus >= 0 && row.focus <= 1)) fail(fmt::format("focus {} is outside 0..1", cells[3]));
        std::string role = cells[5];
        // "collection:spring" splits into role "collection" and roleName "spring". The two roles
        // that take a name must have one, and the other three must stand without a colon.
        if (auto colon = role.find(':'); colon != std::string::npos) {
            row.role = role.substr(0, colon);
            row.roleName = role.substr(colon + 1);
            if ((row.role != "collection" && row.role != "postcard") || row.roleName.empty())
                fail(fmt::format("unknown role \"{}\"", role));
        } else {
            row.role = role;
            if (role != "tutorial" && role != "library" && role != "bonus")
                fail(fmt::format("unknown role \"{}\"", role));
        }
        if (row.category.empty() && row.role != "collection" && row.role != "postcard") fail("no category");
        std::error_code ec;
        // Comes after the format checks, so a bad line is reported even where the picture is not
        // installed, and a row left out still reserves its name and file.
        if (!fs::is_regular_file(share / row.file, ec)) {
            Log::Warn("{}:{}: {} is missing (package {}); \"{}\" is left out", file, lineNumber,
                      (share / row.file).string(), row.package, row.name);
            continue;
        }
        list.rows.push_back(std::move(row));
    }
    return list;
}

std::string PictureFolder(std::string_view name)
{
    // A name with several dashes is cut at the last one: "old-town-3" lies in "old-town".
    auto dash = name.rfind('-');
    if (dash == std::string_view::npos)
        Throw(ErrorKind::Argument, "PictureFolder", fmt::format("\"{}\" has no \"-\"", name));
    return std::string(name.substr(0, dash));
}

std::string LevelTextureKey(std::string_view name)
{
    return fmt::format("Assets/LevelOrgs/{}/{}.png", PictureFolder(name), name);
}

std::string LevelIconKey(std::string_view name)
{
    return fmt::format("Assets/LevelIcons/{}/icon-{}.png", PictureFolder(name), name);
}

void AddPictureJobs(Baker& baker, const PictureList& list, const fs::path& listPath)
{
    for (auto& row : list.rows) {
        fs::path source = list.SourceOf(row);
        // The job runs later, so it holds copies of the row and the path. Focus and size go into
        // the params because they change the result while the source file stays the same.
        baker.Add({"picture/" + row.name, {source}, fmt::format("{} {}", row.focus, PictureSize), [row, source] {
                       Pixbuf square = LoadSquare(source, row.focus, PictureSize);
                       // Scaled from the finished square, so icon and picture show the same crop;
                       // a square below 480 is enlarged for the icon.
                       Pixbuf icon = Scale(square, IconSize);
                       // Stored as JPEG under ".png" keys: the loader decodes by content.
                       return std::vector<Asset>{{LevelTextureKey(row.name), row.name, EncodeJpeg(square, 90)},
                                                 {LevelIconKey(row.name), "Base", EncodeJpeg(icon, 85)}};
                   }});
    }

    std::vector<fs::path> inputs{listPath};
    std::set<std::string> packages;
    for (auto& row : list.rows) packages.insert(row.package);
    for (auto& p : packages) inputs.push_back(fs::path("/usr/share/doc") / p / "copyright");
    baker.Add({"credits", inputs, "", [list, packages] {
                   std::string text = "Pictures\n========\n\n";
                   for (auto& row : list.rows)
                       text += fmt::format("{}: /usr/share/{} (Debian package {})\n", row.name, row.file, row.package);
                   for (auto& p : packages) {
                       fs::path copyright = fs::path("/usr/share/doc") / p / "copyright";
                       std::error_code ec;
                       text += fmt::format("\n\n{}\n{}\n\n", p, std::string(p.size(), '='));
                       text += fs::is_regular_file(copyright, ec) ? ReadFile(copyright)
                                                                  : std::string("(no copyright file installed)\n");
                   }
                   return std::vector<Asset>{{"Assets/Configs/Credits.txt", "Base", text}};
               }});
}

}  // namespace tess::bake
