#pragma once
// Copying fields between two objects of one type, walking `Ref` fields, and diffing objects.
// Included by fields.h.
#include <vector>

#include "engine/data/fields.h"
#include "engine/data/fields_read.h"

namespace rd {

namespace detail {
struct FieldPointers {
    std::vector<const void*> ptrs;
    template <class F>
    void operator()(const char*, F& f) {
        ptrs.push_back(&f);
    }
};
struct FieldAssign {
    const std::vector<const void*>& ptrs;
    size_t next = 0;
    // Both objects have the same type, so their fields() visit the same types in the same order.
    template <class F>
    void operator()(const char*, F& f) {
        f = *static_cast<const F*>(ptrs[next++]);
    }
};
}  // namespace detail

// Copies every visited field of `from` onto `to` (plain assignment, so Refs still point where
// they pointed; remap them afterwards).
template <class T>
void CopyFields(const T& from, T& to) {
    detail::FieldPointers src;
    VisitFields(from, src);
    detail::FieldAssign dst{src.ptrs};
    to.fields(dst);
}

// Calls fn(ref) for every Ref field of `object`, nested records and lists included, in
// declaration order. fn is generic: it receives a Ref<T>& for each T.
template <class F, class Fn>
void WalkRefs(F& field, Fn& fn);

template <class Fn>
struct RefWalker {
    Fn& fn;
    template <class F>
    void operator()(const char*, F& field) {
        WalkRefs(field, fn);
    }
};

template <class F, class Fn>
void WalkRefs(F& field, Fn& fn) {
    if constexpr (detail::IsRef<F>::value) {
        fn(field);
    } else if constexpr (detail::IsVector<F>::value) {
        using E = typename F::value_type;
        if constexpr (detail::IsRef<E>::value || HasFields<E> || detail::IsVector<E>::value)
            for (auto& e : field) WalkRefs(e, fn);
    } else if constexpr (HasFields<F>) {
        RefWalker<Fn> w{fn};
        field.fields(w);
    }
}

// The field path of every Ref field of `object` in WalkRefs order, written as the reader
// writes paths ("Targets[1].bone").
template <class F>
void CollectRefPaths(F& field, std::string& path, std::vector<std::string>& out);

struct RefPathCollector {
    std::string& path;
    std::vector<std::string>& out;
    template <class F>
    void operator()(const char* name, F& field) {
        FieldPathStep step(path, name);
        CollectRefPaths(field, path, out);
    }
};

template <class F>
void CollectRefPaths(F& field, std::string& path, std::vector<std::string>& out) {
    if constexpr (detail::IsRef<F>::value) {
        out.push_back(path);
    } else if constexpr (detail::IsVector<F>::value) {
        using E = typename F::value_type;
        if constexpr (detail::IsRef<E>::value || HasFields<E> || detail::IsVector<E>::value)
            for (size_t i = 0; i < field.size(); ++i) {
                FieldPathStep step(path, i);
                CollectRefPaths(field[i], path, out);
            }
    } else if constexpr (HasFields<F>) {
        RefPathCollector c{path, out};
        field.fields(c);
    }
}

// The field paths at which two values differ ("items[1].Price"); empty when they are equal.
// Meant for tests: both are compared through their JSON form.
std::vector<std::string> DiffJson(const Json& a, const Json& b);

template <class T>
std::vector<std::string> DiffFields(const T& a, const T& b) {
    std::string ta, tb;
    WriteJsonValue(ta, a, WriteContext{});
    WriteJsonValue(tb, b, WriteContext{});
    return DiffJson(Json::Parse(ta).value, Json::Parse(tb).value);
}

}  // namespace rd
