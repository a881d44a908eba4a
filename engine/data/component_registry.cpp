/*
 * Holds the process-wide table that turns a component's document name or C++ type into its set of
 * operations. Add fills it and both Find overloads hand out pointers into it. Entries are never
 * removed or changed, so a pointer stays good as long as the table lives.
 */
#include "engine/data/component_registry.h"

#include <deque>

namespace rd {
namespace {

struct Table {
    // A deque keeps the addresses of registered types stable while more are added.
    std::deque<ComponentType> types;
    std::unordered_map<std::string, const ComponentType*> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};

Table& table() {
    // Built on first use, so it is ready even for a registration made during static
    // initialisation.
    static Table t;
    return t;
}

}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
    Table& t = table();
    auto named = t.byName.find(type.name);
    if (named != t.byName.end()) {
        if (named->second->type == type.type) return true;
        Log::Error(
            Str("Component type name '", type.name, "' is already registered for another type"));
        return false;
    }
    t.types.push_back(std::move(type));
    const ComponentType* added = &t.types.back();
    // The argument's name has been moved away by now, so both keys come from the stored entry.
    t.byName.emplace(added->name, added);
    t.byType.emplace(added->type, added);  // a type registered under two names writes the first
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Table& t = table();
    auto it = t.byName.find(std::string(name));
    return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Table& t = table();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

}  // namespace rd
