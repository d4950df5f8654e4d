/*
 * Defers every scene switch to the end of a frame. The load calls check the name and fill a single
 * pending slot through Request, so a later accepted request replaces one still waiting. EndOfFrame
 * empties the slot when the load is ready and hands the name to LoadNow, which clears the old
 * scene, builds the new one and tells the listeners.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// Gives the first match, or -1, which Request uses to refuse unknown names.
int SceneManager::BuildIndexOf(std::string_view name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void SceneManager::Request(std::string name, std::shared_ptr<AsyncOperation> operation) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("scene '" + name + "' is not in the build list");
        // Ends the operation at once, so a caller polling isDone does not wait on a refused load.
        // A load already pending stays.
        if (operation) operation->isDone = true;
        return;
    }
    pendingName_ = std::move(name);
    pendingOperation_ = std::move(operation);
    pendingFrames_ = pendingOperation_ ? 1 : 0;
}

void SceneManager::LoadScene(std::string_view name) { Request(std::string(name), nullptr); }

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("no scene at build position " + std::to_string(buildIndex));
        return;
    }
    Request(buildList_[buildIndex], nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    Request(std::string(name), operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto operation = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("no scene at build position " + std::to_string(buildIndex));
        operation->isDone = true;
        return operation;
    }
    Request(buildList_[buildIndex], operation);
    return operation;
}

int SceneManager::AddSceneLoaded(std::function<void(const Scene&)> listener) {
    // Handles count up from 1 and are not reused after removal.
    int handle = nextListener_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void SceneManager::RemoveSceneLoaded(int handle) {
    std::erase_if(listeners_, [&](auto& l) { return l.first == handle; });
}

void SceneManager::EndOfFrame() {
    if (pendingName_.empty()) return;
    if (pendingOperation_) {
        // A background load reads ahead for a frame, then waits for permission to switch.
        if (pendingFrames_ > 0) {
            --pendingFrames_;
            // Request sets pendingFrames_ to 1, so the first call stops here at 0.9 and the next
            // may switch.
            pendingOperation_->progress = 0.9f;
            return;
        }
        if (!pendingOperation_->allowSceneActivation) return;
    }
    // The slot is emptied before loading, so a scene requested by a listener lands in a fresh slot
    // and waits for the next EndOfFrame.
    std::string name = std::move(pendingName_);
    pendingName_.clear();
    auto operation = std::move(pendingOperation_);
    LoadNow(name);
    if (operation) {
        operation->progress = 1.0f;
        operation->isDone = true;
    }
}

void SceneManager::LoadNow(const std::string& name) {
    engine_.DestroySceneObjects();
    // Set before the objects are built, so code running during the build already sees the new
    // scene.
    active_ = Scene{name, BuildIndexOf(name), ++nextHandle_};
    engine_.currentSceneHandle = active_.handle;
    engine_.time().timeSinceLevelLoad = 0;
    Guarded([&] { return "loading scene " + name; }, [&] {
        if (auto scene = engine_.resources().LoadTemplate("Scenes/" + name)) InstantiateScene(*scene);
    });
    // Iterates over a copy, because a listener may add or remove listeners; one removed mid-round
    // is still called this time.
    auto listeners = listeners_;
    for (auto& entry : listeners)
        Guarded([&] { return "scene-loaded listener for " + name; }, [&] { entry.second(active_); });
}

}  // namespace engine
