// Reading template and scene documents into Template nodes.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/data/template.h"

namespace rd {

// Fills a Template in one recursive descent over the JSON, then resolves references. While a
// component's fields are read, the reader reports reference paths back through Found, which only
// queues them. ctx_.scope and ctx_.path say where the parser stands and end up in messages, so
// they are reset before each step that can fail.
class TemplateParser final : public RefReader {
public:
    TemplateParser(Template& t, std::vector<std::string>& warnings) : t_(t) {
        // The source name is copied here, so it must be set on the template before the parser is
        // constructed.
        ctx_.source = t.source_;
        ctx_.warnUnknownMembers = true;
        ctx_.refs = this;
        warnings_ = &warnings;
    }

    bool Run(const Json& doc) {
        if (!ExpectType(doc, Json::Type::Object, ctx_)) return false;
        // The presence of "objects" alone decides between the scene form and the single object
        // form, and through scene_ it also decides where reference paths start.
        if (const Json* objects = doc.Find("objects")) {
            t_.scene_ = true;
            ctx_.scope = "objects";
            if (!ExpectType(*objects, Json::Type::Array, ctx_)) return false;
            WarnUnknown(doc, {"objects"});
            for (const Json& o : objects->items())
                if (!ParseObject(o, -1, "")) return false;
        } else if (!ParseObject(doc, -1, "")) {
            return false;
        }
        // References wait until all objects are parsed, so a field may name an object that appears
        // later in the document.
        return ResolveRefs();
    }

    // Moves the text out, so a second call would not get it again.
    std::string error() { return std::move(ctx_.error); }

private:
    // A reference seen but not yet resolved. Node and part are held as indices because nodes_ and
    // parts reallocate as they grow; the JSON pointer stays good because the document outlives
    // Run.
    struct PendingRef {
        int node;
        size_t part;
        std::string fieldPath;
        std::string path;
        CanPickFn canPick;
        const Json* at;
        std::string scope;
    };

    // current_ and currentPart_ were set by ParsePart just before the read, and tell which
    // component the path belongs to.
    void Found(const std::string& path, const Json& at, CanPickFn canPick,
               const std::string& fieldPath) override {
        pending_.push_back({current_, currentPart_, fieldPath, path, canPick, &at, ctx_.scope});
    }

    void WarnUnknown(const Json& object, std::initializer_list<const char*> known) {
        std::vector<const char*> names(known);
        // A separate context collects these warnings, so they go straight to warnings_ and leave
        // ctx_ untouched. It carries the source and scope but not the field path.
        ReadContext probe;
        probe.source = ctx_.source;
        probe.scope = ctx_.scope;
        WarnUnknownMembers(object, names, probe);
        for (auto& w : probe.warnings) warnings_->push_back(std::move(w));
    }

    bool ReadTransform(const Json& j, Template::Node& n) {
        WarnUnknown(j, {"position", "rotation", "scale"});
        if (const Json* p = j.Find("position")) {
            FieldPathStep step(ctx_.path, "transform.position");
            if (!ReadJsonValue(*p, n.position, ctx_)) return false;
        }
        if (const Json* s = j.Find("scale")) {
            FieldPathStep step(ctx_.path, "transform.scale");
            if (!ReadJsonValue(*s, n.scale, ctx_)) return false;
        }
        if (const Json* r = j.Find("rotation")) {
            FieldPathStep step(ctx_.path, "transform.rotation");
            float f[4];
            // Three or four numbers are accepted, and the count picks the meaning: [0, 90, 0] is
            // taken as Euler degrees, while [0, 0, 0, 2] is a quaternion with squared length 4 and
            // is normalized to [0, 0, 0, 1].
            if (!ReadFloatArray(*r, f, 3, 4, ctx_)) return false;
            if (r->size() == 3) {
                n.rotation = Quat::Euler(f[0], f[1], f[2]);
            } else {
                // A unit quaternion is kept bit for bit, so written documents read back exactly.
                Quat q(f[0], f[1], f[2], f[3]);
                n.rotation = std::fabs(Quat::Dot(q, q) - 1.0f) < 1e-5f ? q : q.normalized();
            }
        }
        return true;
    }

    // A missing key counts as success and leaves out as it was, which is how the defaults in Node
    // survive.
    bool ReadString(const Json& object, const char* key, std::string& out) {
        const Json* v = object.Find(key);
        if (!v) return true;
        FieldPathStep step(ctx_.path, key);
        return ReadJsonValue(*v, out, ctx_);
    }

    bool ParseObject(const Json& j, int parent, const std::string& parentPath) {
        // The object's own name is not known yet, so errors up to that point are reported under
        // its parent.
        ctx_.scope = parentPath;
        ctx_.path = parent < 0 ? "" : "children";
        if (!ExpectType(j, Json::Type::Object, ctx_)) return false;
        WarnUnknown(j, {"name", "tag", "layer", "active", "transform", "components", "children"});
        ctx_.path.clear();
        // The node is appended before its children are parsed, which gives the parent-before-child
        // order that Build relies on.
        int index = static_cast<int>(t_.nodes_.size());
        t_.nodes_.emplace_back();
        // This reference holds only until the first child is parsed, because the recursion appends
        // to nodes_ and may reallocate it. The children loop therefore works from index and path
        // alone.
        Template::Node& n = t_.nodes_.back();
        n.parent = parent;
        if (parent < 0) t_.roots_.push_back(index);
        if (!ReadString(j, "name", n.name) || !ReadString(j, "tag", n.tag)) return false;
        std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
        ctx_.scope = path;
        ctx_.path.clear();
        std::string layer;
        if (!ReadString(j, "layer", layer)) return false;
        if (!layer.empty()) {
            n.layer = LayerMask::NameToLayer(layer);
            // A negative result marks an unknown name. The error points at the layer value itself,
            // which must exist because a name was read from it.
            if (n.layer < 0) return ctx_.Fail(*j.Find("layer"), "unknown layer '" + layer + "'");
        }
        if (const Json* a = j.Find("active")) {
            FieldPathStep step(ctx_.path, "active");
            if (!ReadJsonValue(*a, n.active, ctx_)) return false;
        }
        if (const Json* tr = j.Find("transform")) {
            ctx_.path = "transform";
            if (!ExpectType(*tr, Json::Type::Object, ctx_)) return false;
            ctx_.path.clear();
            if (!ReadTransform(*tr, n)) return false;
        }
        if (const Json* comps = j.Find("components")) {
            ctx_.path = "components";
            if (!ExpectType(*comps, Json::Type::Array, ctx_)) return false;
            for (size_t i = 0; i < comps->items().size(); ++i)
                if (!ParsePart(comps->items()[i], index, path, i)) return false;
        }
        if (const Json* kids = j.Find("children")) {
            ctx_.scope = path;
            ctx_.path = "children";
            if (!ExpectType(*kids, Json::Type::Array, ctx_)) return false;
            for (const Json& k : kids->items())
                if (!ParseObject(k, index, path)) return false;
        }
        return true;
    }

    bool ParsePart(const Json& j, int node, const std::string& objectPath, size_t i) {
        ctx_.scope = objectPath;
        ctx_.path = "components[" + std::to_string(i) + "]";
        if (!ExpectType(j, Json::Type::Object, ctx_)) return false;
        WarnUnknown(j, {"type", "enabled", "fields"});
        const Json* typeName = j.Find("type");
        if (!typeName) return ctx_.Fail(j, "a component needs a \"type\"");
        std::string name;
        {
            FieldPathStep step(ctx_.path, "type");
            if (!ReadJsonValue(*typeName, name, ctx_)) return false;
        }
        const ComponentType* type = ComponentRegistry::Find(name);
        if (!type) return ctx_.Fail(*typeName, "unknown component type '" + name + "'");
        Template::Part part;
        part.type = type;
        part.pattern = type->make();
        if (const Json* e = j.Find("enabled")) {
            FieldPathStep step(ctx_.path, "enabled");
            if (!ReadJsonValue(*e, part.enabled, ctx_)) return false;
        }
        Template::Node& n = t_.nodes_[node];
        current_ = node;
        // Taken before the push, so it is the index the new part is about to get. The part is
        // stored before its fields are read, so that the queued references point at a real entry.
        currentPart_ = n.parts.size();
        n.parts.push_back(std::move(part));
        if (const Json* f = j.Find("fields")) {
            ctx_.scope = objectPath + " [" + name + "]";
            ctx_.path.clear();
            if (!type->read(*t_.nodes_[node].parts.back().pattern, *f, ctx_)) return false;
            for (auto& w : ctx_.warnings) warnings_->push_back(std::move(w));
            ctx_.warnings.clear();
        }
        return true;
    }

    // The node a reference path leads to, or -1.
    int Resolve(const std::string& path) const {
        if (path.empty()) return -1;
        const bool scene = t_.scene_;
        if (!scene && path == ".") return t_.roots_.empty() ? -1 : t_.roots_[0];
        // In a scene the walk starts at -1, the parent index of the roots, so the first segment
        // matches a root's name. In a template it starts at the root and the first segment matches
        // a child.
        int at = scene ? -1 : t_.roots_[0];
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            std::string_view segment(path.data() + start, slash - start);
            int found = -1;
            // Among siblings with the same name, the first in document order wins.
            for (size_t k = 0; k < t_.nodes_.size(); ++k)
                if (t_.nodes_[k].parent == at && t_.nodes_[k].name == segment) {
                    found = static_cast<int>(k);
                    break;
                }
            if (found < 0) return -1;
            at = found;
            start = slash + 1;
        }
        return at;
    }

    bool FailRef(const PendingRef& r, const std::string& problem) {
        // The context still describes the last thing parsed, so the place of the reference is put
        // back for the message.
        ctx_.scope = r.scope;
        ctx_.path = r.fieldPath;
        return ctx_.Fail(*r.at, problem);
    }

    bool ResolveRefs() {
        for (const PendingRef& r : pending_) {
            int target = Resolve(r.path);
            if (target < 0)
                return FailRef(r, "reference '" + r.path + "' names no object of this document");
            std::vector<const Component*> comps;
            for (const Template::Part& p : t_.nodes_[target].parts)
                comps.push_back(p.pattern.get());
            if (!r.canPick(comps))
                return FailRef(r,
                               "reference '" + r.path +
                                   "' leads to an object without a component of the field's type");
            Template::Part& part = t_.nodes_[r.node].parts[r.part];
            // The ordinal is the position of the field's path in refPaths. If the paths are A, B,
            // C and the reference sits in C, the pair stored is (2, target).
            std::vector<std::string> paths = part.type->refPaths(*part.pattern);
            auto it = std::find(paths.begin(), paths.end(), r.fieldPath);
            assert(it != paths.end() && "the reader and the walker disagree on a Ref field path");
            part.refs.emplace_back(static_cast<size_t>(it - paths.begin()), target);
        }
        // Pairs were added in the order the fields were read; NodeBinder needs them ascending by
        // ordinal.
        for (Template::Node& n : t_.nodes_)
            for (Template::Part& p : n.parts) std::sort(p.refs.begin(), p.refs.end());
        return true;
    }

    Template& t_;
    ReadContext ctx_;
    std::vector<std::string>* warnings_;
    std::vector<PendingRef> pending_;
    int current_ = -1;
    size_t currentPart_ = 0;
};

TemplateParse Template::Parse(const Json& document, std::string source) {
    auto t = std::make_shared<Template>();
    t->source_ = std::move(source);
    TemplateParse out;
    TemplateParser parser(*t, out.warnings);
    if (!parser.Run(document)) {
        out.error = parser.error();
        return out;
    }
    // Reached by a scene whose "objects" array is empty.
    if (t->roots_.empty()) {
        out.error = t->source_ + ": the document holds no object";
        return out;
    }
    out.value = std::move(t);
    return out;
}

TemplateParse Template::ParseText(std::string_view text, std::string source) {
    JsonParse p = Json::Parse(text);
    if (!p.ok()) {
        TemplateParse out;
        out.error = p.error.Describe(source);
        return out;
    }
    // p.value stays alive for the whole call, which the queued JSON pointers need.
    return Parse(p.value, std::move(source));
}

}  // namespace rd
