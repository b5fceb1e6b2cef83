#include "engine/app/StopSignals.h"

#include <csignal>

namespace engine {
namespace {

// A signal handler can only talk to the program through a flag of this type.
volatile std::sig_atomic_t g_stopSignal = 0;

struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for a command returns
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}

bool StopSignals::Requested() { return g_stopSignal != 0; }
int StopSignals::Signal() { return g_stopSignal; }

}  // namespace engine
