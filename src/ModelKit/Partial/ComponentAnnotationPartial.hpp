#pragma once

#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/AnnotationPartial.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <utility>

namespace ModelKit {

// A component annotation as the service reports a change to it: the annotation's fields and the component it
// is attached to. Only ever decoded; every field may be empty.
class ComponentAnnotation::Partial : public Annotation::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& componentSourceIdentifier() const { return componentSourceIdentifier_; }

private:
    explicit Partial(Annotation::Partial annotation) : Annotation::Partial(std::move(annotation)) {}

    std::optional<Identifier> componentSourceIdentifier_;
};

} // namespace ModelKit
