/*
 * Answers small questions for game code from its arguments and from the engine's current objects:
 * the running application and scene, the event system, the main random source and the settings.
 * Nothing is cached here, so an answer about the screen or a touch holds for the moment of the
 * call. Null engine objects are met at the point of use with a default size, a zero position or a
 * plain yes or no. Grid helpers share one numbering, cell = row * size + column, so their results
 * can be passed to one another. The JSON writer and the folder search work by recursion, while the
 * reachability test and the file listing keep their own stack or queue.
 */
#include "game/foundation/Utilities.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/app/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Random.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "game/data/SettingMgr.h"
#include "game/platform/NimboSystem.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <fmt/format.h>

namespace Tessary2 {

namespace {

tess::Scene* RunningScene()
{
    auto* app = tess::Application::Current();
    return app ? app->GetScene() : nullptr;
}

// Falls back to 1080 x 1920 while no application or scene exists. Those are the divisors of
// `XScale` and `YScale`, so both scales are then exactly 1.
glm::vec2 ScreenSize()
{
    auto* scene = RunningScene();
    return scene ? scene->CanvasSize() : glm::vec2(1080, 1920);
}

const tess::EventSystem* Input() { return tess::EventSystem::Current(); }

// A file name against "*" or "*.ext" (or an exact name).
bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
    // A leading star turns the rest into a plain, case-sensitive suffix: "*.png" accepts "a.png"
    // but not "a.PNG". The size test must come first, because the subtraction after it would wrap
    // around for a name shorter than the suffix.
    if (pattern.rfind("*", 0) == 0) {
        auto tail = pattern.substr(1);
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    }
    return name == pattern;
}

struct Box {
    float minX, minY, maxX, maxY;
};
Box WorldBox(const tess::Node& node)
{
    auto r = node.WorldRect();
    return {r.x, r.y, r.XMax(), r.YMax()};
}
// Two boxes overlap when their spans cross on both axes. The strict comparisons mean that a box
// ending at x = 100 and one starting at x = 100 do not meet.
bool Overlap(const Box& a, const Box& b)
{
    return a.minX < b.maxX && a.maxX > b.minX && a.minY < b.maxY && a.maxY > b.minY;
}

}  // namespace

bool Utilities::IsLowMemoryDevice(int memorySize)
{
    return IsLowMemoryDevice(memorySize, tess::Memory::SystemMemoryMB(), Is64bits());
}

bool Utilities::IsLowMemoryDevice(int memorySize, int64_t systemMemoryMB, bool is64bits)
{
    // The division is done in doubles so that a fraction of a gigabyte counts: 2049 MB gives about
    // 2.001 and is not low for a limit of 2, where whole-number division would give 2 and pass as
    // low.
    return static_cast<double>(systemMemoryMB) / 1024.0 <= memorySize || !is64bits;
}

std::string Utilities::GetPlatformPath() { return "Android"; }

double Utilities::SystemTimeInMilliseconds()
{
    return (tess::DateTime::UtcNow() - tess::DateTime::UnixEpoch()).TotalMilliseconds();
}

// The fraction of a second is dropped, not rounded: 125.9 gives 2 minutes and 125 - 120 = 5
// seconds, so "02:05". From 100 minutes on, the minutes simply take more digits.
std::string Utilities::FormatTimer(float elapsedTime)
{
    int minutes = static_cast<int>(std::floor(elapsedTime / 60));
    int seconds = static_cast<int>(elapsedTime) - minutes * 60;
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

std::string Utilities::GetByteLengthString(int64_t byteLength)
{
    if (byteLength < 1024) return fmt::format("{} Bytes", byteLength);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double scale = 1024;
    // Moves up a unit while the value would still reach 1024 in the present one: 1536 stays at KB
    // and gives "1.50 KB", 1048576 takes one step and gives "1.00 MB". The bound of 5 is the last
    // index of `kUnits` and must change with that table.
    while (unit < 5 && static_cast<double>(byteLength) >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    return fmt::format("{:.2f} {}", static_cast<float>(static_cast<double>(byteLength) / scale), kUnits[unit]);
}

// With no event system or no touch the result is (0, 0), which is also a valid position, so a
// caller that must tell them apart has to ask about the touch first.
glm::vec2 Utilities::MousePosition()
{
    auto* input = Input();
    return input && input->TouchCount() > 0 ? input->GetTouch(0).position : glm::vec2(0);
}

bool Utilities::MouseDown()
{
    auto* input = Input();
    if (!input) return false;
    // Either source is enough: the event system's own flag for this frame, or touch 0 in its first
    // phase. `MouseUp` pairs the release flag with the ended phase in the same way.
    return input->WentDownThisFrame() ||
           (input->TouchCount() > 0 && input->GetTouch(0).phase == tess::TouchPhase::Began);
}

bool Utilities::MouseUp()
{
    auto* input = Input();
    if (!input) return false;
    return input->WentUpThisFrame() || (input->TouchCount() > 0 && input->GetTouch(0).phase == tess::TouchPhase::Ended);
}

bool Utilities::MouseNone()
{
    auto* input = Input();
    // A missing event system counts as no input, so this answers true in the case where
    // `MouseDown`, `MouseUp` and `IsSingleTouch` answer false.
    return !input || (!input->IsPressed() && input->TouchCount() == 0);
}

bool Utilities::IsSingleTouch()
{
    auto* input = Input();
    return input && input->TouchCount() == 1;
}

void Utilities::SetMultiTouchEnabled(bool on)
{
    if (auto* input = tess::EventSystem::Current()) input->SetMultiTouchEnabled(on);
}

float Utilities::WorldWidth() { return ScreenSize().x; }
float Utilities::WorldHeight() { return ScreenSize().y; }

// The parent test ends the walk at the root even when it carries no canvas, so null comes back
// just for a null argument.
tess::Node* Utilities::GetCanvas(tess::Node* transform)
{
    for (auto* node = transform; node; node = node->Parent()) {
        if (node->GetComponent<tess::Canvas>()) return node;
        if (!node->Parent()) return node;  // the scene's root is the main canvas
    }
    return nullptr;
}

glm::vec2 Utilities::SwitchToRectTransform(const tess::Node& from, const tess::Node& to)
{
    // The offset is the pivot's place inside the local rectangle, measured from the node's origin.
    // It is zero when the rectangle starts at minus pivot times size, for example x = -50 with
    // width 100 and pivot 0.5.
    auto offset = [](const tess::Node& node) {
        auto rect = node.LocalRect();
        auto pivot = node.Rect().pivot;
        return glm::vec2(rect.width * pivot.x + rect.x, rect.height * pivot.y + rect.y);
    };
    glm::vec2 screen = from.WorldPosition() + offset(from);
    // `from`'s offset is added before the conversion and `to`'s is taken off after it, since each
    // belongs to its own node's coordinates.
    return to.WorldToLocal(screen) - offset(to);
}

bool Utilities::IsRectTransformOverlap(const tess::Node& rect1, const tess::Node& rect2)
{
    return Overlap(WorldBox(rect1), WorldBox(rect2));
}

bool Utilities::IsRectTransformOverlap(const tess::Node& rect1, const tess::Node& rect2, float scale)
{
    Box a = WorldBox(rect1), b = WorldBox(rect2);
    // One inset, taken from rect1's width, serves both boxes and both axes. As the right and top
    // edges stay put, the boxes must reach into each other by more than `s`: spans 0..100 and
    // 95..195 overlap plainly, but with scale 0.1 the inset is 10 and 100 > 105 fails.
    float s = (a.maxX - a.minX) * scale;
    a.minX += s;
    a.minY += s;
    b.minX += s;
    b.minY += s;
    return Overlap(a, b);
}

void Utilities::SetGridCellSize(tess::GridLayoutGroup& grid)
{
    glm::vec2 size = grid.GetNode().Size();
    float count = static_cast<float>(grid.constraintCount);
    float side;
    // Padding and the count - 1 gaps come off before sharing out: width 1000, padding 20 on each
    // side, spacing 10 and 5 columns give (1000 - 40 - 40) / 5 = 184. The count is a divisor and
    // must not be zero.
    if (grid.constraint == tess::GridLayoutGroup::Constraint::FixedColumns)
        side = (size.x - grid.padding.left - grid.padding.right - grid.spacing.x * (count - 1)) / count;
    else
        side = (size.y - grid.padding.top - grid.padding.bottom - grid.spacing.y * (count - 1)) / count;
    grid.cellSize = {side, side};
}

int Utilities::CalculateLengthOfText(const std::string& message, const tess::Text& text)
{
    int length = 0;
    for (int advance : text.CharacterAdvances(message)) length += advance;
    return length;
}

glm::vec2 Utilities::GetRandomPositionNearCenterInQuadrant(const tess::Node& rectTransform, int index, float range)
{
    if (index < 0 || index > 3) {
        tess::Log::Error("象限索引无效（必须是0~3）: {}", index);
        return {0, 0};
    }
    glm::vec2 size = rectTransform.Size();
    // An even index lies left and an index below 2 lies above, with y growing upwards. A
    // quadrant's centre is a quarter of the size from the middle: for 400 x 200, index 3 gives
    // (100, -50).
    glm::vec2 centre{(index % 2 == 0 ? -1.0f : 1.0f) * size.x / 4, (index < 2 ? 1.0f : -1.0f) * size.y / 4};
    auto& random = tess::Random::Main();
    // Each axis draws its own offset, so the points fill a square of side 2 * range around the
    // centre, not a circle.
    return {centre.x + random.Range(-range, range), centre.y + random.Range(-range, range)};
}

void Utilities::SetAlpha(tess::Graphic& graphic, float alpha) { graphic.SetAlpha(alpha); }

void Utilities::DestroyAllChildren(tess::Node& parent)
{
    // Counting down keeps the indices still to be visited valid even if a destroyed child leaves
    // the list at once.
    for (size_t i = parent.ChildCount(); i-- > 0;) parent.Child(i)->Destroy();
}

std::shared_ptr<tess::Texture> Utilities::CreateTexture(int width, int height, glm::vec4 color)
{
    tess::Bitmap bitmap(width, height);
    uint8_t rgba[4];
    // Channels are clamped before scaling so that a value outside 0..1 cannot wrap in the byte;
    // rounding makes 0.5 become 128.
    for (int c = 0; c < 4; ++c) rgba[c] = static_cast<uint8_t>(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255));
    for (size_t i = 0; i < bitmap.pixels.size(); i += 4) std::copy(rgba, rgba + 4, bitmap.pixels.begin() + i);
    auto texture = tess::Texture::Create(bitmap);
    texture->SetFilter(tess::TextureFilter::Nearest);
    return texture;
}

void Utilities::ResetAnimatorToStart(tess::KeyframePlayer& animator, std::string_view stateName, int layer,
                                     float normalizedTime)
{
    // Playing applies the pose of that moment at once.
    animator.Play(stateName, layer, normalizedTime);
}

// A quadratic curve: it starts at `start`, ends at `end` and is pulled towards `center` without
// normally passing through it. At t = 0.5 the weights are 0.25, 0.5 and 0.25. `t` is not clamped,
// so values outside 0..1 run on past the ends.
glm::vec3 Utilities::GetBezierPoint(float t, glm::vec3 start, glm::vec3 center, glm::vec3 end)
{
    return (1 - t) * (1 - t) * start + 2 * t * (1 - t) * center + t * t * end;
}

// The factor turns degrees into radians. With y upwards, (1, 0) turned by 90 degrees becomes (0,
// 1), up to float rounding.
glm::vec2 Utilities::Rotate(glm::vec2 v, float degrees)
{
    float theta = degrees * 0.017453292f;
    float c = std::cos(theta), s = std::sin(theta);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Counts down, so the first common divisor met is the largest: for 12 and 18 it tries 12 down to
// 6. If the smaller argument is below 2, zero and negatives included, the loop does not run and
// the answer is 1.
int Utilities::GCD(int a, int b)
{
    for (int n = std::min(a, b); n >= 2; --n)
        if (a % n == 0 && b % n == 0) return n;
    return 1;
}

float Utilities::MapGeneric(float value, float fromMin, float fromMax, float toMin, float toMax)
{
    // Equal source ends would divide by zero, so they map to `toMin`. Clamping keeps the result
    // between the target ends, and a reversed source range works too: 2.5 from 10..0 gives (2.5 -
    // 10) / (0 - 10) = 0.75.
    float ratio = fromMin == fromMax ? 0 : std::clamp((value - fromMin) / (fromMax - fromMin), 0.0f, 1.0f);
    return toMin + (toMax - toMin) * ratio;
}

// The row and column tests stop a neighbour from wrapping onto the next row. On a 3 x 3 grid cell
// 4 gives 1, 3, 5, 7 and corner 0 gives 1, 3. `size` is a divisor and must be positive.
std::vector<int> Utilities::GetAdjacentPoints(int index, int size)
{
    int row = index / size, column = index % size;
    std::vector<int> points;
    if (row > 0) points.push_back(index - size);
    if (row + 1 < size) points.push_back(index + size);
    if (column > 0) points.push_back(index - 1);
    if (column + 1 < size) points.push_back(index + 1);
    std::sort(points.begin(), points.end());
    return points;
}

// Rings that fall wholly off the grid stay in the result as empty lists, so ring i - 1 holds the
// cells at distance i whatever the starting cell. The starting cell itself is in none of them.
std::vector<std::vector<int>> Utilities::GetSurroundingPoints(int index, int size, int layers)
{
    std::vector<std::vector<int>> rings;
    int row = index / size, column = index % size;
    auto inside = [size](int r, int c) { return r >= 0 && r < size && c >= 0 && c < size; };
    for (int i = 1; i <= layers; ++i) {
        std::vector<int> ring;
        for (int k = -i; k <= i; ++k) {
            // The top and bottom tips of the diamond are single cells; handling them apart keeps
            // them from being added twice, as their column offset would be 0.
            if (std::abs(k) == i) {
                if (inside(row + k, column)) ring.push_back((row + k) * size + column);
                continue;
            }
            // What the row step leaves of the distance goes to the columns. The left cell is taken
            // from row + k and the right one from row - k, so the order is not row by row: around
            // cell 12 of a 5 x 5 grid, ring 2 is 2, 6, 18, 10, 14, 16, 8, 22.
            int o = i - std::abs(k);
            if (inside(row + k, column - o)) ring.push_back((row + k) * size + column - o);
            if (inside(row - k, column + o)) ring.push_back((row - k) * size + column + o);
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

std::vector<std::vector<int>> Utilities::GetDiagonals(int n)
{
    std::vector<std::vector<int>> diagonals;
    for (int d = 0; d <= 2 * n - 2; ++d) {
        std::vector<int> cells;
        // Cells of one diagonal share row + column = d, and the bounds keep both inside the grid.
        // For n = 3 the lists are {0}, {1, 3}, {2, 4, 6}, {5, 7}, {8}.
        for (int row = std::max(0, d - n + 1); row <= std::min(d, n - 1); ++row) cells.push_back(row * n + d - row);
        diagonals.push_back(std::move(cells));
    }
    return diagonals;
}

// Walls are tested before the goal, so a start or end on a wall is unreachable, and a start equal
// to the end is reachable when it is open. Steps go to the four side neighbours, not diagonally.
bool Utilities::IsReachable(const std::vector<int>& matrix, int start, int end)
{
    // Rounds down, so values beyond the largest whole square are ignored: 10 entries are read as a
    // 3 x 3 grid. An empty grid answers false before `n` is used as a divisor.
    int n = static_cast<int>(std::sqrt(static_cast<double>(matrix.size())));
    if (n <= 0) return false;
    std::vector<bool> visited(static_cast<size_t>(n) * static_cast<size_t>(n), false);
    // Depth first without recursion: the board has up to 400 cells.
    std::vector<std::pair<int, int>> stack{{start / n, start % n}};
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked and judged here when popped, so this must come before
        // the cell number is formed. A cell may be on the stack several times; `visited` lets it
        // be expanded once.
        if (r < 0 || r >= n || c < 0 || c >= n) continue;
        int cell = r * n + c;
        if (matrix[static_cast<size_t>(cell)] == -1 || visited[static_cast<size_t>(cell)]) continue;
        if (cell == end) return true;
        visited[static_cast<size_t>(cell)] = true;
        // Pushed in reverse so that up, down, left, right are tried in that order.
        stack.push_back({r, c + 1});
        stack.push_back({r, c - 1});
        stack.push_back({r + 1, c});
        stack.push_back({r - 1, c});
    }
    return false;
}

// ASCII characters stay if they are letters or digits; bytes from 0x80 up are copied without being
// classified. The lead byte gives the sequence length, and `substr` shortens a sequence cut off at
// the end of the text.
std::string Utilities::FilterLettersAndDigits(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Letters of other scripts: the whole UTF-8 sequence is kept.
            size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            out.append(text.substr(i, len));
            i += len - 1;
        } else if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// 155 is 'A' + 'Z' and 219 is 'a' + 'z', so each subtraction mirrors a letter within its case: 'C'
// (67) becomes 'X' (88). A second call restores the text; other characters pass unchanged.
std::string Utilities::SimpleEncrypt(std::string_view text)
{
    std::string out(text);
    for (auto& ch : out) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(155 - ch);
        else if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(219 - ch);
    }
    return out;
}

// Just the low 8 bits of `key` count, and the same call with the same key restores the input. The
// result may hold zero bytes or invalid UTF-8, so it must be kept with its length.
std::string Utilities::EncryptDecrypt(std::string_view inText, int key)
{
    std::string out(inText);
    for (auto& ch : out) ch = static_cast<char>(static_cast<unsigned char>(ch) ^ (key & 0xFF));
    return out;
}

std::string Utilities::CalculateMD5Hash(std::string_view input)
{
    std::string ascii;
    for (size_t i = 0; i < input.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(input[i]);
        if (c < 0x80) {
            ascii.push_back(static_cast<char>(c));
        } else {
            // A whole UTF-8 sequence becomes one question mark, as the loop below skips its
            // continuation bytes: the two bytes of "é" are hashed as a single "?". Altering this
            // substitution would alter the hash of texts outside ASCII.
            ascii.push_back('?');
            while (i + 1 < input.size() && (static_cast<unsigned char>(input[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return tess::Codec::Md5Hex(ascii);
}

std::string Utilities::GetMD5HashFromFile(const std::string& filePath)
{
    try {
        return tess::Codec::Md5Hex(tess::File::ReadBytes(filePath));
    } catch (const tess::Error& e) {
        // An engine error keeps its kind, so callers can still tell causes apart; other standard
        // exceptions are reported as IO.
        tess::Throw(e.Kind(), "Utilities::GetMD5HashFromFile", "GetMD5HashFromFile error:" + e.Message());
    } catch (const std::exception& e) {
        tess::Throw(tess::ErrorKind::IO, "Utilities::GetMD5HashFromFile",
                    std::string("GetMD5HashFromFile error:") + e.what());
    }
}

namespace {
// The JSON value does the escaping and adds the surrounding quotes, for keys as well as texts.
std::string Quoted(const std::string& text) { return tess::Json(text).Dump(); }

// Picks the form by the type held in the variant and calls itself for nested values, so
// {"a":1,"b":[true]} comes out without spaces. Dictionary entries keep their order, and repeated
// keys are all written.
std::string WriteJson(const Utilities::Data& data)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return Quoted(v);
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, double>) {
                return fmt::format("{}", v);
            } else if constexpr (std::is_same_v<V, Utilities::Data::Dictionary>) {
                std::string out = "{";
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ",";
                    out += Quoted(v[i].first) + ":" + WriteJson(v[i].second);
                }
                return out + "}";
            } else {
                std::string out = "[";
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ",";
                    out += WriteJson(v[i]);
                }
                return out + "]";
            }
        },
        data.value);
}
}  // namespace

std::string Utilities::ConvertToJsonString(const Data& data, bool addQuoteEscapes)
{
    std::string json = WriteJson(data);
    if (!addQuoteEscapes) return json;
    // Ready to sit inside a JSON string: the whole text escaped once more, without its quotes.
    std::string escaped = Quoted(json);
    // The first and last characters are the quotes `Quoted` added, so its result is at least two
    // long. {"a":1} becomes {\"a\":1}.
    return escaped.substr(1, escaped.size() - 2);
}

// Quotes have no special meaning, and a carriage return before a line feed stays in the last
// field. The break comes after the push, so a final line feed adds a row with one empty field:
// "a,b\n" gives {a, b} and {""}. Empty contents give that single row too.
std::vector<std::vector<std::string>> Utilities::ParseCSVFile(std::string_view fileContents, char delimiter)
{
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    for (;;) {
        size_t end = fileContents.find('\n', start);
        std::string_view line =
            fileContents.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<std::string> fields;
        size_t fieldStart = 0;
        for (;;) {
            size_t at = line.find(delimiter, fieldStart);
            fields.emplace_back(
                line.substr(fieldStart, at == std::string_view::npos ? std::string_view::npos : at - fieldStart));
            if (at == std::string_view::npos) break;
            fieldStart = at + 1;
        }
        rows.push_back(std::move(fields));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string Utilities::FindFile(const std::string& fileName, const std::string& directory)
{
    if (!tess::File::DirectoryExists(directory))
        tess::Throw(tess::ErrorKind::DirectoryNotFound, "Utilities::FindFile",
                    "Could not find a part of the path '" + directory + "'.");
    std::vector<std::string> folders;
    for (auto& name : tess::File::ListDirectory(directory)) {
        std::filesystem::path path = std::filesystem::path(directory) / name;
        // Subfolders are set aside until this folder's files have been compared, so a match here
        // wins over a deeper one. The stem drops just the last extension: "a.tar.gz" is found as
        // "a.tar".
        if (tess::File::DirectoryExists(path))
            folders.push_back(path.string());
        else if (path.stem().string() == fileName)
            return path.string();
    }
    for (auto& folder : folders)
        if (auto hit = FindFile(fileName, folder); !hit.empty()) return hit;
    return {};
}

// Folders wait in a queue, so files of nearer levels are listed first. The pattern is tested
// against file names alone; a folder is entered whatever it is called.
std::vector<std::string> Utilities::GetFilesRecursively(const std::string& path, const std::string& searchPatter)
{
    std::vector<std::string> files;
    if (!tess::File::DirectoryExists(path)) return files;
    std::deque<std::string> queue{path};
    while (!queue.empty()) {
        std::string folder = queue.front();
        queue.pop_front();
        for (auto& name : tess::File::ListDirectory(folder)) {
            std::string full = (std::filesystem::path(folder) / name).string();
            if (tess::File::DirectoryExists(full))
                queue.push_back(full);
            else if (MatchesPattern(name, searchPatter))
                files.push_back(full);
        }
    }
    return files;
}

void Utilities::PrintList(const std::vector<std::string>& list)
{
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + list[i];
    // The text goes in as an argument, not as the format, so braces in an element are printed as
    // they are.
    tess::Log::Info("{}", text);
}

// Works byte by byte, so a UTF-8 character gives one escape for each of its bytes: "é" becomes
// "%C3%A9" and a space "%20". The unsigned loop variable keeps bytes from 0x80 up valid for
// `isalnum`.
std::string WebUtility::EscapeString(std::string_view stringToEscape)
{
    std::string out;
    for (unsigned char c : stringToEscape) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string WebUtility::UnescapeString(std::string_view stringToUnescape)
{
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < stringToUnescape.size(); ++i) {
        char c = stringToUnescape[i];
        // The length test precedes both reads. An escape that is cut short or has a non-hex digit
        // is copied as it stands, percent sign first, so "%4" stays "%4" while "%2B" gives 2 * 16
        // + 11 = 43, a plus sign. A literal plus is not turned into a space.
        if (c == '%' && i + 2 < stringToUnescape.size() + 0 && hex(stringToUnescape[i + 1]) >= 0 &&
            hex(stringToUnescape[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(stringToUnescape[i + 1]) * 16 + hex(stringToUnescape[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// -- vibration, unless the player turned it off --

void Utilities::Vibrate(int milliseconds, int amplitude)
{
    auto* settings = CloudBackup::Runtime::SettingMgr::Instance();
    // Vibration is on by default: a missing settings object does not stop it, and neither does a
    // setting that was never stored.
    if (settings && settings->GetBool("VibrationDisable", false)) return;
    NimboSystem::Vibrate(milliseconds, amplitude);
}

}  // namespace Tessary2
