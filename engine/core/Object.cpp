/*
 * Implements the object tree: activity, parenting, sibling order and component attachment. An
 * object is owned by its parent's child list or, when it is a root, by the engine's list for its
 * home, and moving it hands that ownership over. Whether it is active in the hierarchy is cached
 * and recomputed downwards after SetActive or SetParent, which makes the engine activate or
 * deactivate components on the way. Those calls may change the tree, so the walk holds handles and
 * rechecks them at each step.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace engine {

Object::Object(Engine& owner, std::string objectName)
    : detail::Handled(Kind::Object), name(std::move(objectName)), engine(&owner) {}

Object::~Object() = default;

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " of \"" + name +
                   "\" is outside 0-31; the layer is left unchanged");
        return;
    }
    layerNumber = layer;
}

bool Object::destroyRequested() const {
    if (detail::HandleTable::MarkedCount() == 0) {
        return false;
    }
    for (const Object* o = this; o != nullptr; o = o->parentObject) {
        if (o->destroyMarked()) {
            return true;
        }
    }
    return false;
}

const Object& Object::Root() const {
    const Object* o = this;
    while (o->parentObject != nullptr) {
        o = o->parentObject;
    }
    return *o;
}

Object& Object::Root() {
    // The as_const picks the const overload; without it this function would call itself forever.
    return const_cast<Object&>(std::as_const(*this).Root());
}

std::vector<std::unique_ptr<Object>>& Object::SiblingList() const {
    return parentObject ? parentObject->children : engine->RootList(home);
}

void Object::SetActive(bool value) {
    if (isActiveSelf == value) {
        return;
    }
    // Under an inactive parent only this flag changes; the refresh then finds the same combined
    // state and returns.
    isActiveSelf = value;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    // A template root counts as having an inactive parent, so nothing in the template store
    // becomes active whatever its own flag says.
    const bool parentActive =
        parentObject ? parentObject->isActiveInHierarchy : home != ObjectHome::Template;
    const bool now = isActiveSelf && parentActive && !dying;
    // Descendants derive their state from this one, so an unchanged value ends the walk for the
    // whole subtree.
    if (now == isActiveInHierarchy) {
        return;
    }
    isActiveInHierarchy = now;
    Ref<Object> self(this);
    // Walk snapshots: a callback may add, remove or move components and children.
    std::vector<Ref<Component>> comps;
    comps.reserve(components.size());
    for (const auto& c : components) {
        comps.emplace_back(c.get());
    }
    for (const auto& ref : comps) {
        Component* c = detail::ResolveUntilDestroyed(ref);
        // Skips a component that is gone or has moved to another owner, and stops acting once a
        // callback has flipped this object's state, because the nested refresh took over. The
        // check on self must precede the read of isActiveInHierarchy, which is a member of an
        // object that may no longer exist.
        if (c == nullptr || detail::ResolveUntilDestroyed(self) == nullptr || c->owner != this ||
            isActiveInHierarchy != now) {
            continue;
        }
        if (now) {
            engine->ActivateComponent(*c);
        } else {
            engine->DeactivateComponent(*c);
            c->StopAllTasks();
        }
    }
    if (detail::ResolveUntilDestroyed(self) == nullptr) {
        return;
    }
    std::vector<Ref<Object>> kids;
    kids.reserve(children.size());
    for (const auto& child : children) {
        kids.emplace_back(child.get());
    }
    for (const auto& ref : kids) {
        Object* child = detail::ResolveUntilDestroyed(ref);
        if (child != nullptr && child->parentObject == this) {
            child->RefreshActiveInHierarchy();
        }
    }
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parentObject) {
        return;
    }
    if (dying) {
        Log::Error("cannot move \"" + name +
                   "\": its destruction has begun; a child can still be moved out of a dying "
                   "parent until its own OnDestroy");
        return;
    }
    // Starting at the new parent itself also catches an attempt to put an object under itself.
    for (const Object* o = newParent; o != nullptr; o = o->parentObject) {
        if (o == this) {
            Log::Error("cannot put \"" + name + "\" under \"" + newParent->name +
                       "\": that object is inside it");
            return;
        }
    }
    const bool wasTemplate = isTemplate();
    if (newParent != nullptr && newParent->isTemplate() != wasTemplate) {
        Log::Error("cannot move \"" + name +
                   "\" between the template store and running objects; Instantiate it instead");
        return;
    }
    // World placement and the root's home are read while the old parent chain is intact; after
    // Detach they could no longer be derived from it.
    const glm::vec3 worldPosition = transform.position();
    const glm::quat worldRotation = transform.rotation();
    const glm::vec3 worldScale = transform.lossyScale();
    const ObjectHome rootHome = Root().home;

    auto owned = engine->Detach(*this);
    if (newParent != nullptr) {
        parentObject = newParent;
        newParent->children.push_back(std::move(owned));
    } else {
        engine->AddRoot(std::move(owned), rootHome);
    }
    transform.WorldChanged();
    if (worldPositionStays) {
        transform.SetPosition(worldPosition);
        transform.SetRotation(worldRotation);
        const glm::vec3 parentScale = newParent ? newParent->transform.lossyScale() : glm::vec3(1);
        glm::vec3 localScale = transform.localScale();
        for (int axis = 0; axis < 3; ++axis) {
            // A zero parent scale cannot be undone; keep the local scale then.
            if (parentScale[axis] != 0.0f) {
                // With a world scale of 6 and a parent scale of 2 on an axis, the local scale
                // becomes 3.
                localScale[axis] = worldScale[axis] / parentScale[axis];
            }
        }
        transform.SetLocalScale(localScale);
    }
    // Runs last so that callbacks triggered by a change of activity see the new parent and the
    // final placement.
    RefreshActiveInHierarchy();
}

int Object::GetSiblingIndex() const {
    const auto& siblings = SiblingList();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& siblings = SiblingList();
    const int current = GetSiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    // Out-of-range indexes go to the nearest end: among 4 siblings, -5 becomes 0 and 99 becomes 3.
    // The inner max keeps the bounds in order for an empty list, as std::clamp requires.
    const int target = std::clamp(index, 0, std::max(last, 0));
    if (current < 0 || current == target) {
        return;
    }
    auto owned = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    // The target is the final index, counted after the removal: moving A to 2 in A, B, C, D leaves
    // B, C, D, then gives B, C, A, D.
    siblings.insert(siblings.begin() + target, std::move(owned));
}

void Object::ForgetLookups() const {
    lookups = {};
    nextLookup = 0;
}

void Object::AttachComponent(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, which transfers ownership but not the
    // component itself. Owner, handle and list entry are all set before activation, so code run by
    // it can already reach the component through them.
    Component& c = *component;
    c.owner = this;
    detail::HandleTable::Install(detail::HandleTable::Reserve(), &c);
    components.push_back(std::move(component));
    ForgetLookups();
    if (isActiveInHierarchy) {
        engine->ActivateComponent(c);
    }
}

namespace detail {

bool DestroyRequested(const Handled& target) {
    // Handled has no virtual functions, so the kind fixed at construction decides which cast is
    // valid.
    return target.kind == Handled::Kind::Object
               ? static_cast<const Object&>(target).destroyRequested()
               : static_cast<const Component&>(target).destroyRequested();
}

}  // namespace detail

}  // namespace engine
