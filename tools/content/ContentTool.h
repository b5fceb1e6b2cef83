#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace reel {

// The command line of reelquiz-content (args without the program name):
//   build --content DIR --out DIR [--fonts DIR] [--sources DIR]
//   validate --content DIR [--fonts DIR] [--sources DIR]
//   genkey [--seed N]
//   render TEXT OUT.png [--card #RRGGBB] [--fonts DIR]
// Returns the exit code: 0 done, 1 content problems or a failed step, 2 a bad command line.
int RunContentTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace reel
