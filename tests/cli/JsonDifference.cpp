/*
 * Compares two JSON texts and reports where they differ. Each text is parsed into a tree of nodes
 * holding views into the caller's text, then both trees are walked together, building a path on
 * the way down and recording differences up to a limit while counting all of them. The parser
 * throws on input it can't read, and the entry point catches that and falls back to a byte
 * comparison, which it also uses when the trees match but the texts don't. Results hold their own
 * strings, so they may outlive both inputs.
 */
#include "cli/JsonDifference.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace cli {

namespace {

// Counted in bytes; a longer value is cut here and gets an ellipsis, so a large object doesn't
// flood a message.
constexpr std::size_t shownLength = 80;

// A JSON value as the spans of its text: scalars are compared by their text, so that 228 and 228.0 differ as they
// do in the file.
struct Node {
    enum class Kind { scalar, object, array };
    Kind kind = Kind::scalar;
    // Covers the whole value, brackets and inner spacing included, and for a string its quotes. It
    // points into the parsed text, which must outlive the node.
    std::string_view text;
    std::vector<std::pair<std::string_view, Node>> members;
    std::vector<Node> elements;
};

// Recursive descent over one text with a single cursor. Each parsing method leaves the cursor just
// past what it consumed, and the spans are cut from the cursor's start and end positions.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Node document() {
        auto root = value();
        skipSpace();
        // Anything but whitespace after the root value makes the text unreadable, so `1 2` is
        // refused rather than compared by its first value.
        if (position_ != text_.size()) {
            fail();
        }
        return root;
    }

private:
    [[noreturn]] static void fail() { throw std::invalid_argument("not JSON"); }

    void skipSpace() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n' ||
                                            text_[position_] == '\r' || text_[position_] == '\t')) {
            ++position_;
        }
    }

    // Skips whitespace before looking, so callers needn't do it, but the cursor may move even
    // though nothing is consumed. Running out of text fails here, which is how an unclosed object
    // or array is detected.
    char peek() {
        skipSpace();
        if (position_ >= text_.size()) {
            fail();
        }
        return text_[position_];
    }

    void expect(char character) {
        if (peek() != character) {
            fail();
        }
        ++position_;
    }

    Node value() {
        // Whitespace is skipped before the start is taken; otherwise the node's text would begin
        // with spacing and equal scalars would differ.
        auto start = (skipSpace(), position_);
        Node node;
        switch (peek()) {
        case '{':
            node.kind = Node::Kind::object;
            node.members = members();
            break;
        case '[':
            node.kind = Node::Kind::array;
            node.elements = elements();
            break;
        case '"':
            string();
            break;
        default:
            scalar();
        }
        node.text = text_.substr(start, position_ - start);
        return node;
    }

    std::vector<std::pair<std::string_view, Node>> members() {
        std::vector<std::pair<std::string_view, Node>> result;
        expect('{');
        if (peek() == '}') {
            ++position_;
            return result;
        }
        do {
            // Called only to move past whitespace: `string` takes its start before skipping any,
            // and the key's quotes are cut off by position below.
            peek();
            auto key = string();
            expect(':');
            // Drops the quotes from the key but leaves escapes undecoded, so keys match only when
            // they are spelled alike.
            result.emplace_back(key.substr(1, key.size() - 2), value());
        } while (nextInList('}'));
        return result;
    }

    std::vector<Node> elements() {
        std::vector<Node> result;
        expect('[');
        if (peek() == ']') {
            ++position_;
            return result;
        }
        do {
            // After a trailing comma, as in `[1,]`, this meets the closing bracket as a scalar of
            // no length and fails.
            result.push_back(value());
        } while (nextInList(']'));
        return result;
    }

    // Whether another member or element follows; consumes the separator or the closing bracket.
    bool nextInList(char closing) {
        auto character = peek();
        ++position_;
        if (character == ',') {
            return true;
        }
        if (character != closing) {
            fail();
        }
        return false;
    }

    // Returns the string with its quotes. The cursor must already stand on the opening quote, not
    // on whitespace before it.
    std::string_view string() {
        auto start = position_;
        expect('"');
        while (position_ < text_.size() && text_[position_] != '"') {
            // A backslash takes the next character with it, so `\"` doesn't end the string. The
            // step may pass the end of the text; the `expect` below then fails.
            position_ += text_[position_] == '\\' ? 2 : 1;
        }
        expect('"');
        return text_.substr(start, position_ - start);
    }

    // Takes the run of characters up to a delimiter without checking that it forms a number or a
    // literal; only an empty run fails.
    void scalar() {
        auto start = position_;
        while (position_ < text_.size() &&
               std::string_view(",]} \n\r\t").find(text_[position_]) == std::string_view::npos) {
            ++position_;
        }
        if (position_ == start) {
            fail();
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

std::string shown(std::string_view text) {
    if (text.size() <= shownLength) {
        return std::string(text);
    }
    return std::string(text.substr(0, shownLength)) + "…";
}

std::string memberPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string elementPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Walks two trees in step and gathers the result. Its recursion goes through `compare`, which
// picks the method for each pair of nodes.
class Comparer {
public:
    explicit Comparer(std::size_t limit) : limit_(limit) {}

    void compare(const std::string& path, const Node& expected, const Node& actual) {
        // A kind mismatch stops the descent here, giving one record. Objects and arrays aren't
        // compared by text, since spacing alone could make that differ.
        if (expected.kind != actual.kind || (expected.kind == Node::Kind::scalar && expected.text != actual.text)) {
            record(path, shown(expected.text), shown(actual.text));
        } else if (expected.kind == Node::Kind::object) {
            compareObjects(path, expected, actual);
        } else if (expected.kind == Node::Kind::array) {
            compareArrays(path, expected, actual);
        }
    }

    // Moves the result out, so it can be called only on a comparer that is being given up.
    JsonComparison result() && { return std::move(result_); }

private:
    // Linear search that returns the first match, so with a duplicated key later values on the
    // searched side are not reached.
    static const Node* member(const Node& object, std::string_view key) {
        for (const auto& [name, value] : object.members) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }

    static std::string keyList(const Node& object) {
        std::string list;
        for (const auto& [name, value] : object.members) {
            list += (list.empty() ? "" : ",") + std::string(name);
        }
        return shown("{" + list + "}");
    }

    void compareObjects(const std::string& path, const Node& expected, const Node& actual) {
        std::vector<std::string_view> expectedKeys;
        for (const auto& [name, value] : expected.members) {
            expectedKeys.push_back(name);
            if (const auto* other = member(actual, name)) {
                compare(memberPath(path, name), value, *other);
            } else {
                record(memberPath(path, name), shown(value.text), "(absent)");
            }
        }
        std::vector<std::string_view> actualKeys;
        // The first loop compared the shared members already, so this one records only keys the
        // expected side lacks.
        for (const auto& [name, value] : actual.members) {
            actualKeys.push_back(name);
            if (member(expected, name) == nullptr) {
                record(memberPath(path, name), "(absent)", shown(value.text));
            }
        }
        // Order is reported only when both sides have the same keys. With {a,b,c} against {b,a},
        // the absent c is recorded and the order is not, as the lists would differ anyway.
        if (expectedKeys != actualKeys &&
            std::is_permutation(expectedKeys.begin(), expectedKeys.end(), actualKeys.begin(), actualKeys.end())) {
            record((path.empty() ? "(root)" : path) + " (member order)", keyList(expected), keyList(actual));
        }
    }

    void compareArrays(const std::string& path, const Node& expected, const Node& actual) {
        // At most one of the two loops after the common part runs. For `[1]` against
        // `[1,{"k":2}]`, common is 1 and the last loop records `[1]` as absent on the expected
        // side.
        auto common = std::min(expected.elements.size(), actual.elements.size());
        for (std::size_t index = 0; index < common; ++index) {
            compare(elementPath(path, index), expected.elements[index], actual.elements[index]);
        }
        for (std::size_t index = common; index < expected.elements.size(); ++index) {
            record(elementPath(path, index), shown(expected.elements[index].text), "(absent)");
        }
        for (std::size_t index = common; index < actual.elements.size(); ++index) {
            record(elementPath(path, index), "(absent)", shown(actual.elements[index].text));
        }
    }

    void record(std::string path, std::string expected, std::string actual) {
        // Counts before the limit is checked, so the total stays complete when the list is full.
        ++result_.count;
        if (result_.differences.size() < limit_) {
            result_.differences.push_back({std::move(path), std::move(expected), std::move(actual)});
        }
    }

    std::size_t limit_;
    JsonComparison result_;
};

// Needs texts that differ. If one is a prefix of the other, the offset is the shorter length and
// that side is shown as empty: `ab` against `abc` gives byte 2.
JsonComparison compareBytes(std::string_view expected, std::string_view actual) {
    auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    auto offset = static_cast<std::size_t>(mismatch.first - expected.begin());
    return {{{"byte " + std::to_string(offset), shown(expected.substr(offset)), shown(actual.substr(offset))}}, 1};
}

} // namespace

std::string JsonDifference::description() const {
    return (path.empty() ? std::string("(root)") : path) + ": expected " + expected + ", got " + actual;
}

JsonComparison compareJson(std::string_view expected, std::string_view actual, std::size_t limit) {
    // Settles equal texts without parsing, so identical texts that aren't JSON also count as
    // equal, and `compareBytes` is reached only with a real mismatch.
    if (expected == actual) {
        return {};
    }
    try {
        auto expectedRoot = Parser(expected).document();
        auto actualRoot = Parser(actual).document();
        Comparer comparer(limit);
        comparer.compare("", expectedRoot, actualRoot);
        auto comparison = std::move(comparer).result();
        // Equal values written apart, in spacing for example, still differ as bytes.
        return comparison.count > 0 ? comparison : compareBytes(expected, actual);
    } catch (const std::invalid_argument&) {
        return compareBytes(expected, actual);
    }
}

} // namespace cli
