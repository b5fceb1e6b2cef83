#pragma once

namespace engine {

// While one of these lives, SIGINT and SIGTERM do not kill the process: they set a flag
// that the frame loops and the automation driver poll, so the run ends between frames
// with the store committed. A blocking read of commands is interrupted too (the handler
// is installed without SA_RESTART). The previous handlers come back at destruction.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A stop signal arrived since construction.
    static bool Requested();
    // Which one (0 when none), for the log.
    static int Signal();
};

}  // namespace engine
