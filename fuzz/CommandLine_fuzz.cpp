// The command line: the input is split at NUL bytes into arguments.
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    engine::CommandLine out;
    std::string error;
    engine::ParseCommandLine(args, out, error);
    return 0;
}
