// Reads JSON that comes from outside (native messages, built-in configuration, cloud answers,
// remote settings). The getters never fail on a missing member or one of another kind: they give
// the caller's default. The guarded reader gives nothing for text that does not look like a JSON
// object or array, or that fails to parse.
#pragma once

#include "engine/core/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text that may be null, as it crosses the native seam and JSON readers: null differs from empty.
using NullableText = std::optional<std::string>;

class JsonHelper {
public:
    // A missing node is a null pointer.
    static bool ContainsKey(const tess::Json* data, std::string_view key);
    static const tess::Json* GetJsonData(const tess::Json* data, std::string_view key);

    static NullableText GetString(const tess::Json* data, std::string_view key, NullableText defaults = std::nullopt);
    static bool GetBool(const tess::Json* data, std::string_view key, bool defaults = false);
    // With no key, `data` itself is read.
    static int32_t GetInt(const tess::Json* data, std::optional<std::string_view> key, int32_t defaults = 0);
    static int64_t GetLong(const tess::Json* data, std::string_view key, int64_t defaults = 0);
    static double GetDouble(const tess::Json* data, std::string_view key, double defaults = 0);
    static float GetFloat(const tess::Json* data, std::string_view key, float defaults = 0);

    // The guard: at least two characters, and the first and last that are not white space are a
    // matching pair of braces or brackets. Only the outer pair is looked at.
    static bool RoughValidation(const NullableText& json);
    // The guarded reader: nothing when the guard refuses the text or the parser reports a syntax
    // error (handed to the silent logger).
    static std::optional<tess::Json> ToObject(const NullableText& json);
    // An array's elements as texts ("True"/"False", decimal numbers, "null" for the rest).
    // Nothing for a short text or a document that is not an array; a syntax error reaches the caller.
    static std::optional<std::vector<std::string>> ToArray(const NullableText& json);

    static bool GetBool(const tess::Json& data, std::string_view key, bool defaults = false)
    {
        return GetBool(&data, key, defaults);
    }
    static NullableText GetString(const tess::Json& data, std::string_view key, NullableText defaults = std::nullopt)
    {
        return GetString(&data, key, std::move(defaults));
    }
    static int32_t GetInt(const tess::Json& data, std::string_view key, int32_t defaults = 0)
    {
        return GetInt(&data, key, defaults);
    }
    static int64_t GetLong(const tess::Json& data, std::string_view key, int64_t defaults = 0)
    {
        return GetLong(&data, key, defaults);
    }
};
