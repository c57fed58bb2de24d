/*
 * Play fills in the stage text, switches on a random emoji and registers a timer of `duration`
 * seconds, whose end runs the action the caller handed over. Calling Play again replaces the
 * stored action and cancels the earlier timer, so the first action is then dropped.
 */
#include "game/gamescreen/effects/PuzzleStageAnimObj.h"

#include "engine/core/Random.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

bool PuzzleStageAnimObj::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "duration") return false;
    m_fDuration = tess::ParseFloat(value);
    return true;
}

void PuzzleStageAnimObj::OnCreate()
{
    if (!m_textStage)
        if (tess::Node* text = GetNode().Find("Text")) m_textStage = text->GetComponent<tess::Text>();
    if (m_emojis.empty())
        if (tess::Node* emojis = GetNode().Find("Emojis"))
            for (auto& child : emojis->Children()) m_emojis.push_back(child.get());
}

void PuzzleStageAnimObj::Play(int stage, std::function<void()> action)
{
    // The lookups run again here in case Play comes before creation; each is skipped once its
    // result is held, so repeating them costs nothing and adds no emoji twice.
    OnCreate();
    if (m_textStage)
        m_textStage->SetText(fmt::format(fmt::runtime(Loc::Get("PiecesProgress")), fmt::format("{}%", stage)));
    if (!m_emojis.empty())
        m_emojis[static_cast<size_t>(tess::Random::Main().Range(0, static_cast<int>(m_emojis.size())))]->SetActive(
            true);
    m_animCompletedAction = std::move(action);
    if (GameEntry::Timer) {
        GameEntry::Timer->Cancel(m_timer);
        m_timer = GameEntry::Timer->Register(m_fDuration, [this] { OnCompleted(); }, nullptr, false, false, this);
    }
}

void PuzzleStageAnimObj::OnCompleted()
{
    // An empty action is allowed: the timer then simply runs out.
    if (m_animCompletedAction) m_animCompletedAction();
}

}  // namespace Tessary2
