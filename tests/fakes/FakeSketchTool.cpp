// A stand-in for Sketch's command-line tool: it answers the verbs "run", "detach" and "export layers" by writing
// the files the real tool writes, and lets the tests see and steer each run through environment variables:
//
// FAKE_SKETCHTOOL_RECORD_DIRECTORY  each run writes its arguments there, each followed by a NUL, into "<pid>.arguments"
// FAKE_SKETCHTOOL_STANDARD_OUTPUT   printed to standard output (for "run": the plugin's printed log output)
// FAKE_SKETCHTOOL_STANDARD_ERROR    printed to standard error
// FAKE_SKETCHTOOL_EXIT_STATUS       the exit status; a run that fails writes no files
// FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT  a run that has this exact argument fails with status 1 and writes no files
// FAKE_SKETCHTOOL_SYNC_DIRECTORY    a folder holding the FIFOs "started" and "release": a run first marks itself in
//                                   "live/", writes the line "<live runs> <ended runs>" to "started" and waits for one
//                                   byte from "release"; before it exits it moves its mark to "ended/". The line
//                                   goes on with the run's arguments, each after one space
// FAKE_SKETCHTOOL_HOLD_AFTER_WRITING with the sync folder, a run is held only after it has written its files, as one
//                                   stopped halfway through an export
// FAKE_SKETCHTOOL_DETACHED_DOCUMENT "detach" and the plugin's detach action write a copy of this file instead of a
//                                   copy of the document, which must still exist
// FAKE_SKETCHTOOL_LEFTOVERS         "export layers" also leaves these entries, separated by ";", relative to its
//                                   output folder: "a/b" a file, "a/b/" a folder, "a/b->target" a symbolic link
// FAKE_SKETCHTOOL_IGNORE_TERMINATION a run ignores SIGTERM, SIGINT and SIGHUP, and goes on with its work
//
// The plugin's detach action fails with status 1, as Sketch does, when the plugin bundle has no manifest.

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// "--name=value" options by name, and the other arguments in order.
struct CommandLine {
    std::map<std::string, std::string> options;
    std::vector<std::string> positionals;

    explicit CommandLine(const std::vector<std::string> &arguments) {
        for (const auto &argument : arguments) {
            auto equals = argument.find('=');
            if (argument.starts_with("--") && equals != std::string::npos) {
                options[argument.substr(2, equals - 2)] = argument.substr(equals + 1);
            } else if (argument.starts_with("--")) {
                options[argument.substr(2)] = "";
            } else {
                positionals.push_back(argument);
            }
        }
    }

    std::string option(const std::string &name) const {
        auto found = options.find(name);
        return found == options.end() ? std::string() : found->second;
    }
};

void record(const std::vector<std::string> &arguments) {
    auto directory = environment("FAKE_SKETCHTOOL_RECORD_DIRECTORY");
    if (!directory) {
        return;
    }
    std::ofstream file(fs::path(*directory) / (std::to_string(::getpid()) + ".arguments"), std::ios::binary);
    for (const auto &argument : arguments) {
        file << argument << '\0';
    }
}

std::size_t countEntries(const fs::path &folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::optional<fs::path> waitForRelease(const std::vector<std::string> &arguments) {
    auto directory = environment("FAKE_SKETCHTOOL_SYNC_DIRECTORY");
    if (!directory) {
        return std::nullopt;
    }
    fs::path folder(*directory);
    fs::create_directories(folder / "live");
    fs::create_directories(folder / "ended");
    auto mark = std::to_string(::getpid());
    std::ofstream(folder / "live" / mark).close();
    auto line = std::to_string(countEntries(folder / "live")) + " " + std::to_string(countEntries(folder / "ended"));
    for (const auto &argument : arguments) {
        line += " " + argument;
    }
    std::ofstream(folder / "started") << line << '\n';
    // One byte releases one run: a buffered stream would take the bytes meant for the others.
    int release = ::open((folder / "release").c_str(), O_RDONLY);
    char byte = 0;
    while (::read(release, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(release);
    return folder;
}

void markEnded(const std::optional<fs::path> &syncFolder) {
    if (!syncFolder) {
        return;
    }
    auto mark = std::to_string(::getpid());
    fs::rename(*syncFolder / "live" / mark, *syncFolder / "ended" / mark);
}

// "2.0" names its files "@2x", "0.5" "@0.5x"; scale 1 adds nothing, as the real tool does.
std::string scaleSuffix(const std::string &scale) {
    double value = std::stod(scale);
    if (value == 1.0) {
        return "";
    }
    std::ostringstream text;
    text << value;
    return "@" + text.str() + "x";
}

void leaveLeftovers(const fs::path &output) {
    for (const auto &entry : split(environment("FAKE_SKETCHTOOL_LEFTOVERS").value_or(""), ';')) {
        auto arrow = entry.find("->");
        auto path = output / entry.substr(0, arrow);
        fs::create_directories(path.parent_path());
        if (arrow != std::string::npos) {
            fs::create_symlink(entry.substr(arrow + 2), path);
        } else if (entry.ends_with('/')) {
            fs::create_directories(path);
        } else {
            std::ofstream(path) << "left over";
        }
    }
}

int exportLayers(const CommandLine &commandLine) {
    fs::path output = commandLine.option("output");
    fs::create_directories(output);
    leaveLeftovers(output);
    for (const auto &item : split(commandLine.option("items"), ',')) {
        for (const auto &scale : split(commandLine.option("scales"), ',')) {
            for (const auto &format : split(commandLine.option("formats"), ',')) {
                std::ofstream(output / (item + scaleSuffix(scale) + "." + format), std::ios::binary)
                    << format << " image of " << item << " at " << scale;
            }
        }
    }
    return 0;
}

int copyDocument(const fs::path &document, const fs::path &output) {
    std::error_code error;
    if (!fs::exists(document, error)) {
        std::cerr << "Error: could not read " << document << "\n";
        return 1;
    }
    fs::path detached = environment("FAKE_SKETCHTOOL_DETACHED_DOCUMENT").value_or(document.string());
    fs::copy_file(detached, output, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "Error: could not read " << detached << "\n";
        return 1;
    }
    return 0;
}

// The detach action of the plugin writes the detached document to the temporary path when there is one.
int runPluginAction(const CommandLine &commandLine) {
    simdjson::dom::parser parser;
    simdjson::dom::element context;
    if (parser.parse(commandLine.option("context")).get(context)) {
        std::cerr << "Error: unreadable context\n";
        return 1;
    }
    simdjson::dom::object action;
    std::string_view identifier;
    if (context["action"].get(action) || action["identifier"].get(identifier) ||
        identifier != "detachSymbolInstances") {
        return 0;
    }
    fs::path plugin = commandLine.positionals[1];
    if (!fs::exists(plugin / "Contents" / "Sketch" / "manifest.json")) {
        std::cerr << "Error: no plugin at " << plugin << "\n";
        return 1;
    }
    std::string_view document;
    std::string_view output;
    if (action["filePath"].get(document) || action["outputFilePath"].get(output)) {
        return 1;
    }
    std::string_view temporary;
    if (!action["temporaryFilePath"].get(temporary)) {
        output = temporary;
    }
    if (fs::exists(fs::path(document))) {
        copyDocument(fs::path(document), fs::path(output));
    }
    return 0;
}

int perform(const std::vector<std::string> &arguments) {
    CommandLine commandLine(arguments);
    const auto &positionals = commandLine.positionals;
    if (positionals.size() >= 3 && positionals[0] == "export" && positionals[1] == "layers") {
        return exportLayers(commandLine);
    }
    if (positionals.size() == 2 && positionals[0] == "detach") {
        return copyDocument(positionals[1], commandLine.option("output"));
    }
    if (positionals.size() == 3 && positionals[0] == "run") {
        return runPluginAction(commandLine);
    }
    std::cerr << "Error: unknown command\n";
    return 1;
}

bool shouldFail(const std::vector<std::string> &arguments) {
    auto failing = environment("FAKE_SKETCHTOOL_FAIL_ON_ARGUMENT");
    return failing && std::find(arguments.begin(), arguments.end(), *failing) != arguments.end();
}

} // namespace

int main(int argumentCount, char **argumentValues) {
    std::vector<std::string> arguments(argumentValues + 1, argumentValues + argumentCount);
    if (environment("FAKE_SKETCHTOOL_IGNORE_TERMINATION")) {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(signalNumber, SIG_IGN);
        }
    }
    record(arguments);
    bool isHeldAfterWriting = environment("FAKE_SKETCHTOOL_HOLD_AFTER_WRITING").has_value();
    auto syncFolder = isHeldAfterWriting ? std::nullopt : waitForRelease(arguments);
    std::cout << environment("FAKE_SKETCHTOOL_STANDARD_OUTPUT").value_or("") << std::flush;
    std::cerr << environment("FAKE_SKETCHTOOL_STANDARD_ERROR").value_or("") << std::flush;
    int status = std::stoi(environment("FAKE_SKETCHTOOL_EXIT_STATUS").value_or("0"));
    if (shouldFail(arguments)) {
        status = 1;
    }
    if (status == 0) {
        status = perform(arguments);
    }
    if (isHeldAfterWriting) {
        syncFolder = waitForRelease(arguments);
    }
    markEnded(syncFolder);
    return status;
}
