#pragma once

#include <concepts>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

// Text that never changes, held once however many values hold it: a copy shares the text of its original. A name
// that many parts of a document repeat (a swatch's, in the colour of every layer that uses it) takes its memory once.
class SharedText {
public:
    // The empty text, which every empty text made so shares: making one allocates nothing.
    SharedText() : text_(emptyText()) {}
    SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    // A copy in place of a move, so that no text is ever left without its characters.
    SharedText(const SharedText&) = default;
    SharedText& operator=(const SharedText&) = default;

    const std::string& str() const { return *text_; }
    std::string_view view() const { return *text_; }
    const char* data() const { return text_->data(); }
    std::size_t size() const { return text_->size(); }
    bool empty() const { return text_->empty(); }
    bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }

    friend bool operator==(const SharedText& first, const SharedText& second) {
        return first.text_ == second.text_ || *first.text_ == *second.text_;
    }
    // Any other text compares by its characters: a std::string or a literal converts to a shared text as well as to a
    // view, so taking it as it is leaves the comparison one way to go.
    template <class Text>
        requires std::convertible_to<const Text&, std::string_view> && (!std::same_as<Text, SharedText>)
    friend bool operator==(const SharedText& first, const Text& second) {
        return first.view() == std::string_view(second);
    }
    friend std::ostream& operator<<(std::ostream& stream, const SharedText& text) { return stream << *text.text_; }

private:
    static const std::shared_ptr<const std::string>& emptyText() {
        static const auto text = std::make_shared<const std::string>();
        return text;
    }

    std::shared_ptr<const std::string> text_;
};

} // namespace platform
