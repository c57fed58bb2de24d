// The procedure state machine. A change is immediate: the current procedure leaves, the new one
// enters, within the call. Named data are typed variables that survive changes.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Object.h"

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace tess {

class Fsm;
using ProcedureOwner = Fsm;

// A procedure: one state of the game's flow. Its coroutines outlive its leave hook and end when
// the state machine is destroyed with the scene.
class ProcedureBase : public Object {
public:
    ~ProcedureBase() override = default;

    // "Namespace.Class" of the procedure's own type.
    std::string FullName() const;

protected:
    friend class Fsm;
    virtual void OnInit(ProcedureOwner& owner) {}
    virtual void OnEnter(ProcedureOwner& owner) {}
    virtual void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {}
    // When OnUpdate next has work (`Component::NextUpdate`); by default every frame.
    virtual double NextUpdate() const;
    virtual void OnLeave(ProcedureOwner& owner, bool isShutdown) {}
    virtual void OnDestroy(ProcedureOwner& owner) {}

    template <class T> void ChangeState(ProcedureOwner& owner);
};

class Fsm {
public:
    explicit Fsm(std::string name = "Procedure");
    ~Fsm();
    Fsm(const Fsm&) = delete;
    Fsm& operator=(const Fsm&) = delete;

    const std::string& Name() const { return m_name; }
    // "Fsm.Name", the machine's full name.
    std::string FullName() const { return "Fsm." + m_name; }

    // Adds a state; each type once. Its OnInit runs now.
    void AddState(std::unique_ptr<ProcedureBase> state);
    template <class T> T* GetState() const { return static_cast<T*>(FindState(typeid(T))); }
    template <class T> bool HasState() const { return FindState(typeid(T)) != nullptr; }
    ProcedureBase* FindState(std::type_index type) const;

    template <class T> void Start() { Start(typeid(T)); }
    void Start(std::type_index type);
    template <class T> void ChangeState() { ChangeState(typeid(T)); }
    void ChangeState(std::type_index type);

    bool IsDestroyed() const { return m_destroyed; }
    ProcedureBase* CurrentState() const { return m_current; }
    // Seconds of game time in the current state.
    float CurrentStateTime() const { return m_currentTime; }

    void Update(float elapseSeconds, float realElapseSeconds);
    // The current state's `NextUpdate`; `Time::kNever` with none.
    double NextUpdate() const;
    // The current state leaves (shutdown), then every state's OnDestroy runs and the states go.
    void Shutdown();

    // -- named data --
    template <class T> void SetData(const std::string& name, T value) { m_data[name] = std::move(value); }
    bool HasData(const std::string& name) const { return m_data.count(name) > 0; }
    bool RemoveData(const std::string& name) { return m_data.erase(name) > 0; }
    // Throws Error(Framework) when missing or of another type.
    template <class T> T GetData(const std::string& name) const
    {
        auto it = m_data.find(name);
        if (it == m_data.end()) Throw(ErrorKind::Framework, "Fsm::GetData", "Data '" + name + "' not exists.");
        if (auto* v = std::any_cast<T>(&it->second)) return *v;
        Throw(ErrorKind::Framework, "Fsm::GetData", "Data '" + name + "' is of another type.");
    }
    template <class T> std::optional<T> TryGetData(const std::string& name) const
    {
        auto it = m_data.find(name);
        if (it == m_data.end()) return std::nullopt;
        if (auto* v = std::any_cast<T>(&it->second)) return *v;
        return std::nullopt;
    }

private:
    std::string m_name;
    std::vector<std::unique_ptr<ProcedureBase>> m_states;
    ProcedureBase* m_current = nullptr;
    float m_currentTime = 0;
    double m_skippedSeen = 0;  // `Time::SkippedGameTime` when the state time was last counted
    bool m_destroyed = false;
    std::map<std::string, std::any> m_data;
};

template <class T> void ProcedureBase::ChangeState(ProcedureOwner& owner) { owner.ChangeState<T>(); }

}  // namespace tess
