#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/pictures/Picture.h"
#include "engine/util/AnimationCurve.h"

namespace engine {

// What a document value is read as. Enums are read by name and kept as their number; structs,
// references and templates are not values but say how the loader treats the field.
enum class ValueKind {
    Bool,
    Int,
    Float,
    Text,
    Vec2,
    Vec3,
    Vec4,  // also a colour, "#RRGGBB" or "#RRGGBBAA"
    Curve,
    Picture,
    Sound,
    Enum,
    Struct,
    ObjectRef,
    ComponentRef,
    Template,
};

// A value read from a document, converted by the kind of the field it is for.
using Value = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4,
                           AnimationCurve, std::shared_ptr<const Picture>, AudioClip>;

// The kind of value a C++ field or argument type is read as; Bool for types that are none.
template <class M>
constexpr ValueKind KindOf() {
    using V = std::remove_cvref_t<M>;
    if constexpr (std::is_same_v<V, bool>) {
        return ValueKind::Bool;
    } else if constexpr (std::is_same_v<V, int>) {
        return ValueKind::Int;
    } else if constexpr (std::is_same_v<V, float>) {
        return ValueKind::Float;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return ValueKind::Text;
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        return ValueKind::Vec2;
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        return ValueKind::Vec3;
    } else if constexpr (std::is_same_v<V, glm::vec4>) {
        return ValueKind::Vec4;
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        return ValueKind::Curve;
    } else if constexpr (std::is_same_v<V, std::shared_ptr<const Picture>>) {
        return ValueKind::Picture;
    } else {
        static_assert(std::is_same_v<V, AudioClip>,
                      "documents read bool, int, float, std::string, glm::vec2/3/4, "
                      "AnimationCurve, pictures and sounds; declare enums with their names");
        return ValueKind::Sound;
    }
}

}  // namespace engine
