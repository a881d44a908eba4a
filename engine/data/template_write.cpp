// Writing a live object tree as a template document.
#include "engine/core/layers.h"
#include "engine/data/template.h"

namespace rd {

namespace {

// Gives the reference writers the path of an object relative to the root being written, in the
// form the template reader expects.
class TreePaths final : public RefWriter {
public:
    explicit TreePaths(const SceneObject* root) : root_(root) {}
    // Climbs from the object to root_, collecting names on the way, then joins them in reverse.
    // For Spine under Rig under the root it collects Spine, Rig and yields "Rig/Spine"; the root's
    // own name is left out. If the climb ends without meeting the root, it returns false and path
    // is unchanged.
    bool PathOf(const SceneObject* go, std::string& path) const override {
        if (go == root_) {
            path = ".";
            return true;
        }
        std::vector<const std::string*> names;
        for (const Transform* t = go->transform(); t; t = t->parent()) {
            if (t->sceneObject() == root_) {
                path.clear();
                for (auto it = names.rbegin(); it != names.rend(); ++it) {
                    if (!path.empty()) path += '/';
                    path += **it;
                }
                return true;
            }
            names.push_back(&t->sceneObject()->name);
        }
        return false;
    }

private:
    const SceneObject* root_;
};

// Appends one object and, through recursion, its subtree to out. Text values go through
// AppendQuoted so that quotes and other special characters in names cannot break the document.
void WriteObject(std::string& out, const SceneObject* go, const WriteContext& ctx) {
    out += "{\"name\":";
    JsonText::AppendQuoted(out, go->name);
    out += ",\"tag\":";
    JsonText::AppendQuoted(out, go->tag);
    std::string layer = LayerMask::LayerToName(go->layer);
    if (layer.empty()) {
        Log::Warning(Str("WriteTemplate: layer ", go->layer, " of '", go->name,
                         "' has no name; written as Default"));
        layer = "Default";
    }
    out += ",\"layer\":";
    JsonText::AppendQuoted(out, layer);
    out += go->activated() ? ",\"active\":true" : ",\"active\":false";
    const Transform* t = go->transform();
    out += ",\"transform\":{\"position\":";
    WriteJsonValue(out, t->localPosition(), ctx);
    out += ",\"rotation\":";
    WriteJsonValue(out, t->localRotation(), ctx);
    out += ",\"scale\":";
    WriteJsonValue(out, t->localScale(), ctx);
    out += "},\"components\":[";
    bool first = true;
    for (const auto& c : go->components()) {
        // The transform has its own member above, so it is not listed among the components.
        if (c.get() == t || c->destroyRequested()) continue;
        const ComponentType* type = ComponentRegistry::Of(*c);
        if (!type) {
            Log::Warning(Str("WriteTemplate: a component on '", go->name,
                             "' is not registered and is left out"));
            continue;
        }
        // The comma depends on what has been written, not on the loop position, so a skipped
        // component leaves no stray comma.
        if (!first) out += ',';
        first = false;
        out += "{\"type\":";
        JsonText::AppendQuoted(out, type->name);
        out += c->enabled() ? ",\"enabled\":true" : ",\"enabled\":false";
        out += ",\"fields\":{";
        // Writes the members between the braces that are opened and closed here.
        type->write(*c, out, ctx);
        out += "}}";
    }
    out += "],\"children\":[";
    first = true;
    for (const Transform* child : t->children()) {
        if (child->sceneObject()->destroyRequested()) continue;
        if (!first) out += ',';
        first = false;
        WriteObject(out, child->sceneObject(), ctx);
    }
    out += "]}";
}

}  // namespace

// A null root gives the text "null". The context points at the two locals, so it is valid only
// during this call. Names of targets outside the tree gather in lost while writing, and the
// warnings follow once the text is complete.
std::string WriteTemplate(const SceneObject* root) {
    std::string out;
    if (!root) return "null";
    TreePaths paths(root);
    std::vector<std::string> lost;
    WriteContext ctx{&paths, &lost};
    WriteObject(out, root, ctx);
    for (const std::string& name : lost)
        Log::Warning(Str("WriteTemplate: a reference from '", root->name, "' to '", name,
                         "' leads outside the tree and is written as null"));
    return out;
}

}  // namespace rd
