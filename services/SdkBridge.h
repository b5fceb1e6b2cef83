#pragma once

#include <string>

#include "engine/ui/Node.h"

namespace reel {

class SdkManager;

// The services' engine object "SdkBridge": made by the hub's start-up, it survives
// scene changes, runs the hub's frame work and waiting routines, tracks whether the
// app has focus, and is the named target of the host's replies. Draws nothing.
class SdkBridge : public engine::Node {
public:
    // The live bridge, or null.
    static SdkBridge* instance;

    // hub: the hub whose frame work this bridge runs (not owned; it forgets the
    // bridge when either ends).
    explicit SdkBridge(SdkManager* hub);
    ~SdkBridge() override;
    const char* TypeName() const override { return "SdkBridge"; }

    bool IsDebug() const { return m_isDebug; }
    void SetIsDebug(bool on) { m_isDebug = on; }
    // A screenshot share is running.
    bool IsProcessing() const { return m_isProcessing; }
    bool IsFocus() const { return m_isFocus; }

    // The host's answer to a picture share it was asked for.
    void OnFBShareCallback(const std::string& message);
    // Saves a screenshot to "<data>/shot/screenshot.png" and offers it to the system's
    // share sheet (none on the desktop: only logged); ignored while one runs.
    void ShareScreenshotWithSys();

    void OnAppPause() override { m_isFocus = false; }
    void OnAppResume() override { m_isFocus = true; }

    void ForgetHub() { m_hub = nullptr; }

private:
    void SaveScreenshot();

    SdkManager* m_hub;
    bool m_isDebug = false;
    bool m_isProcessing = false;
    bool m_isFocus = true;
};

}  // namespace reel
