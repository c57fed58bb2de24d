// The seam between the game and the platform's native services.
//
// The game calls (class, method, arguments) and hears messages back. Arguments and results are
// `NativeValue`s: nothing (void), optional text (null text differs from empty), bool, int, long,
// float, double, text arrays, bytes, JSON objects and listeners (an object the platform calls
// back). A platform implements `NativeBridge`; the desktop's lives in the device layer.
// Messages (receiver object, method, one text argument) may be sent from any thread; they are
// queued and delivered on the main thread in a later frame, in the order sent.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "engine/io/Bytes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tess {

class NativeValue;
using NativeArgs = std::vector<NativeValue>;

// An object the platform calls back: `Invoke` runs `callback` with a method name and arguments,
// on whatever thread the platform calls it.
class NativeListener {
public:
    using Callback = std::function<void(const std::string& method, const NativeArgs& args)>;
    NativeListener(std::string name, Callback callback) : m_name(std::move(name)), m_callback(std::move(callback)) {}
    const std::string& Name() const { return m_name; }
    void Invoke(const std::string& method, const NativeArgs& args) const;

private:
    std::string m_name;
    Callback m_callback;
};

class NativeValue {
public:
    enum class Type { Void, Text, Bool, Int, Long, Float, Double, TextArray, Bytes, Json, Listener };
    using Storage = std::variant<std::monostate, std::optional<std::string>, bool, int32_t, int64_t, float, double,
                                 std::vector<std::string>, tess::Bytes, tess::Json, std::shared_ptr<NativeListener>>;

    NativeValue() = default;
    NativeValue(std::nullopt_t) : m_v(std::optional<std::string>()) {}  // null text
    NativeValue(std::optional<std::string> v) : m_v(std::move(v)) {}
    NativeValue(std::string v) : m_v(std::optional<std::string>(std::move(v))) {}
    NativeValue(std::string_view v) : m_v(std::optional<std::string>(std::string(v))) {}
    NativeValue(const char* v) : m_v(std::optional<std::string>(std::string(v))) {}
    NativeValue(bool v) : m_v(v) {}
    NativeValue(int32_t v) : m_v(v) {}
    NativeValue(int64_t v) : m_v(v) {}
    NativeValue(float v) : m_v(v) {}
    NativeValue(double v) : m_v(v) {}
    NativeValue(std::vector<std::string> v) : m_v(std::move(v)) {}
    NativeValue(tess::Bytes v) : m_v(std::move(v)) {}
    NativeValue(tess::Json v) : m_v(std::move(v)) {}
    NativeValue(std::shared_ptr<NativeListener> v) : m_v(std::move(v)) {}

    static NativeValue NullText() { return NativeValue(std::nullopt); }

    Type GetType() const { return static_cast<Type>(m_v.index()); }
    bool IsVoid() const { return GetType() == Type::Void; }
    // Text that is null (not empty).
    bool IsNullText() const;

    // Typed reads throw Error(Argument) on another type. `AsText` of null text is empty;
    // `AsOptionalText` keeps the difference.
    std::string AsText() const;
    const std::optional<std::string>& AsOptionalText() const;
    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;  // also from an int
    float AsFloat() const;
    double AsDouble() const;  // also from a float
    const std::vector<std::string>& AsTextArray() const;
    const tess::Bytes& AsBytes() const;
    const tess::Json& AsJson() const;
    const std::shared_ptr<NativeListener>& AsListener() const;

    const Storage& Raw() const { return m_v; }
    // For logs: "null", "\"text\"", "true", "3", "[…]"; bytes as their count, listeners by name.
    tess::Json ToJson() const;
    bool operator==(const NativeValue& o) const;

private:
    Storage m_v;
};

std::string_view TypeName(NativeValue::Type type);

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    // Runs a native method. An unknown class or method is an Error (NotSupported).
    virtual NativeValue Call(std::string_view className, std::string_view method, const NativeArgs& args) = 0;
};

struct NativeMessage {
    std::string receiver;  // the object the message is for
    std::string method;
    std::string argument;
};

class Native {
public:
    static void SetBridge(std::shared_ptr<NativeBridge> bridge);
    static std::shared_ptr<NativeBridge> Bridge();
    // Calls the bridge on the caller's thread; without a bridge, Error(InvalidOperation).
    static NativeValue Call(std::string_view className, std::string_view method, const NativeArgs& args = {});

    // Thread-safe. Delivered on the main thread in a later frame: to the receiver registered
    // under `receiver` (a warning when there is none), then to `Messages()`.
    static void SendMessage(std::string receiver, std::string method, std::string argument);

    using Receiver = std::function<void(const std::string& method, const std::string& argument)>;
    // One receiver an object name; a second registration replaces the first. Returns an id.
    static int AddReceiver(std::string objectName, Receiver receiver);
    static void RemoveReceiver(int id);
    // Every delivered message.
    static Signal<const NativeMessage&>& Messages();

    // Forgets the bridge, the receivers and queued messages (tests).
    static void Reset();
};

}  // namespace tess
