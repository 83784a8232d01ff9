#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine
class SetLocalizedText;

// The developer panel that the hidden tap sequence opens: delete progress (on a second,
// confirming press), unlock all levels, clear cookies, and win the running level, whose card
// shows only while a level runs. Each opening starts unconfirmed.
class DeveloperPanel : public engine::Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(engine::ComponentType<DeveloperPanel>& type);

    // The dimmed backdrop with the cards; hidden while the panel is closed.
    engine::Ref<engine::Object> panel;
    // Shown only while a level runs.
    engine::Ref<engine::Object> winLevelCard;
    // Say what the next press of their controls does.
    engine::Ref<SetLocalizedText> deleteSaveLabel;
    engine::Ref<SetLocalizedText> clearCookiesLabel;
    // The confirming press of the delete control.
    engine::Event<> onDeleteConfirmed;

    bool isShown() const;
    bool deleteArmed() const { return armed; }

    void Show();
    void Hide();
    // The first press asks for confirmation; the second runs onDeleteConfirmed.
    void DeleteSavePressed();
    // Empties the cookie store and deletes the remembered sign-in, so the next start asks to
    // sign in again.
    void ClearCookies();

protected:
    void Start() override;
    void Update() override;

private:
    void Reset();
    void ShowWinLevelWhileLevelRuns();

    bool armed = false;
};
