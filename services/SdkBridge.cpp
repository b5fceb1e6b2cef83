#include "services/SdkBridge.h"

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Routines.h"
#include "services/SdkManager.h"

namespace reel {

namespace {
constexpr const char* kTag = "SdkBridge";
}  // namespace

SdkBridge* SdkBridge::instance = nullptr;

SdkBridge::SdkBridge(SdkManager* hub) : Node("SdkBridge"), m_hub(hub) {
    m_isDebug = false;
    instance = this;
    // The developer console: on the desktop the log file and the automation driver
    // serve, so it is an empty slot that keeps the object's layout.
    if (!Find("DevConsole")) Add<engine::Node>("DevConsole");
    // A routine rather than OnFrame, so the hub's frame work runs even if hidden.
    GetRoutines().EachFrame([this](double dt) {
        if (m_hub) m_hub->Update(dt);
        return false;
    });
}

SdkBridge::~SdkBridge() {
    if (instance == this) instance = nullptr;
    if (m_hub) m_hub->OnBridgeGone(this);
}

void SdkBridge::OnFBShareCallback(const std::string& message) {
    if (m_hub) m_hub->OnFBShareCallback(message);
}

void SdkBridge::ShareScreenshotWithSys() {
    if (m_isProcessing) return;
    m_isProcessing = true;
    // Next frame: the canvas then holds the whole last frame.
    GetRoutines().After(0, [this] {
        SaveScreenshot();
        GetRoutines().After(0.3, [this] {
            engine::LogInfo(kTag, "no system share sheet on the desktop; the screenshot stays in the data folder");
            GetRoutines().After(1.0, [this] {
                GetRoutines().EachFrame([this](double) {
                    if (!m_isFocus) return false;
                    m_isProcessing = false;
                    return true;
                });
            });
        });
    });
}

void SdkBridge::SaveScreenshot() {
    auto& engine = engine::Engine::Instance();
    const auto file = engine.DataDir() / "shot" / "screenshot.png";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    engine::SurfacePtr shot = engine.GetCanvas().ReadPixels();
    if (!shot || !engine::SavePng(shot.get(), file)) engine::LogWarning(kTag, "could not write " + file.string());
}

}  // namespace reel
