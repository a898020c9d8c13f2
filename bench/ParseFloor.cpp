// The least any parse must do, as a process of its own: parse each JSON file once and write as many bytes as the
// command wrote. The parse benchmark runs it beside the command to count both processes' instructions.
// Usage: ParseFloor <output bytes> <output file> <JSON file>...

#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Usage: ParseFloor <output bytes> <output file> <JSON file>...\n", stderr);
        return 2;
    }
    simdjson::dom::parser parser;
    for (int index = 3; index < argc; ++index) {
        simdjson::padded_string json;
        if (simdjson::padded_string::load(argv[index]).get(json) || parser.parse(json).error()) {
            std::fprintf(stderr, "Parsing %s failed\n", argv[index]);
            return 1;
        }
    }
    std::string output(std::strtoull(argv[1], nullptr, 10), ' ');
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(output.data(), 1, output.size(), file) != output.size() || std::fclose(file)) {
        std::fprintf(stderr, "Writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
