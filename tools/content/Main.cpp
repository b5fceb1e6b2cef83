/*
 * Runs the content tool on the arguments after the program name.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/content/ContentTool.h"

int main(int argc, char** argv) {
    return reel::RunContentTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
