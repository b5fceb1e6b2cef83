#pragma once

#include <functional>

#include "gameui/DialogBase.h"

namespace engine {
class Label;
}

namespace reel {

// Offers a video when a hint or delete can be paid neither from stock nor with
// diamonds. The countdown stands still while it is open.
class NoPropDialog : public DialogBase {
public:
    static NoPropDialog* instance;

    NoPropDialog();
    ~NoPropDialog() override;
    const char* TypeName() const override { return "NoPropDialog"; }

    // type: the PropType of the prop (1002 hint, else delete).
    void Show(int type, std::function<void()> VideoEvent);
    void OnClickBtClose();
    void OnClickBtVideo();

    void OnShown() override;
    void OnHidden() override;

private:
    engine::Label* m_tipsText;
    engine::Label* m_freeText;
    std::function<void()> VideoSuccessEvent;
};

}  // namespace reel
