/*
 * Turns the host's list of pack paths into mounted folders and then loads sceneName. The reply
 * starts one coroutine that resolves, checks and mounts the packs in list order, one per frame. A
 * refused path or a missing folder ends it early: the scene is not loaded, and packs mounted so
 * far stay mounted. The progress fill runs as a separate coroutine that the loading never waits
 * for.
 */
#include "game/host/LoadFromFileExample.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/host/ClientIdeSystem.h"

namespace game {
namespace {

// The allowed characters also shut out backslashes, colons and spaces. "a..b" passes, since only a
// segment that is exactly "." or ".." is refused.
bool PlainSegment(std::string_view segment) {
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Compares whole path components, not characters, so /packs2/a does not count as inside /packs.
// The last test refuses root itself: a candidate must go at least one component deeper.
bool Inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto r = root.begin(), c = candidate.begin();
    for (; r != root.end(); ++r, ++c)
        if (c == candidate.end() || *r != *c) return false;
    return c != candidate.end();
}

}  // namespace

void LoadFromFileExample::Start() {
    engine::Log::Info("加载AB包");
    engine::Ref<LoadFromFileExample> self(this);
    ClientIdeSystem::Control("onAbPath", PathsCallback([self](std::vector<std::string> paths) {
                                 if (self) self->OnPaths(std::move(paths));
                             }));
}

void LoadFromFileExample::OnPaths(std::vector<std::string> paths) {
    // An empty reply starts nothing, so the scene is not loaded either.
    if (paths.empty()) return;
    PathArr = std::move(paths);
    StartCoroutine(LoadPacks());
}

engine::Coroutine LoadFromFileExample::LoadPacks() {
    // Mounting a folder needs no warm-up, so the pack cache is ready from the start.
    std::filesystem::path root = packsFolder.empty() ? DefaultPacksFolder() : packsFolder;
    int count = static_cast<int>(PathArr.size());
    for (int i = 0; i < count; ++i) {
        ShowProgress(i + 1, count);
        const std::string path = PathArr[i];
        // Skipped here because ResolvePack() would refuse an empty path and so end the whole load.
        // The entry still counts in the progress.
        if (path.empty()) continue;
        auto folder = ResolvePack(root, path);
        if (!folder) co_return;
        std::error_code error;
        // The error_code overload returns false instead of throwing, so a folder that cannot be
        // examined is reported like a missing one.
        if (!std::filesystem::is_directory(*folder, error)) {
            engine::Log::Error("content pack not found: " + path);
            co_return;
        }
        // Mounted again it moves to the front, and the cache forgets what the pack may replace.
        engine().resources().Unmount(*folder);
        engine().resources().Mount(*folder);
        co_await engine::NextFrame();
    }
    engine::Log::Info("AB包加载完成");
    engine().scenes().LoadScene(sceneName);
}

void LoadFromFileExample::ShowProgress(int number, int count) {
    float fraction = static_cast<float>(number) / static_cast<float>(count);
    engine::Log::Info(std::to_string(number) + " " + std::to_string(count) + " " + engine::NumberToText(fraction));
    // The earlier animation has to stop first, or two coroutines would write the same fill amount.
    if (fill_) StopCoroutine(fill_);
    fill_ = StartCoroutine(RaiseFill(fraction));
}

engine::Coroutine LoadFromFileExample::RaiseFill(float fraction) {
    if (!LodingImage) co_return;
    // Each run starts again from 0 and stops at the first step above the fraction: the first of
    // three packs gives 0.333, and the fill ends at about 0.35. The image is tested again after
    // each wait because it may be gone by then.
    LodingImage->SetFillAmount(0);
    // A full fill cannot rise above 1, so it ends there too.
    while (LodingImage && LodingImage->fillAmount <= fraction && LodingImage->fillAmount < 1) {
        LodingImage->SetFillAmount(LodingImage->fillAmount + 0.05f);
        co_await engine::Wait(0.01f);
    }
}

std::filesystem::path LoadFromFileExample::DefaultPacksFolder() {
    // A variable that is set but empty counts as unset. With neither one usable, the folder is
    // relative to the working directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "siren" / "packs";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "siren" / "packs";
    return std::filesystem::path("packs");
}

std::optional<std::filesystem::path> LoadFromFileExample::ResolvePack(const std::filesystem::path& root,
                                                                      std::string_view path) {
    auto refuse = [&](const char* why) -> std::optional<std::filesystem::path> {
        engine::Log::Error("content pack path refused (" + std::string(why) + "): " + std::string(path));
        return std::nullopt;
    };
    if (path.empty() || path.front() == '/' || path.back() == '/') return refuse("not a relative folder name");
    std::filesystem::path relative;
    std::size_t from = 0;
    // "a/b" yields the segments "a" and "b"; "a//b" yields an empty one in between and is refused.
    while (true) {
        auto at = path.find('/', from);
        auto segment = path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!PlainSegment(segment)) return refuse("not a plain folder name");
        relative /= std::string(segment);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    std::error_code error;
    // The segment check cannot see symbolic links, so both paths are resolved before they are
    // compared. weakly_canonical() accepts parts that do not exist, which is why a missing pack
    // passes here and is caught by LoadPacks().
    auto base = std::filesystem::weakly_canonical(root, error);
    if (error) return refuse("no packs folder");
    auto resolved = std::filesystem::weakly_canonical(base / relative, error);
    if (error || !Inside(base, resolved)) return refuse("outside the packs folder");
    return resolved;
}

SIREN_COMPONENT(LoadFromFileExample, engine::NoBase) {
    t.Field("PathArr", &LoadFromFileExample::PathArr);
    t.Field("sceneName", &LoadFromFileExample::sceneName);
    t.Field("LodingImage", &LoadFromFileExample::LodingImage);
}

}  // namespace game
