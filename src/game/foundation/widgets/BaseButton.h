// Buttons that turn pointer notices (press, click, enter, leave) into registered actions.
// `ETButton` keeps each action for one kind at most (registering it again moves it);
// `PointerButton` keeps an action once a kind, for as many kinds as it is given.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

#include <functional>
#include <vector>

// An action with an identity, so that it can be found again: its owner and a number the owner
// chose.
struct ButtonAction {
    const void* owner = nullptr;
    int id = 0;
    std::function<void()> call;
    bool operator==(const ButtonAction& other) const { return owner == other.owner && id == other.id; }
};

class BaseButton : public tess::Component {
public:
    virtual void RegisterTouchEvent(ButtonAction f) = 0;
    virtual void RegisterClickEvent(ButtonAction f) = 0;
    virtual void RegisterRolloverEvent(ButtonAction f) = 0;
    virtual void RegisterRolloutEvent(ButtonAction f) = 0;
};

class PointerButton final : public BaseButton,
                            public tess::IPointerDownHandler,
                            public tess::IPointerClickHandler,
                            public tess::IPointerEnterHandler,
                            public tess::IPointerExitHandler {
public:
    enum class TouchType { Touch = 0, Click = 1, RollOver = 2, RollOut = 3 };

    void RegisterEvent(ButtonAction f, TouchType type);
    void RegisterTouchEvent(ButtonAction f) override { RegisterEvent(std::move(f), TouchType::Touch); }
    void RegisterClickEvent(ButtonAction f) override { RegisterEvent(std::move(f), TouchType::Click); }
    void RegisterRolloverEvent(ButtonAction f) override { RegisterEvent(std::move(f), TouchType::RollOver); }
    void RegisterRolloutEvent(ButtonAction f) override { RegisterEvent(std::move(f), TouchType::RollOut); }

    void OnPointerDown(tess::PointerEventData&) override { Raise(m_touchEvent); }
    void OnPointerClick(tess::PointerEventData&) override { Raise(m_clickEvent); }
    void OnPointerEnter(tess::PointerEventData&) override { Raise(m_rollOverEvent); }
    void OnPointerExit(tess::PointerEventData&) override { Raise(m_rollOutEvent); }

private:
    static void Raise(const std::vector<ButtonAction>& actions);
    std::vector<ButtonAction> m_touchEvent, m_clickEvent, m_rollOverEvent, m_rollOutEvent;
};

// Keeps its registrations as trigger entries: (kind, action), run in the order added.
class ETButton final : public BaseButton,
                       public tess::IPointerDownHandler,
                       public tess::IPointerClickHandler,
                       public tess::IPointerEnterHandler,
                       public tess::IPointerExitHandler {
public:
    enum class Trigger { PointerDown, PointerClick, PointerEnter, PointerExit };

    void RegisterEvent(ButtonAction f, Trigger type);
    // Removes the entry of that action, whatever its kind.
    void RemoveEvent(const ButtonAction& f);
    void RegisterTouchEvent(ButtonAction f) override { RegisterEvent(std::move(f), Trigger::PointerDown); }
    void RegisterClickEvent(ButtonAction f) override { RegisterEvent(std::move(f), Trigger::PointerClick); }
    void RegisterRolloverEvent(ButtonAction f) override { RegisterEvent(std::move(f), Trigger::PointerEnter); }
    void RegisterRolloutEvent(ButtonAction f) override { RegisterEvent(std::move(f), Trigger::PointerExit); }

    void OnPointerDown(tess::PointerEventData&) override { Raise(Trigger::PointerDown); }
    void OnPointerClick(tess::PointerEventData&) override { Raise(Trigger::PointerClick); }
    void OnPointerEnter(tess::PointerEventData&) override { Raise(Trigger::PointerEnter); }
    void OnPointerExit(tess::PointerEventData&) override { Raise(Trigger::PointerExit); }

private:
    struct ETButtonEntry {
        Trigger eventID;
        ButtonAction f;
    };
    void Raise(Trigger type) const;
    std::vector<ETButtonEntry> m_triggers;
};
