/*
 * Hands the arguments to the tool and returns its result as the exit status.
 */
#include "QuarvelTool/QuarvelTool.hpp"

int main(int argc, char** argv) {
    return quarveltool::QuarvelTool::main(argc, argv);
}
