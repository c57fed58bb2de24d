// Where the settings store's values really live. A helper is a component; the store forwards
// every typed get, set, has and remove to it. Objects are JSON values. The helper's setters take
// no backup flag: that belongs to the store.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/scene/Component.h"
#include "game/data/CloudBackupUtility.h"

#include <optional>
#include <string>
#include <vector>

namespace CloudBackup::Runtime {

// How a record type T turns into stored JSON and back. Records give `Json ToJson() const` and
// `static T FromJson(const Json&)`; JSON itself and date-times (ISO text) are built in.
template <class T> struct JsonConvert {
    static tess::Json ToJson(const T& value) { return value.ToJson(); }
    static T FromJson(const tess::Json& json) { return T::FromJson(json); }
};
template <> struct JsonConvert<tess::Json> {
    static tess::Json ToJson(const tess::Json& value) { return value; }
    static tess::Json FromJson(const tess::Json& json) { return json; }
};
template <> struct JsonConvert<tess::DateTime> {
    static tess::Json ToJson(const tess::DateTime& value) { return tess::Json(value.ToIso8601()); }
    static tess::DateTime FromJson(const tess::Json& json) { return tess::DateTime::Parse(json.AsString()); }
};

class SettingHelperBase : public tess::Component {
public:
    static constexpr const char* kFullTypeName = "CloudBackup.Runtime.SettingHelperBase";

    virtual int Count() const = 0;
    virtual bool Save() = 0;
    // As `Save`, with the writing left to a pool thread where the helper can, so that the frame
    // does not wait for the disk; by default `Save` itself.
    virtual bool SaveInBackground() { return Save(); }
    virtual std::optional<std::vector<std::string>> GetAllSettingNames() const = 0;
    // Throws "Results is invalid." for a null list.
    virtual void GetAllSettingNames(std::vector<std::string>* results) const = 0;
    virtual bool HasSetting(const std::string& name) const = 0;
    virtual bool RemoveSetting(const std::string& name) = 0;
    virtual void RemoveAllSettings() = 0;

    virtual bool GetBool(const std::string& name) const { return GetBool(name, false); }
    virtual bool GetBool(const std::string& name, bool defaultValue) const = 0;
    virtual void SetBool(const std::string& name, bool value) = 0;
    virtual int GetInt(const std::string& name) const { return GetInt(name, 0); }
    virtual int GetInt(const std::string& name, int defaultValue) const = 0;
    virtual void SetInt(const std::string& name, int value) = 0;
    virtual float GetFloat(const std::string& name) const { return GetFloat(name, 0); }
    virtual float GetFloat(const std::string& name, float defaultValue) const = 0;
    virtual void SetFloat(const std::string& name, float value) = 0;
    virtual std::string GetString(const std::string& name) const { return GetString(name, {}); }
    virtual std::string GetString(const std::string& name, const std::string& defaultValue) const = 0;
    virtual void SetString(const std::string& name, const std::string& value) = 0;

    // The stored JSON of an object setting, or nothing when it is missing.
    virtual std::optional<tess::Json> GetObjectJson(const std::string& name) const = 0;
    // An object read for a type known only at run time; nothing when missing.
    virtual std::optional<tess::Json> GetObject(const ValueType& objectType, const std::string& name) const = 0;
    virtual tess::Json GetObject(const ValueType& objectType, const std::string& name,
                                 const tess::Json& defaultObj) const = 0;
    virtual void SetObject(const std::string& name, const tess::Json& obj) = 0;
    virtual void DeleteAll() = 0;

    // Typed objects. A value that does not fit T throws.
    template <class T> std::optional<T> GetObject(const std::string& name) const
    {
        auto json = GetObjectJson(name);
        if (!json || json->IsNull()) return std::nullopt;
        return JsonConvert<T>::FromJson(*json);
    }
    template <class T> T GetObject(const std::string& name, const T& defaultObj) const
    {
        auto value = GetObject<T>(name);
        return value ? *value : defaultObj;
    }
    template <class T> void SetObject(const std::string& name, const T& obj)
    {
        SetObject(name, JsonConvert<T>::ToJson(obj));
    }
};

}  // namespace CloudBackup::Runtime
