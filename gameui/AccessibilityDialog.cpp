/*
 * Shows the comfort settings on a card and puts each change in force at once. The constructor
 * builds the card and its buttons a single time; Show then reads the stored options and brings the
 * button texts in line with them. Each option handler copies the current options, alters one field
 * and passes the copy to Change, which saves, applies and redraws. OpenAccessibilityDialog is the
 * way in and reuses a dialog that its parent already has.
 */
#include "gameui/AccessibilityDialog.h"

#include <string>

#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{640, 820};
// Above the dialog it is opened from (the settings), below the quit question.
constexpr int kOrder = 80;
// The index is the textSize value itself, so both lists must keep the order normal, large,
// largest.
constexpr const char* kSizeKeys[kTextSizeCount] = {"access_3", "access_4", "access_5"};
constexpr const char* kSizeNames[kTextSizeCount] = {"BtTextNormal", "BtTextLarge", "BtTextLargest"};

std::string Marked(bool on, const std::string& text) { return on ? "✅ " + text : text; }
}  // namespace

AccessibilityDialog::AccessibilityDialog() : DialogBase("AccessibilityDialog") {
    SetOrder(kOrder);
    BuildCard(kCard, TextByKey("access_1"));
    Panel& card = *BackImage();
    AddDialogText(card, "TextSizeTitle", TextByKey("access_2"), {560, 60}, {0, 300}, 36);
    // The centres lie at x = -196, 0 and 196; with a width of 184 that leaves gaps of 12.
    for (int i = 0; i < kTextSizeCount; ++i) {
        m_sizeButtons[static_cast<std::size_t>(i)] =
            AddDialogButton(card, kSizeNames[i], TextByKey(kSizeKeys[i]), ButtonLook::Mint, {184, 88},
                            {-196.0f + 196.0f * static_cast<float>(i), 210}, [this, i] { OnClickBtTextSize(i); });
    }
    AddDialogText(card, "HighContrastTitle", TextByKey("access_6"), {330, 88}, {-135, 80}, 34);
    m_contrastButton = AddDialogButton(card, "BtHighContrast", TextByKey("access_9"), ButtonLook::Gold, {200, 88},
                                       {190, 80}, [this] { OnClickBtHighContrast(); });
    AddDialogText(card, "ReducedMotionTitle", TextByKey("access_7"), {330, 88}, {-135, -40}, 34);
    m_motionButton = AddDialogButton(card, "BtReducedMotion", TextByKey("access_9"), ButtonLook::Gold, {200, 88},
                                     {190, -40}, [this] { OnClickBtReducedMotion(); });
    AddDialogText(card, "TextKeys", TextByKey("access_10"), {560, 150}, {0, -200}, 28, FontWeight::Medium);
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    // Sets the order in which the focus ring moves. It comes last because the buttons, the close
    // button among them, must exist by then.
    Focus().SetButtons({m_sizeButtons[0], m_sizeButtons[1], m_sizeButtons[2], m_contrastButton, m_motionButton,
                        card.FindAs<Button>("BtClose")});
}

// Reads the options anew each time, so a change made elsewhere since the last opening is shown.
// Without an engine the dialog keeps the options it holds.
void AccessibilityDialog::Show() {
    if (Engine::HasInstance()) m_options = LoadAccessibility(Engine::Instance().Store());
    Refresh();
    ShowPanelEvent();
    // Puts the focus ring back on the first usable button, wherever it stood when the dialog was
    // last closed.
    Focus().Reset();
}

// The one path by which a click alters the options. Without an engine nothing is saved or applied,
// but the buttons still follow the new state.
void AccessibilityDialog::Change(const AccessibilityOptions& options) {
    PlayClick();
    m_options = options;
    if (Engine::HasInstance()) {
        SaveAccessibility(Engine::Instance().Store(), m_options);
        ApplyAccessibility(Engine::Instance(), m_options);
    }
    Refresh();
}

void AccessibilityDialog::OnClickBtTextSize(int size) {
    AccessibilityOptions next = m_options;
    next.textSize = size;
    Change(next);
}

void AccessibilityDialog::OnClickBtHighContrast() {
    AccessibilityOptions next = m_options;
    next.highContrast = !next.highContrast;
    Change(next);
}

void AccessibilityDialog::OnClickBtReducedMotion() {
    AccessibilityOptions next = m_options;
    next.reducedMotion = !next.reducedMotion;
    Change(next);
}

void AccessibilityDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

// Writes the state into the button texts. Stored sizes are checked on loading and clicks pass 0 to
// 2, so exactly one size button carries the mark.
void AccessibilityDialog::Refresh() {
    for (int i = 0; i < kTextSizeCount; ++i)
        if (Label* text = ButtonText(*m_sizeButtons[static_cast<std::size_t>(i)]))
            text->SetText(Marked(m_options.textSize == i, TextByKey(kSizeKeys[i])));
    const auto onOff = [](bool on) { return on ? "✅ " + TextByKey("access_8") : TextByKey("access_9"); };
    if (Label* text = ButtonText(*m_contrastButton)) text->SetText(onOff(m_options.highContrast));
    if (Label* text = ButtonText(*m_motionButton)) text->SetText(onOff(m_options.reducedMotion));
}

AccessibilityDialog& OpenAccessibilityDialog(Node& parent) {
    // Found by the name that the constructor gives to DialogBase; the two strings must stay the
    // same, or each opening would add another dialog.
    auto* dialog = parent.FindAs<AccessibilityDialog>("AccessibilityDialog");
    if (!dialog) dialog = parent.Add<AccessibilityDialog>();
    dialog->Show();
    return *dialog;
}

}  // namespace reel
