// A handler of events: (object, method), and compares as such, like a signal's handler; or a free
// callable tied to an owner, which compares by the id it was given. A handler whose object is
// destroyed never runs.
#pragma once

#include "engine/core/Object.h"
#include "framework/event/GameEventArgs.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace tess {

class EventHandler {
public:
    using Call = std::function<void(Object* sender, GameEventArgs& e)>;

    EventHandler() = default;
    template <class C> EventHandler(C* object, void (C::*method)(Object*, GameEventArgs&))
    {
        static_assert(std::is_base_of_v<Object, C>,
                      "a method's object must be an Object, watched for destruction; otherwise a callable with "
                      "an owner (Of)");
        m_object = object;
        m_method.resize(sizeof(method));
        std::memcpy(m_method.data(), &method, sizeof(method));
        m_life = object->Life();
        m_call = [object, method](Object* sender, GameEventArgs& e) { (object->*method)(sender, e); };
    }
    // A callable that stops with `owner` (when given) and is removed by comparing with the returned
    // handler.
    static EventHandler Of(Call call, const Object* owner = nullptr);

    explicit operator bool() const { return static_cast<bool>(m_call); }
    bool Alive() const { return !m_life || m_life->alive; }
    void operator()(Object* sender, GameEventArgs& e) const
    {
        if (Alive() && m_call) m_call(sender, e);
    }
    bool operator==(const EventHandler& other) const
    {
        return m_object == other.m_object && m_method == other.m_method && m_id == other.m_id;
    }

private:
    const void* m_object = nullptr;
    std::vector<unsigned char> m_method;
    int m_id = 0;
    std::shared_ptr<LifeToken> m_life;
    Call m_call;
};

}  // namespace tess
