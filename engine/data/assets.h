#pragma once
// Designer data read by path at run time, relative to one assets root.
//
//   Assets::SetRoot("assets");                            // the platform does this
//   auto a = Assets::Load("WeaponPrefabs/Sword");         // finds WeaponPrefabs/Sword.json
//   if (a && a->AsTemplate()) CreateInstance(*a->AsTemplate());
//   auto req = Assets::LoadAsync("UIPrefabs/UIStore");    // poll req->isDone() across frames
//
// A path names a file below the root with '/' between names; without an extension it finds
// the first of <path>, <path>.json, <path>.wav, <path>.png, <path>.ogg. Absolute paths, "..", "."
// or empty segments, backslashes and files that lie outside the root after links are followed are
// refused with an error; the file is checked again once it is open, so a link swapped in after the
// check cannot lead out either. ".json" files are read as JSON documents; everything else is raw
// bytes that other modules decode. Loaded assets are cached by path until UnloadUnused() finds
// nothing else holding them. Main thread only.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/json.h"

namespace rd {

class Template;

class Asset {
public:
    enum class Kind { Json, Bytes };

    const std::string& path() const { return path_; }  // as asked
    const std::string& file() const { return file_; }  // the file found, relative to the root
    Kind kind() const { return kind_; }
    // The file as read (the document's text for JSON).
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The parsed document (null for raw bytes).
    const Json& json() const { return json_; }
    // The document read as a template or scene; parsed on first use, nullptr (with the error
    // logged once) when it is not one.
    const Template* AsTemplate() const;
    // What another module makes of this asset (a parsed controller, a decoded picture): made by
    // `make` (returning std::shared_ptr<T>) on the first call for T and kept while the asset stays
    // loaded, so `Assets::UnloadUnused` frees it with the asset. A null result is not kept: the
    // next call tries again (and reports again).
    template <class T, class Make>
    std::shared_ptr<const T> Decoded(Make&& make) const {
        const std::type_index type(typeid(T));
        if (auto it = decoded_.find(type); it != decoded_.end())
            return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<const T> made = make();
        if (made) decoded_.emplace(type, made);
        return made;
    }

private:
    friend struct AssetFactory;
    std::string path_, file_;
    Kind kind_ = Kind::Bytes;
    std::vector<uint8_t> bytes_;
    Json json_;
    mutable std::shared_ptr<const Template> template_;
    mutable bool templateTried_ = false;
    mutable std::map<std::type_index, std::shared_ptr<const void>> decoded_;
};

struct AssetJob;

// An asynchronous load. It is never done in the frame that asked for it.
class AssetRequest {
public:
    // Polls the load; true once it finished (with an asset or an error) on a later frame.
    bool isDone();
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // The loaded asset, or nullptr while loading or after an error.
    const std::shared_ptr<const Asset>& asset() const { return asset_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    friend struct AssetFactory;
    std::string path_;
    long long frame_ = 0;
    bool done_ = false;
    std::shared_ptr<AssetJob> job_;
    std::shared_ptr<const Asset> asset_;
    std::string error_;
};

namespace Assets {

void SetRoot(std::string dir);
const std::string& Root();

// How LoadAsync reads its files: on a worker thread (the default, off the frame loop), or inside
// the request's first poll on a later frame, so a load polled every frame is done exactly on the
// frame after it was asked for (fixed-step runs and tests: no waiting on a thread).
enum class AsyncReads { Worker, OnNextFrame };
void SetAsyncReads(AsyncReads mode);

// Loads now (or returns the cached asset). nullptr when the path is refused, the file is missing
// or a document is malformed; the reason goes to the log and to `error` when given.
std::shared_ptr<const Asset> Load(std::string_view path, std::string* error = nullptr);
// Starts a load that reads the file off the frame loop.
std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);
// Drops every cached asset that nothing outside the cache holds; returns how many went.
int UnloadUnused();
size_t LoadedCount();

// Checks `path` and finds its file. False with the reason for refused or missing paths;
// `missing` tells the two apart.
bool Resolve(std::string_view path, std::string& file, std::string& error, bool* missing = nullptr);

}  // namespace Assets
}  // namespace rd
