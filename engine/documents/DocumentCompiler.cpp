/*
 * Turns a document's JSON text into a DocumentPlan, checking it against the registered component
 * types before an object is made. Compiler walks the tree from Node downwards, and each part
 * reports a fault with the JSON pointer of the place it was reading. Field values end up as a flat
 * list of assignments, each with the chain of fields that leads to it; references stay as text for
 * the builder to resolve. The plan points into the type tables, so these must outlive it.
 * CompiledDocument puts a cache in front, which remembers failures as well as plans.
 */
#include "engine/documents/detail/DocumentCompiler.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/documents/DocumentError.h"
#include "engine/documents/detail/JsonValues.h"
#include "engine/files/Resources.h"

namespace engine::detail {
namespace {

constexpr const char* rectTypeName = "RectTransform";

// Joins names for error messages: a and b give "a, b", and an empty list gives "none".
std::string Known(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list.empty() ? "none" : list;
}

template <class Item>
std::string NamesOf(const std::vector<Item>& items) {
    std::vector<std::string> names;
    for (const Item& item : items) {
        names.push_back(item.name);
    }
    return Known(names);
}

// "Type.member" split at its first dot.
std::pair<std::string, std::string> SplitMember(const std::string& text) {
    // Later dots stay in the second half, so "A.b.c" gives "A" and "b.c", which FieldChain splits
    // further. Without a dot the second half is empty, and callers treat that as a missing member.
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? std::pair{text, std::string()}
                                    : std::pair{text.substr(0, dot), text.substr(dot + 1)};
}

class Compiler {
public:
    explicit Compiler(const std::string& file) : fault{file} {}

    DocumentPlan Compile(std::string_view text) {
        Json root;
        try {
            // The last two arguments make the parser throw on bad input and skip comments, so
            // documents may contain them.
            root = Json::parse(text.begin(), text.end(), nullptr, true, true);
        } catch (const Json::parse_error& e) {
            fault("", std::string("not valid JSON: ") + e.what());
        }
        if (!root.is_object()) {
            fault("", "a document is an object with an \"objects\" array");
        }
        // Unknown keys are refused, so a misspelt key is reported instead of being silently
        // ignored.
        Keys(root, "", {"objects"});
        const Json* objects = Find(root, "objects");
        if (objects == nullptr || !objects->is_array()) {
            fault("/objects", "a document needs an \"objects\" array");
        }
        DocumentPlan plan;
        plan.file = fault.file;
        for (std::size_t i = 0; i < objects->size(); ++i) {
            plan.objects.push_back(Node((*objects)[i], Pointer("/objects", i)));
        }
        return plan;
    }

private:
    // The pointer leads into the parsed JSON and is good only while that lives; null means the key
    // is absent, while a key holding JSON null is still found.
    static const Json* Find(const Json& object, const char* key) {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    void Keys(const Json& object, const std::string& where,
              const std::vector<std::string>& allowed) const {
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                fault(Pointer(where, key),
                      "unknown key \"" + key + "\" (known: " + Known(allowed) + ")");
            }
        }
    }

    // Returns a reference into the JSON, not a copy, so callers store it in a string of the plan
    // before the JSON goes away.
    const std::string& Text(const Json& json, const std::string& where, const char* wanted) const {
        if (!json.is_string()) {
            fault(where, std::string("expected ") + wanted);
        }
        return json.get_ref<const std::string&>();
    }

    const ComponentTypeInfo& Type(const std::string& name, const std::string& where) const {
        const ComponentTypeInfo* type = ComponentTypes::Find(name);
        if (type == nullptr) {
            fault(where, "unknown component type \"" + name +
                             "\"; its class needs a table (a static Describe) registered in "
                             "content/ComponentTypes.cpp");
        }
        return *type;
    }

    // Compiles one object and, through "children", all objects below it. Optional settings stay
    // unset when their key is absent, which lets the builder leave an instance's own value alone.
    NodePlan Node(const Json& json, const std::string& where) {
        if (!json.is_object()) {
            fault(where, "an object is a JSON object");
        }
        Keys(json, where,
             {"name", "template", "active", "layer", "transform", "rect", "components", "children",
              "childrenUnder", "overrides", "listeners"});
        NodePlan node;
        node.where = where;
        // Read before the rest because the rules for "name", "childrenUnder" and "overrides"
        // depend on whether this node is an instance.
        if (const Json* t = Find(json, "template")) {
            node.templatePath = Text(*t, Pointer(where, "template"), "a template's resource path");
            if (node.templatePath.empty()) {
                fault(Pointer(where, "template"), "the template's resource path is empty");
            }
        }
        if (const Json* name = Find(json, "name")) {
            node.name = Text(*name, Pointer(where, "name"), "a name");
        } else if (node.templatePath.empty()) {
            fault(where, "an object needs a \"name\"");
        }
        if (const Json* active = Find(json, "active")) {
            node.active = std::get<bool>(
                ReadValue(ValueKind::Bool, {}, *active, Pointer(where, "active"), fault));
        }
        if (const Json* layer = Find(json, "layer")) {
            node.layer = Layer(*layer, Pointer(where, "layer"));
        }
        if (const Json* transform = Find(json, "transform")) {
            node.transform =
                Part(nullptr, TransformFields(), *transform, Pointer(where, "transform"));
        }
        if (const Json* rect = Find(json, "rect")) {
            const ComponentTypeInfo& type = Type(rectTypeName, Pointer(where, "rect"));
            node.rect = Part(&type, type.fields, *rect, Pointer(where, "rect"));
            // "rect" may be given without listing the component, so the builder adds one if the
            // object has none.
            node.rect->addWhenMissing = true;
        }
        if (const Json* components = Find(json, "components")) {
            ForEach(*components, Pointer(where, "components"),
                    [&](const Json& c, const std::string& at) {
                        node.components.push_back(ComponentOf(c, at));
                    });
        }
        if (const Json* children = Find(json, "children")) {
            ForEach(*children, Pointer(where, "children"),
                    [&](const Json& c, const std::string& at) {
                        node.children.push_back(Node(c, at));
                    });
        }
        if (const Json* under = Find(json, "childrenUnder")) {
            const std::string at = Pointer(where, "childrenUnder");
            if (node.templatePath.empty()) {
                fault(at, "only template instances put their children elsewhere");
            }
            node.childrenUnder = Text(*under, at, "an object path inside the instance");
        }
        if (const Json* overrides = Find(json, "overrides")) {
            const std::string at = Pointer(where, "overrides");
            if (node.templatePath.empty()) {
                fault(at, "only template instances take overrides");
            }
            if (!overrides->is_object()) {
                fault(at, "overrides are an object of object paths");
            }
            for (const auto& [path, changes] : overrides->items()) {
                // The key is an object path inside the instance; it is looked up only when the
                // instance exists, so a wrong path shows up at build time, not here.
                node.overrides.push_back(Override(path, changes, Pointer(at, path)));
            }
        }
        if (const Json* listeners = Find(json, "listeners")) {
            ForEach(*listeners, Pointer(where, "listeners"),
                    [&](const Json& l, const std::string& at) {
                        node.listeners.push_back(Listener(l, at));
                    });
        }
        return node;
    }

    template <class Each>
    void ForEach(const Json& array, const std::string& where, Each each) {
        if (!array.is_array()) {
            fault(where, "expected an array");
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            each(array[i], Pointer(where, i));
        }
    }

    // Both ends are allowed: 0 and 31 pass, while -1 and 32 are faults.
    int Layer(const Json& json, const std::string& where) const {
        const int layer = std::get<int>(ReadValue(ValueKind::Int, {}, json, where, fault));
        if (layer < 0 || layer > 31) {
            fault(where, "a layer is 0-31");
        }
        return layer;
    }

    ComponentPlan ComponentOf(const Json& json, const std::string& where) {
        if (!json.is_object()) {
            fault(where, "a component is an object with a \"type\"");
        }
        const Json* typeName = Find(json, "type");
        if (typeName == nullptr) {
            fault(where, "a component needs a \"type\"");
        }
        const ComponentTypeInfo& type =
            Type(Text(*typeName, Pointer(where, "type"), "a component type's name"),
                 Pointer(where, "type"));
        // A type can be registered without a way to add it. It can still be named in references
        // and listeners, but not in a list of components.
        if (type.add == nullptr) {
            fault(Pointer(where, "type"), type.name + " is a base type; add one of its kinds");
        }
        ComponentPlan plan{&type, {}, where};
        // "type" is skipped because it names the component and would otherwise be looked up as one
        // of its fields.
        Values(type.name, type.fields, json, where, {}, plan.values, "type");
        return plan;
    }

    // Handles "transform" and "rect", whose type is fixed by the key. A null type stands for the
    // transform, which the builder reads the same way.
    ComponentPlan Part(const ComponentTypeInfo* type, const FieldTable& fields, const Json& json,
                       const std::string& where) {
        if (!json.is_object()) {
            fault(where, "expected an object of fields");
        }
        ComponentPlan plan{type, {}, where};
        Values(type != nullptr ? type->name : "transform", fields, json, where, {}, plan.values,
               "");
        return plan;
    }

    // Every key of `object` but `skip` is a field of `fields`; struct fields take objects.
    void Values(const std::string& owner, const FieldTable& fields, const Json& object,
                const std::string& where, const std::vector<const FieldInfo*>& prefix,
                std::vector<Assignment>& out, const char* skip) {
        for (const auto& [key, value] : object.items()) {
            if (key == skip) {
                continue;
            }
            AddField(owner, fields, key, value, Pointer(where, key), prefix, out);
        }
    }

    // The chain is taken by value: sibling fields start from the same prefix, and each must extend
    // its own copy.
    void AddField(const std::string& owner, const FieldTable& fields, const std::string& key,
                  const Json& value, const std::string& where, std::vector<const FieldInfo*> chain,
                  std::vector<Assignment>& out) {
        const FieldInfo* field = fields.Find(key);
        if (field == nullptr) {
            fault(where, "unknown property \"" + key + "\" of " + owner +
                             " (known: " + NamesOf(fields.fields) + ")");
        }
        chain.push_back(field);
        if (field->kind == ValueKind::Struct) {
            if (!value.is_object()) {
                fault(where, "expected an object of the fields of " + key);
            }
            // Nothing is recorded for the struct itself, so fields left out of the object keep
            // their present values, and an empty object changes nothing.
            Values(owner + "." + key, *field->structFields, value, where, chain, out, "");
            return;
        }
        Assignment a;
        a.chain = std::move(chain);
        a.where = where;
        // Reference kinds fill in a target and leave the value unset; other kinds are read into a
        // value at once.
        switch (field->kind) {
            case ValueKind::ObjectRef:
            case ValueKind::Template:
                a.target = Text(value, where,
                                field->kind == ValueKind::Template ? "a template's resource path"
                                                                   : "an object path");
                break;
            case ValueKind::ComponentRef: {
                const std::string& text = Text(value, where, "an object path, or \"path#Type\"");
                const std::size_t hash = text.find('#');
                // "door#Lock" gives the target "door" and the type Lock. Without a "#" the
                // position is npos, so substr takes the whole text and the type stays null,
                // leaving the choice to the field.
                a.target = text.substr(0, hash);
                if (hash != std::string::npos) {
                    a.targetType = &Type(text.substr(hash + 1), where);
                }
                break;
            }
            default:
                a.value = ReadValue(field->kind, field->enumNames, value, where, fault);
        }
        out.push_back(std::move(a));
    }

    // Collects the changes to one object inside an instance. The keys "name", "active" and "layer"
    // belong to the object itself; other keys must contain a dot and lead to a field of one of its
    // parts.
    OverridePlan Override(const std::string& path, const Json& changes, const std::string& where) {
        if (!changes.is_object()) {
            fault(where, "an override is an object of \"Type.field\" values");
        }
        OverridePlan plan;
        plan.objectPath = path;
        plan.where = where;
        for (const auto& [key, value] : changes.items()) {
            const std::string at = Pointer(where, key);
            if (key == "name") {
                plan.name = Text(value, at, "a name");
                continue;
            }
            if (key == "active") {
                plan.active = std::get<bool>(ReadValue(ValueKind::Bool, {}, value, at, fault));
                continue;
            }
            if (key == "layer") {
                plan.layer = Layer(value, at);
                continue;
            }
            const auto [typeName, member] = SplitMember(key);
            if (member.empty()) {
                fault(at,
                      "an override names \"Type.field\", \"rect.field\", \"transform.field\", "
                      "\"name\", \"active\" or \"layer\"");
            }
            // The two short names are translated first: "transform" becomes a null type and "rect"
            // the rect component's type. Other names must be registered types.
            const ComponentTypeInfo* type =
                typeName == "transform" ? nullptr
                                        : &Type(typeName == "rect" ? rectTypeName : typeName, at);
            // The reference points into a vector that PartFor may grow, so it is fetched again for
            // each key and must not be kept across calls.
            ComponentPlan& part = PartFor(plan, type);
            part.addWhenMissing = typeName == "rect";
            FieldChain(typeName, type != nullptr ? type->fields : TransformFields(), member, value,
                       at, part.values);
        }
        return plan;
    }

    // Gathers values of one type in a single part, so "A.x" and "A.y" are applied to the component
    // together. Comparing pointers is enough because a registered name has one info, and null
    // matches the earlier transform part.
    static ComponentPlan& PartFor(OverridePlan& plan, const ComponentTypeInfo* type) {
        for (ComponentPlan& part : plan.parts) {
            if (part.type == type) {
                return part;
            }
        }
        plan.parts.push_back({type, {}, plan.where});
        return plan.parts.back();
    }

    // "field" or "struct.field..." of `fields`.
    void FieldChain(const std::string& owner, const FieldTable& fields, const std::string& member,
                    const Json& value, const std::string& where, std::vector<Assignment>& out) {
        std::vector<const FieldInfo*> chain;
        const FieldTable* table = &fields;
        std::string rest = member;
        std::string path = owner;
        // Consumes one struct per turn and leaves the last name to AddField. For "a.b.c" the chain
        // becomes a, b and rest ends as "c". If c is itself a struct, its value may still be an
        // object of fields.
        for (std::size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
            const std::string name = rest.substr(0, dot);
            const FieldInfo* field = table->Find(name);
            if (field == nullptr || field->kind != ValueKind::Struct) {
                fault(where, "\"" + name + "\" is not a struct field of " + path);
            }
            // The table moves down with the chain, so the next name is looked up among this
            // struct's fields; path grows only to make messages exact.
            chain.push_back(field);
            table = field->structFields.get();
            path += "." + name;
            rest = rest.substr(dot + 1);
        }
        AddField(path, *table, rest, value, where, chain, out);
    }

    // "Type.name" of `json`: the type, and its member of that name among `members`.
    template <class Item>
    std::pair<const ComponentTypeInfo*, const Item*> Member(
        const Json& json, const std::string& where, const char* shape,
        std::vector<Item> ComponentTypeInfo::*members, const char* kind) const {
        // One search serves both events and methods, chosen by the pointer to member. Text without
        // a dot gives an empty name, which is looked up like any other. The pointers returned lead
        // into the registered type, so they stay good after the JSON is gone.
        const auto [typeName, name] = SplitMember(Text(json, where, shape));
        const ComponentTypeInfo& type = Type(typeName, where);
        for (const Item& item : type.*members) {
            if (item.name == name) {
                return {&type, &item};
            }
        }
        fault(where, typeName + " has no " + kind + " \"" + name +
                         "\" (known: " + NamesOf(type.*members) + ")");
    }

    // Checks the names and the argument against the type tables only. Whether the objects really
    // have these components is known once they are built, so the builder checks that.
    ListenerPlan Listener(const Json& json, const std::string& where) {
        if (!json.is_object()) {
            fault(where, "a listener is an object with \"event\" and \"call\"");
        }
        Keys(json, where, {"event", "target", "call", "args"});
        ListenerPlan plan;
        plan.where = where;
        const Json* event = Find(json, "event");
        const Json* call = Find(json, "call");
        if (event == nullptr || call == nullptr) {
            fault(where,
                  "a listener needs \"event\": \"Type.event\" and \"call\": \"Type.Method\"");
        }
        std::tie(plan.holderType, plan.event) = Member(
            *event, Pointer(where, "event"), "\"Type.event\"", &ComponentTypeInfo::events, "event");
        std::tie(plan.targetType, plan.method) =
            Member(*call, Pointer(where, "call"), "\"Type.Method\"", &ComponentTypeInfo::methods,
                   "method");
        // Set even when "target" is absent, because the builder uses it to report a target it
        // cannot find.
        plan.targetWhere = Pointer(where, "target");
        if (const Json* target = Find(json, "target")) {
            plan.targetPath = Text(*target, plan.targetWhere, "an object path");
        }
        const std::string argsAt = Pointer(where, "args");
        const Json* args = Find(json, "args");
        // A value that is not an array counts as one, but the second half of the test below still
        // refuses it. A method with an argument thus accepts [5] but neither 5 nor a missing key;
        // one without accepts a missing key or [].
        const std::size_t count = args == nullptr ? 0 : args->is_array() ? args->size() : 1;
        if (count != (plan.method->takesArgument ? 1u : 0u) ||
            (args != nullptr && !args->is_array())) {
            fault(argsAt, plan.targetType->name + "." + plan.method->name +
                              (plan.method->takesArgument ? " takes one argument: \"args\": [value]"
                                                          : " takes no argument"));
        }
        if (plan.method->takesArgument) {
            // The count was 1 to get here, so args is not null and has a first element.
            plan.argument =
                ReadValue(plan.method->argumentKind, {}, (*args)[0], Pointer(argsAt, 0u), fault);
        }
        return plan;
    }

    DocumentFault fault;
};

// Holds one outcome of compiling: a plan, or, when that is unset, the message to throw.
struct Compiled {
    std::optional<DocumentPlan> plan;
    std::string fault;
};

}  // namespace

// Compiles afresh on each call and throws on a fault; CompiledDocument is the cached way in.
DocumentPlan CompileDocument(std::string_view text, const std::string& file) {
    return Compiler(file).Compile(text);
}

// Builds the name shown in messages from the last folder of the root: root "/data/assets/" and
// path "templates/door" give "assets/templates/door.json". Loading goes by the resource path, not
// by this name.
std::string DocumentFileName(std::string_view resourcePath) {
    std::filesystem::path root = std::filesystem::path(Resources::Root()).lexically_normal();
    // A root with a trailing slash has an empty filename, so the slash is dropped first; otherwise
    // the folder would be missing from the name.
    if (root.filename().empty()) {
        root = root.parent_path();
    }
    return (root.filename() / (std::string(resourcePath) + ".json")).string();
}

// Compiles a document on first use and returns the stored plan after that, so later changes to its
// text are not picked up. Entries are not removed and map nodes do not move, so the returned
// reference stays valid while other documents are added.
const DocumentPlan& CompiledDocument(std::string_view resourcePath) {
    static std::map<std::string, Compiled, std::less<>> documents;
    // The root is part of the key, so the same resource path under another root is compiled
    // separately.
    const std::string key = Resources::Root() + "|" + std::string(resourcePath);
    auto it = documents.find(key);
    if (it == documents.end()) {
        Compiled compiled;
        const std::string file = DocumentFileName(resourcePath);
        if (std::optional<std::string> text = Resources::LoadText(resourcePath)) {
            try {
                compiled.plan = CompileDocument(*text, file);
            } catch (const DocumentError& e) {
                // The failure is stored, not passed on, so that later calls throw the same message
                // without reading the document again. Exceptions of other types leave this
                // function with nothing stored.
                compiled.fault = e.what();
            }
        } else {
            compiled.fault = file + ": /: the document cannot be read";
        }
        it = documents.emplace(key, std::move(compiled)).first;
    }
    // Reached by new and stored entries alike, so a first failure and a repeated one look the same
    // to the caller.
    if (!it->second.plan) {
        throw DocumentError(it->second.fault);
    }
    return *it->second.plan;
}

}  // namespace engine::detail
