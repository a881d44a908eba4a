#pragma once
// Templates: object trees read from documents, instantiated as fresh copies.
//
// A template document is one object; a scene document is {"objects": [object, ...]}. An object:
//
//   {"name": "Rider", "tag": "Player", "layer": "Default", "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "RiderBody", "enabled": true, "fields": {"Spine": "Rig/Spine"}}],
//    "children": [{"name": "Rig", "children": [{"name": "Spine"}]}]}
//
// Every member is optional: name "SceneObject", tag "Untagged", layer "Default" (a layer name),
// active true, position 0, rotation identity, scale 1, component enabled true. "rotation" is
// Euler degrees [x, y, z] (applied z, x, then y) or a quaternion [x, y, z, w].
// A reference field holds a path of object names separated by '/': in a template it starts
// below the root ("." is the root itself), in a scene document at a root's name; null is none.
//
// Errors name the source, the line and column and the object / component / field; an unknown
// component type, a wrong type or a reference that leads nowhere make the document fail;
// unknown fields and members are warnings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"

namespace rd {

struct TemplateParse;

class Template {
public:
    struct Part {
        const ComponentType* type = nullptr;
        std::unique_ptr<Component> pattern;  // unattached; instances copy its fields
        bool enabled = true;
        // (ordinal among the component's Ref fields, node index of the target), by ordinal.
        std::vector<std::pair<size_t, int>> refs;
    };
    struct Node {
        std::string name = "SceneObject";
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        int parent = -1;  // node index; -1 for a root
        std::vector<Part> parts;
    };

    static TemplateParse Parse(const Json& document, std::string source);
    static TemplateParse ParseText(std::string_view text, std::string source);

    const std::string& source() const { return source_; }
    // Nodes in document order (every parent before its children).
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<int>& roots() const { return roots_; }
    bool isScene() const { return scene_; }

    // Builds every root in one lifecycle batch: all fields and references are set before any
    // OnWake. Roots go under `parent` with their local placement, or at `position` / `rotation`
    // (world space) when given. Returns the new roots.
    std::vector<SceneObject*> Build(World& world, Transform* parent = nullptr,
                                    std::optional<Vec3> position = {},
                                    std::optional<Quat> rotation = {}) const;

private:
    friend class TemplateParser;
    std::string source_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    bool scene_ = false;
};

struct TemplateParse {
    std::shared_ptr<const Template> value;
    std::string error;  // "<source>: line L, column C: <where>: <problem>"
    std::vector<std::string> warnings;
    bool ok() const { return value != nullptr; }
};

// A fresh copy of the template's (first) root. Under `parent` it keeps the template's local
// placement; with `position` and `rotation` it stands there in world space. Acts on the world
// of `parent`, or World::Current().
SceneObject* CreateInstance(const Template& t, Transform* parent = nullptr);
SceneObject* CreateInstance(const Template& t, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

// A copy of a live object tree: name, tag, layer, active flags, local placement and every
// registered component with its fields; references into the original tree lead to the copies,
// references elsewhere are kept. Without a parent the copy stands where the original stands.
// Components of unregistered types cannot be copied: each is reported as an error and left out.
SceneObject* CreateInstance(const SceneObject* original, Transform* parent = nullptr);
SceneObject* CreateInstance(const SceneObject* original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

// The template document of a live tree (what Template::Parse reads back). References that lead
// outside the tree are written as null and reported as warnings.
std::string WriteTemplate(const SceneObject* root);

}  // namespace rd
