/*
 * Turns a checked document plan into live objects in two passes. The first walks the node tree,
 * making objects, adding components and setting plain values, while references, listeners and
 * component checks are only queued. Link then works through the queues once the whole tree exists,
 * so a reference can name an object that comes later in the document. The queues point into the
 * plan and into the made objects, so both must stay in place until Link is done. Code after a
 * fault call relies on that call not returning.
 */
#include "engine/documents/detail/DocumentBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/detail/JsonValues.h"
#include "engine/documents/detail/ObjectPaths.h"

namespace engine::detail {
namespace {

// Template documents being built, outermost first: an instance of one of them is a cycle.
std::vector<std::string>& TemplatesBeingBuilt() {
    // One list for the whole process, not one per Builder, so a build nested in another sees the
    // paths of the builds around it.
    static std::vector<std::string> paths;
    return paths;
}

// Lists a path for as long as the guard lives. The destructor also runs when an exception leaves
// the build, so a failed template does not stay listed and pass for a cycle later. It pops
// whatever is last, so guards must end in the reverse order of their start, and a copy would pop
// twice.
class BuildingTemplate {
public:
    explicit BuildingTemplate(std::string_view path) { TemplatesBeingBuilt().emplace_back(path); }
    ~BuildingTemplate() { TemplatesBeingBuilt().pop_back(); }
    BuildingTemplate(const BuildingTemplate&) = delete;
    BuildingTemplate& operator=(const BuildingTemplate&) = delete;
};

std::string TypeName(std::type_index type) {
    const ComponentTypeInfo* info = ComponentTypes::Of(type);
    return info != nullptr ? info->name : "component of the field's type";
}

class Builder {
public:
    Builder(Engine& engine, const DocumentPlan& plan)
        : engine(engine), fault{plan.file}, plan(plan) {}

    void Scene() {
        for (const NodePlan& node : plan.objects) {
            roots.push_back(&Make(node, nullptr));
        }
        Link();
    }

    // The caller has already made the root, so it is filled in place instead of going through
    // Make.
    void Template(Object& root) {
        if (plan.objects.size() != 1) {
            fault("/objects", "a template document holds one object, the template's root");
        }
        const NodePlan& node = plan.objects.front();
        if (!node.templatePath.empty()) {
            fault(Pointer(node.where, "template"),
                  "a template's root cannot be an instance; put the instance below it");
        }
        roots.push_back(&root);
        Fill(node, root);
        Link();
    }

private:
    // The owner is the address the field is set on, which can be a struct nested inside a
    // component; the holder is the object from which the target path is looked up.
    struct PendingLink {
        Object* holder;
        void* owner;
        const Assignment* assignment;
    };
    struct PendingListener {
        Object* holder;
        const ListenerPlan* listener;
    };
    struct PendingCheck {
        Component* component;
        const ComponentPlan* plan;
    };

    // A plain node's name is read unchecked because the compiler refuses such a node without one.
    // An instance may lack a name and then keeps the one it was instantiated with.
    Object& Make(const NodePlan& node, Object* parent) {
        Object* made = nullptr;
        if (node.templatePath.empty()) {
            made = parent != nullptr ? &engine.CreateChild(*parent, *node.name)
                                     : &engine.CreateObject(*node.name);
        } else {
            made = &engine.Instantiate(
                LoadTemplate(node.templatePath, Pointer(node.where, "template")), parent);
        }
        Fill(node, *made);
        return *made;
    }

    // Lays a node's settings over what the object already has, so in an instance only what the
    // document states is changed. Children are made through Make, which calls this again for each
    // of them.
    void Fill(const NodePlan& node, Object& o) {
        if (node.name) {
            o.name = *node.name;
        }
        if (node.layer) {
            o.SetLayer(*node.layer);
        }
        if (node.transform) {
            Apply(*node.transform, &o.transform, o);
        }
        if (node.rect) {
            Apply(*node.rect, PartOf(*node.rect, o, node.rect->where), o);
        }
        for (const ComponentPlan& component : node.components) {
            Component* added = static_cast<Component*>(component.type->add(o));
            Apply(component, added, o);
            // Only components added from the list are checked, and not yet: a check run here would
            // see references that are still unlinked.
            if (component.type->check) {
                checks.push_back({added, &component});
            }
        }
        // The compiler allows childrenUnder on instances only, so for a plain node the path is
        // empty and has to lead back to the object itself.
        Object& parent = InInstance(o, node.childrenUnder, node.templatePath,
                                    Pointer(node.where, "childrenUnder"));
        for (const NodePlan& child : node.children) {
            Make(child, &parent);
        }
        for (const OverridePlan& change : node.overrides) {
            Override(change, o, node.templatePath);
        }
        for (const ListenerPlan& listener : node.listeners) {
            listeners.push_back({&o, &listener});
        }
        // Last, so that what lies below is made the same way whether it is active or not.
        if (node.active) {
            o.SetActive(*node.active);
        }
    }

    Object& LoadTemplate(const std::string& path, const std::string& where) {
        const auto& building = TemplatesBeingBuilt();
        // The chain in the message starts at the repeated path, not at the outermost build. With
        // x, a and b being built, an instance of a gives "a -> b -> a".
        if (const auto it = std::find(building.begin(), building.end(), path);
            it != building.end()) {
            std::string cycle;
            for (auto p = it; p != building.end(); ++p) {
                cycle += *p + " -> ";
            }
            fault(where, "a cycle of template instances: " + cycle + path);
        }
        if (!engine.HasTemplate(path)) {
            fault(where,
                  "unknown template \"" + path + "\" (no assets/templates/" + path + ".json)");
        }
        Object* source = engine.LoadTemplate(path);
        if (source == nullptr) {
            fault(where,
                  "template \"" + path + "\" did not build: " + engine.TemplateFailure(path));
        }
        return *source;
    }

    // The component a plan's values go to: the Transform (type null), or the first of its type.
    void* PartOf(const ComponentPlan& part, Object& o, const std::string& where) {
        if (part.type == nullptr) {
            return &o.transform;
        }
        Component* component = part.type->find(o);
        // The compiler asks for this only for "rect" values; other parts must already be on the
        // object.
        if (component == nullptr && part.addWhenMissing) {
            component = part.type->add(o);
        }
        if (component == nullptr) {
            fault(where, "no " + part.type->name + " on \"" + o.name + "\" to change");
        }
        // Field functions receive a bare void*, so it must hold the address of the Component base
        // here just as it does for components added in Fill.
        return static_cast<Component*>(component);
    }

    void Apply(const ComponentPlan& part, void* owner, Object& holder) {
        for (const Assignment& a : part.values) {
            void* target = owner;
            // Steps through the structs and stops before the last link, which is the field itself.
            // For a chain of a, b, c the loop runs twice, and target ends as the address of struct
            // b, where c is set.
            for (std::size_t i = 0; i + 1 < a.chain.size(); ++i) {
                target = a.chain[i]->nested(target);
            }
            // A field without a setter is a reference, and its target may not exist yet.
            if (a.field().set) {
                a.field().set(target, a.value);
            } else {
                links.push_back({&holder, target, &a});
            }
        }
    }

    // An object inside a template instance, by a path relative to the instance's root.
    Object& InInstance(Object& instance, const std::string& path, const std::string& templatePath,
                       const std::string& where) {
        // No roots are passed, as the search is meant to start from the instance alone.
        Object* o = FindByPath(path, instance, {});
        if (o == nullptr) {
            fault(where,
                  "no object at \"" + path + "\" in the instance of \"" + templatePath + "\"");
        }
        return *o;
    }

    void Override(const OverridePlan& change, Object& instance, const std::string& templatePath) {
        Object* o = &InInstance(instance, change.objectPath, templatePath, change.where);
        if (change.name) {
            o->name = *change.name;
        }
        if (change.layer) {
            o->SetLayer(*change.layer);
        }
        for (const ComponentPlan& part : change.parts) {
            // The changed object is passed as holder, so a reference set by an override is looked
            // up from that object, not from the instance's root.
            Apply(part, PartOf(part, *o, change.where), *o);
        }
        if (change.active) {
            o->SetActive(*change.active);
        }
    }

    Object& Find(const std::string& path, Object& from, const std::string& where) {
        Object* found = FindByPath(path, from, roots);
        if (found == nullptr) {
            fault(where, "no object at \"" + path + "\"");
        }
        return *found;
    }

    // References and listeners, once every object of the document is there.
    void Link() {
        for (const PendingLink& link : links) {
            const Assignment& a = *link.assignment;
            const FieldInfo& field = a.field();
            if (field.kind == ValueKind::Template) {
                // This runs while the document's own template is still listed as being built, so a
                // template field that leads back to it is reported as a cycle too.
                field.link(link.owner, &LoadTemplate(a.target, a.where), nullptr);
                continue;
            }
            Object& target = Find(a.target, *link.holder, a.where);
            if (field.kind == ValueKind::ObjectRef) {
                field.link(link.owner, &target, nullptr);
                continue;
            }
            // A type written after "#" picks the component; without one the field looks for a
            // target of its own type.
            Component* component =
                a.targetType != nullptr ? a.targetType->find(target) : field.findTarget(target);
            const std::string wanted =
                a.targetType != nullptr ? a.targetType->name : TypeName(field.targetType);
            if (component == nullptr) {
                fault(a.where, "no " + wanted + " on the object at \"" + a.target + "\"");
            }
            // Needed for the "#Type" form: the named component can exist on the target and still
            // be of a type the field cannot hold.
            if (!field.accepts(*component)) {
                fault(a.where, wanted + " cannot go in " + field.name + ", which holds a " +
                                   TypeName(field.targetType));
            }
            field.link(link.owner, &target, component);
        }
        for (const PendingListener& pending : listeners) {
            const ListenerPlan& l = *pending.listener;
            Component* holder = l.holderType->find(*pending.holder);
            if (holder == nullptr) {
                fault(Pointer(l.where, "event"), "no " + l.holderType->name + " on \"" +
                                                     pending.holder->name + "\" for " +
                                                     l.holderType->name + "." + l.event->name);
            }
            Object& targetObject = Find(l.targetPath, *pending.holder, l.targetWhere);
            Component* target = l.targetType->find(targetObject);
            if (target == nullptr) {
                fault(Pointer(l.where, "call"),
                      "no " + l.targetType->name + " on the object at \"" + l.targetPath + "\"");
            }
            // The closure copies the argument and the method pointer, which leads into the
            // registered type's table, because it can be called long after the plan and this
            // builder are gone.
            l.event->addConfigured(*holder, Ref<Component>(target),
                                   [method = l.method, argument = l.argument](Component& c) {
                                       method->call(c, argument ? &*argument : nullptr);
                                   });
        }
        // Last, so a check sees its component with references linked and listeners attached.
        for (const PendingCheck& pending : checks) {
            if (std::string wrong = pending.plan->type->check(*pending.component); !wrong.empty()) {
                fault(pending.plan->where, pending.plan->type->name + ": " + wrong);
            }
        }
    }

    Engine& engine;
    DocumentFault fault;
    const DocumentPlan& plan;
    std::vector<Object*> roots;
    std::vector<PendingLink> links;
    std::vector<PendingListener> listeners;
    std::vector<PendingCheck> checks;
};

}  // namespace

void BuildScene(Engine& engine, const DocumentPlan& plan) {
    Builder(engine, plan).Scene();
}

void BuildTemplate(Engine& engine, const DocumentPlan& plan, Object& root,
                   std::string_view templatePath) {
    // Must cover the whole build, Link included, since both passes load templates.
    const BuildingTemplate guard(templatePath);
    Builder(engine, plan).Template(root);
}

}  // namespace engine::detail
