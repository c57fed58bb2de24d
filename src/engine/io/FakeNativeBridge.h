// A bridge for tests: records every call and answers from a table of handlers by
// "Class.method". A call with no handler is Error(NotSupported), as on a real platform.
#pragma once

#include "engine/core/Error.h"
#include "engine/io/Native.h"

#include <map>
#include <mutex>

namespace tess {

// One mutex guards both the handlers and the record, so a test may register handlers and read
// calls while other threads use the bridge.
class FakeNativeBridge : public NativeBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        NativeArgs args;
    };
    using Handler = std::function<NativeValue(const NativeArgs& args)>;

    void On(std::string className, std::string method, Handler handler)
    {
        std::lock_guard lock(m_mutex);
        // Registering the same class and method again replaces the earlier handler.
        m_handlers[className + "." + method] = std::move(handler);
    }
    void Returns(std::string className, std::string method, NativeValue value)
    {
        On(std::move(className), std::move(method), [value](const NativeArgs&) { return value; });
    }

    NativeValue Call(std::string_view className, std::string_view method, const NativeArgs& args) override
    {
        // The handler is copied under the lock but run after it is released, so it may itself use
        // the bridge without a deadlock.
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the lookup, so a call that ends in NotSupported still shows up in
            // `Calls`.
            m_calls.push_back({std::string(className), std::string(method), args});
            auto it = m_handlers.find(std::string(className) + "." + std::string(method));
            if (it == m_handlers.end())
                Throw(ErrorKind::NotSupported, std::string(className),
                      "no native method " + std::string(className) + "." + std::string(method));
            handler = it->second;
        }
        return handler(args);
    }

    // The word `struct` is needed because the method `Call` hides the type of that name.
    std::vector<struct Call> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_handlers;
    std::vector<struct Call> m_calls;
};

}  // namespace tess
