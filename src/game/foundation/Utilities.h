// The game's static helpers: device questions, input state, screen and canvas geometry, small
// math, square-grid helpers for the board and the hint effects, text, hashing and file helpers,
// and list helpers. Grids are square, size x size, cells row-major from 0.
#pragma once

#include "engine/core/Json.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tess {
class Node;
class Graphic;
class Text;
class Texture;
class GridLayoutGroup;
class KeyframePlayer;
}  // namespace tess

namespace Tessary2 {

class Utilities {
public:
    // -- device and platform --
    // At most `memorySize` gigabytes of memory (2049 MB is more than 2 GB), or a 32-bit process.
    static bool IsLowMemoryDevice(int memorySize);
    static bool IsLowMemoryDevice(int memorySize, int64_t systemMemoryMB, bool is64bits);
    static bool Is64bits() { return sizeof(void*) > 4; }
    // The platform folder of the resource server.
    static std::string GetPlatformPath();
    // Through the system facade, unless the player turned vibration off.
    static void Vibrate(int milliseconds, int amplitude);

    // -- time and text formats --
    static double SystemTimeInMilliseconds();
    // "mm:ss"; minutes do not roll over into hours.
    static std::string FormatTimer(float elapsedTime);
    // "1023 Bytes", "1.50 KB", ... up to "EB".
    static std::string GetByteLengthString(int64_t byteLength);

    // -- input: mouse button 0, which is touch 0 --
    static glm::vec2 MousePosition();
    static bool MouseDown();
    static bool MouseUp();
    static bool MouseNone();
    static bool IsSingleTouch();
    // Whether a second finger counts while one is down.
    static void SetMultiTouchEnabled(bool on);

    // -- screen, canvas and scene --
    // The one logical screen: world positions are screen positions.
    static float WorldWidth();
    static float WorldHeight();
    static float XScale() { return WorldWidth() / 1080; }
    static float YScale() { return WorldHeight() / 1920; }
    // The first node with a canvas walking up from `transform` (the scene's root canvas at the top).
    static tess::Node* GetCanvas(tess::Node* transform);
    // Canvases draw as screen overlays here: there is no world camera.
    static std::nullptr_t GetCanvasCamera(tess::Node*) { return nullptr; }
    // `from`'s pivot-offset point in `to`'s local rectangle coordinates, less `to`'s pivot offset.
    static glm::vec2 SwitchToRectTransform(const tess::Node& from, const tess::Node& to);
    // Strict overlap of the world boxes; touching edges do not overlap.
    static bool IsRectTransformOverlap(const tess::Node& rect1, const tess::Node& rect2);
    // Both boxes' left and bottom edges moved in by rect1's world width times `scale`.
    static bool IsRectTransformOverlap(const tess::Node& rect1, const tess::Node& rect2, float scale);
    // Square cells filling the width (fixed column count) or else the height.
    static void SetGridCellSize(tess::GridLayoutGroup& gridLayoutGroup);
    // The sum of the whole advances of `message`'s characters in the label's font, at its size
    // and weight.
    static int CalculateLengthOfText(const std::string& message, const tess::Text& text);
    // A point within `range` of the centre of quadrant `index` (0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right) relative to the pivot; a bad index logs and gives (0, 0).
    static glm::vec2 GetRandomPositionNearCenterInQuadrant(const tess::Node& rectTransform, int index, float range);
    static void SetAlpha(tess::Graphic& graphic, float alpha);
    static void ChangeAlpha(tess::Graphic& graphic, float alpha) { SetAlpha(graphic, alpha); }
    // From the last child to the first.
    static void DestroyAllChildren(tess::Node& parent);
    // Every pixel the colour; no mipmaps, point filtering.
    static std::shared_ptr<tess::Texture> CreateTexture(int width, int height, glm::vec4 color);
    static void ResetAnimatorToStart(tess::KeyframePlayer& animator, std::string_view stateName, int layer = 0,
                                     float normalizedTime = 0);
    // Walks the object tree and changes nothing.
    static void Editor_ReplaceShader(tess::Node&) {}

    // -- math --
    static float EaseIn(float t) { return t * t * t; }
    static float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
    static glm::vec3 GetBezierPoint(float t, glm::vec3 start, glm::vec3 center, glm::vec3 end);
    // Counter-clockwise.
    static glm::vec2 Rotate(glm::vec2 v, float degrees);
    // The largest n from min(a, b) down to 2 dividing both, else 1.
    static int GCD(int a, int b);
    static float MapGeneric(float value, float fromMin, float fromMax, float toMin, float toMax);
    template <class T> static void SwapValue(T& value1, T& value2) { std::swap(value1, value2); }

    // -- square grids --
    // Up, down, left, right neighbours that exist, sorted ascending.
    static std::vector<int> GetAdjacentPoints(int index, int size);
    // One ring per layer of the cells at that Manhattan distance (see the source for the order).
    static std::vector<std::vector<int>> GetSurroundingPoints(int index, int size, int layers);
    // The 2n - 1 anti-diagonals, each by increasing row.
    static std::vector<std::vector<int>> GetDiagonals(int n);
    // Over a flat grid whose side is the whole square root of its length; -1 is a wall.
    static bool IsReachable(const std::vector<int>& matrix, int start, int end);

    // -- text, hashing and files --
    static char CharToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
    static std::string FilterLettersAndDigits(std::string_view text);
    // The letter mirror (A<->Z, a<->z) that disguises the names of saved pictures.
    static std::string SimpleEncrypt(std::string_view text);
    static std::string EncryptDecrypt(std::string_view inText, int key);
    static std::string CalculateMD5Hash(std::string_view input);
    // Any failure comes back as an Error "GetMD5HashFromFile error:" plus its message.
    static std::string GetMD5HashFromFile(const std::string& filePath);
    // A JSON-like writer over dictionaries, lists, texts, booleans and numbers.
    struct Data;
    static std::string ConvertToJsonString(const Data& data, bool addQuoteEscapes = false);
    // Split at every line feed and then every delimiter; empty fields and lines are kept.
    static std::vector<std::vector<std::string>> ParseCSVFile(std::string_view fileContents, char delimiter);
    // The first file named so (without extension) in the folder, then in each subfolder in
    // listing order; empty when none. A missing folder is an error.
    static std::string FindFile(const std::string& fileName, const std::string& directory);
    // Breadth first; empty when the path is not a folder. The pattern is "*" or "*.ext".
    static std::vector<std::string> GetFilesRecursively(const std::string& path, const std::string& searchPatter);

    // -- lists --
    template <class T, class F> static auto Map(const std::vector<T>& list, F func)
    {
        std::vector<decltype(func(list.front()))> out;
        out.reserve(list.size());
        for (auto& item : list) out.push_back(func(item));
        return out;
    }
    // Removes, in place from the last to the first, every element the predicate accepts.
    template <class T, class F> static void Filter(std::vector<T>& list, F func)
    {
        for (size_t i = list.size(); i-- > 0;)
            if (func(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Multiset equality that consumes both lists.
    template <class T> static bool CompareLists(std::vector<T>& list1, std::vector<T>& list2)
    {
        if (list1.size() != list2.size()) return false;
        for (size_t i = list1.size(); i-- > 0;) {
            auto it = std::find(list2.begin(), list2.end(), list1[i]);
            if (it == list2.end()) return false;
            list2.erase(it);
            list1.erase(list1.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }
    template <class T> static std::vector<std::vector<T>> GetGroupLists(const std::vector<T>& myList, int groupNum)
    {
        std::vector<std::vector<T>> groups;
        for (size_t i = 0; i < myList.size(); i += static_cast<size_t>(groupNum))
            groups.emplace_back(myList.begin() + static_cast<std::ptrdiff_t>(i),
                                myList.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(myList.size(), i + static_cast<size_t>(groupNum))));
        return groups;
    }
    static void PrintList(const std::vector<std::string>& list);
};

// What `ConvertToJsonString` writes: a dictionary (entries in order), a list, a text, a bool, or a
// number.
struct Utilities::Data {
    using Dictionary = std::vector<std::pair<std::string, Data>>;
    using List = std::vector<Data>;
    std::variant<std::string, bool, int64_t, double, Dictionary, List> value;

    Data(std::string text) : value(std::move(text)) {}
    Data(const char* text) : value(std::string(text)) {}
    Data(bool b) : value(b) {}
    Data(int n) : value(static_cast<int64_t>(n)) {}
    Data(int64_t n) : value(n) {}
    Data(double d) : value(d) {}
    // Written as its shortest decimal, as the JSON value writes a float.
    Data(float f) : value(tess::Json(f).AsDouble()) {}
    Data(Dictionary d) : value(std::move(d)) {}
    Data(List l) : value(std::move(l)) {}
};

class WebUtility {
public:
    // Percent-encoding that keeps RFC 3986's unreserved characters.
    static std::string EscapeString(std::string_view stringToEscape);
    static std::string UnescapeString(std::string_view stringToUnescape);
};

}  // namespace Tessary2
