/*
 * Runs a native call by finding its row under class, method and argument count, and gives the
 * row's own answer or the one the device file sets. Rows are added first, then CheckAnswers fills
 * m_answers from the file, and Call takes the next answer for its method. That answer travels as a
 * shared Turn: guards put it in m_turn while a handler or a late message runs, m_screenTurn keeps
 * it while a screen shows, and whatever sends an answer reads it through CurrentTurn. Screens,
 * AnswerLater and Tell start their tasks through StartOwn, apart from the current scene's.
 */
#include "device/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <thread>

namespace tess::device {

namespace {
DesktopDevice* g_current = nullptr;
}

DesktopDevice::DesktopDevice(DeviceConfig config, std::string dataDir) : m_config(std::move(config))
{
    m_stateDir = (std::filesystem::path(dataDir) / "device").string();
    std::error_code ec;
    std::filesystem::create_directories(m_stateDir, ec);
    if (ec) Throw(ErrorKind::IO, "DesktopDevice", fmt::format("cannot create {}: {}", m_stateDir, ec.message()));
    if (m_config.callLog) m_log.Open((std::filesystem::path(m_stateDir) / "calls.jsonl").string());
    // Set last, so a constructor that throws above leaves no pointer to a device that was never
    // finished.
    g_current = this;
}

DesktopDevice::~DesktopDevice()
{
    // A newer device may have taken the place already, and it must stay current when an older one
    // goes.
    if (g_current == this) g_current = nullptr;
}

DesktopDevice* DesktopDevice::Current() { return g_current; }

void DesktopDevice::Add(std::string className, std::string method, int argCount, RowHandler handler,
                        uint32_t secretArgs)
{
    // The same class, method and count added again replaces the whole row. Methods that differ
    // only in argument count are separate rows.
    m_rows[{std::move(className), std::move(method), argCount}] = Row{std::move(handler), secretArgs};
}

void DesktopDevice::AddSilent(std::string className, std::string method, int argCount, RowHandler handler,
                              uint32_t secretArgs)
{
    // The key is copied before the strings are moved into Add. The flag has to be set after Add,
    // which stores a new Row with answersNothing false.
    Key key{className, method, argCount};
    Add(std::move(className), std::move(method), argCount, std::move(handler), secretArgs);
    m_rows[key].answersNothing = true;
}

void DesktopDevice::AddDefault(std::string className, std::string method, int argCount, NativeValue result)
{
    std::string name = method;
    Key key{className, method, argCount};
    // A void default marks the row as answering nothing, so CheckAnswers refuses an answer for it.
    // A default such as false leaves it open to be set.
    bool nothing = result.IsVoid();
    Add(std::move(className), std::move(method), argCount, [result, name](DesktopDevice&, const NativeArgs&) {
        Log::Debug("device: {} has nothing to do on the desktop", name);
        return result;
    });
    m_rows[key].answersNothing = nothing;
}

namespace {
// "a.b.Shop" gives "Shop", and a name without a dot is given back whole. The view points into the
// argument, which must outlive it.
std::string_view ShortName(std::string_view className)
{
    auto dot = className.rfind('.');
    return dot == std::string_view::npos ? className : className.substr(dot + 1);
}
}  // namespace

void DesktopDevice::CheckAnswers()
{
    m_answers.clear();
    auto fail = [this](const std::string& member, const std::string& what) {
        Throw(ErrorKind::Format, "DeviceConfig",
              fmt::format("device file {}: 'answers.{}' {}", m_config.origin, member, what));
    };
    m_config.answers.ForEachMember([&](const std::string& cls, const Json& methods) {
        // The full class name, or its last part when only one class has it.
        std::vector<std::string> classes;
        // A class has a row for each method and count, so its name comes up many times and is
        // collected once. A short name shared by two classes collects both and fails below.
        for (auto& [key, row] : m_rows) {
            const std::string& name = std::get<0>(key);
            if ((name == cls || ShortName(name) == cls) &&
                std::find(classes.begin(), classes.end(), name) == classes.end())
                classes.push_back(name);
        }
        if (classes.empty()) fail(cls, "is no native class of the device");
        if (classes.size() > 1) fail(cls, fmt::format("names {} classes: give the full name", classes.size()));
        const std::string& className = classes.front();
        methods.ForEachMember([&](const std::string& method, const Json& answer) {
            std::string member = cls + "." + method;
            bool known = false, answers = false;
            // The same method may have rows for several argument counts. One of them that answers
            // is enough for the setting to be accepted.
            for (auto& [key, row] : m_rows)
                if (std::get<0>(key) == className && std::get<1>(key) == method) {
                    known = true;
                    answers = answers || !row.answersNothing;
                }
            if (!known) fail(member, "is no method of " + className);
            if (!answers) fail(member, "answers nothing that could be set");
            Answers a;
            a.set.member = "answers." + member;
            // An object is read as settings, so an answer that is itself an object has to be
            // wrapped in "value". With only "after" or "never" given, values stays empty and the
            // row's own payload is kept.
            if (answer.IsObject()) {
                if (auto* v = answer.Find("value")) a.values.push_back(*v);
                if (auto* vs = answer.Find("values")) vs->ForEach([&](const Json& v) { a.values.push_back(v); });
                a.set.after = answer.GetDouble("after");
                a.set.never = answer.GetBool("never");
            } else {
                a.values.push_back(answer);
            }
            m_answers[{className, method}] = std::move(a);
        });
    });
}

bool DesktopDevice::AnswerIsSet(std::string_view className, std::string_view method) const
{
    return m_answers.find(std::pair<std::string, std::string>(className, method)) != m_answers.end();
}

DesktopDevice::Turn DesktopDevice::TakeTurn(std::string_view className, std::string_view method)
{
    auto it = m_answers.find(std::pair<std::string, std::string>(className, method));
    if (it == m_answers.end()) return nullptr;
    Answers& a = it->second;
    // Each call gets its own copy, so a late answer keeps its value when further calls move on to
    // the next one.
    auto turn = std::make_shared<SetAnswer>(a.set);
    if (!a.values.empty()) {
        // With the values A and B, the first call gets A, the second B, and every later one B
        // again, since next stops at 2 and the index is held at 1.
        turn->value = a.values[std::min(a.next, a.values.size() - 1)];
        if (a.next < a.values.size()) ++a.next;
    }
    return turn;
}

NativeValue DesktopDevice::Convert(const Json& value, const NativeValue& like, const std::string& member) const
{
    // Declared to return a NativeValue so that it can stand in the conditional expressions below,
    // though it ends in Throw.
    auto fail = [&](const char* what) -> NativeValue {
        Throw(ErrorKind::Format, "DeviceConfig",
              fmt::format("device file {}: '{}' must be {}", m_config.origin, member, what));
    };
    using T = NativeValue::Type;
    switch (like.GetType()) {
    case T::Bool: return value.IsBool() ? NativeValue(value.AsBool()) : fail("true or false");
    case T::Int:
        // A Java int holds no more: a larger number would reach the game as another one.
        return value.IsInt32() ? NativeValue(static_cast<int32_t>(value.AsInt()))
                               : fail("a whole number from -2147483648 to 2147483647");
    case T::Long: return value.IsInt() ? NativeValue(value.AsInt64()) : fail("a whole number");
    case T::Float: return value.IsNumber() ? NativeValue(value.AsFloat()) : fail("a number");
    case T::Double: return value.IsNumber() ? NativeValue(value.AsDouble()) : fail("a number");
    case T::TextArray: {
        if (!value.IsArray()) return fail("an array of texts");
        std::vector<std::string> texts;
        value.ForEach([&](const Json& t) { texts.push_back(t.IsString() ? t.AsString() : t.Dump()); });
        return NativeValue(std::move(texts));
    }
    case T::Json: return NativeValue(value);
    case T::Bytes:
    case T::Listener: return fail("left to the device: it cannot be set");
    case T::Void:
    case T::Text: break;
    }
    // Text: a text as it stands, null as null text, anything else as its JSON.
    if (value.IsNull()) return NativeValue::NullText();
    return NativeValue(value.IsString() ? value.AsString() : value.Dump());
}

bool DesktopDevice::Has(std::string_view className, std::string_view method, int argCount) const
{
    return m_rows.count(Key{std::string(className), std::string(method), argCount}) > 0;
}

std::vector<std::tuple<std::string, std::string, int>> DesktopDevice::Rows() const
{
    std::vector<Key> keys;
    for (auto& [k, v] : m_rows) keys.push_back(k);
    return keys;
}

NativeValue DesktopDevice::Call(std::string_view className, std::string_view method, const NativeArgs& args)
{
    int count = static_cast<int>(args.size());
    auto it = m_rows.find(Key{std::string(className), std::string(method), count});
    // Logged before the row is run or found missing, so the record also holds a call that fails.
    if (m_log.IsOpen()) {
        Json logged = Json::Array();
        for (auto& a : args) logged.Push(a.ToJson());
        m_log.Write(std::string(className), std::string(method), logged, it == m_rows.end() ? 0 : it->second.secretArgs,
                    Time::RealTime());
    }
    if (it == m_rows.end())
        Throw(ErrorKind::NotSupported, std::string(className),
              fmt::format("no native method {}.{} taking {} argument{}", className, method, count,
                          count == 1 ? "" : "s"));
    Turn turn = TakeTurn(className, method);
    NativeValue result;
    Sent held;
    // Gives out the held messages once the Holding guard is gone, so Answer no longer puts them
    // back in the list. A null turn sends them as they stand: Answering still sets m_scoped, which
    // keeps an open screen's answer from being used instead.
    auto send = [&](Turn as) {
        Answering answering(*this, std::move(as));
        for (auto& [name, payload] : held) Answer(name, payload);
    };
    try {
        Answering answering(*this, turn);
        // Without a set answer nothing needs to wait for the result, and messages go straight out.
        Holding holding(*this, turn ? &held : nullptr);
        result = it->second.handler(*this, args);
    } catch (...) {
        // What the handler sent before it failed still goes out, under the set answer, and then
        // the error goes on to the caller.
        send(turn);
        throw;
    }
    // The device file's answer of a method that returns its answer is the value alone.
    send(result.IsVoid() ? turn : nullptr);
    if (!turn || result.IsVoid()) return result;
    // Only the handler's result shows that the method returns a value, so this is found at the
    // call and not in CheckAnswers.
    if (turn->never || turn->after > 0)
        Throw(ErrorKind::Format, "DeviceConfig",
              fmt::format("device file {}: '{}' is answered at once: it cannot come late or never", m_config.origin,
                          turn->member));
    return turn->value ? Convert(*turn->value, result, turn->member) : result;
}

void DesktopDevice::Answer(const std::string& method, const std::string& payload)
{
    if (m_held) {
        m_held->emplace_back(method, payload);
        return;
    }
    Turn turn = CurrentTurn();
    if (!turn) {
        Native::SendMessage(kReceiver, method, payload);
        return;
    }
    if (turn->never) return;
    std::string text = turn->value ? Convert(*turn->value, NativeValue(""), turn->member).AsText() : payload;
    // The null turn keeps the delayed message from being replaced and delayed again. A row that
    // answers after 2 seconds, with "after" set to 3, is heard after about 5.
    if (turn->after > 0) {
        // Late: the wait is the device file's, and the answer is given as it stands then.
        SendLater(static_cast<float>(turn->after), method, std::move(text), nullptr).Detach();
        return;
    }
    Native::SendMessage(kReceiver, method, text);
}

void DesktopDevice::AnswerLater(float seconds, std::string method, std::string payload)
{
    // The turn is taken now, because the guard of the running call is gone by the time the wait
    // ends.
    StartOwn([&] { SendLater(seconds, std::move(method), std::move(payload), CurrentTurn()).Detach(); });
}

// The texts are taken by value: the coroutine goes on after its caller has returned, when
// references could point to nothing.
Task<> DesktopDevice::SendLater(float seconds, std::string method, std::string payload, Turn turn)
{
    co_await Delay(seconds, TimeKind::Real);
    Answering answering(*this, std::move(turn));
    Answer(method, payload);
}

void DesktopDevice::Tell(std::vector<std::shared_ptr<NativeListener>> listeners, std::string method, NativeArgs args)
{
    float after = 0;
    if (Turn turn = CurrentTurn()) {
        if (turn->never) return;
        // Only the first argument is replaced, and it keeps its kind: Convert fails here, before
        // anything is started, if the value does not fit.
        if (turn->value && !args.empty()) args[0] = Convert(*turn->value, args[0], turn->member);
        after = static_cast<float>(turn->after);
    }
    StartOwn([&] { TellLater(after, std::move(listeners), std::move(method), std::move(args)).Detach(); });
}

Task<> DesktopDevice::TellLater(float seconds, std::vector<std::shared_ptr<NativeListener>> listeners,
                                std::string method, NativeArgs args)
{
    // Even with no wait set, a frame passes first, so listeners are not called from inside the
    // native call that led to them.
    if (seconds > 0)
        co_await Delay(seconds, TimeKind::Real);
    else
        co_await NextFrame();
    // Joined at once, so that the call lands in this frame whatever the machine's speed.
    std::thread client([&] {
        for (auto& l : listeners) l->Invoke(method, args);
    });
    client.join();
}

Task<bool> DesktopDevice::PlayCard(ScreenKind kind, float seconds)
{
    if (presentCard) co_return co_await presentCard(kind, seconds);
    co_await Delay(seconds, TimeKind::Real);
    co_return true;
}

void DesktopDevice::ShowScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume)
{
    // What the screen answers, while it shows and once the game is back, is the answer of the call
    // that opened it.
    Turn turn = CurrentTurn();
    if (afterResume && turn)
        afterResume = [this, turn, answer = std::move(afterResume)] {
            // By now RunScreen has counted the screen as closed and dropped its turn, so
            // CurrentTurn finds this answer only through the guard.
            Answering answering(*this, turn);
            answer();
        };
    StartOwn([&] { RunScreen(kind, std::move(body), std::move(afterResume), std::move(turn)).Detach(); });
}

Task<> DesktopDevice::RunScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume,
                                Turn turn)
{
    ++m_screensOpen;
    // A screen without a set answer leaves the turn of one already open in place.
    if (turn) m_screenTurn = turn;
    // A phone reports the covering activity a frame later, not inside the call.
    co_await NextFrame();
    if (onLifecyclePause) onLifecyclePause(true);
    try {
        if (body) co_await body();
    } catch (const Error& e) {
        // An Error from the body ends the screen but not this task, so the game still gets its
        // resume and afterResume still runs. A cancelled body is not logged.
        if (e.Kind() != ErrorKind::Cancelled) Log::Exception(e, "DesktopDevice.Screen");
    }
    // Lowered before the resume is sent, so the game no longer sees this screen counted in
    // ScreenOpen when it wakes.
    --m_screensOpen;
    // Another screen may have put its own turn here since, and that one must stay.
    if (m_screenTurn == turn) m_screenTurn = nullptr;
    if (onLifecyclePause) onLifecyclePause(false);
    co_await NextFrame();
    if (afterResume) afterResume();
}

}  // namespace tess::device
