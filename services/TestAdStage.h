#pragma once

#include <functional>
#include <string>

namespace reel {

// How the test adverts answer: a video is ready (fill), none is (nofill), or loading
// fails (fail). Chosen with --ads.
enum class AdsMode { Fill, NoFill, Fail };

// Shows a rewarded video (on the desktop: the test-video overlay). It must call done
// exactly once, later (not from inside Present): true when watched to the end, false
// when closed early.
class VideoPresenter {
public:
    virtual ~VideoPresenter() = default;
    virtual void Present(std::string placement, std::function<void(bool watched)> done) = 0;
};

// What the local ad stand-in reads from the game at each request: the answer mode and
// the screen that plays videos (not owned; it clears itself before it goes away).
struct TestAdStage {
    AdsMode mode = AdsMode::Fill;
    VideoPresenter* video = nullptr;
};

}  // namespace reel
