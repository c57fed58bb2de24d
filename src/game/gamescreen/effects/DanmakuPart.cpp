/*
 * Sends short texts with icons floating from right to left across a container, at intervals that
 * depend on the puzzle's piece count. DanmakuPart keeps the clock and clones a template for each
 * text; each DanmakuItem then moves itself and destroys its node once past the left edge. Init has
 * to come before FistOperation, which looks up the first delay by the stored piece count and
 * starts the clock. The pause form stops the clock, and Disable stops it and removes the texts on
 * screen.
 */
#include "game/gamescreen/effects/DanmakuPart.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "game/analytics/KTDataEvent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace Tessary2 {

namespace {

// Seconds by piece count: the first text after the first drag, then the interval between texts.
const std::map<int, float> kFirstDelay{{36, 60}, {64, 120}, {100, 180}, {144, 240}, {225, 300}, {400, 360}};
// For 36 pieces the first text comes 60 seconds after the start and the next ones 90 seconds
// apart.
const std::map<int, float> kSpawnInterval{{36, 90}, {64, 150}, {100, 240}, {144, 330}, {225, 420}, {400, 510}};

// The list must not be empty; SpawnDanmaku checks before calling. The index stays in range because
// the integer Range leaves out its upper bound.
template <class T> const T& Pick(const std::vector<T>& list)
{
    return list[static_cast<size_t>(tess::Random::Main().Range(0, static_cast<int>(list.size())))];
}

void SendStep(const char* name)
{
    KTData::Event::step_encourage e;
    e.step_name = name;
    KTData::Event::Send(e);
}

}  // namespace

// -- DanmakuPart --

bool DanmakuPart::SetAttribute(const std::string& name, const std::string& value)
{
    // Paths and names are just stored here and resolved in OnCreate, so the order of the
    // attributes does not matter.
    if (name == "template")
        m_templatePath = value;
    else if (name == "container")
        m_containerPath = value;
    else if (name == "minSpeed")
        minSpeed = tess::ParseFloat(value);
    else if (name == "maxSpeed")
        maxSpeed = tess::ParseFloat(value);
    else if (name == "textKeys")
        textKeys = tess::SplitList(value);
    else if (name == "icons")
        m_iconNames = tess::SplitList(value);
    else
        return false;
    return true;
}

void DanmakuPart::OnCreate()
{
    if (!m_template) m_template = GetNode().Find(m_templatePath);
    if (!danmakuContainer) danmakuContainer = GetNode().Find(m_containerPath);
    for (auto& name : m_iconNames)
        if (auto sprite = tess::Sprite::Load(name)) icons.push_back(std::move(sprite));
}

// A piece count missing from the table leaves the interval at its current value.
void DanmakuPart::Init(int piecesCount)
{
    m_timer = 0;
    m_piecesCount = piecesCount;
    if (auto it = kSpawnInterval.find(piecesCount); it != kSpawnInterval.end()) m_spawnInterval = it->second;
}

// Each enabling call restarts the wait for the first text; a call with false changes nothing and
// does not stop a running clock.
void DanmakuPart::FistOperation(bool enable)
{
    tess::Log::Info("floating texts: first operation, enabled {}", enable);
    if (!enable) return;
    m_enable = true;
    m_timer = 0;
    if (auto it = kFirstDelay.find(m_piecesCount); it != kFirstDelay.end()) m_initialDelay = it->second;
    m_currentInterval = m_initialDelay;
}

// Tells the loop when this part next needs a frame, so it may sleep until then. With an interval
// of 60 and 45 already counted, that is 15 seconds of game time ahead; an overdue text gives now.
double DanmakuPart::NextUpdate() const
{
    if (!m_enable) return tess::Time::kNever;
    // Paused by a form: its closing comes with frames of its own.
    if (UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIPauseForm)) return tess::Time::kNever;
    return tess::Time::RealTimeAt(tess::Time::GameTime() + std::max(0.0f, m_currentInterval - m_timer));
}

void DanmakuPart::OnUpdate(float dt)
{
    // Frames the loop slept through count too.
    double skipped = tess::Time::SkippedGameTime();
    float slept = static_cast<float>(skipped - m_skippedSeen);
    // Updated before the early return, so time slept while disabled or paused is dropped and not
    // added to the timer later.
    m_skippedSeen = skipped;
    if (!m_enable || UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIPauseForm)) return;
    m_timer += dt + slept;
    if (m_timer < m_currentInterval) return;
    SpawnDanmaku();
    // The excess is thrown away: after a sleep of 200 seconds with an interval of 90, one text
    // appears, not two.
    m_timer = 0;
    m_currentInterval = m_spawnInterval;
}

void DanmakuPart::SpawnDanmaku()
{
    if (!m_template || !danmakuContainer) return;
    tess::Node* copy = m_template->CloneInto(*danmakuContainer);
    copy->SetActive(true);
    auto* item = copy->GetComponent<DanmakuItem>();
    if (!item) return;
    std::string text = Loc::Get(textKeys.empty() ? std::string() : Pick(textKeys));
    std::shared_ptr<tess::Sprite> icon = icons.empty() ? nullptr : Pick(icons);
    // Comes before the size is read below, because it sets the text and rebuilds the layout that
    // gives the copy its height.
    item->Initialize(text, std::move(icon), tess::Random::Main().Range(minSpeed, maxSpeed));
    float containerHeight = danmakuContainer->Size().y;
    float itemHeight = copy->Size().y;
    float y = tess::Random::Main().Range(-containerHeight / 2, containerHeight / 2 - itemHeight / 2);
    // Just the height is chosen here; the item sets its own horizontal start in OnStart.
    copy->EditRect().anchoredPosition.y = y;
}

void DanmakuPart::Disable()
{
    m_enable = false;
    if (!danmakuContainer) return;
    // Collected first, inactive ones included, so that destroying nodes does not disturb the walk
    // through the children.
    std::vector<DanmakuItem*> items;
    danmakuContainer->GetComponentsInChildren(items, true);
    for (auto* item : items) item->GetNode().Destroy();
}

// -- DanmakuItem --

void DanmakuItem::Bind()
{
    if (!messageText) messageText = GetNode().GetComponentInChildren<tess::Text>(true);
    if (!iconImage)
        if (tess::Node* icon = GetNode().Find("Icon")) iconImage = icon->GetComponent<tess::Image>();
}

void DanmakuItem::Initialize(const std::string& text, std::shared_ptr<tess::Sprite> icon, float speed)
{
    Bind();
    if (messageText) messageText->SetText(text);
    if (iconImage) {
        iconImage->GetNode().SetActive(icon != nullptr);
        if (icon) iconImage->SetSprite(std::move(icon));
    }
    moveSpeed = speed;
    // The new text and icon change the width, so the layout is rebuilt at once; OnStart and
    // OnUpdate rely on selfWidth.
    tess::AutoLayout::Rebuild(GetNode());
    selfWidth = GetNode().Size().x;
    SendStep("fluttering_text");
}

void DanmakuItem::OnStart()
{
    parentRect = GetNode().Parent();
    if (!parentRect) return;
    // Starts just outside the right edge: in a container 1080 wide, an item of 300 starts at 540 +
    // 150 = 690.
    GetNode().EditRect().anchoredPosition.x = parentRect->Size().x / 2 + selfWidth / 2;
}

void DanmakuItem::OnUpdate(float dt)
{
    if (!parentRect) return;
    float x = GetNode().Rect().anchoredPosition.x - moveSpeed * dt;
    GetNode().EditRect().anchoredPosition.x = x;
    // The mirror of the start: the item above is destroyed once x falls below -690, when it is
    // fully out of view.
    if (x < -(parentRect->Size().x / 2 + selfWidth / 2)) GetNode().Destroy();
}

}  // namespace Tessary2
