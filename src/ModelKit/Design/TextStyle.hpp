/*
 * Holds the typography of a text as a mutable object handed around by shared_ptr, and fixes the
 * JSON names it is read and written under. A style starts in make or decode, is changed through
 * the set and modify calls, and leaves through encode, while isSame compares two of them. A setter
 * replaces a whole value; a modify function hands the stored field to a callback, except for the
 * font name, which is edited as a copy. Apart from the font name and size, a value may be absent,
 * which is kept distinct from zero, false or empty text. The rawValues tables after the class give
 * the enum cases their JSON texts.
 */
#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The typography of a run of text. Its keys are written flat into the object of whatever holds or extends it.
//
// Container text styles derive from this class, so every field is reached through virtual read, write and
// in-place modify operations, followed by isSame and encode. The factories stand in for the designated and
// decoding initialisers: a subclass brings its own make and decode, built on the protected constructor and on
// decodeTextStyleKeys, which reads this class's keys from the subclass's own object.
class TextStyle {
public:
    // These three enums are coded as text, so a case added here also needs an entry in the
    // matching rawValues table below the namespace.
    enum class Alignment { left, center, right, justify };
    enum class VerticalAlignment { top, center, bottom };
    enum class TextTransform { uppercase, lowercase, titlecase };

    // A nested JSON object with keys of its own, unlike the other text style values, whose keys
    // lie directly in the holder's object.
    struct TextDecoration {
        struct CodingKeys {
            static constexpr std::string_view isUnderline = "underline";
            static constexpr std::string_view isStrikethrough = "strikethrough";
        };

        // Absent and false are different states: an absent flag says nothing about underlining,
        // while false states that there is none.
        std::optional<bool> isUnderline;
        std::optional<bool> isStrikethrough;

        static TextDecoration decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    using FontVariationSettings = std::map<std::string, double>;
    using VariableReferences = std::vector<std::shared_ptr<VariableReference>>;

    // The member names are for C++ callers and the texts are the stored format, so fontName is
    // found under "fontFace" and alignment under "textAlign". A member can be renamed freely, but
    // changing a text makes existing documents unreadable under that key. As the keys share one
    // object with those of a subclass, a subclass must not reuse any of these texts for something
    // else.
    struct CodingKeys {
        static constexpr std::string_view fontName = "fontFace";
        static constexpr std::string_view fontSize = "fontSize";
        static constexpr std::string_view lineHeight = "lineHeight";
        static constexpr std::string_view letterSpacing = "letterSpacing";
        static constexpr std::string_view listSpacing = "listSpacing";
        static constexpr std::string_view color = "color";
        static constexpr std::string_view alignment = "textAlign";
        static constexpr std::string_view verticalAlignment = "verticalAlignment";
        static constexpr std::string_view fontVariationSettings = "fontVariationSettings";
        static constexpr std::string_view paragraphSpacing = "paragraphSpacing";
        static constexpr std::string_view paragraphIndent = "paragraphIndent";
        static constexpr std::string_view textDecoration = "textDecoration";
        static constexpr std::string_view textTransform = "textTransform";
        static constexpr std::string_view hyperlink = "hyperlink";
        static constexpr std::string_view variableReferences = "variableReferences";
    };
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        // The font name and size are not optional, so leaving them out gives an empty name and
        // size 0 rather than an absent value.
        std::string fontName{};
        double fontSize = 0;
        std::optional<double> lineHeight{};
        std::optional<double> letterSpacing{};
        std::optional<double> listSpacing{};
        // A null pointer is how an absent colour is expressed, here and in the class itself.
        std::shared_ptr<Color> color{};
        std::optional<Alignment> alignment{};
        std::optional<VerticalAlignment> verticalAlignment{};
        std::optional<FontVariationSettings> fontVariationSettings{};
        std::optional<double> paragraphSpacing{};
        std::optional<double> paragraphIndent{};
        std::optional<TextDecoration> textDecoration{};
        std::optional<TextTransform> textTransform{};
        std::optional<std::string> hyperlink{};
        std::optional<VariableReferences> variableReferences{};
    };

    // A letter spacing within 0.0001 of zero is stored as absent.
    static std::shared_ptr<TextStyle> make(Fields fields);
    // Reads exactly this class, whatever subclasses exist; decoded letter spacing is kept as read.
    static std::shared_ptr<TextStyle> decode(const platform::json::Decoder& decoder);

    // Virtual because container text styles derive from this class and may be destroyed through a
    // pointer to it.
    virtual ~TextStyle() = default;

    // The reference points into the text held by this style, so copy the string if it must outlive
    // the next change of the font name.
    virtual const std::string& fontName() const { return fontName_.str(); }
    // Takes the text as it is: the text styles of many layers can share one font name.
    virtual void setFontName(platform::SharedText fontName) { fontName_ = std::move(fontName); }
    // The callback edits a private copy because the stored text may be shared with other styles:
    // turning "Serif" into "Serif Bold" here leaves them at "Serif". The result is stored only
    // after the callback returns, so one that throws leaves the old name in place. The field is
    // assigned directly, so a subclass that overrides setFontName must override this function as
    // well if it needs to see the change.
    virtual void modifyFontName(const std::function<void(std::string&)>& change) {
        std::string fontName = fontName_.str();
        change(fontName);
        fontName_ = std::move(fontName);
    }

    virtual double fontSize() const { return fontSize_; }
    virtual void setFontSize(double fontSize) { fontSize_ = fontSize; }
    // The callback works on the stored number itself, so whatever it wrote before throwing stays.
    // Calling it with an empty std::function throws std::bad_function_call. The same holds for the
    // other modify functions that pass their field straight on.
    virtual void modifyFontSize(const std::function<void(double&)>& change) { change(fontSize_); }

    virtual std::optional<double> lineHeight() const { return lineHeight_; }
    // Passing std::nullopt clears the value; passing 0 stores a line height of zero, which is not
    // the same thing.
    virtual void setLineHeight(std::optional<double> lineHeight) { lineHeight_ = lineHeight; }
    virtual void modifyLineHeight(const std::function<void(std::optional<double>&)>& change) { change(lineHeight_); }

    virtual std::optional<double> letterSpacing() const { return letterSpacing_; }
    // Stores the number exactly as given, without the rounding to absent that make applies:
    // 0.00005 passed to make ends up absent, but passed here it stays 0.00005.
    virtual void setLetterSpacing(std::optional<double> letterSpacing) { letterSpacing_ = letterSpacing; }
    virtual void modifyLetterSpacing(const std::function<void(std::optional<double>&)>& change) {
        change(letterSpacing_);
    }

    virtual std::optional<double> listSpacing() const { return listSpacing_; }
    virtual void setListSpacing(std::optional<double> listSpacing) { listSpacing_ = listSpacing; }
    virtual void modifyListSpacing(const std::function<void(std::optional<double>&)>& change) { change(listSpacing_); }

    // Hands out the shared colour, not a copy, so a change made to the Color object itself shows
    // in every holder of the same pointer.
    virtual const std::shared_ptr<Color>& color() const { return color_; }
    virtual void setColor(std::shared_ptr<Color> color) { color_ = std::move(color); }
    // The callback may point the style at another colour, clear it with null, or alter the present
    // Color object, which other holders would then see too.
    virtual void modifyColor(const std::function<void(std::shared_ptr<Color>&)>& change) { change(color_); }

    virtual std::optional<Alignment> alignment() const { return alignment_; }
    virtual void setAlignment(std::optional<Alignment> alignment) { alignment_ = alignment; }
    virtual void modifyAlignment(const std::function<void(std::optional<Alignment>&)>& change) { change(alignment_); }

    virtual std::optional<VerticalAlignment> verticalAlignment() const { return verticalAlignment_; }
    virtual void setVerticalAlignment(std::optional<VerticalAlignment> verticalAlignment) {
        verticalAlignment_ = verticalAlignment;
    }
    virtual void modifyVerticalAlignment(const std::function<void(std::optional<VerticalAlignment>&)>& change) {
        change(verticalAlignment_);
    }

    // Returned by reference to spare a copy of the map; it stays valid as long as the style does,
    // but its content follows later changes.
    virtual const std::optional<FontVariationSettings>& fontVariationSettings() const { return fontVariationSettings_; }
    virtual void setFontVariationSettings(std::optional<FontVariationSettings> fontVariationSettings) {
        fontVariationSettings_ = std::move(fontVariationSettings);
    }
    virtual void modifyFontVariationSettings(const std::function<void(std::optional<FontVariationSettings>&)>& change) {
        change(fontVariationSettings_);
    }

    virtual std::optional<double> paragraphSpacing() const { return paragraphSpacing_; }
    virtual void setParagraphSpacing(std::optional<double> paragraphSpacing) { paragraphSpacing_ = paragraphSpacing; }
    virtual void modifyParagraphSpacing(const std::function<void(std::optional<double>&)>& change) {
        change(paragraphSpacing_);
    }

    virtual std::optional<double> paragraphIndent() const { return paragraphIndent_; }
    virtual void setParagraphIndent(std::optional<double> paragraphIndent) { paragraphIndent_ = paragraphIndent; }
    virtual void modifyParagraphIndent(const std::function<void(std::optional<double>&)>& change) {
        change(paragraphIndent_);
    }

    virtual std::optional<TextDecoration> textDecoration() const { return textDecoration_; }
    // Replaces both flags together. To switch underlining while keeping the strikethrough flag,
    // use modifyTextDecoration and handle the case where no decoration is stored yet.
    virtual void setTextDecoration(std::optional<TextDecoration> textDecoration) { textDecoration_ = textDecoration; }
    virtual void modifyTextDecoration(const std::function<void(std::optional<TextDecoration>&)>& change) {
        change(textDecoration_);
    }

    virtual std::optional<TextTransform> textTransform() const { return textTransform_; }
    virtual void setTextTransform(std::optional<TextTransform> textTransform) { textTransform_ = textTransform; }
    virtual void modifyTextTransform(const std::function<void(std::optional<TextTransform>&)>& change) {
        change(textTransform_);
    }

    // An absent link and an empty one can be told apart here, although isSame treats them as
    // equal.
    virtual const std::optional<std::string>& hyperlink() const { return hyperlink_; }
    virtual void setHyperlink(std::optional<std::string> hyperlink) { hyperlink_ = std::move(hyperlink); }
    virtual void modifyHyperlink(const std::function<void(std::optional<std::string>&)>& change) { change(hyperlink_); }

    // Copying the list copies pointers, so both lists then refer to the same VariableReference
    // objects. Two styles that differ only in this list still count as the same in isSame.
    virtual const std::optional<VariableReferences>& variableReferences() const { return variableReferences_; }
    virtual void setVariableReferences(std::optional<VariableReferences> variableReferences) {
        variableReferences_ = std::move(variableReferences);
    }
    virtual void modifyVariableReferences(const std::function<void(std::optional<VariableReferences>&)>& change) {
        change(variableReferences_);
    }

    // A tolerant comparison: font names regardless of case, numbers within 0.0001, colours by colour sameness,
    // an absent hyperlink as the empty text; variable references take no part.
    virtual bool isSame(const TextStyle& other) const;
    // Virtual so that a container text style can add its own keys. An override that should still
    // write the typography has to call this version too, since both sets of keys belong in one
    // object.
    virtual void encode(platform::json::Encoder& encoder) const;

protected:
    // Gives a subclass's decode an empty style to fill through decodeTextStyleKeys; until then the
    // font name is empty and the size is 0. Being protected, it is also out of reach of
    // std::make_shared.
    TextStyle() = default;
    explicit TextStyle(Fields fields);

    // Reads this class's keys from the object the decoder stands on, which may also hold a subclass's keys.
    void decodeTextStyleKeys(const platform::json::Decoder& decoder);

private:
    // The fields are private even to subclasses, which go through the virtual accessors or
    // decodeTextStyleKeys. The class does no locking of its own, so callers must keep changes and
    // reads on different threads apart.
    platform::SharedText fontName_;
    // Compare sizes through isSame rather than with ==: 16 and 16.00005 differ by less than 0.0001
    // and count as the same.
    double fontSize_ = 0;
    std::optional<double> lineHeight_;
    std::optional<double> letterSpacing_;
    std::optional<double> listSpacing_;
    std::shared_ptr<Color> color_;
    std::optional<Alignment> alignment_;
    std::optional<VerticalAlignment> verticalAlignment_;
    std::optional<FontVariationSettings> fontVariationSettings_;
    std::optional<double> paragraphSpacing_;
    std::optional<double> paragraphIndent_;
    std::optional<TextDecoration> textDecoration_;
    std::optional<TextTransform> textTransform_;
    std::optional<std::string> hyperlink_;
    std::optional<VariableReferences> variableReferences_;
};

} // namespace ModelKit

// A specialisation has to be visible before the first use that would instantiate the general
// template, so it stands in the header beside the enum. Being inline, it may be included in many
// source files.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::TextStyle::Alignment> =
    platform::json::stringRawValues<ModelKit::TextStyle::Alignment>({
        {ModelKit::TextStyle::Alignment::left, "left"},
        {ModelKit::TextStyle::Alignment::center, "center"},
        {ModelKit::TextStyle::Alignment::right, "right"},
        {ModelKit::TextStyle::Alignment::justify, "justify"},
    });

// The text "center" also occurs in the table above; the two do not clash because each table
// belongs to its own enum type.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::TextStyle::VerticalAlignment> =
    platform::json::stringRawValues<ModelKit::TextStyle::VerticalAlignment>({
        {ModelKit::TextStyle::VerticalAlignment::top, "top"},
        {ModelKit::TextStyle::VerticalAlignment::center, "center"},
        {ModelKit::TextStyle::VerticalAlignment::bottom, "bottom"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::TextStyle::TextTransform> =
    platform::json::stringRawValues<ModelKit::TextStyle::TextTransform>({
        {ModelKit::TextStyle::TextTransform::uppercase, "uppercase"},
        {ModelKit::TextStyle::TextTransform::lowercase, "lowercase"},
        {ModelKit::TextStyle::TextTransform::titlecase, "titlecase"},
    });
