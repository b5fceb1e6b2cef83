#include <iostream>
#include <string>
#include <vector>

#include "tools/sounds/Clips.h"

// reelquiz-sounds: synthesises the game's music and effects into the build.
int main(int argc, char** argv) {
    return sounds::RunSoundsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
