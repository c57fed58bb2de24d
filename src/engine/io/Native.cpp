/*
 * Carries calls from the game to an installed bridge, and messages from any thread back to the
 * game on the main thread. `Call` runs at once on the caller's thread, while `SendMessage` posts
 * to the main scheduler and `Deliver` later hands the message to its named receiver and then to
 * the `Messages()` signal. Bridge, receivers and generation sit in one state behind a mutex, which
 * is released before outside code runs. The `NativeValue` half reads the typed arguments and
 * results, throwing on a mismatch.
 */
#include "engine/io/Native.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

#include <fmt/format.h>
#include <mutex>

namespace tess {

namespace {

// The id names one registration rather than the object name, so a removal can tell a receiver from
// the one that replaced it.
struct ReceiverEntry {
    int id;
    Native::Receiver receiver;
};

struct State {
    std::mutex mutex;
    std::shared_ptr<NativeBridge> bridge;
    std::map<std::string, ReceiverEntry, std::less<>> receivers;
    int nextId = 0;
    // Bumped by Reset, so that messages queued before it are dropped.
    uint64_t generation = 0;
};
// Built on first use, so calls made during static initialisation of other units find it ready; the
// language makes that first use thread-safe.
State& S()
{
    static State state;
    return state;
}

// Being `[[noreturn]]`, it lets the typed reads below end in this call without a return value.
[[noreturn]] void WrongType(const NativeValue& v, NativeValue::Type wanted)
{
    Throw(ErrorKind::Argument, "NativeValue",
          fmt::format("expected {}, got {}", TypeName(wanted), TypeName(v.GetType())));
}

void Deliver(const NativeMessage& message)
{
    // The receiver is copied out under the lock and run after it is released. A receiver may
    // itself send a message or add and remove receivers, and those calls take the same
    // non-recursive mutex.
    Native::Receiver receiver;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        auto it = s.receivers.find(message.receiver);
        if (it != s.receivers.end()) receiver = it->second.receiver;
    }
    std::string origin = message.receiver + "." + message.method;
    if (receiver) {
        try {
            receiver(message.method, message.argument);
        } catch (...) {
            // Logged rather than passed on, so a throwing receiver neither keeps the message from
            // the signal below nor unwinds into the scheduler.
            Log::Exception(std::current_exception(), origin);
        }
    } else {
        Log::Warn("Native message {} has no receiver", origin);
    }
    try {
        Native::Messages()(message);
    } catch (...) {
        Log::Exception(std::current_exception(), origin);
    }
}

}  // namespace

void NativeListener::Invoke(const std::string& method, const NativeArgs& args) const
{
    if (m_callback) m_callback(method, args);
}

std::string_view TypeName(NativeValue::Type type)
{
    switch (type) {
    case NativeValue::Type::Void: return "void";
    case NativeValue::Type::Text: return "text";
    case NativeValue::Type::Bool: return "bool";
    case NativeValue::Type::Int: return "int";
    case NativeValue::Type::Long: return "long";
    case NativeValue::Type::Float: return "float";
    case NativeValue::Type::Double: return "double";
    case NativeValue::Type::TextArray: return "text array";
    case NativeValue::Type::Bytes: return "bytes";
    case NativeValue::Type::Json: return "JSON";
    case NativeValue::Type::Listener: return "listener";
    }
    return "?";
}

// Void is not null text: this is true only when the text alternative is held with no string in it.
bool NativeValue::IsNullText() const
{
    auto* text = std::get_if<std::optional<std::string>>(&m_v);
    return text && !text->has_value();
}

const std::optional<std::string>& NativeValue::AsOptionalText() const
{
    auto* text = std::get_if<std::optional<std::string>>(&m_v);
    if (!text) WrongType(*this, Type::Text);
    return *text;
}

std::string NativeValue::AsText() const { return AsOptionalText().value_or(std::string()); }

bool NativeValue::AsBool() const
{
    if (auto* v = std::get_if<bool>(&m_v)) return *v;
    WrongType(*this, Type::Bool);
}
int32_t NativeValue::AsInt() const
{
    if (auto* v = std::get_if<int32_t>(&m_v)) return *v;
    WrongType(*this, Type::Int);
}
int64_t NativeValue::AsLong() const
{
    if (auto* v = std::get_if<int64_t>(&m_v)) return *v;
    // Widening an int loses nothing. The reverse is refused: `AsInt` throws on a long, even one
    // that would fit.
    if (auto* v = std::get_if<int32_t>(&m_v)) return *v;
    WrongType(*this, Type::Long);
}
float NativeValue::AsFloat() const
{
    if (auto* v = std::get_if<float>(&m_v)) return *v;
    WrongType(*this, Type::Float);
}
double NativeValue::AsDouble() const
{
    if (auto* v = std::get_if<double>(&m_v)) return *v;
    // Each float is exactly representable as a double, so the value is unchanged; `AsFloat` does
    // not accept a double, which could lose digits.
    if (auto* v = std::get_if<float>(&m_v)) return *v;
    WrongType(*this, Type::Double);
}
const std::vector<std::string>& NativeValue::AsTextArray() const
{
    if (auto* v = std::get_if<std::vector<std::string>>(&m_v)) return *v;
    WrongType(*this, Type::TextArray);
}
const tess::Bytes& NativeValue::AsBytes() const
{
    if (auto* v = std::get_if<tess::Bytes>(&m_v)) return *v;
    WrongType(*this, Type::Bytes);
}
const tess::Json& NativeValue::AsJson() const
{
    if (auto* v = std::get_if<tess::Json>(&m_v)) return *v;
    WrongType(*this, Type::Json);
}
const std::shared_ptr<NativeListener>& NativeValue::AsListener() const
{
    if (auto* v = std::get_if<std::shared_ptr<NativeListener>>(&m_v)) return *v;
    WrongType(*this, Type::Listener);
}

// One-way, as the type cannot always be told from the result: void and null text both give an
// empty `Json()`, and bytes and listeners become descriptions such as "<12 bytes>".
Json NativeValue::ToJson() const
{
    switch (GetType()) {
    case Type::Void: return Json();
    case Type::Text: return IsNullText() ? Json() : Json(AsText());
    case Type::Bool: return Json(AsBool());
    case Type::Int: return Json(AsInt());
    case Type::Long: return Json(AsLong());
    case Type::Float: return Json(AsFloat());
    case Type::Double: return Json(AsDouble());
    case Type::TextArray: return Json(AsTextArray());
    case Type::Bytes: return Json(fmt::format("<{} bytes>", AsBytes().size()));
    case Type::Json: return AsJson();
    case Type::Listener: return Json(fmt::format("<listener {}>", AsListener() ? AsListener()->Name() : "null"));
    }
    return Json();
}

// Variant equality needs the same alternative as well as the same value: int 3 differs from long
// 3, and null text from empty text. Listeners are equal only when they are the same object.
bool NativeValue::operator==(const NativeValue& o) const { return m_v == o.m_v; }

void Native::SetBridge(std::shared_ptr<NativeBridge> bridge)
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.bridge = std::move(bridge);
}

std::shared_ptr<NativeBridge> Native::Bridge()
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.bridge;
}

NativeValue Native::Call(std::string_view className, std::string_view method, const NativeArgs& args)
{
    // The local shared pointer keeps the bridge alive through the call even if another thread
    // replaces or resets it meanwhile. The lock is already released, so the bridge may send
    // messages from inside `Call`.
    auto bridge = Bridge();
    if (!bridge)
        Throw(ErrorKind::InvalidOperation, std::string(className),
              fmt::format("no native bridge for {}.{}", className, method));
    return bridge->Call(className, method, args);
}

void Native::SendMessage(std::string receiver, std::string method, std::string argument)
{
    uint64_t generation;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // Taken at sending time and compared at delivery: a message sent under generation 0 is
        // dropped if `Reset` has made it 1 by then.
        generation = s.generation;
    }
    NativeMessage message{std::move(receiver), std::move(method), std::move(argument)};
    // Posted work runs at the start of the next frame's task step, in the order posted.
    Scheduler::Main().Post([message = std::move(message), generation] {
        {
            auto& s = S();
            std::lock_guard lock(s.mutex);
            // Returning here skips the receiver, the signal and the "no receiver" warning alike.
            if (s.generation != generation) return;
        }
        Deliver(message);
    });
}

int Native::AddReceiver(std::string objectName, Receiver receiver)
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and `Reset` does not restart the count, so an id kept from before a reset
    // never matches a newer receiver.
    int id = ++s.nextId;
    // Replacing an entry also retires its id. If "Shop" is registered as 1 and then as 2,
    // `RemoveReceiver(1)` finds nothing and leaves the second in place.
    s.receivers[std::move(objectName)] = ReceiverEntry{id, std::move(receiver)};
    return id;
}

void Native::RemoveReceiver(int id)
{
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The map is keyed by object name, so the id has to be searched for; an unknown one changes
    // nothing.
    std::erase_if(s.receivers, [id](const auto& entry) { return entry.second.id == id; });
}

Signal<const NativeMessage&>& Native::Messages()
{
    static Signal<const NativeMessage&> messages;
    return messages;
}

void Native::Reset()
{
    auto& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.bridge.reset();
        s.receivers.clear();
        ++s.generation;
    }
    // The signal is not part of the locked state, so it is cleared separately, once the lock is
    // released.
    Messages().Clear();
}

}  // namespace tess
