/*
 * Runs the account login from the shop side: it offers the login, pays the one-time diamond gift,
 * and settles which progress to keep when the login reports a second set. One card holds two
 * groups of widgets, and Show picks which is visible. The login button hands over to a sibling
 * login dialog, whose result comes back through WhenFBLogin and may reopen this card on the second
 * group. Answers there go to the SDK asynchronously, with m_choosing blocking further presses and
 * a life token guarding callbacks that arrive after destruction. Anything outside the card is done
 * through optional hooks, each tested before it is called.
 */
#include "shop/FacebookDialog.h"

#include "core/CloudRecord.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/SocialLoginDialog.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 560};
constexpr int kDiamondId = 2001;
}  // namespace

// Builds both groups at the same place on the card, so they overlap and must not be visible
// together; Show keeps them exclusive. The yes and no buttons are 250 wide and centred at -135 and
// 135, which leaves a gap of 20 between them.
FacebookDialog::FacebookDialog(Hooks hooks) : DialogBase("FacebookDialog"), m_hooks(std::move(hooks)) {
    BuildCard(kCard);
    Panel& card = *BackImage();

    m_firstLogin = card.Add<Node>("FirstLogin");
    AddDialogText(*m_firstLogin, "TitleText", TextByKey("facebook_1"), {520, 70}, {0, 190}, 44, FontWeight::Black);
    m_firstLogin->Add<Label>("Gift", "💎", look::Text(90))->SetSize({140, 120});
    m_firstLogin->FindAs<Label>("Gift")->SetPosition({0, 80});
    AddDialogText(*m_firstLogin, "TextExplain", TextByKey("facebook_2"), {520, 110}, {0, -40}, 32);
    AddDialogButton(*m_firstLogin, "BtLogin", TextByKey("facebook_1"), ButtonLook::Gold, {340, 100}, {0, -175},
                    [this] { OnClickBtLogin(); });

    m_overwrite = card.Add<Node>("Overwrite");
    AddDialogText(*m_overwrite, "TitleText", TextByKey("facebook_3"), {520, 70}, {0, 190}, 44, FontWeight::Black);
    AddDialogText(*m_overwrite, "TextExplain", TextByKey("facebook_4"), {520, 170}, {0, 40}, 32);
    AddDialogButton(*m_overwrite, "BtYes", TextByKey("facebook_5"), ButtonLook::Gold, {250, 100}, {-135, -175},
                    [this] { OnLoadDataYesButtonClick(); });
    AddDialogButton(*m_overwrite, "BtNo", TextByKey("cloud_6"), ButtonLook::Mint, {250, 100}, {135, -175},
                    [this] { OnLoadDataNoButtonClick(); });

    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    SetVisible(false);
}

// True shows the login offer, false the yes/no question about progress.
void FacebookDialog::Show(bool bFirst) {
    m_firstLogin->SetVisible(bFirst);
    m_overwrite->SetVisible(!bFirst);
    ShowPanelEvent();
}

void FacebookDialog::OnClickBtClose() {
    if (m_choosing) return;  // the answer decides what closes
    PlayClick();
    Hide();
}

// Hides this card before the login opens. The login dialog is made on the first press and reused
// afterwards; it is added to the parent, because a child would be hidden along with this card.
// Without a parent nothing opens.
void FacebookDialog::OnClickBtLogin() {
    PlayClick();
    Hide();
    if (!m_login && Parent()) {
        m_login = Parent()->Add<SocialLoginDialog>();
        m_login->SetOrder(Order() + 1);
    }
    // The login dialog is not owned by this one and may answer after it is gone, so the token is
    // checked before `this` is used.
    if (m_login) m_login->Show([this, life = LifeToken()](int num) {
        if (!life.expired()) WhenFBLogin(num);
    });
}

// Result 2 leads to the progress question, 1 pays the gift if it has not been received, and any
// other result, or a repeated 1, shows a tip.
void FacebookDialog::WhenFBLogin(int num) {
    if (num == 2) {
        Show(false);
    } else {
        // Read before the flag is set further down; the other way round, a first login would look
        // already paid.
        const bool received = DataManager::instance && DataManager::instance->GetFacebookGoldReceived();
        if (num == 1 && !received) {
            GoodsInfo gift;
            gift.GoodsId = kDiamondId;
            gift.GoodsNum = kLoginGift;
            if (m_hooks.reward) m_hooks.reward({gift});
        } else if (m_hooks.tip) {
            m_hooks.tip(TextByKey("cloud_11"));
        }
    }
    if (DataManager::instance) DataManager::instance->SetFacebookGoldReceived(true);
    if (m_hooks.refreshButtons) m_hooks.refreshButtons();
}

void FacebookDialog::OnLoadDataYesButtonClick() {
    if (m_choosing) return;
    PlayClick();
    // Set before the request goes out, so an answer that comes back during the call itself still
    // finds the flag set and can clear it.
    m_choosing = true;
    if (m_hooks.loading) m_hooks.loading(true);
    const auto life = LifeToken();
    // Every way out closes the loading dialog: a failed or empty read says so instead.
    auto fail = [this, life](const std::string& key) {
        // Shared by both requests below, so either may end here after the dialog has been
        // destroyed.
        if (life.expired()) return;
        m_choosing = false;
        Hide();
        if (m_hooks.loading) m_hooks.loading(false);
        if (m_hooks.tip) m_hooks.tip(TextByKey(key));
    };
    SdkManager::Instance().FBLoadGameData(
        1,
        [this, life, fail] {
            if (life.expired()) return;
            // The card goes away between the two requests, but m_choosing and the loading dialog
            // stay on until the record arrives or fails.
            Hide();
            SdkManager::Instance().GetPlayerData(
                [this, life, fail](const SdkManager::PlayerRecord& record) {
                    if (life.expired()) return;
                    // Leaves before the store is touched, so an empty record cannot replace the
                    // progress on this device.
                    if (record.empty()) return fail("cloud_8");
                    m_choosing = false;
                    if (m_hooks.loading) m_hooks.loading(false);
                    KeyValueStore& store = Engine::Instance().Store();
                    // The order matters: the record is written to the store and committed before
                    // progressLoaded tells the screen to read it again.
                    ApplyCloudRecord(store, record);
                    store.Commit();
                    if (m_hooks.progressLoaded) m_hooks.progressLoaded();
                },
                [fail](const std::string&) { fail("cloud_7"); });
        },
        [fail](const std::string&) { fail("cloud_7"); });
}

void FacebookDialog::OnLoadDataNoButtonClick() {
    if (m_choosing) return;
    PlayClick();
    m_choosing = true;
    const auto life = LifeToken();
    // The same request as for yes, but with 0 instead of 1. No record is fetched and the store is
    // left alone, so there is nothing to reload.
    SdkManager::Instance().FBLoadGameData(
        0,
        [this, life] {
            if (life.expired()) return;
            m_choosing = false;
            Hide();
        },
        [this, life](const std::string&) {
            if (life.expired()) return;
            m_choosing = false;
            Hide();
            if (m_hooks.tip) m_hooks.tip(TextByKey("cloud_7"));
        });
}

}  // namespace reel
