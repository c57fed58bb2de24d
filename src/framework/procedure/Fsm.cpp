/*
 * Keeps one instance per state type and moves a single current pointer between them, running the
 * hooks inside the call. A type must be added before `Start` or `ChangeState` can name it, and
 * `ChangeState` needs a started machine. `Update` counts the state's time, then passes the frame
 * on.
 */
#include "framework/procedure/Fsm.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"

namespace tess {

std::string ProcedureBase::FullName() const
{
    std::string name = ReadableTypeName(typeid(*this));
    for (size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}

Fsm::Fsm(std::string name) : m_name(std::move(name)) {}

Fsm::~Fsm()
{
    if (!m_destroyed) Shutdown();
}

void Fsm::AddState(std::unique_ptr<ProcedureBase> state)
{
    if (!state) Throw(ErrorKind::Framework, "Fsm::AddState", "FSM state is invalid.");
    ProcedureBase& added = *state;
    if (FindState(typeid(added)))
        Throw(ErrorKind::Framework, "Fsm::AddState",
              "FSM '" + FullName() + "' state '" + state->FullName() + "' is already exist.");
    m_states.push_back(std::move(state));
    // Runs once the state is stored, so `FindState` already finds it from its own OnInit.
    m_states.back()->OnInit(*this);
}

ProcedureBase* Fsm::FindState(std::type_index type) const
{
    for (auto& s : m_states) {
        ProcedureBase& state = *s;
        // Compares the object's exact runtime type; a base class of a stored state does not match.
        if (std::type_index(typeid(state)) == type) return s.get();
    }
    return nullptr;
}

void Fsm::Start(std::type_index type)
{
    if (m_current)
        Throw(ErrorKind::Framework, "Fsm::Start", "FSM '" + FullName() + "' is running, can not start again.");
    auto* state = FindState(type);
    if (!state)
        Throw(ErrorKind::Framework, "Fsm::Start",
              "FSM can not start state '" + ReadableTypeName(type) + "' which is not exist.");
    m_currentTime = 0;
    m_skippedSeen = Time::SkippedGameTime();
    m_current = state;
    m_current->OnEnter(*this);
}

void Fsm::ChangeState(std::type_index type)
{
    if (!m_current) Throw(ErrorKind::Framework, "Fsm::ChangeState", "Current state is invalid.");
    // Looked up before the leave hook, so an unknown type throws with the current state untouched.
    auto* state = FindState(type);
    if (!state)
        Throw(ErrorKind::Framework, "Fsm::ChangeState",
              "FSM can not change state to '" + ReadableTypeName(type) + "' which is not exist.");
    m_current->OnLeave(*this, false);
    m_currentTime = 0;
    m_skippedSeen = Time::SkippedGameTime();
    m_current = state;
    m_current->OnEnter(*this);
}

void Fsm::Update(float elapseSeconds, float realElapseSeconds)
{
    if (!m_current) return;
    // Frames the loop slept through count too.
    double skipped = Time::SkippedGameTime();
    // With 10 skipped seconds already seen, 12 now and a step of 0.5, this adds 2.5. It comes
    // before OnUpdate, so a change made there keeps its reset time.
    m_currentTime += elapseSeconds + static_cast<float>(skipped - m_skippedSeen);
    m_skippedSeen = skipped;
    m_current->OnUpdate(*this, elapseSeconds, realElapseSeconds);
}

double Fsm::NextUpdate() const { return m_current ? m_current->NextUpdate() : Time::kNever; }

double ProcedureBase::NextUpdate() const { return Time::kEveryFrame; }

void Fsm::Shutdown()
{
    if (m_destroyed) return;
    // Set before the hooks, so a `Shutdown` called from one of them returns at once.
    m_destroyed = true;
    if (m_current) {
        auto* leaving = m_current;
        // Cleared first, so a `ChangeState` from OnLeave throws instead of entering another state.
        m_current = nullptr;
        try {
            leaving->OnLeave(*this, true);
        } catch (const std::exception& e) {
            Log::Exception(e, leaving->FullName() + ".OnLeave");
        }
    }
    for (auto& s : m_states) {
        try {
            s->OnDestroy(*this);
        } catch (const std::exception& e) {
            Log::Exception(e, s->FullName() + ".OnDestroy");
        }
    }
    m_states.clear();
    m_data.clear();
    m_currentTime = 0;
}

}  // namespace tess
