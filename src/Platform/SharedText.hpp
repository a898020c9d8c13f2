#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

// Text that never changes, held once however many values hold it: a copy shares the text of its original. A name
// that many parts of a document repeat (a swatch's, in the colour of every layer that uses it) takes its memory once.
class SharedText {
public:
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

    friend bool operator==(const SharedText& first, const SharedText& second) {
        return first.text_ == second.text_ || *first.text_ == *second.text_;
    }
    friend bool operator==(const SharedText& first, std::string_view second) { return *first.text_ == second; }
    friend std::ostream& operator<<(std::ostream& stream, const SharedText& text) { return stream << *text.text_; }

private:
    std::shared_ptr<const std::string> text_;
};

} // namespace platform
